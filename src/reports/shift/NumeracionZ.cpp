/*
 * Works out the next number of each closing report from two sources: the counter in the local
 * _Tmp1 row and the code kept in the head office's latest summary of the till. The head office's
 * number counts only while this station lacks that summary, the sign that the local counter may
 * have fallen behind. SiguienteNumeroZ only reads, so asking twice without recording a report
 * gives the same number; RecuperarNumeracionZ writes the higher number into _Tmp1.
 */
#include "reports/shift/NumeracionZ.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "reports/shift/LineasReporte.h"

namespace {

// The summary's column that keeps a report's code.
QString ColumnaCodigo(int nImpresora) { return nImpresora == 1 ? "CodigoRepZ" : "CodigoRep"; }

// The number of the head office's latest summary of this till with a code
// of the report, when this station does not hold that summary (its
// delivery key is not here); 0 otherwise, and when the head office does not
// answer.
qlonglong UltimoSoloEnCentral(int nImpresora) {
    Conexion* cnn = CentralMantenida(false);
    if (!cnn) return 0;
    const QString columna = ColumnaCodigo(nImpresora);
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(*cnn,
                                     Sentencia("SELECT " + columna +
                                                   " AS sCodigo, nClaveEnvio FROM CabeceraZ WHERE "
                                                   "Caja = ? AND COALESCE(" +
                                                   columna + ", '') <> '' ORDER BY IdZ DESC LIMIT 1",
                                               {sCaja}),
                                     rs, false) ||
        rs.Eof())
        return 0;
    // A summary without a delivery key cannot be looked up here, so its number is taken as it
    // stands.
    if (!rs["nClaveEnvio"].isNull()) {
        Recordset propio;
        ConsultaReporte(
            Sentencia("SELECT COUNT(*) AS n FROM CabeceraZ WHERE nClaveEnvio = ?", {rs["nClaveEnvio"].toLongLong()}),
            propio, cnnLocal);
        // Known here: this station's counter came after it.
        if (NumeroCampo(propio["n"]) > 0) return 0;
    }
    return NumeroDeCodigo(ValidaNulo(rs["sCodigo"]));
}

}  // namespace

QString CodigoReporteZ(int nImpresora, qlonglong nNumero) {
    return QString::fromUtf8(nImpresora == 1 ? "Código Rep. Z: " : "Código Rep. Z1: ") +
           ("000000" + QString::number(nNumero)).right(6);
}

qlonglong NumeroDeCodigo(const QString& sCodigo) {
    // Only digits that end the text count, blanks after them allowed, so the 1 of "Z1:" is not
    // taken for the number.
    static const QRegularExpression numero("([0-9]+)\\s*$");
    const QRegularExpressionMatch m = numero.match(sCodigo);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

NumeroReporteZ SiguienteNumeroZ(int nImpresora) {
    Recordset rs;
    ConsultaReporte(Sentencia("SELECT idz, maxid, Imac FROM _Tmp1 WHERE prn = ?", {nImpresora}), rs, cnnLocal);
    if (rs.Eof())
        throw ErrorReporte(nImpresora == 1
                               ? QStringLiteral("No existe el contador de reportes Z de la impresora 1 (_Tmp1).")
                               : QStringLiteral("No existe el contador de reportes Z1 de la impresora 2 (_Tmp1)."));
    NumeroReporteZ n;
    n.nAcumulado = Soles::DeColumna(rs["Imac"]);
    // With idz at 41 and a summary numbered 57 missing here, the next is 58; with no such summary
    // it is 42.
    const qlonglong ultimo = std::max(qlonglong(NumeroCampo(rs["idz"])), UltimoSoloEnCentral(nImpresora));
    const qlonglong siguiente = ultimo + 1;
    // A null maxid sets no ceiling; with maxid at 9999, 9999 is still issued and the next is 1.
    n.nNumero = (!rs["maxid"].isNull() && siguiente > rs["maxid"].toLongLong()) ? 1 : siguiente;
    return n;
}

bool RecuperarNumeracionZ(QString* error) {
    for (int prn : {1, 2}) {
        qlonglong ultimo = 0;
        try {
            ultimo = UltimoSoloEnCentral(prn);
        } catch (const ErrorReporte&) {
            ultimo = 0;  // told by the database object; the counters stay
        }
        if (ultimo <= 0) continue;
        // The condition on idz lets a counter only rise, a null one counting as 0, so a repeated
        // run changes nothing.
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("UPDATE _Tmp1 SET idz = ? WHERE prn = ? AND COALESCE(idz, 0) < ?", {ultimo, prn, ultimo}),
                false)) {
            if (error)
                *error = QString::fromUtf8("No se pudo grabar la numeración recuperada de los reportes Z. ") +
                         objDBAdmin.UltimoAviso();
            return false;
        }
    }
    return true;
}
