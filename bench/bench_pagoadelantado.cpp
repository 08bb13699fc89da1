// One payment on account (cash, in soles, against a future-sale factura)
// recorded with the head office on the loopback PostgreSQL: it must take at
// most three times its statements alone (the same INSERTs and UPDATEs with
// their values, run bare on connections already open, in the transactions the
// recording groups them in).
#include <QApplication>
#include <QFile>
#include <cstdio>

#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "SentenciasGrabadas.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"

constexpr int kVeces = 40;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    Medicion::CentralPg pg;
    if (!Medicion::UsarCentral(estacion, pg)) return 2;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    nTipoCambio = 3.5;
    sNroSerieImpresora2 = "ALT0002";

    Conexion central;
    if (!objDBAdmin.AbrirBD(central, sConnectStringLogistica)) return 2;
    objDBAdmin.EjecutarSentencia(central,
                                 "INSERT INTO Detraccion (SerieDoc, NroDoc, MontoDetracc, PorcDetracc, "
                                 "Estado) VALUES ('005', '000001', 90, 0.1, 'P')");
    // The factura paid, valid at the head office with its balance.
    objDBAdmin.EjecutarSentencia(central,
                                 "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta, "
                                 "TotVtaUSD, cCodMoneda, nTipoCambio) VALUES (1, '01', '005', '000001', "
                                 "'05', 2000, 571.43, 'N', 3.5)");

    // The payments tab: 150.00 in cash against factura 005-000001.
    PantallaPago p;
    p.sFormaPago = "01";
    p.sDscFormaPago = "Efectivo";
    p.dFechaPago = QDate(2026, 12, 12);
    p.sTipoDocTexto = "FADE";
    p.P_TipoDoc = "01";
    p.P_cSerieDoc = "005";
    p.lblNroDocumento2 = "000001";
    p.P_cClienteCode = "123";
    p.P_IdLocal = "1";
    p.P_DscCliente = "COLEGIO SAN JOSE";
    p.lblSaldoSoles = "2000.00";
    p.lblSaldoDolares = "571.43";
    p.cboMoneda1 = "SOLES";
    p.txtMontoSoles = "150.00";

    bool fallo = false;
    auto grabar = [&](int) {
        GrabacionPagoAdelantado g(p);
        if (!g.Grabar() || g.resultado != GrabacionCentralLocal::Resultado::Grabado) fallo = true;
    };
    // Each run starts with no payment at the head office nor at the station
    // (untimed).
    auto vaciar = [&](int) {
        objDBAdmin.EjecutarSentencia(central, "TRUNCATE Pagos");
        TransaccionLocal t;
        objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM GrabacionCentral");
        objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM OperacionParalela");
        t.Confirmar();
    };

    // One recording first, so its counter row exists: the statements noted
    // are those of every recording after it.
    vaciar(0);
    grabar(0);
    vaciar(0);
    const QList<Medicion::GrupoSentencias> grupos = Medicion::AnotarEscrituras([&] { grabar(0); });
    if (fallo || Medicion::Contar(central, "SELECT COUNT(*) FROM Pagos") != 1) {
        std::fprintf(
            stderr, "el pago no se grabó: %s\n",
            qPrintable(objDBAdmin.UltimoError().isEmpty() ? estacion.mensajes.ultimo : objDBAdmin.UltimoError()));
        return 2;
    }
    std::printf("pago: %d escrituras en %d transacciones (%s)\n", Medicion::ContarSentencias(grupos),
                int(grupos.size()), qPrintable(Medicion::DescribirGrupos(grupos)));

    const Medicion::Medida operacion = Medicion::Medir(kVeces, grabar, 2, vaciar);
    const bool grabado = !fallo && Medicion::Contar(central, "SELECT COUNT(*) FROM Pagos") == 1 &&
                         Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela") == 1 &&
                         Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'C'") == 1 &&
                         QFile(QDir(estacion.Carpeta()).filePath("alterna.prn")).size() > 0;
    bool repetido = true;
    const Medicion::Medida piso = Medicion::Medir(
        kVeces, [&](int) { repetido = Medicion::RepetirEscrituras(grupos, central) && repetido; }, 2, vaciar);
    if (!grabado || !repetido) {
        std::fprintf(stderr, "comprobación fallida: grabado %d, piso %d (%s)\n", grabado, repetido,
                     qPrintable(objDBAdmin.UltimoError()));
        return 1;
    }
    const bool bien = Medicion::Informar("pago a cuenta, PostgreSQL", operacion, piso, 3.0);
    objDBAdmin.CerrarBD(central);
    return bien ? 0 : 1;
}
