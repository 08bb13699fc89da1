// One till of the load day (bench_cajas and the suite's sync_test_cajas): a
// station of its own folder, local database and till code against the
// shared head office and customer database, driving the recording classes
// the registers and the advance-sale workspace use, without windows.
//
//   estacion_carga CARPETA CAJA SEMILLA PASOS CENTRAL CLIENTES FACTURAS [PAGOS]
//
// The day is a seeded script of PASOS steps: payments on account on the
// head office's FACTURAS shared invoices (PAGOS steps in a hundred, 13 unless
// told; several tills pay the same ones); of the other steps, quick sales in
// cash (57 %) and with a loyalty card (37 %) and synchronisations (6 %);
// half-way and at the end, the closing (Z1 detail, open operations closed, the
// closed shift uploaded). Each step done is appended to "pasos" in the
// folder, so a station killed and started again goes on with the next one
// (the step cut off is done again or not at all: the books are compared
// from what was stored, not from the script). A started station first
// finishes what a kill left pending, as the program's start-up does.
//
// Before the last closing the station writes "lista" and waits for
// "../cerrar", so that the closings of every till run at the same moment.
// Every message the cashier would have seen is appended to "mensajes";
// each card sale's, payment's and closing's time (ms) to "tiempos"; at the
// end "fin" holds the head-office transactions run again.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/ProcedimientosCentral.h"
#include "core/frmPrincipal.h"
#include "loyalty/ServicioPuntos.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "sync/Sincronizacion.h"
#include "sync/frmUpdt.h"
#include "support/DiaCajas.h"
#include "support/EstacionMedicion.h"
#include "till/CierreCaja.h"

namespace {

QString g_carpeta;

void Anexar(const QString& archivo, const QString& linea) {
    QFile f(QDir(g_carpeta).filePath(archivo));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        f.write((linea + "\n").toUtf8());
        f.flush();
    }
}

// Every message goes to the file "mensajes", one per line; questions are
// answered yes.
class MensajesArchivo : public InterfazMensajes {
public:
    Respuesta Mensaje(const QString& texto, Icono, Botones botones, const QString&, int) override {
        QString t = texto;
        Anexar("mensajes", t.replace('\n', ' ').replace('\r', ' '));
        return botones == Botones::SiNo ? Respuesta::Si : Respuesta::Aceptar;
    }
    QString Entrada(const QString&, const QString&, const QString&, bool* a) override {
        if (a) *a = false;
        return QString();
    }
};

bool Ejecutar(const Sentencia& s) {
    if (objDBAdmin.EjecutarSentencia(cnnLocal, s)) return true;
    std::fprintf(stderr, "preparación: %s\n", qPrintable(objDBAdmin.UltimoError()));
    return false;
}

constexpr int kProductos = 6;
constexpr int kTarjetas = 10;

// A new station's rows: settings, header, the points rule (one point per
// 5.00), its own boleta series, products, its copy of the card customers.
bool Poblar(const QString& sCajaEstacion) {
    bool ok = Ejecutar(Sentencia("UPDATE CONFIGURACION SET GAVETA = 'N', PRINTER = 'EPSON', PuertoPrinter = ?, "
                                 "cCodiTurno = '01', cOperId = 0, cOperIdP = 0",
                                 {QDir(g_carpeta).filePath("principal.bin")})) &&
              Ejecutar("INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'LA FINCA')") &&
              Ejecutar("UPDATE Regla_Punto SET nPuntImpo = 5, nPuntCant = 1") &&
              Ejecutar(Sentencia("INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, "
                                 "cUserDesc, dUltAct, observacion) VALUES ('02', 0, 0, ?, '', '2026-12-01', '')",
                                 {"B" + sCajaEstacion}));
    for (int p = 1; ok && p <= kProductos; ++p)
        ok = Ejecutar(Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                                "nActivo, cFlagServicio) VALUES ('01', ?, ?, ?, 1, 1, 0)",
                                {10 + p, QString("PRODUCTO %1").arg(p), 1.5 * p}));
    for (int c = 1; ok && c <= kTarjetas; ++c)
        ok = Ejecutar(Sentencia("INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, nPuntCant, "
                                "cSincroFlag) VALUES (?, 1, 'CLIENTE', ?, 0, 1)",
                                {c, QString::number(c)}));
    return ok;
}

bool VentaRapidaDelDia(QRandomGenerator& azar, bool conTarjeta) {
    VentaRapida v;
    v.bVentaIniciada = true;
    v.iTipoVenta = VentaCash;
    const int lineas = 1 + azar.bounded(4);
    for (int i = 0; i < lineas; ++i) {
        const int p = 1 + azar.bounded(kProductos);
        DetalleVenta d;
        d.sAlmacen = "01";
        d.nProdCode = 10 + p;
        d.sProdDesc = QString("PRODUCTO %1").arg(p);
        d.nCantidad = 1 + azar.bounded(3);
        d.nPrecio = 1.5 * p;
        d.sServicio = "NO";
        v.aDetalle << d;
    }
    v.nLineas = lineas;
    v.TotalVenta();
    PagoVentaRapida pago;
    const int cliente = 1 + azar.bounded(kTarjetas);
    PantallaVentaRapida pantalla{"", "1", conTarjeta ? QString("%1").arg(cliente, 8, 10, QChar('0')) : QString(),
                                 conTarjeta ? "1" : "", "", conTarjeta ? 1 : -1,
                                 conTarjeta ? "CLIENTE " + QString::number(cliente) : QString()};
    GrabacionVentaRapida g(v, pantalla, pago);
    return g.Grabar();
}

// A payment in cash on one of the shared invoices: the balance read at the
// head office as the payments tab shows it, an amount up to it. False when
// the invoice was paid up (the cashier picks another: nothing recorded).
bool PagoDelDia(QRandomGenerator& azar, int facturas) {
    const int n = 1 + azar.bounded(facturas);
    const QString nro = QString("%1").arg(n, 6, 10, QChar('0'));
    Conexion* central = CentralMantenida(true);
    if (!central) return true;
    bool vigente = false;
    double saldo = 0, saldoUSD = 0;
    if (!ProcedimientosCentral::SaldoDocumento(*central, "01", "900", n, &vigente, &saldo, &saldoUSD)) return true;
    if (!vigente || saldo < 0.01) return false;
    const double monto = std::min(saldo, 5.0 + azar.bounded(60));
    PantallaPago p;
    p.sFormaPago = "01";
    p.sDscFormaPago = "Efectivo";
    p.dFechaPago = Ahora().date();
    p.sTipoDocTexto = "FADE";
    p.P_TipoDoc = "01";
    p.P_cSerieDoc = "900";
    p.lblNroDocumento2 = nro;
    p.P_cClienteCode = "123";
    p.P_IdLocal = "1";
    p.P_DscCliente = "COLEGIO SAN JOSE";
    p.lblSaldoSoles = QString::number(saldo, 'f', 2);
    p.lblSaldoDolares = QString::number(saldoUSD, 'f', 2);
    p.cboMoneda1 = "SOLES";
    p.txtMontoSoles = QString::number(monto, 'f', 2);
    GrabacionPagoAdelantado g(p);
    g.Grabar();
    return true;
}

// The closing's recordings: the Z1 detail (delivered when the head office
// answers), the open operations closed and the closed shift uploaded.
bool Cierre(frmPrincipal& w) {
    GenerarZ1(true);
    return BlanqueaTransacciones(w);
}

void Sincronizar() {
    bSincronizarMaestros = false;
    SincronizarDatos(false);
    bSincronizarMaestros = true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes (window sizes, runtime folder) say
    // nothing of the day.
    static const QtMessageHandler previo = qInstallMessageHandler(
        [](QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
            if (!texto.contains(QLatin1String("propagateSizeHints")) && !texto.contains(QLatin1String("XDG_RUNTIME_DIR")))
                previo(tipo, contexto, texto);
        });
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 8 && a.size() != 9) {
        std::fprintf(stderr, "uso: estacion_carga CARPETA CAJA SEMILLA PASOS CENTRAL CLIENTES FACTURAS [PAGOS]\n");
        return 2;
    }
    const int pagos = a.size() == 9 ? qBound(0, a[8].toInt(), 90) : 13;
    g_carpeta = QDir(a[1]).absolutePath();
    const QString caja = a[2];
    const quint32 semilla = a[3].toUInt();
    const int pasos = a[4].toInt();
    const int facturas = a[7].toInt();
    QDir().mkpath(QDir(g_carpeta).filePath("trabajo"));
    qputenv("VELQAPOS_HOME", g_carpeta.toLocal8Bit());
    qputenv("VELQAPOS_TEMP", QDir(g_carpeta).filePath("trabajo").toLocal8Bit());
    MensajesArchivo mensajes;
    Medicion::ImpresorasArchivo impresoras;  // both printers print files of the station folder
    impresoras.carpeta = g_carpeta;
    Entorno::UsarMensajes(&mensajes);
    Entorno::UsarImpresion(&impresoras);
    Impresoras::UsarPausa([](int) {});
    // The synchronisation window's lines are what the cashier reads of it.
    Sincronizacion::UsarAlTerminar([](frmUpdt& w, bool) {
        for (int i = 0; i < w.lstLog->count(); ++i) Anexar("mensajes", Carga::kLineaVentana + w.lstLog->item(i)->text());
    });

    const QString base = QDir(g_carpeta).filePath("VelqaPos.db");
    QString error;
    if (!QFileInfo::exists(base)) {
        // Made under another name and moved into place once whole, so a
        // station killed while it is made starts it again.
        const QString temporal = base + ".nueva";
        QFile::remove(temporal);
        if (!Esquema::CrearBaseSQLite(temporal, Esquema::kLocal, &error) ||
            !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(temporal)) || !Poblar(caja)) {
            std::fprintf(stderr, "preparación: %s\n", qPrintable(error));
            return 3;
        }
        objDBAdmin.CerrarBD(cnnLocal);
        if (!QFile::rename(temporal, base)) return 3;
    }
    if (!objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base))) {
        std::fprintf(stderr, "no abre la base local: %s\n", qPrintable(objDBAdmin.UltimoError()));
        return 3;
    }
    sCaja = caja;
    sTurno = "01";
    sUsuario = "cajero" + caja;
    nTipoCambio = 3.5;
    nIGV = 0.18;
    sPorcServ = "0";
    sImpresora = "PRINCIPAL";
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapel = 1;
    nFlagCortaPapelALT = 1;
    sConnectStringLogistica = a[5];
    sConnectStringCliente = a[6];

    // What a kill left: pending advance-sale documents, points owed.
    RegistrarEnvioPagoAdelantado();
    GrabacionCentralLocal::CompletarPendientes(true);
    EntregarPuntosPendientes();

    // Steps already done.
    int hechos = 0;
    {
        QFile f(QDir(g_carpeta).filePath("pasos"));
        if (f.open(QIODevice::ReadOnly)) hechos = f.readAll().count('\n');
    }
    frmPrincipal w;
    QRandomGenerator azar(semilla);
    const int mitad = pasos / 2;
    for (int paso = 0; paso < pasos; ++paso) {
        // The step's kind and its own seed, drawn whether it is done now or
        // was done before a restart: the script is the same either way.
        const quint32 r = azar.generate();
        if (paso < hechos) continue;
        QRandomGenerator propio(r);
        const int tipo = propio.bounded(100);
        QElapsedTimer reloj;
        reloj.start();
        if (paso == mitad || paso == pasos - 1) {
            if (paso == pasos - 1) {
                // Every till closes at the same moment.
                Anexar("lista", "1");
                while (!QFileInfo::exists(QDir(g_carpeta).filePath("../cerrar"))) QThread::msleep(5);
                reloj.restart();
            }
            Cierre(w);
            Anexar("tiempos", QString("cierre %1").arg(reloj.nsecsElapsed() / 1e6, 0, 'f', 3));
        } else if (tipo < pagos) {
            if (PagoDelDia(propio, facturas))
                Anexar("tiempos", QString("pago %1").arg(reloj.nsecsElapsed() / 1e6, 0, 'f', 3));
        } else if (const int resto = (tipo - pagos) * 100 / (100 - pagos); resto < 57) {
            VentaRapidaDelDia(propio, false);
        } else if (resto < 94) {
            VentaRapidaDelDia(propio, true);
            Anexar("tiempos", QString("tarjeta %1").arg(reloj.nsecsElapsed() / 1e6, 0, 'f', 3));
        } else {
            Sincronizar();
        }
        Anexar("pasos", QString::number(paso));
    }
    Anexar("fin", QString::number(GrabacionCentralLocal::Reintentos()));
    objDBAdmin.CerrarBD(cnnLocal);
    return 0;
}
