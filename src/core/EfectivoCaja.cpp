#include "core/EfectivoCaja.h"

#include "core/NativoSqlite.h"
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

// The drawer's part of a row of Operacion o, column by column: its
// expression over the row and its name. The soles of a cash row are what
// was handed over (nMontoSoles) plus its price, the change given back as a
// negative amount; its dollars, those handed over less those given back.
struct ColumnaEfectivo {
    QString expresion;
    QVariantList valores;
    const char* nombre;
};
QList<ColumnaEfectivo> ColumnasEfectivo() {
    const QString efectivo = QString::fromLatin1(kFilaEfectivo);
    const QVariantList retiro{Valor(TipoOperacion::Retiro)};
    return {
        {"CASE WHEN " + efectivo + " AND o.cProdCode = 0 THEN o.nMontoSoles + o.nProdPrecUnit END",
         ValoresFilaEfectivo(), "Soles"},
        {"CASE WHEN " + efectivo + " THEN o.nMontoDolares - o.nVueltoDolares END", ValoresFilaEfectivo(), "Dolares"},
        {"CASE WHEN o.cOperTipo = ? AND o.cOperFlagAnula = 0 THEN o.nProdPrecUnit END", retiro, "Retiros"},
        {"CASE WHEN o.cOperTipo = ? AND o.cOperFlagAnula = 0 THEN 1 ELSE 0 END", retiro, "NRetiros"}};
}

// The columns, each as `plantilla` makes it of its expression ("%1" a row's
// own, "SUM(%1)" the period's), named and joined.
Sentencia Columnas(const QString& plantilla) {
    Sentencia s;
    for (const ColumnaEfectivo& c : ColumnasEfectivo()) {
        if (!s.sql.isEmpty()) s.sql += ", ";
        s.sql += plantilla.arg(c.expresion) + " AS " + QLatin1String(c.nombre);
        s.valores += c.valores;
    }
    return s;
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
    const Sentencia sumas = Columnas(QStringLiteral("SUM(%1)"));
    return {conPeriodo(" SELECT " + sumas.sql + " FROM Operacion o WHERE o.cOperTipo IN (?, ?)",
                       sumas.valores + Valores({T::Efectivo, T::Retiro}), periodo.operacion),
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
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, ConsultasEfectivoCaja(periodo)[0], rs)) return false;
    if (!rs.Eof()) {
        c->nCobradoSoles = Soles::DeColumna(rs["Soles"]);
        c->nCobradoDolares = Dolares::DeColumna(rs["Dolares"]);
        c->nRetiros = Soles::DeColumna(rs["Retiros"]);
        c->nCuentaRetiros = rs["NRetiros"].toLongLong();
    }
    return LeerAdelantosYApertura(periodo, c);
}

Sentencia EfectivoDeFila() { return Columnas(QStringLiteral("%1")); }

void SumarEfectivoDeFila(const NativoSqlite::Consulta& q, int primera, EfectivoCaja* c) {
    if (!q.EsNulo(primera)) c->nCobradoSoles += Soles::DeColumna(q.Valor(primera));
    if (!q.EsNulo(primera + 1)) c->nCobradoDolares += Dolares::DeColumna(q.Valor(primera + 1));
    if (!q.EsNulo(primera + 2)) c->nRetiros += Soles::DeColumna(q.Valor(primera + 2));
    c->nCuentaRetiros += q.Entero(primera + 3);
}

bool LeerAdelantosYApertura(const PeriodoCaja& periodo, EfectivoCaja* c) {
    const QList<Sentencia> consultas = ConsultasEfectivoCaja(periodo);
    Recordset rs;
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
