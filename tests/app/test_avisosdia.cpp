// A day at the till with the head office stopped mid-day and started again,
// twice, through the real forms on a 1024 x 768 screen (the quick register,
// the full register, the payments tab of "Venta Futura"), on both
// head-office engines. Every box the station opens is counted with its
// moment: how many papers had come out when it showed. Each outage is told
// once, by whichever form meets it first, after the paper of the sale that
// met it, in the cashier's words (the head office away, what the station
// keeps, what to do): never "vuelva a intentarlo" for what was stored, never
// a path, TXK.cfg or the driver's text. A payment the head office could not
// take is one box, which tells the outage too. The end of each outage is
// told once, after the paper of the recording that met it.
//
// During the pause before a lost head office is tried again, the payments
// picker and a consumption note tell the outage: never an empty list or a
// balance of 0.00 that is the outage's. An advance-sale invoice recorded as
// the head office comes back prints before the return is told; a head
// office that drops one connection under a sale, reopened by the next, is
// told once lost and once back.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#include "ControlPrueba.h"
#include "DialogoModal.h"
#include "Prueba.h"
#include "VentaFuturaPrueba.h"
#include "advance_sales/frmCajaFacturacionPagos.h"
#include "advance_sales/frmDocumentosPendientesPago.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"
#include "core/Version.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/frmCajaRegistradoraFull.h"
#include "registers/quick/frmCajaRegistradora.h"
#include "registers/quick/frmVuelto.h"

namespace {

const QSize kPantalla(1024, 768);

QString Principal(EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("principal.bin"); }
QString Alterna(EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("alterna.bin"); }

int Papeles(EstacionPrueba& e);

// Every box the cashier sees, with the papers out when it showed: in place
// of the station's recorder, which it puts back at its end.
class Cajero : public MensajesGrabados {
public:
    explicit Cajero(EstacionPrueba& e) : m_e(e) {
        papeles = [&e] { return Papeles(e); };
        Entorno::UsarMensajes(this);
    }
    ~Cajero() override { Entorno::UsarMensajes(&m_e.mensajes); }
    std::function<int()> papeles;
    QList<int> momentos;
    Respuesta Mensaje(const QString& texto, Icono icono, Botones botones, const QString& titulo,
                      int botonPorDefecto) override {
        momentos << (papeles ? papeles() : 0);
        return MensajesGrabados::Mensaje(texto, icono, botones, titulo, botonPorDefecto);
    }
    void Limpiar() {
        mostrados.clear();
        momentos.clear();
    }

private:
    EstacionPrueba& m_e;
};

QWidget* Foco(QWidget* ventana) {
    QWidget* w = QApplication::focusWidget();
    return w ? w : ventana;
}
void Pulsar(QWidget* v, Qt::Key tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Foco(v), tecla, mods);
}
void Teclear(QWidget* v, const QString& texto) { QTest::keyClicks(Foco(v), texto); }

// The window's step has returned to the event loop: what it left owed is
// shown then.
void Asentar() {
    for (int i = 0; i < 3; ++i) QTest::qWait(20);
}

// Till 05 open, its central databases on the engine: GASEOSA (10.00) on the
// quick register's F1 and in the full register; the main printer prints to
// a file, the alternate one (payments) to another; the head office holds
// factura 007-000001 (issued by till 07: the station's own numbering is
// not behind it) of 2,000.00 for customer 123.
void Preparar(EstacionPrueba& e, Motor motor) {
    QVERIFY(CajaAbierta(e));
    if (motor == Motor::PostgreSQL) QVERIFY(e.CrearCentrales(motor));
    Conexion cli;
    QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
    e.Ejecutar(cli, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (0, 10, 1)");
    objDBAdmin.CerrarBD(cli);
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
               "nActivo, cFlagCanje, nPuntos, cFlagServicio) VALUES ('01', 12, 'GASEOSA', 'GASEOSA', 10, 1, 1, 0, "
               "0, 0)");
    e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = 12 WHERE cTeclCode = 1");
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET GAVETA = 'N', PuertoPrinter = ?", {Principal(e)});
    sImpresora = "TICKETERA";
    nFlagCortaPapel = 1;
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapelALT = 1;
    sNroSerieImpresora1 = "MQ0001";
    sNroSerieImpresora2 = "MQ0002";
    objVersion = {1, 2, 3};
    e.impresion.puertos["ALTERNA"] = Alterna(e);
    EjecutarCentral(e,
                    "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta, TotVtaUSD, "
                    "cCodMoneda, nTipoCambio, cClienteCode, IdLocal, DscCliente, fechaemision) VALUES (1, '01', "
                    "'007', '000001', '07', 2000, 571.43, 'N', 3.5, '123', 1, 'COLEGIO SAN JOSE', ?)",
                    {QDateTime(QDate(2026, 12, 1), QTime(9, 0))});
}

// The papers out so far: every ticket on either printer.
int Papeles(EstacionPrueba& e) {
    return int(Leer(Principal(e)).count(" TK NRO: ") + Leer(Alterna(e)).count(" TK NRO: "));
}

// A text the cashier may read: no path of the station, no configuration
// file, no driver's words.
void EnPalabrasDelCajero(EstacionPrueba& e, const QString& t) {
    QVERIFY2(!t.contains("TXK.cfg") && !t.contains(e.carpeta()) && !t.contains(e.carpetaTrabajo()) &&
                 !t.contains(".db") && t.trimmed() != "Error",
             qPrintable(t));
}

// The quick register: GASEOSA typed on F1, the head office cut (when asked)
// after the line was typed, then Ctrl+Enter. The register's first sale is a
// "C/VUELTO" one: the cashier answers its change window with 20.00 soles
// handed over.
void VenderRapida(EstacionPrueba& e, frmCajaRegistradora& f, const std::function<void()>& antesDeGrabar = {}) {
    Pulsar(&f, Qt::Key_F1);
    if (antesDeGrabar) antesDeGrabar();
    const bool conVuelto = f.iTipoVenta == VentaConVuelto;
    bool visto = false;
    if (conVuelto)
        AlAbrirseModal<frmVuelto>(
            [](frmVuelto* d) {
                d->txtEfectivo->setText("20");
                d->txtEfectivo->setModified(true);
                d->txtEfectivo_LostFocus();
                d->cmdAceptar->click();
            },
            &visto);
    Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(visto, conVuelto);
    Asentar();
    Q_UNUSED(e);
}

// The full register: GASEOSA in the grid, 20.00 cash, then Ctrl+Enter.
void VentaFull(frmCajaRegistradoraFull& f, const std::function<void()>& antesDeGrabar = {}) {
    QTableView* grilla = Control<QTableView>(&f, "TDBGrid1");
    grilla->setFocus();
    grilla->setCurrentIndex(f.Filas().index(0, FilasVentaFull::ColCodigo));
    QTest::keyClick(grilla, '1');
    QTest::keyClick(Foco(&f), '2');
    Pulsar(&f, Qt::Key_Return);
    QCoreApplication::processEvents();
    Control<QLineEdit>(&f, "txtEfectivoSoles")->setFocus();
    QCoreApplication::processEvents();
    Teclear(&f, "20");
    Pulsar(&f, Qt::Key_Tab);
    if (antesDeGrabar) antesDeGrabar();
    grilla->setFocus();
    Pulsar(&f, Qt::Key_Return, Qt::ControlModifier);
    Asentar();
}

// The payments tab: factura 007-000001 picked from its picker, 100.00 cash
// typed, the head office cut (when asked), then "Grabar".
void Pagar(frmCajaFacturacionPagos& w, const std::function<void()>& antesDeGrabar = {}) {
    w.cboTipoDocumento1->setCurrentIndex(w.cboTipoDocumento1->findText("FADE"));
    frmDocumentosPendientesPago d;
    d.frmPadre = &w;
    d.tipoDoc = TipoDocumento::Factura;
    QVERIFY(d.Cargar());
    QAbstractItemModel* m = d.DgdPendientes->model();
    int fila = -1;
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 2).data().toString() == "000001") fila = i;
    QVERIFY(fila >= 0);
    d.SeleccionarFila(fila);
    d.DgdPendientes_DblClick();
    w.dcbFormaPago->setCurrentIndex(w.dcbFormaPago->findData("01"));
    w.txtMontoSoles->clear();
    QTest::keyClicks(w.txtMontoSoles, "100.00");
    if (antesDeGrabar) antesDeGrabar();
    w.cmdBoton[3]->click();
    Asentar();
}

// The head office ends the station's session once, under a statement on
// Venta01 (the quick sale's look-up of the till's numbers): another session
// holds the table while a thread of the test's own ends whichever session
// waits on it, once; new connections are taken as before. PostgreSQL.
class CorteUnaVez {
public:
    explicit CorteUnaVez(EstacionPrueba& e) : m_cadena(sConnectStringLogistica) {
        QVERIFY(objDBAdmin.AbrirBD(m_otra, m_cadena));
        QVERIFY(m_otra.IniciarTransaccion());
        e.Ejecutar(m_otra, "LOCK TABLE Venta01 IN ACCESS EXCLUSIVE MODE");
        m_hilo = std::thread([this] {
            {
                QSqlDatabase db = ConexionDirecta(m_cadena, "corte_una_vez");
                if (db.open())
                    for (int i = 0; i < 1000 && !m_hecho; ++i) {
                        QSqlQuery q(db);
                        if (q.exec("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = "
                                   "current_database() AND wait_event_type = 'Lock' AND pid <> pg_backend_pid()") &&
                            q.next() && q.value(0).toInt() > 0)
                            m_hecho = true;
                        else std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                db.close();
            }
            QSqlDatabase::removeDatabase("corte_una_vez");
        });
    }
    ~CorteUnaVez() {
        m_hecho = true;
        if (m_hilo.joinable()) m_hilo.join();
        m_otra.DeshacerTransaccion();
        objDBAdmin.CerrarBD(m_otra);
    }
    bool Hecho() const { return m_hecho; }

private:
    QString m_cadena;
    Conexion m_otra;
    std::thread m_hilo;
    std::atomic<bool> m_hecho{false};
};

}  // namespace

// What a step says of an outage the cashier was shown already.
constexpr char kSigueSinResponder[] = "La central sigue sin responder.";

class PruebaAvisosDia : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }
    void cleanup() { UsarPausaReintento(0); }

    void diaConCortes_data() { FilasMotores(); }
    void diaConCortes() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        Preparar(e, motor);
        if (QTest::currentTestFailed()) return;
        Cajero cajero(e);
        // Each use tries the head office again: the day's steps meet the
        // server as it is.
        UsarPausaReintento(0);
        const QString central = sConnectStringLogistica;
        auto cortar = [&] { ServidorPrueba::Cortar(central, true); };
        auto reponer = [&] { ServidorPrueba::Cortar(central, false); };

        frmCajaRegistradora rapida;
        rapida.show();
        QVERIFY(QTest::qWaitForWindowActive(&rapida));
        // The whole screen, its frame included.
        rapida.resize(kPantalla - (rapida.frameGeometry().size() - rapida.size()));
        frmCajaRegistradoraFull full;
        full.Inicio();
        frmCajaFacturacionPagos pagos;
        pagos.Form_Load();
        auto activar = [&](QWidget* w) {
            for (QWidget* o : std::initializer_list<QWidget*>{&rapida, &full, &pagos})
                if (o != w) o->hide();
            w->show();
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            QVERIFY(w->frameGeometry().width() <= kPantalla.width());
        };

        // The head office answers: nothing to tell.
        VenderRapida(e, rapida);
        QCOMPARE(cajero.Textos(), QStringList());
        QCOMPARE(Papeles(e), 1);

        // 1. It stops after the line is typed: the quick sale is stored and
        // printed, then the outage is told, once, in the cashier's words.
        VenderRapida(e, rapida, cortar);
        QCOMPARE(Papeles(e), 2);
        QCOMPARE(cajero.mostrados.size(), 1);
        QCOMPARE(cajero.momentos, QList<int>{2});
        const QString caida = cajero.mostrados[0].texto;
        QVERIFY2(caida.startsWith(QString("No se pudo conectar a la BD de Logistica en ") +
                                  (motor == Motor::PostgreSQL ? "POSTGRESQL" : "SQLITE")),
                 qPrintable(caida));
        QVERIFY2(caida.contains(QString::fromUtf8("se enviará a la central")), qPrintable(caida));
        QVERIFY2(caida.contains(QString::fromUtf8("avise al encargado de sistemas")), qPrintable(caida));
        QVERIFY2(!caida.contains(QString::fromUtf8("vuelva a intentarlo"), Qt::CaseInsensitive), qPrintable(caida));
        EnPalabrasDelCajero(e, caida);
        cajero.Limpiar();

        // The full register and a quick sale meet the same outage: stored,
        // printed, nothing told again.
        activar(&full);
        VentaFull(full);
        QCOMPARE(Papeles(e), 3);
        activar(&rapida);
        VenderRapida(e, rapida);
        QCOMPARE(Papeles(e), 4);
        QCOMPARE(cajero.Textos(), QStringList());

        // A payment cannot be stored without the head office: one box, which
        // says so and why. The head office answered the picker before it
        // was cut again: that return, when the station saw it, is told once
        // before.
        activar(&pagos);
        reponer();
        Pagar(pagos, cortar);
        QCOMPARE(Papeles(e), 4);
        if (cajero.mostrados.size() == 2) {
            QCOMPARE(cajero.mostrados[0].texto, QString::fromUtf8(kVueltaCentral));
            cajero.mostrados.removeFirst();
        }
        QCOMPARE(cajero.mostrados.size(), 1);
        const QString pagoCaido = cajero.mostrados[0].texto;
        QVERIFY2(pagoCaido.startsWith(QString::fromUtf8("No se grabó el pago.\nNo se pudo conectar a la BD de "
                                                        "Logistica")),
                 qPrintable(pagoCaido));
        EnPalabrasDelCajero(e, pagoCaido);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Pagos").toInt(), 0);
        cajero.Limpiar();

        // It answers again: the full register's sale is printed, then the
        // return told, once.
        reponer();
        activar(&full);
        VentaFull(full);
        QCOMPARE(Papeles(e), 5);
        QCOMPARE(cajero.Textos(), QStringList{QString::fromUtf8(kVueltaCentral)});
        QCOMPARE(cajero.momentos, QList<int>{5});
        cajero.Limpiar();
        activar(&rapida);
        VenderRapida(e, rapida);
        QCOMPARE(cajero.Textos(), QStringList());

        // 2. It stops again, first met by the full register: told once after
        // its paper; a quick sale and a payment after it.
        activar(&full);
        VentaFull(full, cortar);
        QCOMPARE(Papeles(e), 7);
        QCOMPARE(cajero.mostrados.size(), 1);
        QCOMPARE(cajero.momentos, QList<int>{7});
        QVERIFY2(cajero.mostrados[0].texto.contains(QString::fromUtf8("se enviará a la central")),
                 qPrintable(cajero.mostrados[0].texto));
        EnPalabrasDelCajero(e, cajero.mostrados[0].texto);
        cajero.Limpiar();
        activar(&rapida);
        VenderRapida(e, rapida);
        QCOMPARE(Papeles(e), 8);
        QCOMPARE(cajero.Textos(), QStringList());

        // Back again, met first by a payment: stored, its paper, its own
        // notice, then the return, once.
        reponer();
        activar(&pagos);
        Pagar(pagos);
        QCOMPARE(Papeles(e), 9);
        QCOMPARE(cajero.Textos(), (QStringList{QString::fromUtf8("Se grabó el pago a cuenta PA1-000001."),
                                               QString::fromUtf8(kVueltaCentral)}));
        QCOMPARE(cajero.momentos, (QList<int>{9, 9}));
        cajero.Limpiar();
        activar(&rapida);
        VenderRapida(e, rapida);
        activar(&full);
        VentaFull(full);
        QCOMPARE(Papeles(e), 11);
        QCOMPARE(cajero.Textos(), QStringList());

        // Every sale stored, one payment at the head office.
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(DISTINCT cOperCode) FROM Operacion").toInt(), 10);
        QCOMPARE(Central(e, "SELECT COUNT(*) FROM Pagos").toInt(), 1);
    }

    // The head office stops under a quick sale (told after its paper) and
    // comes back; the first recording to meet it back is an advance-sale
    // boleta: its paper, then the return, once; nothing more after the next
    // sale.
    void facturaAlVolver_data() { FilasMotores(); }
    void facturaAlVolver() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        Preparar(e, motor);
        if (QTest::currentTestFailed()) return;
        Cajero cajero(e);
        UsarPausaReintento(0);
        const QString central = sConnectStringLogistica;
        frmCajaRegistradora rapida;
        rapida.show();
        QVERIFY(QTest::qWaitForWindowActive(&rapida));
        VenderRapida(e, rapida, [&] { ServidorPrueba::Cortar(central, true); });
        QCOMPARE(cajero.mostrados.size(), 1);
        QCOMPARE(cajero.momentos, QList<int>{1});
        cajero.Limpiar();

        ServidorPrueba::Cortar(central, false);
        QVERIFY(ventafutura::Factura(QDate(2026, 12, 12), 1));
        QCOMPARE(Papeles(e), 2);
        QCOMPARE(cajero.Textos(), QStringList{QString::fromUtf8(kVueltaCentral)});
        QCOMPARE(cajero.momentos, QList<int>{2});
        cajero.Limpiar();
        VenderRapida(e, rapida);
        QCOMPARE(cajero.Textos(), QStringList());
    }

    // The head office ends the station's session under a quick sale, once,
    // and takes new connections: the sale is stored and printed, then the
    // lost connection is told; the next sale opens it again: printed, then
    // the return told; nothing after that.
    void conexionCaidaUnaVez() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        EstacionPrueba e;
        Preparar(e, Motor::PostgreSQL);
        if (QTest::currentTestFailed()) return;
        Cajero cajero(e);
        frmCajaRegistradora rapida;
        rapida.show();
        QVERIFY(QTest::qWaitForWindowActive(&rapida));
        VenderRapida(e, rapida);
        QCOMPARE(cajero.Textos(), QStringList());
        {
            std::unique_ptr<CorteUnaVez> corte;
            VenderRapida(e, rapida, [&] { corte = std::make_unique<CorteUnaVez>(e); });
            QVERIFY(corte && corte->Hecho());
        }
        QCOMPARE(Papeles(e), 2);
        QCOMPARE(cajero.mostrados.size(), 1);
        QCOMPARE(cajero.momentos, QList<int>{2});
        QVERIFY2(cajero.mostrados[0].texto.contains(QString::fromUtf8("Se perdió la conexión con la central")),
                 qPrintable(cajero.mostrados[0].texto));
        EnPalabrasDelCajero(e, cajero.mostrados[0].texto);
        QVERIFY(!ServidorCaido(BaseConexion::Central));
        cajero.Limpiar();

        VenderRapida(e, rapida);
        QCOMPARE(Papeles(e), 3);
        QCOMPARE(cajero.Textos(), QStringList{QString::fromUtf8(kVueltaCentral)});
        QCOMPARE(cajero.momentos, QList<int>{3});
        cajero.Limpiar();
        VenderRapida(e, rapida);
        QCOMPARE(Papeles(e), 4);
        QCOMPARE(cajero.Textos(), QStringList());
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(DISTINCT cOperCode) FROM Operacion").toInt(), 4);
    }

    // The station waits a few seconds before it tries a lost head office
    // again; meanwhile a consumption note and the payments picker tell the
    // outage, each time (its words once, then that it goes on): no balance
    // of 0.00, no empty list.
    void pausaTrasLaCaida_data() { FilasMotores(); }
    void pausaTrasLaCaida() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        Preparar(e, motor);
        if (QTest::currentTestFailed()) return;
        UsarPausaReintento(600000);
        frmCajaFacturacionPagos w;
        w.Form_Load();
        w.resize(kPantalla);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ServidorPrueba::Cortar(sConnectStringLogistica, true);
        // The first meeting opens the pause; the picker tells the outage,
        // and opens no empty list.
        for (int vez = 0; vez < 3; ++vez) {
            e.mensajes.Limpiar();
            bool abierta = false;
            AlAbrirseModal<frmDocumentosPendientesPago>([](frmDocumentosPendientesPago* d) { d->close(); }, &abierta);
            w.cboTipoDocumento1->setCurrentIndex(w.cboTipoDocumento1->findText("FADE"));
            w.cmdBuscarDocumento->click();
            Asentar();
            QVERIFY(!abierta);
            // The outage's words the first time; after that, only that the
            // head office still does not answer.
            QCOMPARE(e.mensajes.mostrados.size(), 1);
            QVERIFY2(e.mensajes.Ultimo().startsWith(
                         QString::fromUtf8("No se pueden listar los documentos pendientes.\n") +
                         (vez == 0 ? QString::fromUtf8("No se pudo conectar") : QString::fromUtf8(kSigueSinResponder))),
                     qPrintable(e.mensajes.Ultimo()));
        }
        // A consumption note: the invoice cannot be loaded (told), and the
        // note is refused for want of it, not for a balance of 0.00.
        e.mensajes.Limpiar();
        w.NC_cCodVta = "1";
        w.NC_NroDoc = "000001";
        w.NC_TotVta = 2000;
        w.CargarDocumentoNC();
        Asentar();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("No se pudo cargar el documento elegido.\n") +
                                          QString::fromUtf8(kSigueSinResponder));
        QAbstractItemModel* m = w.TDGNotaConsumo->model();
        QVERIFY(m->setData(m->index(0, 1), "12"));
        e.mensajes.Limpiar();
        w.cmdGrabarNC->click();
        Asentar();
        for (const QString& t : e.mensajes.Textos()) QVERIFY2(!t.contains("0.00 Soles"), qPrintable(t));
        QVERIFY(!e.mensajes.Textos().isEmpty());
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 0);
        ServidorPrueba::Cortar(sConnectStringLogistica, false);
    }
};

// The forms open on a screen of 1024 x 768 (the offscreen platform's own is
// 800 x 600).
int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = QDir(dir.path()).filePath("pantalla.json");
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) return 2;
    f.write(QString("{\"screens\": [{\"name\": \"till\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                    "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                .arg(kPantalla.width())
                .arg(kPantalla.height())
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    PruebaAvisosDia t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_avisosdia.moc"
