#include "till/CuadreCaja.h"

#include <QVariant>

#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/EfectivoCaja.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/ImportesOperacion.h"
#include "core/TipoDocumento.h"
#include "core/TipoOperacion.h"
#include "core/Utilidades.h"
#include "core/Version.h"
#include "motor/FilaGuardada.h"

namespace {

const char* const kPatronEntero = "###,###,###,###0";
const QString kCeroImporte = QStringLiteral("0.00");

template <class M>
QString Importe(Dinero::Monto<M> v) {
    return Dinero::Texto(v, Formato::kMiles);
}

// The field TOTAL of a one-row sum of amounts, read to the cent once; *nulo
// when it is Null (no row summed).
template <class M>
bool Suma(const Sentencia& sql, Dinero::Monto<M>* total, bool* nulo = nullptr) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, sql, rs)) return false;
    const QVariant v = rs.Eof() ? QVariant() : rs["TOTAL"];
    if (nulo) *nulo = ValidaNulo(v).isEmpty();
    *total = Dinero::Monto<M>::DeColumna(v);
    return true;
}

// Voucher sales: what their lines came to, each as the engine reads a
// stored line.
bool VentasVoucher(Soles* total, bool* nulo) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia(" SELECT o.nProdCant, o.nProdPrecUnit, o.nDscto FROM Operacion o WHERE o.cOperFlagAbierto = 1"
                      " AND o.cOperTipo = ? AND o.cOperFlagAnula = 0 AND o.cOperCodeAnula = 0",
                      {Valor(TipoOperacion::Tarjeta)}),
            rs))
        return false;
    *nulo = rs.Eof();
    *total = Soles();
    for (; !rs.Eof(); rs.MoveNext())
        *total += MotorVenta::ImporteFila(MotorVenta::FilaGuardada::DeColumnas(rs[0], rs[1], rs[2], QVariant()));
    return true;
}
Sentencia LiquidacionesVoucher() {
    return Sentencia(
        " SELECT SUM(nMontoSoles + nProdPrecUnit) AS TOTAL FROM Operacion"
        " WHERE cOperFlagAbierto = 1 AND cOperTipo = ? AND cDocTipo = ? AND cOperFlagAnula = 0",
        {Valor(TipoOperacion::Tarjeta), Valor(TipoDocumento::LiquidacionPagos)});
}
// The card part of the cash sales (nMontoSoles of their card rows).
Sentencia VoucherEnEfectivo(const char* suma) {
    return Sentencia(QString(" SELECT SUM(%1) AS TOTAL FROM Operacion WHERE cOperFlagAbierto = 1 AND cOperTipo = ?"
                             " AND TRIM(cEmisor) <> '' AND cOperFlagAnula = 0")
                         .arg(QLatin1String(suma)),
                     {Valor(TipoOperacion::Efectivo)});
}
// The cash of the registers' boletas and facturas (cash and liquidation
// rows).
Sentencia CajaRegistros(const char* suma, const char* condicion) {
    return Sentencia(QString(" SELECT SUM(%1) AS TOTAL FROM Operacion WHERE cOperFlagAbierto = 1 AND cOperTipo IN "
                             "(?, ?) AND cDocTipo IN (?, ?)%2 AND cOperFlagAnula = 0")
                         .arg(QLatin1String(suma), QLatin1String(condicion)),
                     Valores({TipoOperacion::Efectivo, TipoOperacion::Liquidacion}) +
                         Valores({TipoDocumento::Factura, TipoDocumento::Boleta}));
}

bool SinConfiguracion() {
    MsgBox(QString::fromUtf8("No existe la fila de configuración de la caja (tabla CONFIGURACION)."),
           Icono::Informacion);
    return false;
}

// Steps 14 to 16 of both sets: opening, Cash-DRW, counted cash, FALT/SOB.
void MostrarCaja(JuegoCuadre* j, Soles as, Dolares ad, Soles drw, Dolares drwDolares) {
    j->txtapersoles = Importe(as);
    j->txtaperdolares = Importe(ad);
    j->txtCashDRW = Importe(drw);
    j->txtCashDRWDolares = Importe(drwDolares);
    j->txtCaja = kCeroImporte;
    j->txtCajaDolares = kCeroImporte;
    j->txtFALTSOB = j->txtCashDRW;
    j->txtFALTSOBDolares = j->txtCashDRWDolares;
}

// Advance payments of a type in a state ('1' valid, '2' liquidated): each
// one's cash in the currency it was taken in. A payment in soles also
// stores its dollar equivalent, and one in dollars its soles equivalent:
// those are the same money, never counted twice.
bool Adelantos(TipoOperacion tipo, const char* estado, Soles* soles, Dolares* dolares) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia(" SELECT nEfectivoSoles AS padliqs, nEfectivoDolares AS padliqd, nMoneda FROM OperacionParalela"
                      " WHERE cOperTipo = ? AND cOperFlagAbierto = 1 AND cEstado = ? AND cOperCodeAnul = 0",
                      {Valor(tipo), QString::fromLatin1(estado)}),
            rs))
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (ValidaNulo(rs["nMoneda"]).toDouble() == 2) *dolares += Dolares::DeColumna(rs["padliqd"]);
        else *soles += Soles::DeColumna(rs["padliqs"]);
    }
    return true;
}
bool AdelantosVigentes(TipoOperacion tipo, Soles* soles, Dolares* dolares) {
    return Adelantos(tipo, "1", soles, dolares);
}
bool AdelantosLiquidados(TipoOperacion tipo, Soles* soles, Dolares* dolares) {
    return Adelantos(tipo, "2", soles, dolares);
}

}  // namespace

namespace CuadreCaja {

bool LeerProductos(QVector<FilaProductoCuadre>* filas) {
    filas->clear();
    const QString p = ImportesOperacion::ProductoPorCodigo();
    const QString sql =
        "SELECT cProdCode, SUM(Cantidad) AS Cant, MAX(Catalogo) AS Catal, MAX(Descripcion) AS Descrip FROM ("
        " SELECT 1 AS Origen, d.cProdCode, SUM(d.nProdCant) AS Cantidad, MAX(p.cCodCatalogo) AS Catalogo,"
        " MAX(p.sProdDesc) AS Descripcion"
        " FROM Operacion d JOIN " +
        p +
        " p ON d.cProdCode = p.cProdCode"
        " WHERE d.cProdCode <> 0 AND d.cOperFlagAbierto = 1 AND d.cOperFlagAnula = 0"
        " GROUP BY d.cProdCode"
        " UNION ALL"
        " SELECT 2, d.cProdCode, SUM(d.nProdCant), MAX(p.cCodCatalogo), MAX(p.sProdDesc)"
        " FROM OperacionParalelaProducto d JOIN OperacionParalela o ON d.cOperCode = o.cOperCode"
        " JOIN " +
        p +
        " p ON d.cProdCode = p.cProdCode"
        " WHERE d.cProdCode <> 0 AND o.cOperFlagAbierto = 1 AND o.cOperCodeAnul = 0 AND o.cEstado = '1'"
        " AND o.cOperTipo IN (?, ?)"
        " GROUP BY d.cProdCode"
        ") GROUP BY cProdCode ORDER BY 3";
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal, Sentencia(sql, Valores({TipoOperacion::OrdenConsumo, TipoOperacion::NotaConsumo})), rs))
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        FilaProductoCuadre f;
        const double cantidad = ValorProducto(ValidaNulo(rs["Cant"]));
        f.cProdCode = ValidaNulo(rs["cProdCode"]);
        f.sCatalogo = ValidaNulo(rs["Catal"]);
        f.sDescripcion = ValidaNulo(rs["Descrip"]);
        f.sIngreso = FormatoNumero(0, kPatronEntero);
        f.sInicial = FormatoNumero(0, kPatronEntero);
        f.sSalidas = FormatoNumero(cantidad, kPatronEntero);
        f.sFinal = FormatoNumero(ValorProducto(f.sInicial) - cantidad, kPatronEntero);
        f.sFaltSob = QStringLiteral("0");
        filas->append(f);
    }
    return true;
}

double ValorProducto(const QString& texto) {
    QString t = texto;
    t.remove(' ');
    bool ok = false;
    const double v = LeerImporte(t, &ok);
    return ok ? RedondearComercial(v, 0) : 0.0;
}

QString FaltSobProductos(const QString& ingreso, const QString& inicial, const QString& salidas, const QString& final) {
    const double v = ValorProducto(ingreso) + ValorProducto(inicial) - ValorProducto(salidas) - ValorProducto(final);
    return FormatoNumero(v, "###########0");
}

bool CalcularCuadreCajaZ1(JuegoCuadre* j) {
    // The drawer (payments, cash, opening, Cash-DRW) is the one every paper
    // tells; the vouchers are this set's own.
    EfectivoCaja caja;
    if (!LeerEfectivoCaja(PeriodoCaja::Abierto(), &caja)) return false;
    j->txtPagos = caja.nCuentaRetiros == 0 ? QStringLiteral("0") : Importe(caja.nRetiros);
    Soles v1, v2, y;
    bool v1Nulo = false;
    if (!VentasVoucher(&v1, &v1Nulo) || !Suma(LiquidacionesVoucher(), &v2)) return false;
    j->txtVoucher = Importe(v1 + v2);
    Soles pvs, lvs;
    Dolares pvd, lvd;
    if (!AdelantosVigentes(TipoOperacion::PagoOtraForma, &pvs, &pvd) ||
        !AdelantosLiquidados(TipoOperacion::PagoOtraForma, &lvs, &lvd))
        return false;
    if (!Suma(VoucherEnEfectivo("nMontoSoles + nProdPrecUnit"), &y)) return false;
    j->txtVoucher = Importe(v1 + v2 + pvs + lvs - y);
    j->txtVoucherDolares = Importe(pvd + lvd);
    j->txtCash = Importe(caja.EfectivoSoles());
    j->txtCashDolares = Importe(caja.EfectivoDolares());
    if (!caja.bConfiguracion) return SinConfiguracion();
    MostrarCaja(j, caja.nAperturaSoles, caja.nAperturaDolares, caja.CajaSoles(), caja.CajaDolares());
    return true;
}

bool CalcularCuadreCaja(JuegoCuadre* j) {
    // The withdrawals and the opening are the drawer's; the cash, the
    // registers' alone.
    EfectivoCaja caja;
    if (!LeerEfectivoCaja(PeriodoCaja::Abierto(), &caja)) return false;
    j->txtPagos = caja.nCuentaRetiros == 0 ? kCeroImporte : Importe(caja.nRetiros);
    Soles x, v1, v2, cs;
    Dolares cd;
    bool v1Nulo = false, cdNulo = false, csNulo = false;
    if (!Suma(VoucherEnEfectivo("nMontoSoles"), &x)) return false;
    if (!VentasVoucher(&v1, &v1Nulo)) return false;
    if (v1Nulo) j->txtVoucher = kCeroImporte;
    if (!Suma(LiquidacionesVoucher(), &v2)) return false;
    j->txtVoucher = Importe((v1Nulo ? Soles() : v1 - x) + v2);
    if (!Suma(CajaRegistros("nMontoDolares - nVueltoDolares", ""), &cd, &cdNulo)) return false;
    j->txtCashDolares = cdNulo ? QStringLiteral("0") : Importe(cd);
    if (!Suma(CajaRegistros("nMontoSoles + nProdPrecUnit", " AND cProdCode = 0"), &cs, &csNulo)) return false;
    j->txtCash = csNulo ? QStringLiteral("0") : Importe(cs);
    if (!caja.bConfiguracion) return SinConfiguracion();
    MostrarCaja(j, caja.nAperturaSoles, caja.nAperturaDolares, cs + caja.nAperturaSoles - caja.nRetiros,
                cd + caja.nAperturaDolares);
    return true;
}

void CalcularFaltSob(JuegoCuadre* j) {
    j->txtFALTSOB = Importe(Soles::DeDecimal(ImporteCaja(j->txtCashDRW)) - Soles::DeDecimal(ImporteCaja(j->txtCaja)));
    j->txtFALTSOBDolares = Importe(Dolares::DeDecimal(ImporteCaja(j->txtCashDRWDolares)) -
                                   Dolares::DeDecimal(ImporteCaja(j->txtCajaDolares)));
}

double ImporteCaja(const QString& texto) {
    bool ok = false;
    const double v = LeerImporte(texto, &ok);
    return ok ? v : 0.0;
}

const char* const kCajaContadaSoles = "Saldo CAJA (Soles)";
const char* const kCajaContadaDolares = "Saldo CAJA (Dólares)";

QString CampoImporte(const QString& texto) {
    const QString marcado = "*" + texto;
    if (marcado.size() <= 9) return marcado.rightJustified(9, ' ');
    if (texto.size() == 9) return texto;
    // A longer amount keeps every figure and its sign: the field grows to
    // hold it, with its "*" in front like any other.
    return marcado;
}

QStringList LineasCuadreZ1(const JuegoCuadre& j, const QString& txtEntregado) {
    const QString raya(27, '-');
    return {raya,
            Rellenar("CUADRE CAJA Z1", 14),
            raya,
            "CONCEPTO   SOLES   DOLARES ",
            "   PAGOS" + CampoImporte(j.txtPagos),
            " VOUCHER" + CampoImporte(j.txtVoucher) + CampoImporte(j.txtVoucherDolares),
            "ENTREG. " + CampoImporte(txtEntregado),
            "APERTURA" + CampoImporte(j.txtapersoles) + CampoImporte(j.txtaperdolares),
            "    CASH" + CampoImporte(j.txtCash) + CampoImporte(j.txtCashDolares),
            "CASH-DRW" + CampoImporte(j.txtCashDRW) + CampoImporte(j.txtCashDRWDolares),
            "    CAJA" + CampoImporte(j.txtCaja) + CampoImporte(j.txtCajaDolares),
            "FALT/SOB" + CampoImporte(j.txtFALTSOB) + CampoImporte(j.txtFALTSOBDolares)};
}

QStringList LineasCopia(const JuegoCuadre& j, const QString& txtEntregado) {
    QStringList l = LineasCuadreZ1(j, txtEntregado);
    l[1] = Rellenar("CUADRE CAJA", 14);
    l[5] = " VOUCHER" + CampoImporte(j.txtVoucher);  // no dollar amount on the copy
    return l;
}

QString LineaFecha(const QDateTime& ahora) { return QString(6, ' ') + FormatoFecha(ahora, "DD/MM/YYYY (DDD)"); }

QStringList Pie(const QString& sCorrelativo) {
    return {QString(), "CAJA: " + sCaja, TextoVersion(), "Correlativo: " + sCorrelativo};
}

QString TextoCuadreZ1(const QDateTime& ahora, const QStringList& lineas, const QString& sCorrelativo) {
    QString t = LineaFecha(ahora);
    for (const QString& l : lineas + Pie(sCorrelativo)) t += "\r\n" + TextoImprimible(l);
    return t;
}

QString TextoCopia(const QStringList& aCabecera, const QDateTime& ahora, const QStringList& lineas,
                   const QString& sCorrelativo) {
    QString t;
    // Centred on column 14; a line longer than 28 prints whole.
    for (const QString& h : aCabecera) t += Centrada(h, {28, 14}) + "\r\n";
    t += "\r\n" + LineaFecha(ahora);
    for (const QString& l : lineas + Pie(sCorrelativo)) t += "\r\n" + TextoImprimible(l);
    return t;
}

ResultadoGrabacion GrabarCuadreCierre(const QDateTime& ahora, const QStringList& lineas, int* nId,
                                      QString* sCorrelativo) {
    TransaccionLocal tx;
    if (!tx.Abierta()) {
        MsgBox(QString::fromUtf8("No se grabó el cuadre de caja. ") + objDBAdmin.UltimoAviso(), Icono::Informacion);
        return ResultadoGrabacion::Fallido;
    }
    // Only the closing at its reconciliation step stores one; its state
    // moves on with the lines, so a reconciliation is stored once.
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia("SELECT iCierreCaja FROM CONFIGURACION"), rs))
        return ResultadoGrabacion::Fallido;
    if (rs.Eof() || ValidaNulo(rs["iCierreCaja"]) != "4") return ResultadoGrabacion::NoEsCierre;
    Recordset rsId;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(" SELECT MAX(dCuadreID) AS TOTAL FROM CUADRE_CAJA"), rsId))
        return ResultadoGrabacion::Fallido;
    *nId = (rsId.Eof() ? 0 : int(ValidaNulo(rsId["TOTAL"]).toDouble())) + 1;
    const QString sDia = FechaBD(QDateTime(ahora.date(), QTime(0, 0)));
    for (int i = 0; i < lineas.size(); ++i) {
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia(" INSERT INTO CUADRE_CAJA (dCuadreFecha, dCuadreID, dCuadreLinea, dCuadreDetalle)"
                          " VALUES (?, ?, ?, ?)",
                          {sDia, *nId, i + 1, lineas[i]}),
                true))
            return ResultadoGrabacion::Fallido;
    }
    *sCorrelativo = GenerarCorrelativoImpresion(2);
    if (sCorrelativo->isEmpty()) return ResultadoGrabacion::Fallido;
    if (!objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE CONFIGURACION SET iCierreCaja = 5"), true))
        return ResultadoGrabacion::Fallido;
    if (!tx.Confirmar()) {
        MsgBox(QString::fromUtf8("No se grabó el cuadre de caja. ") + objDBAdmin.UltimoAviso(), Icono::Informacion);
        return ResultadoGrabacion::Fallido;
    }
    return ResultadoGrabacion::Grabado;
}

}  // namespace CuadreCaja
