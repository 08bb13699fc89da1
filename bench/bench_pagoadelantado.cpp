// One payment on account (cash, in soles, against a future-sale factura)
// recorded with the head office on the loopback PostgreSQL: it must take at
// most three times its floor.
// The floor is the same whole work done bare: everything one payment did on
// its two databases, noted by the database object, done again in order with
// the sqlite3 C API and libpq on connections opened beforehand
// (support/RepeticionDesnuda.h). So it reads what the payment must read
// before it writes (the drawer's and the printer's settings, the operation
// code, its local code above the station's and the head office's highest,
// the numbering row and the series' highest at both ends, the print
// correlative, the paid document's row held and its balance, the payment
// looked up by the station's key and read back as stored), takes the
// series' turn and makes the same writes, in the same three transactions
// (the station's part pending, the head office's, the mark done), the
// station's file with synchronous FULL on its write-ahead log. The ticket's
// bytes sent to the printer's port are the station's alone.
// The payment and its floor take turns, each from a head office and a
// station without the payment (untimed), so a change of load falls on both.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <vector>

#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "RepeticionDesnuda.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"
#include "core/Grabacion.h"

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
    // (untimed); the head office's payments deleted as rows, not truncated,
    // so no run begins by reloading the table's definition.
    auto vaciar = [&](int) {
        objDBAdmin.EjecutarSentencia(central, "DELETE FROM Pagos");
        TransaccionLocal t;
        objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM GrabacionCentral");
        objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM OperacionParalela");
        t.Confirmar();
    };

    // One recording first, so its counter row exists: what is noted is what
    // every recording after it does.
    vaciar(0);
    grabar(0);
    vaciar(0);
    QList<clsDBAdmin::SentenciaEjecutada> notas;
    objDBAdmin.AnotarSentencias(&notas);
    grabar(0);
    objDBAdmin.AnotarSentencias(nullptr);
    if (fallo || Medicion::Contar(central, "SELECT COUNT(*) FROM Pagos") != 1) {
        std::fprintf(
            stderr, "el pago no se grabó: %s\n",
            qPrintable(objDBAdmin.UltimoError().isEmpty() ? estacion.mensajes.ultimo : objDBAdmin.UltimoError()));
        return 2;
    }
    int consultas[2] = {0, 0}, escrituras[2] = {0, 0}, transacciones[2] = {0, 0};
    for (const auto& n : std::as_const(notas)) {
        const int b = n.bLocal ? 0 : 1;
        if (n.tipo == clsDBAdmin::SentenciaEjecutada::Consulta) ++consultas[b];
        else if (n.tipo == clsDBAdmin::SentenciaEjecutada::Escritura) ++escrituras[b];
        else if (n.tipo == clsDBAdmin::SentenciaEjecutada::Confirmacion) ++transacciones[b];
    }
    std::printf(
        "pago: local %d lecturas, %d escrituras, %d transacciones; central %d lecturas, %d escrituras, %d "
        "transacciones\n",
        consultas[0], escrituras[0], transacciones[0], consultas[1], escrituras[1], transacciones[1]);

    Medicion::RepeticionDesnuda desnudo;
    const QString baseCentral = pg.CadenaConexion().section("Initial Catalog=", 1).section(';', 0, 0);
    if (!desnudo.UsarSQLite(cnnLocal.db().databaseName(), cnnLocal.db().databaseName()) ||
        !desnudo.UsarPostgreSQL(baseCentral, baseCentral, qEnvironmentVariable("VELQAPOS_PG_PORT")))
        return 2;

    std::vector<double> pagos, pisos;
    bool repetido = true, grabado = true;
    const QString alterna = QDir(estacion.Carpeta()).filePath("alterna.prn");
    for (int i = -2; i < kVeces; ++i) {
        vaciar(i);
        const qint64 papel = QFile(alterna).size();
        QElapsedTimer reloj;
        reloj.start();
        grabar(i);
        const double msPago = reloj.nsecsElapsed() / 1e6;
        grabado = grabado && !fallo && Medicion::Contar(central, "SELECT COUNT(*) FROM Pagos") == 1 &&
                  Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela") == 1 &&
                  Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'C'") == 1 &&
                  QFile(alterna).size() > papel;
        vaciar(i);
        reloj.restart();
        repetido = desnudo.Repetir(notas) && repetido;
        const double msPiso = reloj.nsecsElapsed() / 1e6;
        repetido = repetido && Medicion::Contar(central, "SELECT COUNT(*) FROM Pagos") == 1;
        if (i >= 0) {
            pagos.push_back(msPago);
            pisos.push_back(msPiso);
        }
    }
    if (!grabado || !repetido) {
        std::fprintf(stderr, "comprobación fallida: grabado %d, piso %d (%s)\n", grabado, repetido,
                     qPrintable(objDBAdmin.UltimoError()));
        return 1;
    }
    const bool bien =
        Medicion::Informar("pago a cuenta, PostgreSQL", Medicion::Resumir(pagos), Medicion::Resumir(pisos), 3.0);
    objDBAdmin.CerrarBD(central);
    return bien ? 0 : 1;
}
