#include "advance_sales/ConsumoVentaFutura.h"

#include <QSet>

#include "core/BaseDatos.h"
#include "core/Globales.h"

namespace {

const char* const kGlosaNota = "%REF. SIST. LOGISTICA%";
const char* const kVigente = "COALESCE(cEstado, '1') <> '0' AND COALESCE(cOperCodeAnul, 0) = 0";

// The station's notes of the invoice, live and history: the valid ones
// summed, and how many of all of them were delivered to the head office.
QString NotasLocales() {
    const QString filtro = " WHERE cOperCodeRela = ? AND cDocTipo = '11' AND sGlosa LIKE ?";
    const QString columnas = QString(
                                 "SELECT CASE WHEN %1 THEN nMontoSoles ELSE 0 END AS monto, "
                                 "CASE WHEN %1 THEN 1 ELSE 0 END AS vigente, "
                                 "CASE WHEN cFlagSincronizacion = '1' THEN 1 ELSE 0 END AS enviada FROM ")
                                 .arg(kVigente);
    return "SELECT SUM(monto) AS monto, SUM(vigente) AS notas, SUM(enviada) AS enviadas FROM (" + columnas +
           "OperacionParalela" + filtro + " UNION ALL " + columnas + "OperacionParalela_Historico" + filtro + ") n";
}

// The head office's valid notes of the invoice: other tills' summed, this
// till's counted.
QString NotasCentrales() {
    return QString(
               "SELECT SUM(CASE WHEN cCajaCodi = ? THEN 0 ELSE nMontoSoles END) AS otras, "
               "SUM(CASE WHEN cCajaCodi = ? THEN 0 ELSE 1 END) AS notasotras, "
               "SUM(CASE WHEN cCajaCodi = ? THEN 1 ELSE 0 END) AS propias FROM OperacionParalela "
               "WHERE cOperCodeRela = ? AND cDocTipo = '11' AND sGlosa LIKE ? AND %1")
        .arg(kVigente);
}

// When the head office holds notes of this till that the station does not
// have (moved out of its history, or a delivery that found the key taken),
// they are found one by one: the head office's rows of this till whose
// operation code no row of the station has.
bool NotasPropiasSoloCentrales(Conexion& central, qint64 codigo, double& monto, int& notas) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT cOperCode FROM OperacionParalela WHERE cOperCodeRela = ? AND cDocTipo = '11' AND "
                      "sGlosa LIKE ? UNION ALL SELECT cOperCode FROM OperacionParalela_Historico WHERE "
                      "cOperCodeRela = ? AND cDocTipo = '11' AND sGlosa LIKE ?",
                      {codigo, kGlosaNota, codigo, kGlosaNota}),
            rs))
        return false;
    QSet<qint64> locales;
    locales.reserve(rs.RecordCount());
    for (const auto& f : rs.Filas()) locales.insert(f.value(0).toLongLong());
    if (!objDBAdmin.EjecutarConsulta(central,
                                     Sentencia(QString("SELECT cOperCode, nMontoSoles FROM OperacionParalela "
                                                       "WHERE cCajaCodi = ? AND cOperCodeRela = ? AND cDocTipo = '11' "
                                                       "AND sGlosa LIKE ? AND %1")
                                                   .arg(kVigente),
                                               {sCaja, codigo, kGlosaNota}),
                                     rs))
        return false;
    for (const auto& f : rs.Filas()) {
        if (locales.contains(f.value(0).toLongLong())) continue;
        monto += f.value(1).toDouble();
        ++notas;
    }
    return true;
}

}  // namespace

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
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(NotasLocales(), {codigo, kGlosaNota, codigo, kGlosaNota}), rs))
        return false;
    double monto = rs["monto"].toDouble();
    int notas = rs["notas"].toInt();
    const int enviadas = rs["enviadas"].toInt();

    Conexion* cnn = central;
    if (!cnn || !cnn->Abierta()) cnn = CentralMantenida(true);
    if (!cnn) return false;
    Recordset rc;
    bool ok =
        objDBAdmin.EjecutarConsulta(*cnn, Sentencia(NotasCentrales(), {sCaja, sCaja, sCaja, codigo, kGlosaNota}), rc);
    if (ok) {
        monto += rc["otras"].toDouble();
        notas += rc["notasotras"].toInt();
        // Every note the station delivered is at the head office: when the
        // head office holds as many of this till's, they are those.
        if (rc["propias"].toInt() != enviadas) ok = NotasPropiasSoloCentrales(*cnn, codigo, monto, notas);
    }
    if (!ok) return false;
    consumo.nMonto = monto;
    consumo.nNotas = notas;
    return true;
}

double ObtenerMontoConsumido(const QString& sCodVta, bool* ok, Conexion* central) {
    ConsumoDocumento c;
    const bool leido = LeerConsumoDocumento(sCodVta, c, central);
    if (ok) *ok = leido;
    return leido ? c.nMonto : 0;
}
