#include "advance_sales/ConsumoVentaFutura.h"

#include <QSet>

#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/TipoDocumento.h"

namespace {

// A consumption note is a row of the note's document type with this gloss, the
// only one the station writes (GrabacionNotaConsumo) and so the one every
// till delivers: compared whole, as the indexes keep it.
const char* const kGlosaNota = "REF. SIST. LOGISTICA";
const char* const kVigente = "COALESCE(cEstado, '1') <> '0' AND COALESCE(cOperCodeAnul, 0) = 0";
QVariant Nota() { return Valor(TipoDocumento::NotaConsumo); }

// The station's notes of the invoice: the live ones read, those moved to
// history as ConsumoHistorico sums them (kept by the history's triggers):
// the valid ones' amount and number, and how many of all of them were
// delivered to the head office.
QString NotasLocales() {
    return QString(
               "SELECT SUM(monto) AS monto, SUM(centimos) AS centimos, SUM(vigente) AS notas, SUM(enviada) AS enviadas "
               "FROM (SELECT CASE WHEN %1 THEN nMontoSoles ELSE 0 END AS monto, 0 AS centimos, "
               "CASE WHEN %1 THEN 1 ELSE 0 END AS vigente, "
               "CASE WHEN cFlagSincronizacion = '1' THEN 1 ELSE 0 END AS enviada FROM OperacionParalela "
               "WHERE cOperCodeRela = ? AND cDocTipo = ? AND sGlosa = ? UNION ALL "
               "SELECT 0, nCentimos, nNotas, nEnviadas FROM ConsumoHistorico WHERE cOperCodeRela = ?) n")
        .arg(kVigente);
}

// The head office's valid notes of the invoice, by till: other tills' are
// summed, this till's counted. Grouped by the till as its index runs, so
// each row costs its reading.
QString NotasCentrales() {
    return QString(
               "SELECT cCajaCodi, COUNT(*) AS notas, SUM(nMontoSoles) AS monto FROM OperacionParalela "
               "WHERE cOperCodeRela = ? AND cDocTipo = ? AND sGlosa = ? AND %1 GROUP BY cCajaCodi")
        .arg(kVigente);
}

// When the head office holds notes of this till that the station does not
// have (moved out of its history, or a delivery that found the key taken),
// they are found one by one: the head office's rows of this till whose
// operation code no row of the station has.
bool NotasPropiasSoloCentrales(Conexion& central, qint64 codigo, Soles& monto, int& notas) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT cOperCode FROM OperacionParalela WHERE cOperCodeRela = ? AND cDocTipo = ? AND "
                      "sGlosa = ? UNION ALL SELECT cOperCode FROM OperacionParalela_Historico WHERE "
                      "cOperCodeRela = ? AND cDocTipo = ? AND sGlosa = ?",
                      {codigo, Nota(), kGlosaNota, codigo, Nota(), kGlosaNota}),
            rs))
        return false;
    QSet<qint64> locales;
    locales.reserve(rs.RecordCount());
    for (const auto& f : rs.Filas()) locales.insert(f.value(0).toLongLong());
    if (!objDBAdmin.EjecutarConsulta(central,
                                     Sentencia(QString("SELECT cOperCode, nMontoSoles FROM OperacionParalela "
                                                       "WHERE cCajaCodi = ? AND cOperCodeRela = ? AND cDocTipo = ? "
                                                       "AND sGlosa = ? AND %1")
                                                   .arg(kVigente),
                                               {sCaja, codigo, Nota(), kGlosaNota}),
                                     rs))
        return false;
    for (const auto& f : rs.Filas()) {
        if (locales.contains(f.value(0).toLongLong())) continue;
        monto += Soles::DeColumna(f.value(1));
        ++notas;
    }
    return true;
}

}  // namespace

Sentencia SentenciaConsumoLocal(qint64 nCodVta) {
    return Sentencia(NotasLocales(), {nCodVta, Nota(), kGlosaNota, nCodVta});
}

Sentencia SentenciaConsumoCentral(qint64 nCodVta) { return Sentencia(NotasCentrales(), {nCodVta, Nota(), kGlosaNota}); }

bool CodigoVentaValido(const QString& sCodVta, qint64* nCodVta) {
    bool ok = false;
    const qint64 n = sCodVta.trimmed().toLongLong(&ok);
    if (ok && nCodVta) *nCodVta = n;
    return ok;
}

bool LeerConsumoDocumento(const QString& sCodVta, ConsumoDocumento& consumo, Conexion* central) {
    consumo = ConsumoDocumento();
    qint64 codigo = 0;
    if (!CodigoVentaValido(sCodVta, &codigo)) return false;

    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, SentenciaConsumoLocal(codigo), rs)) return false;
    Soles monto = Soles::DeColumna(rs["monto"]) + Soles::Centimos(rs["centimos"].toLongLong());
    int notas = rs["notas"].toInt();
    const int enviadas = rs["enviadas"].toInt();

    Conexion* cnn = central;
    if (!cnn || !cnn->Abierta()) cnn = CentralMantenida(true);
    if (!cnn) return false;
    Recordset rc;
    bool ok = objDBAdmin.EjecutarConsulta(*cnn, SentenciaConsumoCentral(codigo), rc);
    if (ok) {
        int propias = 0;
        const QString caja = sCaja.trimmed();
        for (rc.MoveFirst(); !rc.Eof(); rc.MoveNext()) {
            if (ValidaNulo(rc["cCajaCodi"]) == caja) {
                propias += rc["notas"].toInt();
                continue;
            }
            monto += Soles::DeColumna(rc["monto"]);
            notas += rc["notas"].toInt();
        }
        // Every note the station delivered is at the head office: when the
        // head office holds as many of this till's, they are those.
        if (propias != enviadas) ok = NotasPropiasSoloCentrales(*cnn, codigo, monto, notas);
    }
    if (!ok) return false;
    consumo.nMonto = monto;
    consumo.nNotas = notas;
    return true;
}

Soles ObtenerMontoConsumido(const QString& sCodVta, bool* ok, Conexion* central) {
    ConsumoDocumento c;
    const bool leido = LeerConsumoDocumento(sCodVta, c, central);
    if (ok) *ok = leido;
    return leido ? c.nMonto : Soles();
}
