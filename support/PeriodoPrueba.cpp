/*
 * Fills a test station with one till period, mixing rows written straight to the local database
 * with recordings made through the program's own opening, sale and void code. Preparar drives it:
 * central databases and station globals first, then the previous day's rows, the opening, the
 * advance-sale rows, and last the sales, the void and the liquidation. Venta turns text rows into
 * a grid and a screen, and Grabar records that screen and gives back its operation code, 0 meaning
 * failure. Steps share the globals and the stored codes, so their order matters.
 */
#include "PeriodoPrueba.h"

#include <QTest>
#include <memory>

#include "ComoFormulario.h"
#include "VentaFullPrueba.h"
#include "core/CorrelativosImpresion.h"
#include "core/FilasMemoria.h"
#include "core/Globales.h"
#include "documents/AnulacionDocumento.h"
#include "documents/ConsultaDocumentos.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/TotalesVentaFull.h"
#include "registers/quick/FrmCajaVoucher.h"
#include "till/AperturaCaja.h"

namespace PeriodoPrueba {

namespace {

using C = FilasVentaFull;

// One grid row per "code|quantity|price|percentage off|service".
void Filas(FilasVentaFull& f, const QStringList& filas) {
    f.Dimensionar(filas.size());
    for (int i = 0; i < filas.size(); ++i) {
        // Every row needs all five fields, since d[0] to d[4] are read without a check.
        const QStringList d = filas[i].split('|');
        f.Fijar(i, C::ColCodigo, d[0]);
        // Any code other than 000012 is described as CHOCOLATE, so a third product would need its
        // own case here.
        f.Fijar(i, C::ColDescripcion, d[0] == "000012" ? "GASEOSA" : "CHOCOLATE");
        f.Fijar(i, C::ColCantidad, d[1]);
        f.Fijar(i, C::ColPrecio, d[2]);
        f.Fijar(i, C::ColSigno, "-");
        f.Fijar(i, C::ColPorcentaje, d[3]);
        f.Fijar(i, C::ColServicio, d[4]);
    }
}

// A full-register recording; the supervisor authorises the percentages.
int Grabar(PantallaVentaFull& p) {
    GrabacionVentaFull g(p);
    // The handler answers in place of a person, so a discounted row does not stop the test; it
    // holds p by reference, as the recording does not outlive the screen.
    g.PedirAutorizacion = [&p] {
        p.txtsupervisor = "super";
        return true;
    };
    if (!GrabarComoFormulario(g)) {
        QTest::qFail("Una grabación del periodo no se guardó", __FILE__, __LINE__);
        return 0;
    }
    return g.nCodigo;
}

int Venta(TipoOperacion tipo, const QStringList& filas, const QString& efectivo, const QString& ruc = QString()) {
    FilasVentaFull f;
    Filas(f, filas);
    PantallaVentaFull p = Medicion::PantallaConTotales(f, tipo, efectivo);
    p.txtRUC = ruc;
    return Grabar(p);
}

// An advance-sale operation stored as the workspace stores it.
void Paralela(EstacionPrueba& e, int codigo, int tipo, double soles, double efectivoDolares, int rela,
              const QString& doc, const QString& serie) {
    // The code doubles as the document number, and the dollar amount fills both nMontoDolares and
    // nEfectivoDolares. Type 21, used for the note, gets no cash in soles; the type 22 payments
    // get their full amount as cash.
    e.Ejecutar(
        cnnLocal,
        "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
        "nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa, cEstado, cCajaCodi, cFlagSincronizacion, "
        "cTurnoCodi, cUserDesc, cOperCodeRela, nEfectivoDolares, nVueltoDolares, cDocSerie, cDocCodigo, "
        "cDocTipo) VALUES (?, ?, '2026-12-12 09:00:00', '', 1, ?, ?, ?, 0, 'G', '1', '05', '0', '01', "
        "'cajero', ?, ?, 0, ?, ?, ?)",
        {codigo, tipo, soles, efectivoDolares, tipo == 21 ? 0.0 : soles, rela, efectivoDolares, serie, codigo, doc});
}

}  // namespace

void Valores() {
    // Till, shift and user must stay equal to the '05', '01' and 'cajero' written as literals in
    // the inserts, or those rows would belong to another till or shift than the recorded sales.
    sCaja = "05";
    sTurno = "01";
    sUsuario = "cajero";
    sAlmacen = "01";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.0;
    sImpresora = "TICKETERA";
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapel = 2;  // nothing printed unless a test says so
    nFlagCortaPapelALT = 2;
    nPuntImpo = 10;
    nPuntCant = 1;
    sNroSerieImpresora1 = "MQ0001";
    sNroSerieImpresora2 = "MQ0002";
}

bool Preparar(EstacionPrueba& e, Motor motor) {
    if (!e.CrearCentrales(motor)) return false;
    Valores();
    e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.00)");
    // GASEOSA has a row in each of two warehouses, so a report joining products by code alone
    // would count its sales twice.
    e.Ejecutar(
        cnnLocal,
        "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
        "nActivo, cFlagServicio, cCodCatalogo) VALUES "
        "('01', 12, 'GASEOSA', 'GASEOSA', 10, 1, 1, 1, 'C12'), ('02', 12, 'GASEOSA', 'GASEOSA', 10, 1, 1, 1, 'C12'), "
        "('01', 14, 'CHOCOLATE', 'CHOCOLATE', 5, 1, 1, 0, 'C14')");

    // The last closing: a sale closed; another of that day still open (its
    // product and payment rows); the watermarks and the Z of 22:00.
    const auto Anterior = [&](int codigo, int abierta, int producto, double cant, double precio, double soles) {
        // One row of a sale: a product row carries quantity and price with zero soles, while a
        // payment row has product 0 and the amount paid.
        e.Ejecutar(
            cnnLocal,
            "INSERT INTO Operacion (cOperCode, cUserDesc, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, "
            "nMontoSoles, nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo, cDocSerie, "
            "cDocCodigo, nServicio, cOperFlagAbierto) "
            "VALUES (?, 'cajero', '01', ?, ?, ?, ?, 0, '2026-12-11 20:00:00', 1, '05', '01', '02', '005', ?, 0, ?)",
            {codigo, producto, cant, precio, soles, codigo, abierta});
    };
    Anterior(1, 0, 14, 1, 5, 0);
    Anterior(1, 0, 0, 1, 0, 5);
    // Sale 2 balances like sale 1: 3 at 5.00 against a payment of 15.00.
    Anterior(2, 1, 14, 3, 5, 0);
    Anterior(2, 1, 0, 1, 0, 15);
    // cOperId = 2 is the last sale code inserted above, and cOperIdP = 0 lies below the
    // advance-sale codes, which start at 1.
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET cCodiTurno = NULL, iCierreCaja = 6, cOperId = 2, cOperIdP = 0");
    e.Ejecutar(cnnLocal, "INSERT INTO _Tmp (idz, tvd, fec, prn) VALUES (1, 5, '2026-12-11 22:00:00', 1)");

    // Amounts are in cents: 100.00 soles and 10.00 dollars. It runs after the old rows exist
    // because the opening has to find sale 2 still open.
    if (AperturarCaja(Soles::Centimos(10000), Dolares::Centimos(1000)).estado != ResultadoApertura::Aperturada) {
        QTest::qFail("La apertura del periodo no se guardó", __FILE__, __LINE__);
        return false;
    }

    // F, and the payment and note that G liquidates.
    Paralela(e, 1, 22, 500, 166.67, 0, "12", "PA1");
    Paralela(e, 2, 22, 20, 6.67, 0, "12", "PA1");
    // The note points to payment 2 through its related code; its 60.00 is the 6 GASEOSA at 10.00
    // inserted next.
    Paralela(e, 3, 21, 60, 0, 2, "11", "NC1");
    e.Ejecutar(cnnLocal,
               "INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, nProdCant, nProdPrecUnit, "
               "nDscto, nServicio) VALUES ('01', 3, 12, 6, 10, 0, 10)");

    // A, B, C, D.
    if (!Venta(TipoOperacion::Efectivo, {"000012|2|10.00|10.00|SI", "000014|1|5.00|0.00|NO"}, "30")) return false;
    // The card payment travels in a global, not in the screen, so it must be filled before B is
    // recorded. Its 90.00 matches the grid: 20 at 5.00 less 10 %.
    rsPagoTarjeta = std::make_shared<FilasMemoria>(QStringList{"descrip", "Pago", "SD", "cod_tar"});
    rsPagoTarjeta->Agregar({"VISA", "90.00", "Soles", "3"});
    {
        FilasVentaFull f;
        Filas(f, {"000014|20|5.00|10.00|NO"});
        PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Tarjeta);
        p.bVoucher = true;
        if (!Grabar(p)) return false;
    }
    // Dropped so that the cash sales that follow do not find B's card payment.
    rsPagoTarjeta.reset();
    // C alone passes a RUC; Venta leaves it empty for the others.
    if (!Venta(TipoOperacion::Efectivo, {"000012|1|10.00|0.00|SI"}, "10", "20123456786")) return false;
    const int anulada = Venta(TipoOperacion::Efectivo, {"000012|2|10.00|10.00|SI"}, "18");
    if (!anulada) return false;

    // D voided as the void screen does it.
    DocumentoCargado cargado;
    // D is read back from the database by its code, so the void works on the lines as stored and
    // not on the grid that produced them.
    if (ConsultaDocumentos::Cargar(PantallaDocumento::Anulacion, false, anulada, cargado) !=
        ConsultaDocumentos::Carga::Cargado) {
        QTest::qFail("La venta a anular no se cargó", __FILE__, __LINE__);
        return false;
    }
    DocumentoAnular d;
    d.nCodigo = anulada;
    d.tipo = cargado.tipo;
    d.tipoDoc = TipoDocumento::Boleta;
    d.aLineas = cargado.aLineas;
    AnulacionDocumento anulacion(d);
    anulacion.Autorizar = [](QString& s) {
        s = "super";
        return true;
    };
    if (!AnularComoFormulario(anulacion)) {
        QTest::qFail("La anulación no se grabó", __FILE__, __LINE__);
        return false;
    }

    // E.
    if (!Venta(TipoOperacion::OrdenConsumo, {"000012|2|10.00|10.00|SI"}, "18")) return false;

    // G.
    {
        // Filled by hand, with no grid: the note's 60.00 less the 20.00 already paid leaves 40.00,
        // received in cash. The two lists name the payment (2) and the note (3) by the codes
        // stored earlier.
        PantallaVentaFull p;
        p.tipo = TipoOperacion::LiquidacionPagos;
        p.nTotal = Soles::Centimos(4000);
        p.nTotalPA = Soles::Centimos(2000);
        p.pago.nEfectivoSoles = Soles::Centimos(4000);
        p.aOperaciones0 = {2};
        p.aOperaciones1 = {3};
        if (!Grabar(p)) return false;
    }
    // Also false when a failure was marked in the running test without any step here returning
    // early.
    return !QTest::currentTestFailed();
}

}  // namespace PeriodoPrueba
