/*
 * Reads the advance payments and consumption notes kept in OperacionParalela from the local
 * database and turns each into a row of text for one of two on-screen lists. The two operation
 * lookups share one query and one reader, and differ only in the condition they add. List number 0
 * takes advance payments and any other number takes notes; that number also picks the cells,
 * titles, widths and alignments, which have to agree in count and order. The database functions
 * return false only when the query fails, so finding nothing is a success with an empty result.
 * The last function compares a new advance payment with the operation numbered just before it.
 */
#include "registers/full/OperacionesVinculadas.h"

#include <cmath>

#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Documento.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "ui/Controles.h"

namespace {

// Every number goes through a double, the operation codes included, so a code stays exact only up
// to 2^53.
double Numero(const QVariant& v) { return LeerImporte(ValidaNulo(v)); }

// The operation's columns and its customer's name: one name per operation,
// even when the local copies hold the customer more than once.
QString Consulta(const QString& condicion) {
    // A subquery rather than a join, because a join would return the operation once per customer
    // copy. The copy with the lowest IdLocal gives the name, and an operation whose card matches
    // no customer is still listed, with a null name.
    const QString nombre = Dialecto::Concatenar({"c.sClieApel", "' '", "c.sClieName"});
    // The condition is pasted into the SQL as it stands, so it must be fixed text using the alias
    // b, with values left as ? for the Sentencia to bind.
    return "SELECT b.cOperCode, b.nTarjNumb, b.nMoneda, b.nMontoDolares, b.dOperFech, b.nMontoSoles,"
           " b.cOperTipo, b.sGlosa, b.cOperCodeRela, b.cDocSerie, b.cDocCodigo,"
           " (SELECT " +
           nombre +
           " FROM Tarjeta t INNER JOIN Cliente c ON c.cClieCode = t.cClieCode"
           "   WHERE t.nTarjNumb = b.nTarjNumb ORDER BY c.IdLocal" +
           Dialecto::Limite(1) +
           ") AS sNombre"
           " FROM OperacionParalela b WHERE b.cEstado = '1' AND " +
           condicion + " ORDER BY b.cOperCode";
}

bool Leer(const Sentencia& s, QVector<OperacionVinculada>* ops) {
    // Cleared before the query, so a failure leaves an empty list and not the rows of an earlier
    // call.
    ops->clear();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, s, rs)) return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        OperacionVinculada o;
        o.cOperCode = qint64(Numero(rs["cOperCode"]));
        o.tipo = TipoOperacionDe(rs["cOperTipo"]);
        o.nTarjNumb = ValidaNulo(rs["nTarjNumb"]);
        o.nMoneda = int(Numero(rs["nMoneda"]));
        o.nMontoSoles = Soles::DeColumna(rs["nMontoSoles"]);
        o.nMontoDolares = Dolares::DeColumna(rs["nMontoDolares"]);
        o.dOperFech = LeerFechaBD(rs["dOperFech"]);
        o.sGlosa = ValidaNulo(rs["sGlosa"]);
        o.cOperCodeRela = qint64(Numero(rs["cOperCodeRela"]));
        o.cDocSerie = ValidaNulo(rs["cDocSerie"]);
        o.cDocCodigo = qint64(Numero(rs["cDocCodigo"]));
        o.sNombre = ValidaNulo(rs["sNombre"]);
        ops->append(o);
    }
    return true;
}

template <class M>
QString Importe(Dinero::Monto<M> v) {
    return Dinero::Texto(v, Formato::kDosDecimales);
}

}  // namespace

QString OperacionVinculada::Tipo() const {
    // Whatever is not an advance payment reads N/C, including a type that was not recognised.
    return tipo && EsPagoAdelantado(*tipo) ? EtiquetaOperacion(*tipo) : QStringLiteral("N/C");
}

QStringList OperacionVinculada::Columnas(int nLista) const {
    // Six common cells, then two more for list 0 (eight in all) or one for the other list (seven).
    // TitulosLista, AnchosLista and AlineacionesLista follow the same order, so a new column must
    // be added in all four.
    QStringList c;
    c << QString::number(cOperCode) << Tipo()
      << Documento{std::nullopt, cDocSerie, cDocCodigo}.Texto(Documento::kSinCeros) << nTarjNumb << Importe(nMontoSoles)
      << (dOperFech.isValid() ? FormatoFecha(dOperFech, Formato::kFecha) : QString());
    if (nLista == 0) {
        // The fifth cell is in soles whatever the currency; this one shows the dollar amount when
        // nMoneda is 2.
        c << (nMoneda == 2 ? "US$ " + Importe(nMontoDolares) : "S/. " + Importe(nMontoSoles));
        c << sNombre + " - " + sGlosa;
    } else {
        c << QString::number(cOperCodeRela);
    }
    return c;
}

QStringList TitulosLista(int nLista) {
    QStringList t{"TX", "Tipo", "Doc", "Tarjeta", "Total(S/.)", "Fecha"};
    if (nLista == 0)
        t << "Monto Orig."
          << "Cliente - Glosa";
    else t << "PADE/PADV";
    return t;
}

QVector<double> AnchosLista(int nLista) {
    QVector<double> a{0, 0, 0.15, 0.15, 0.20, 0.23};
    if (nLista == 0) a << 0.25 << 0.50;
    else a << 0.22;
    return a;
}

QVector<int> AlineacionesLista(int nLista) {
    QVector<int> a{ColumnaIzquierda, ColumnaIzquierda, ColumnaCentro, ColumnaIzquierda, ColumnaDerecha, ColumnaCentro};
    if (nLista == 0) a << ColumnaCentro << ColumnaIzquierda;
    else a << ColumnaCentro;
    return a;
}

bool LeerOperacionVinculada(qint64 nCodigo, QVector<OperacionVinculada>* ops) {
    return Leer(Sentencia(Consulta("b.cOperCode = ?"), {nCodigo}), ops);
}

bool LeerOperacionesDeAdelanto(qint64 nCodigo, QVector<OperacionVinculada>* ops) {
    // Finds the operations that point to nCodigo through cOperCodeRela, not the operation nCodigo
    // itself.
    return Leer(Sentencia(Consulta("b.cOperCodeRela = ?"), {nCodigo}), ops);
}

bool TipoAdmitidoEnLista(int nLista, std::optional<TipoOperacion> tipo) {
    if (!tipo) return false;
    return nLista == 0 ? EsPagoAdelantado(*tipo) : *tipo == TipoOperacion::NotaConsumo;
}

// Collects the product lines of the notes tied to this liquidation that still have
// cOperFlagAbierto at 1, grouped note by note.
bool LeerLineasLiquidacion(qint64 nLiquidacion, QVector<LineaNota>* lineas) {
    lineas->clear();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT p.cProdCode, p.nProdCant, p.nDscto FROM OperacionParalelaProducto p"
                      " INNER JOIN OperacionParalela o ON o.cOperCode = p.cOperCode"
                      " WHERE o.cOperTipo = ? AND o.cOperFlagAbierto = 1 AND o.cOperCodeRela = ?"
                      " ORDER BY o.cOperCode, p.rowid",
                      {Valor(TipoOperacion::NotaConsumo), nLiquidacion}),
            rs))
        return false;
    // The quantity is rounded, not cut: 2.9999 gives 3, where a plain cast would give 2.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        lineas->append({qint64(Numero(rs["cProdCode"])), int(std::lround(Numero(rs["nProdCant"]))),
                        Dinero::Porcentaje::DeDecimal(Numero(rs["nDscto"]))});
    return true;
}

// nCodigo is the new payment's own code, and the row compared is nCodigo - 1. On a failed query
// *bRepite stays false, so the return value must be checked before trusting it.
bool RepitePagoAnterior(qint64 nCodigo, const PagoAdelantadoNuevo& p, bool* bRepite) {
    *bRepite = false;
    if (nCodigo <= 1) return true;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, nMontoDolares, nEfectivoSoles, "
                      "sGlosa FROM OperacionParalela WHERE cOperCode = ?",
                      {nCodigo - 1}),
            rs))
        return false;
    if (rs.Eof()) return true;
    const QDateTime antes = LeerFechaBD(rs["dOperFech"]);
    // Compares the clock minute, not the time elapsed: 10:05:01 and 10:05:58 match, while 10:05:59
    // and 10:06:01 do not. An invalid date on either side means no repeat.
    const bool mismoMinuto = antes.isValid() && p.dFecha.isValid() && antes.date() == p.dFecha.date() &&
                             antes.time().hour() == p.dFecha.time().hour() &&
                             antes.time().minute() == p.dFecha.time().minute();
    *bRepite = EsTipo(rs["cOperTipo"], p.tipo) && mismoMinuto && ValidaNulo(rs["nTarjNumb"]) == p.sTarjeta &&
               int(Numero(rs["nMoneda"])) == p.nMoneda && Soles::DeColumna(rs["nMontoSoles"]) == p.nMontoSoles &&
               Dolares::DeColumna(rs["nMontoDolares"]) == p.nMontoDolares &&
               Soles::DeColumna(rs["nEfectivoSoles"]) == p.nEfectivoSoles &&
               ValidaNulo(rs["sGlosa"]) == p.sGlosa.trimmed();
    return true;
}
