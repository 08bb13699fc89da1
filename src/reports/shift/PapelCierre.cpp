/*
 * Prints a closing's paper between two stored marks on its _Tmp row, so that a later attempt can
 * tell whether it may have come out already. BuscarFila or FilaInsertada gives the row, and
 * Imprimir takes it with the state found and chooses between the original and Copia.
 */
#include "reports/shift/PapelCierre.h"

#include "core/BaseDatos.h"
#include "core/Globales.h"
#include "reports/shift/LineasReporte.h"

namespace PapelCierre {

namespace {

// The mark stored, on the disk before the call returns (a commit of its
// own); a failure is held by whoever holds the database object's notices.
bool Marcar(const QVariant& fila, int nValor) {
    return objDBAdmin.EjecutarSentencia(
        cnnLocal, Sentencia("UPDATE _Tmp SET bImpreso = ? WHERE rowid = ?", {nValor, fila}), true);
}

}  // namespace

QString LineaCopia() { return QStringLiteral("*************** COPIA ***************"); }

// SQLite keeps this rowid per connection, so the call must come before any other insert on
// cnnLocal.
bool FilaInsertada(QVariant* fila) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT last_insert_rowid() AS nFila", rs) || rs.Eof()) return false;
    *fila = rs["nFila"];
    return true;
}

bool BuscarFila(int nImpresora, qlonglong nNumero, QVariant* fila, Estado* estado) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT rowid AS nFila, bImpreso FROM _Tmp WHERE prn = ? AND idz = ? ORDER BY rowid DESC LIMIT 1",
                      {nImpresora, nNumero}),
            rs))
        return false;
    *fila = rs.Eof() ? QVariant() : rs["nFila"];
    // A null mark, an unexpected value or no row at all reads as not sent.
    const int n = rs.Eof() ? 0 : rs["bImpreso"].toInt();
    *estado = n == 1 ? Estado::Impreso : n == 2 ? Estado::Enviado : Estado::SinEnviar;
    return true;
}

BufferReporte Copia(const BufferReporte& papel) {
    QStringList bloques = papel.BloquesImpresos();
    // An empty paper gets one empty block, since first() and last() need an element.
    if (bloques.isEmpty()) bloques << QString();
    bloques.first().prepend(LineaCopia() + "\r\n");
    QString& ultimo = bloques.last();
    if (!ultimo.isEmpty() && !ultimo.endsWith("\r\n")) ultimo += "\r\n";
    ultimo += LineaCopia() + "\r\n";
    BufferReporte copia;
    copia.Reponer(bloques);
    return copia;
}

bool Imprimir(const BufferReporte& papel, int nImpresora, const QString& sArchivo, const QVariant& fila,
              Estado estado) {
    if (estado == Estado::Impreso) return true;
    const bool bCopia = estado == Estado::Enviado;
    // The mark must be stored before printing: otherwise a stop halfway would leave the row as not
    // sent and bring out a second original.
    if (!bCopia && !Marcar(fila, 2)) throw ErrorReporte(QString());
    const bool impreso = ImprimirBufferReporte(bCopia ? Copia(papel) : papel, nImpresora, sArchivo);
    // A failed print-out is printed again as the original; a copy stays a
    // copy.
    if (impreso ? !Marcar(fila, 1) : !bCopia && !Marcar(fila, 0)) throw ErrorReporte(QString());
    return impreso;
}

}  // namespace PapelCierre
