#include "advance_sales/ConsumoVentaFutura.h"

#include <QHash>
#include <QSet>

#include "core/BaseDatos.h"
#include "core/Globales.h"

namespace {

const char* const kGlosaNota = "%REF. SIST. LOGISTICA%";

// The station's notes of the invoice, live and history, voided ones
// included (their key hides the head office's copy, which cannot be newer).
const char* const kNotasLocales =
    "SELECT cCajaCodi, cOperCode, nMontoSoles, cEstado, cOperCodeAnul FROM OperacionParalela "
    "WHERE cOperCodeRela = ? AND cDocTipo = '11' AND sGlosa LIKE ? "
    "UNION ALL "
    "SELECT cCajaCodi, cOperCode, nMontoSoles, cEstado, cOperCodeAnul FROM OperacionParalela_Historico "
    "WHERE cOperCodeRela = ? AND cDocTipo = '11' AND sGlosa LIKE ?";

// The head office's valid notes of the invoice, every till.
const char* const kNotasCentrales =
    "SELECT cCajaCodi, cOperCode, nMontoSoles FROM OperacionParalela "
    "WHERE cOperCodeRela = ? AND cDocTipo = '11' AND sGlosa LIKE ? "
    "AND COALESCE(cEstado, '1') <> '0' AND COALESCE(cOperCodeAnul, 0) = 0";

QString Clave(const QString& caja, qint64 codigo) { return caja.trimmed() + '\x1f' + QString::number(codigo); }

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
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(kNotasLocales, {codigo, kGlosaNota, codigo, kGlosaNota}),
                                     rs))
        return false;
    QSet<QString> vistas;
    vistas.reserve(rs.RecordCount());
    double monto = 0;
    int notas = 0;
    for (const auto& f : rs.Filas()) {
        const QString caja = f.value(0).isNull() || f.value(0).toString().trimmed().isEmpty() ? sCaja
                                                                                               : f.value(0).toString();
        const QString clave = Clave(caja, f.value(1).toLongLong());
        if (vistas.contains(clave)) continue;  // a row copied to history and not yet deleted
        vistas.insert(clave);
        const bool anulada = f.value(3).toString().trimmed() == "0" || f.value(4).toLongLong() != 0;
        if (anulada) continue;
        monto += f.value(2).toDouble();
        ++notas;
    }

    Conexion propia;
    Conexion* cnn = central;
    if (!cnn || !cnn->Abierta()) {
        if (!objDBAdmin.AbrirBD(propia, sConnectStringLogistica, true)) {
            objDBAdmin.CerrarBD(propia);
            return false;
        }
        cnn = &propia;
    }
    Recordset rc;
    const bool ok = objDBAdmin.EjecutarConsulta(*cnn, Sentencia(kNotasCentrales, {codigo, kGlosaNota}), rc);
    if (cnn == &propia) objDBAdmin.CerrarBD(propia);
    if (!ok) return false;
    for (const auto& f : rc.Filas()) {
        if (vistas.contains(Clave(f.value(0).toString(), f.value(1).toLongLong()))) continue;
        monto += f.value(2).toDouble();
        ++notas;
    }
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
