#include "till/CuadreCaja.h"

#include <QHash>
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
#include "core/NativoSqlite.h"
#include "core/TipoDocumento.h"
#include "core/TipoOperacion.h"
#include "core/Utilidades.h"
#include "core/Version.h"
#include "motor/FilaGuardada.h"
#include "reports/shift/PasadaOperacion.h"

namespace {

using namespace PasadaOperacion;

const char* const kPatronEntero = "###,###,###,###0";
const QString kCeroImporte = QStringLiteral("0.00");

template <class M>
QString Importe(Dinero::Monto<M> v) {
    return Dinero::Texto(v, Formato::kMiles);
}

// ---- the open rows, read once ----------------------------------------------

// The columns of the pass over the open rows of Operacion, in this order;
// the drawer's part of each row follows them (EfectivoDeFila). Every figure
// leaves out the voided rows, so the pass reads none.
enum ColumnaPasada {
    kTipoFila,
    kDocumento,
    kCodigoProducto,
    kCantidadFila,
    kPrecioFila,
    kDsctoFila,
    kSolesFila,
    kDolaresFila,
    kVueltoFila,
    kEmisorFila,
    kAnuladaPor,
    kEfectivoFila
};
Sentencia Pasada(const PeriodoCaja& periodo) {
    const Sentencia efectivo = EfectivoDeFila();
    return Sentencia(
        "SELECT o.cOperTipo, o.cDocTipo, o.cProdCode, o.nProdCant, o.nProdPrecUnit, o.nDscto, "
        "o.nMontoSoles, o.nMontoDolares, o.nVueltoDolares, o.cEmisor, o.cOperCodeAnula, " +
            efectivo.sql + " FROM Operacion o WHERE o.cOperFlagAnula = 0" + periodo.operacion.sql,
        efectivo.valores + periodo.operacion.valores);
}

// An amount added up as SUM() adds it: empty (NULL) until a row gives it a
// value.
template <class M>
struct Suma {
    Dinero::Monto<M> total;
    bool vacia = true;
    void Agregar(Dinero::Monto<M> v) {
        total += v;
        vacia = false;
    }
};

// What the pass adds up, row by row, on the money type.
struct Sumas {
    EfectivoCaja caja;                             // the drawer's rows
    Soles voucher;                                 // card lines not voided, as the engine reads them
    bool hayVoucher = false;                       //   (a row of them read)
    Soles liquidacionesVoucher;                    // liquidations paid by card
    Soles tarjetaEnEfectivo;                       // the card part of the cash sales ...
    Soles tarjetaEnEfectivoConPrecio;              // ... and with their price
    Suma<Dinero::MonedaSoles> registros;           // the registers' cash (set 1): soles of their payment rows
    Suma<Dinero::MonedaDolares> registrosDolares;  //   and their dollars
    QHash<qint64, SumaCantidad> unidades;          // the units that left, by product code

    void Fila(const Consulta& q);
};

void Sumas::Fila(const Consulta& q) {
    SumarEfectivoDeFila(q, kEfectivoFila, &caja);
    const double tipo = Comparable(q.Columna(kTipoFila));
    const QByteArrayView documento = q.Columna(kDocumento).Bytes();
    const Celda soles = q.Columna(kSolesFila), precio = q.Columna(kPrecioFila), producto = q.Columna(kCodigoProducto);
    if (Es(tipo, TipoOperacion::Tarjeta)) {
        if (Comparable(q.Columna(kAnuladaPor)) == 0) {
            voucher +=
                MotorVenta::ImporteFila({MotorVenta::FilaGuardada::Milesimas(NumeroOCero(q.Columna(kCantidadFila))),
                                         SolesDe(precio),
                                         PorcentajeDe(q.Columna(kDsctoFila)),
                                         {}});
            hayVoucher = true;
        }
        if (EsTipo(documento, TipoDocumento::LiquidacionPagos)) liquidacionesVoucher += SolesMas(soles, precio);
    }
    if (Es(tipo, TipoOperacion::Efectivo) && ConTexto(q.Columna(kEmisorFila).Bytes())) {
        tarjetaEnEfectivo += SolesDe(soles);
        tarjetaEnEfectivoConPrecio += SolesMas(soles, precio);
    }
    if (Es(tipo, {TipoOperacion::Efectivo, TipoOperacion::Liquidacion}) &&
        (EsTipo(documento, TipoDocumento::Factura) || EsTipo(documento, TipoDocumento::Boleta))) {
        const Celda dolares = q.Columna(kDolaresFila), vuelto = q.Columna(kVueltoFila);
        if (!dolares.EsNulo() && !vuelto.EsNulo()) registrosDolares.Agregar(DolaresMenos(dolares, vuelto));
        if (Comparable(producto) == 0 && !soles.EsNulo() && !precio.EsNulo())
            registros.Agregar(SolesMas(soles, precio));
    }
    if (producto.EsNumero() && Comparable(producto) != 0)
        unidades[producto.Entero()].Agregar(Numero(q.Columna(kCantidadFila)));
}

// The pass itself: false when it failed (told as the database object tells
// a failed read).
bool LeerPasada(const PeriodoCaja& periodo, Sumas* s) {
    const Sentencia sql = Pasada(periodo);
    Consulta q(NativoSqlite::Manejador(cnnLocal.db()), sql.sql);
    int n = 0;
    for (const QVariant& v : sql.valores) q.Enlazar(++n, v);
    while (q.Valida() && q.Paso()) s->Fila(q);
    if (!q.Valida() || q.Fallo()) {
        objDBAdmin.AvisarFallo(cnnLocal, q.ErrorSql(), sql.sql, false);
        return false;
    }
    return true;
}

// The payments on account by any other form (PADV), valid or liquidated,
// not voided: each one's amount in the currency it was taken in. A payment
// in soles also stores its dollar equivalent, and one in dollars its soles
// equivalent: those are the same money, never counted twice.
bool PagosOtraForma(Soles* soles, Dolares* dolares) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia(" SELECT o.nEfectivoSoles, o.nEfectivoDolares, o.nMoneda FROM OperacionParalela o"
                      " WHERE o.cOperTipo = ? AND o.cEstado IN ('1', '2') AND o.cOperCodeAnul = 0" +
                          PeriodoCaja::Abierto().paralela.sql,
                      QVariantList{Valor(TipoOperacion::PagoOtraForma)} + PeriodoCaja::Abierto().paralela.valores),
            rs))
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (ValidaNulo(rs["nMoneda"]).toDouble() == 2) *dolares += Dolares::DeColumna(rs["nEfectivoDolares"]);
        else *soles += Soles::DeColumna(rs["nEfectivoSoles"]);
    }
    return true;
}

// The units of the valid O/C and N/C still open, by product code, added to
// those of the pass.
bool UnidadesAdelantadas(QHash<qint64, SumaCantidad>* unidades) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT d.cProdCode, SUM(d.nProdCant) AS Cantidad"
                      " FROM OperacionParalelaProducto d JOIN OperacionParalela o ON d.cOperCode = o.cOperCode"
                      " WHERE d.cProdCode <> 0 AND o.cOperCodeAnul = 0 AND o.cEstado = '1' AND o.cOperTipo IN (?, ?)" +
                          PeriodoCaja::Abierto().paralela.sql + " GROUP BY d.cProdCode",
                      Valores({TipoOperacion::OrdenConsumo, TipoOperacion::NotaConsumo}) +
                          PeriodoCaja::Abierto().paralela.valores),
            rs))
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant cantidad = rs["Cantidad"];
        (*unidades)[rs["cProdCode"].toLongLong()].Agregar(cantidad.isNull() ? kVacio : cantidad.toDouble());
    }
    return true;
}

// The list: each product code that left and is in the catalogue, with its
// catalogue code and description, by catalogue code.
bool Productos(const QHash<qint64, SumaCantidad>& unidades, QVector<FilaProductoCuadre>* filas) {
    QStringList codigos;
    for (auto it = unidades.begin(); it != unidades.end(); ++it) codigos << QString::number(it.key());
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT p.cProdCode, p.cCodCatalogo, p.sProdDesc FROM " + ImportesOperacion::ProductoPorCodigo() +
                          " p WHERE p.cProdCode IN (SELECT value FROM json_each(?))"
                          " ORDER BY p.cCodCatalogo, p.cProdCode",
                      {"[" + codigos.join(',') + "]"}),
            rs))
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        FilaProductoCuadre f;
        // The units read as the list's box reads a figure.
        const SumaCantidad cantidad = unidades.value(rs["cProdCode"].toLongLong());
        const double salidas =
            CuadreCaja::ValorProducto(cantidad.Vacia() ? QString() : ValidaNulo(QVariant(cantidad.Valor())));
        f.cProdCode = ValidaNulo(rs["cProdCode"]);
        f.sCatalogo = ValidaNulo(rs["cCodCatalogo"]);
        f.sDescripcion = ValidaNulo(rs["sProdDesc"]);
        f.sIngreso = FormatoNumero(0, kPatronEntero);
        f.sInicial = FormatoNumero(0, kPatronEntero);
        f.sSalidas = FormatoNumero(salidas, kPatronEntero);
        f.sFinal = FormatoNumero(CuadreCaja::ValorProducto(f.sInicial) - salidas, kPatronEntero);
        f.sFaltSob = QStringLiteral("0");
        filas->append(f);
    }
    return true;
}

// ---- the two sets -------------------------------------------------------------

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

// Set 0: the drawer (payments, cash, opening, Cash-DRW) is the one every
// paper tells; the vouchers are this set's own, with the payments on account
// by other forms.
JuegoCuadre JuegoMostrado(const Sumas& s, Soles otraFormaSoles, Dolares otraFormaDolares) {
    const EfectivoCaja& caja = s.caja;
    JuegoCuadre j;
    j.txtPagos = caja.nCuentaRetiros == 0 ? QStringLiteral("0") : Importe(caja.nRetiros);
    j.txtVoucher = Importe(s.voucher + s.liquidacionesVoucher + otraFormaSoles - s.tarjetaEnEfectivoConPrecio);
    j.txtVoucherDolares = Importe(otraFormaDolares);
    j.txtCash = Importe(caja.EfectivoSoles());
    j.txtCashDolares = Importe(caja.EfectivoDolares());
    if (caja.bConfiguracion)
        MostrarCaja(&j, caja.nAperturaSoles, caja.nAperturaDolares, caja.CajaSoles(), caja.CajaDolares());
    return j;
}

// Set 1: the withdrawals and the opening are the drawer's; the cash, the
// registers' alone (a sum of no row shows 0).
JuegoCuadre JuegoOculto(const Sumas& s) {
    const EfectivoCaja& caja = s.caja;
    JuegoCuadre j;
    j.txtPagos = caja.nCuentaRetiros == 0 ? kCeroImporte : Importe(caja.nRetiros);
    j.txtVoucher = Importe((s.hayVoucher ? s.voucher - s.tarjetaEnEfectivo : Soles()) + s.liquidacionesVoucher);
    j.txtCashDolares = s.registrosDolares.vacia ? QStringLiteral("0") : Importe(s.registrosDolares.total);
    j.txtCash = s.registros.vacia ? QStringLiteral("0") : Importe(s.registros.total);
    if (caja.bConfiguracion)
        MostrarCaja(&j, caja.nAperturaSoles, caja.nAperturaDolares,
                    s.registros.total + caja.nAperturaSoles - caja.nRetiros,
                    s.registrosDolares.total + caja.nAperturaDolares);
    return j;
}

}  // namespace

namespace CuadreCaja {

Desenlace Leer(CifrasCuadre* c) {
    *c = CifrasCuadre();
    const PeriodoCaja abierto = PeriodoCaja::Abierto();
    Sumas s;
    Soles otraFormaSoles;
    Dolares otraFormaDolares;
    QVector<FilaProductoCuadre> productos;
    if (!LeerPasada(abierto, &s) || !LeerAdelantosYApertura(abierto, &s.caja) ||
        !PagosOtraForma(&otraFormaSoles, &otraFormaDolares) || !UnidadesAdelantadas(&s.unidades) ||
        !Productos(s.unidades, &productos))
        return Desenlace::No();
    c->juego[0] = JuegoMostrado(s, otraFormaSoles, otraFormaDolares);
    c->juego[1] = JuegoOculto(s);
    c->productos = productos;
    if (!s.caja.bConfiguracion)
        return Desenlace::No().Avisar(
            Icono::Informacion,
            QString::fromUtf8("No existe la fila de configuración de la caja (tabla CONFIGURACION)."));
    return Desenlace::Si();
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

Desenlace GrabarCuadreCierre(const QDateTime& ahora, const QStringList& lineas, int* nId, QString* sCorrelativo) {
    const auto noGrabado = [] {
        return Desenlace::No().Avisar(Icono::Informacion,
                                      QString::fromUtf8("No se grabó el cuadre de caja. ") + objDBAdmin.UltimoAviso());
    };
    TransaccionLocal tx;
    if (!tx.Abierta()) return noGrabado();
    // Only the closing at its reconciliation step stores one; its state
    // moves on with the lines, so a reconciliation is stored once.
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia("SELECT iCierreCaja FROM CONFIGURACION"), rs))
        return Desenlace::No();
    if (rs.Eof() || ValidaNulo(rs["iCierreCaja"]) != "4") return Desenlace::Cancelar();
    Recordset rsId;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(" SELECT MAX(dCuadreID) AS TOTAL FROM CUADRE_CAJA"), rsId))
        return Desenlace::No();
    *nId = (rsId.Eof() ? 0 : int(ValidaNulo(rsId["TOTAL"]).toDouble())) + 1;
    const QString sDia = FechaBD(QDateTime(ahora.date(), QTime(0, 0)));
    for (int i = 0; i < lineas.size(); ++i) {
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia(" INSERT INTO CUADRE_CAJA (dCuadreFecha, dCuadreID, dCuadreLinea, dCuadreDetalle)"
                          " VALUES (?, ?, ?, ?)",
                          {sDia, *nId, i + 1, lineas[i]}),
                true))
            return Desenlace::No();
    }
    *sCorrelativo = GenerarCorrelativoImpresion(2);
    if (sCorrelativo->isEmpty()) return Desenlace::No();
    if (!objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE CONFIGURACION SET iCierreCaja = 5"), true))
        return Desenlace::No();
    if (!tx.Confirmar()) return noGrabado();
    return Desenlace::Si();
}

}  // namespace CuadreCaja
