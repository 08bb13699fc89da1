#include "core/EfectivoCaja.h"

#include "core/TipoDocumento.h"
#include "core/TipoOperacion.h"

#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"

namespace {

// A cash row: a payment row of a boleta, factura, O/C or liquidation, not
// voided; its kind and the documents' types bound (ValoresFilaEfectivo).
const char* const kFilaEfectivo = "o.cOperTipo = ? AND o.cDocTipo IN (?, ?, ?, ?) AND o.cOperFlagAnula = 0";

QVariantList ValoresFilaEfectivo() {
    using D = TipoDocumento;
    return QVariantList{Valor(TipoOperacion::Efectivo)} +
           Valores({D::Factura, D::Boleta, D::OrdenConsumo, D::LiquidacionPagos});
}

}  // namespace

PeriodoCaja PeriodoCaja::Abierto() {
    const Sentencia abierto(" AND o.cOperFlagAbierto = 1");
    return {abierto, abierto};
}

QList<Sentencia> ConsultasEfectivoCaja(const PeriodoCaja& periodo) {
    // The kinds bound first, in the order of their markers; the period's after.
    auto conPeriodo = [](const QString& sql, QVariantList tipos, const Sentencia& p) {
        return Sentencia(sql + p.sql, tipos + p.valores);
    };
    using T = TipoOperacion;
    // The soles of a cash row are what was handed over (nMontoSoles) plus
    // its price, the change given back as a negative amount; its dollars,
    // those handed over less those given back.
    const QString efectivo = QString::fromLatin1(kFilaEfectivo);
    return {conPeriodo(
                " SELECT SUM(CASE WHEN " + efectivo +
                    " AND o.cProdCode = 0 THEN o.nMontoSoles + o.nProdPrecUnit END) AS Soles,"
                    " SUM(CASE WHEN " +
                    efectivo +
                    " THEN o.nMontoDolares - o.nVueltoDolares END) AS Dolares,"
                    " SUM(CASE WHEN o.cOperTipo = ? AND o.cOperFlagAnula = 0 THEN o.nProdPrecUnit END) "
                    "AS Retiros,"
                    " SUM(CASE WHEN o.cOperTipo = ? AND o.cOperFlagAnula = 0 THEN 1 ELSE 0 END) AS NRetiros"
                    " FROM Operacion o WHERE o.cOperTipo IN (?, ?)",
                ValoresFilaEfectivo() + ValoresFilaEfectivo() + Valores({T::Retiro, T::Retiro, T::Efectivo, T::Retiro}),
                periodo.operacion),
            // A payment in soles also stores its dollar equivalent, and one in
            // dollars its soles equivalent: the same money, counted once, in
            // the currency it was taken in.
            conPeriodo(" SELECT SUM(CASE WHEN o.nMoneda = 2 THEN NULL ELSE o.nEfectivoSoles END) AS Soles,"
                       " SUM(CASE WHEN o.nMoneda = 2 THEN o.nEfectivoDolares END) AS Dolares"
                       " FROM OperacionParalela o WHERE o.cOperTipo = ? AND o.cEstado IN ('1', '2')"
                       " AND o.cOperCodeAnul = 0",
                       Valores({T::PagoEfectivo}), periodo.paralela),
            Sentencia("SELECT nImporApertSol, nImporApertDol FROM Configuracion")};
}

bool LeerEfectivoCaja(const PeriodoCaja& periodo, EfectivoCaja* c) {
    *c = EfectivoCaja();
    const QList<Sentencia> consultas = ConsultasEfectivoCaja(periodo);
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, consultas[0], rs)) return false;
    if (!rs.Eof()) {
        c->nCobradoSoles = Soles::DeColumna(rs["Soles"]);
        c->nCobradoDolares = Dolares::DeColumna(rs["Dolares"]);
        c->nRetiros = Soles::DeColumna(rs["Retiros"]);
        c->nCuentaRetiros = rs["NRetiros"].toLongLong();
    }
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, consultas[1], rs)) return false;
    if (!rs.Eof()) {
        c->nAdelantosSoles = Soles::DeColumna(rs["Soles"]);
        c->nAdelantosDolares = Dolares::DeColumna(rs["Dolares"]);
    }
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, consultas[2], rs)) return false;
    c->bConfiguracion = !rs.Eof();
    if (c->bConfiguracion) {
        c->nAperturaSoles = Soles::DeColumna(rs["nImporApertSol"]);
        c->nAperturaDolares = Dolares::DeColumna(rs["nImporApertDol"]);
    }
    return true;
}
