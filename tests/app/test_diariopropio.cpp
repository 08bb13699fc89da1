// Whose write-ahead log the start-up applies to the station's database: the
// file's own only, as the log's own header shows it. Another station's log
// (a real second station, started, selling, killed) and an older log of the
// same file are never applied; the file's own log after a kill is never set
// aside because its mark is missing, junk, huge, a folder or a pipe, was
// lost by the disk, or because the file comes from the previous version:
// then a supervisor, shown what the log holds (read from a scratch copy,
// beneath a window, the sign-in form answering meanwhile; the copy left
// nowhere), decides, and no number the log holds is printed again either
// way, nor does the next document's number need a correction.
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "Caida.h"
#include "ComoFormulario.h"
#include "InicioPrueba.h"
#include "Prueba.h"
#include "RespondedorCierre.h"
#include "VentaRapidaPrueba.h"
#include "app/DiarioDudoso.h"
#include "app/Inicio.h"
#include "app/frmPassword.h"
#include "app/frmRevisionDiario.h"
#include "core/Contrasena.h"
#include "core/CorrelativosImpresion.h"
#include "core/DiarioPropio.h"
#include "core/Globales.h"
#include "core/MarcaBase.h"
#include "core/NativoSqlite.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "till/AperturaCaja.h"
#include "ui/Pantallas.h"
#include "ui/frmAutorizarOperacion.h"

namespace {

QString Base() { return sRutaBDLocal; }
QString Puerto() { return QDir(CarpetaEstacion()).filePath("ticketera.prn"); }

// What a sale needs in memory (the start-up reads the rest): the cashier,
// the printer writing print files to its port.
void Valores(const QString& caja) {
    sCaja = caja;
    sTurno = "01";
    sAlmacen = "01";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.0;
    sImpresora = "TICKETERA";
    nFlagCortaPapel = 1;
    sNroSerieImpresora1 = "MQ0001";
}

// A cash boleta of 23.50 soles (two lines and the payment row), or of one
// line at `precio`.
int Vender(double precio = 0) {
    VentaRapida v = precio > 0 ? VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 1, precio}})
                               : VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 2, 3.50}, {102, "POLLO", 1, 16.50}});
    Pago pago;
    PantallaVentaRapida pantalla;
    pantalla.txtCantidad = "1";
    GrabacionVentaRapida g(v, pantalla, pago);
    return GrabarComoFormulario(g) ? int(g.documento.nNumero) : 0;
}

// The boleta numbers printed on the port, in their order (series B01, or
// 001 on a station that made its numbering row with its first sale).
QList<int> Impresos() {
    QList<int> r;
    static const QRegularExpression re("(?:B01|001)-(\\d{6})");
    for (auto it = re.globalMatch(QString::fromLatin1(Leer(Puerto()))); it.hasNext();)
        r << it.next().captured(1).toInt();
    return r;
}

// A station of till `caja`, its numbering row B01 at `numero` (none with
// -1), a supervisor ("super", "s1"), the till open, its printer writing to
// its port; started once by this version (marked) unless bSinIniciar, and
// ended cleanly.
void Preparar(EstacionPrueba& e, const QString& caja, int numero = 0, bool bSinIniciar = false) {
    QVERIFY(e.CrearCentrales(Motor::SQLite));
    EscribirConfiguracion(e, caja, "01");
    static const QString clave = Contrasena::Hash("s1");
    e.Ejecutar(cnnLocal, "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES ('super', ?, '1', 1)",
               {clave});
    e.Ejecutar(cnnLocal,
               "UPDATE CONFIGURACION SET PuertoPrinter = ?, cCodiTurno = '01', sImpresora = 'TICKETERA', "
               "nFlagCortaPapel = 1",
               {Puerto()});
    e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'LA FINCA')");
    if (numero >= 0)
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                   "observacion) VALUES ('02', 0, ?, 'B01', '', '2026-12-01', '')",
                   {numero});
    objDBAdmin.CerrarBD(cnnLocal);
    if (bSinIniciar) return;
    QCOMPARE(CorrerMain([](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); }), 0);
    QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
}

// The connection the crash test reopened after its child, closed leaving the
// log as the kill left it.
void CerrarComoQuedo() {
    NativoSqlite::SinCopiaAlCerrar(cnnLocal.db());
    objDBAdmin.CerrarBD(cnnLocal);
}

// `n` boletas sold by a child process of the station (of one line at
// `precio` when given), which is then killed: the log holds them, committed
// and printed.
void VenderYMatar(int n, const QString& caja, bool bCambiarCaja = false, double precio = 0, bool bAbrir = false) {
    Caida::Fin fin = Caida::Fin::Terminada;
    QVERIFY(Caida::Ejecutar("ventasHija", 0, &fin,
                            {{"ventas", QString::number(n)},
                             {"caja", caja},
                             {"cambiar", bCambiarCaja ? "1" : "0"},
                             {"precio", QString::number(precio)},
                             {"abrir", bAbrir ? "1" : "0"}}));
    QCOMPARE(fin, Caida::Fin::Muerta);
    CerrarComoQuedo();
    QVERIFY(QFileInfo(Base() + "-wal").size() > 0);
}

QStringList Apartados() {
    return QDir(CarpetaEstacion()).entryList({"VelqaPos.db-*.apartado-*"}, QDir::AllEntries | QDir::System, QDir::Name);
}

QStringList Revisiones() {
    return QDir(qEnvironmentVariable("VELQAPOS_TEMP")).entryList({"revision-*"}, QDir::AllEntries | QDir::Hidden);
}

// The question's text (the first message), and that no message corrected
// a document's number.
QString Pregunta(EstacionPrueba& e) {
    for (const QString& t : e.mensajes.Textos())
        if (t.contains(QString::fromUtf8("Ocurrio un error en la numeración")))
            QTest::qFail(qPrintable("Número corregido: " + t), __FILE__, __LINE__);
    return e.mensajes.mostrados.isEmpty() ? QString() : e.mensajes.mostrados[0].texto;
}

// What the start-up of a child is told: nothing, but it is killed when the
// supervisor's question shows (bMatar), else it answers "No".
class MatarAlDecidir : public MensajesGrabados {
public:
    bool bMatar = false;
    Respuesta Decision(const QString&, Botones, const QString&) override {
        if (bMatar) Caida::Matar();
        return Respuesta::No;
    }
};

// The pages of a write-ahead log's frames, and its page size.
QList<quint32> PaginasDelRegistro(const QByteArray& registro, quint32* tamano) {
    auto entero = [&](qsizetype desde) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | quint8(registro[desde + i]);
        return v;
    };
    QList<quint32> r;
    *tamano = registro.size() >= 32 ? entero(8) : 0;
    if (*tamano == 0) return r;
    for (qsizetype i = 32; i + 24 + qsizetype(*tamano) <= registro.size(); i += 24 + *tamano) r << entero(i);
    return r;
}

// The start-up, then a sale from the sign-in form; the number it printed.
int IniciarYVender(const QString& caja) {
    int numero = 0;
    const int r = CorrerMain([&](frmPassword* f) {
        Valores(caja);
        numero = Vender();
        QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
    });
    if (numero == 0) QTest::qFail("La venta tras el inicio no se grabó", __FILE__, __LINE__);
    if (r != 0) QTest::qFail(qPrintable(QString("Main devolvió %1").arg(r)), __FILE__, __LINE__);
    return numero;
}

}  // namespace

class TestDiarioPropio : public QObject {
    Q_OBJECT
private slots:
    void init() { Pantallas::Abiertas().clear(); }

    // The child: `ventas` boletas on the station as it is (its log noted in
    // its mark, as the station's own), then killed.
    void ventasHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        Valores(Caida::Parametro("caja"));
        if (Caida::Parametro("cambiar") == "1") e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET Caja = ?", {sCaja});
        if (Caida::Parametro("abrir") == "1") {
            // The day begun anew: the till opened with S/ 150.00 and US$ 20.00,
            // the day's rate 3.750.
            e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET cCodiTurno = NULL");
            QCOMPARE(AperturarCaja(Soles::Centimos(15000), Dolares::Centimos(2000)).estado,
                     ResultadoApertura::Aperturada);
            e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('2026-12-12', 3.75)");
        }
        for (int i = 0; i < Caida::Parametro("ventas").toInt(); ++i)
            QVERIFY(Vender(Caida::Parametro("precio").toDouble()) > 0);
        if (!Caida::Parametro("numero").isEmpty())
            e.Ejecutar(cnnLocal, "UPDATE Config_Documento SET nDocCodigo = ?",
                       {Caida::Parametro("numero").toLongLong()});
        Caida::Matar();
    }

    // The child: a log of ~128 MB committed (ticket header lines the log
    // alone holds), then killed.
    void registroGrandeHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        e.Ejecutar(cnnLocal, "PRAGMA wal_autocheckpoint = 0");
        e.Ejecutar(cnnLocal,
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120000) INSERT INTO "
                   "CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) SELECT 1000 + i, hex(zeroblob(500)) FROM n");
        QVERIFY(QFileInfo(Base() + "-wal").size() > (100 << 20));
        Caida::Matar();
    }

    // The child: the start-up on the station as it is, killed while the
    // supervisor's question is on screen, or his authorisation.
    void decisionHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e(false);
        MatarAlDecidir mensajes;
        mensajes.bMatar = Caida::Parametro("donde") == "pregunta";
        Entorno::UsarMensajes(&mensajes);
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [] {
            if (qobject_cast<frmAutorizarOperacion*>(QApplication::activeModalWidget())) Caida::Matar();
        });
        t.start(10);
        Main(*qApp);
        QFAIL("El inicio terminó sin llegar a la decisión");
    }

    // Station 09 sells three boletas and is killed; its log, which also sets
    // the till to 09, is put beside the file of station 01 (started and ended
    // cleanly). It is never applied: set aside, kept byte for byte, and said;
    // station 01 stays till 01 and issues its own first number.
    void registroDeOtraCaja() {
        QByteArray ajeno;
        {
            EstacionPrueba b;
            Preparar(b, "09");
            VenderYMatar(3, "09", true);
            ajeno = Leer(Base() + "-wal");
        }
        EstacionPrueba a;
        Preparar(a, "01");
        QFile f(Base() + "-wal");
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(ajeno), ajeno.size());
        f.close();
        QCOMPARE(IniciarYVender("01"), 1);
        QCOMPARE(a.mensajes.mostrados.size(), 1);
        const QString texto = a.mensajes.mostrados[0].texto;
        QVERIFY2(texto.startsWith(QString::fromUtf8("Junto a la base de datos de la caja (VelqaPos.db) había un "
                                                    "registro de escritura (VelqaPos.db-wal) que no es de ese "
                                                    "archivo: ")),
                 qPrintable(texto));
        QVERIFY2(texto.contains("No se aplicó"), qPrintable(texto));
        QCOMPARE(a.mensajes.mostrados[0].icono, Icono::Critico);
        QCOMPARE(Apartados().size(), 1);
        QVERIFY(Leer(CarpetaEstacion() + "/" + Apartados()[0]) == ajeno);
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(Base())));
        QCOMPARE(a.Valor(cnnLocal, "SELECT Caja FROM CONFIGURACION").toString(), QString("01"));
        QCOMPARE(a.Columna(cnnLocal, "SELECT DISTINCT cCajaCodi FROM Operacion"), QStringList{"01"});
        QCOMPARE(Impresos(), QList<int>{1});
    }

    // Three boletas, the log copied aside, a fourth, a clean end; the older
    // log put back beside the file is set aside at the next start without a
    // word (all it holds is in the file) and boleta 4 stays: the next is 5.
    void registroAnterior() {
        EstacionPrueba e;
        Preparar(e, "01");
        QByteArray anterior;
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     const auto salir = qScopeGuard([f] { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); });
                     Valores("01");
                     for (int i = 0; i < 3; ++i) QVERIFY2(Vender() > 0, qPrintable(e.mensajes.Textos().join("|")));
                     anterior = Leer(Base() + "-wal");
                     QVERIFY(Vender() > 0);
                 }),
                 0);
        QVERIFY(!anterior.isEmpty());
        QFile f(Base() + "-wal");
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(anterior), anterior.size());
        f.close();
        QCOMPARE(IniciarYVender("01"), 5);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
        QCOMPARE(Apartados().size(), 1);
        QVERIFY(Leer(CarpetaEstacion() + "/" + Apartados()[0]) == anterior);
        QCOMPARE(Impresos(), (QList<int>{1, 2, 3, 4, 5}));
    }

    // A kill with three printed boletas in the log, then its mark taken away,
    // replaced by junk, by 50 MB, by a folder or a pipe, by the previous
    // version's mark, or left as it was before the log began (a disk that
    // lost that write). The start-up does
    // not hang, applies nothing unasked and sets nothing aside: it shows the
    // supervisor the three boletas and their total; applied or not, boleta
    // 4 is the next one printed, the station marks its file again and the
    // log, when not applied, is kept beside the file.
    void marcaPerdida_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("aplicar");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("sin marca") << "sin" << true << "falta su marca (VelqaPos.db-marca)";
        QTest::newRow("basura") << "basura" << false << QString::fromUtf8("su marca (VelqaPos.db-marca) está dañada");
        QTest::newRow("50 MB") << "grande" << true << QString::fromUtf8("su marca (VelqaPos.db-marca) está dañada");
        const QString noArchivo =
            QString::fromUtf8("en el lugar de su marca (VelqaPos.db-marca) hay algo que no es un archivo común");
        QTest::newRow("carpeta") << "carpeta" << false << noArchivo;
        QTest::newRow("tuberia") << "tuberia" << true << noArchivo;
        QTest::newRow("marca de la version anterior")
            << "anterior" << true
            << QString::fromUtf8("su marca es de una versión anterior del sistema, que no anotaba sus registros");
        QTest::newRow("escritura perdida")
            << "perdida" << false
            << QString::fromUtf8(
                   "no es el registro que la caja anotó para esta base de datos (puede ser de otra caja o de una "
                   "copia anterior)");
    }
    void marcaPerdida() {
        QFETCH(QString, caso);
        QFETCH(bool, aplicar);
        QFETCH(QString, motivo);
        EstacionPrueba e;
        Preparar(e, "01");
        const QString marca = DiarioPropio::RutaMarca(Base());
        const QByteArray antes = Leer(marca);
        VenderYMatar(3, "01");
        QCOMPARE(Impresos(), (QList<int>{1, 2, 3}));
        const QByteArray registro = Leer(Base() + "-wal");
        QVERIFY(QFile::remove(marca));
        const QByteArray nativa = QFile::encodeName(marca);
        if (caso == "basura" || caso == "grande" || caso == "perdida") {
            QFile f(marca);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (caso == "basura") f.write(QByteArray(700, 'x'));
            if (caso == "grande") QVERIFY(f.resize(50 << 20));
            if (caso == "perdida") f.write(antes);
        } else if (caso == "anterior") {
            // The previous version's mark: the number in the file's header, as text.
            const QByteArray cabecera = Leer(Base()).mid(68, 4);
            quint32 n = 0;
            for (char c : cabecera) n = (n << 8) | quint8(c);
            QFile f(marca);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(n) + "\n");
        } else if (caso == "carpeta") {
            QVERIFY(QDir().mkdir(marca));
        } else if (caso == "tuberia") {
            QCOMPARE(::mkfifo(nativa.constData(), 0600), 0);
        }
        e.mensajes.respuestas.enqueue(aplicar ? Respuesta::Si : Respuesta::No);
        RespondedorCierre supervisor;
        QCOMPARE(IniciarYVender("01"), 4);
        QCOMPARE(supervisor.motivos.size(), 1);
        QVERIFY(!e.mensajes.mostrados.isEmpty());
        const QString pregunta = e.mensajes.mostrados[0].texto;
        QVERIFY2(pregunta.startsWith(QString::fromUtf8("Junto a la base de datos de la caja (VelqaPos.db) hay un "
                                                       "registro de escritura (VelqaPos.db-wal) que la caja no puede "
                                                       "asegurar que sea suyo: ") +
                                     motivo + "."),
                 qPrintable(pregunta));
        QVERIFY2(!pregunta.contains(CarpetaEstacion()), qPrintable(pregunta));
        QVERIFY2(pregunta.contains(QString::fromUtf8("agrega 3 documentos que la base de datos no tiene, en total "
                                                     "S/ 70.50:")),
                 qPrintable(pregunta));
        for (int n = 1; n <= 3; ++n)
            QVERIFY2(
                pregunta.contains(QString("Boleta B01-%1 del 12/12/2026 10:30, S/ 23.50").arg(n, 6, 10, QChar('0'))),
                qPrintable(pregunta));
        QVERIFY2(pregunta.contains(QString::fromUtf8("No: queda guardado aparte, sin aplicarse; quedan fuera de las "
                                                     "ventas del día y de lo que recibe la central sus 3 documentos "
                                                     "(S/ 70.50)")),
                 qPrintable(pregunta));
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Pregunta);
        QCOMPARE(Impresos(), (QList<int>{1, 2, 3, 4}));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(Base())));
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT COUNT(DISTINCT cDocCodigo) FROM Operacion WHERE cDocTipo = '02' AND "
                         "cProdCode <> 0")
                     .toInt(),
                 aplicar ? 4 : 1);
        objDBAdmin.CerrarBD(cnnLocal);
        // What stood for the mark (too big, a folder, a pipe) and the log not
        // applied are kept aside; the mark is whole again.
        QStringList apartados = Apartados();
        if (!aplicar) {
            const QStringList registros = apartados.filter("VelqaPos.db-wal.apartado-");
            QCOMPARE(registros.size(), 1);
            QVERIFY(Leer(CarpetaEstacion() + "/" + registros[0]) == registro);
        }
        QCOMPARE(apartados.filter("VelqaPos.db-marca.apartado-").size(),
                 QStringList({"grande", "carpeta", "tuberia"}).contains(caso) ? 1 : 0);
        QCOMPARE(MarcaBase::Leer(marca).estado, MarcaBase::Estado::Valida);
        QVERIFY(!QFile::exists(DiarioDudoso::RutaReserva()));
        // Its own log after the next kill is the file's own again.
        e.mensajes.Limpiar();
        VenderYMatar(1, "01");
        QCOMPARE(IniciarYVender("01"), 6);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
        QCOMPARE(Impresos(), (QList<int>{1, 2, 3, 4, 5, 6}));
    }

    // A station killed while the previous version ran it (no run number in
    // its file, no mark), boleta B01-000123 committed in its log: the first
    // start of this version shows it to a supervisor; applied or not, 124 is
    // the next number, never 123 again.
    void versionAnterior_data() {
        QTest::addColumn<bool>("aplicar");
        QTest::newRow("aplicado") << true;
        QTest::newRow("apartado") << false;
    }
    void versionAnterior() {
        QFETCH(bool, aplicar);
        EstacionPrueba e;
        Preparar(e, "01", 122, true);
        VenderYMatar(1, "01");
        QVERIFY(QFile::remove(DiarioPropio::RutaMarca(Base())));
        QCOMPARE(Impresos(), QList<int>{123});
        e.mensajes.respuestas.enqueue(aplicar ? Respuesta::Si : Respuesta::No);
        RespondedorCierre supervisor;
        QCOMPARE(IniciarYVender("01"), 124);
        QVERIFY(!e.mensajes.mostrados.isEmpty());
        QVERIFY2(e.mensajes.mostrados[0].texto.contains(QString::fromUtf8(
                     "que la caja no puede asegurar que sea suyo: la base de datos es de una versión anterior del "
                     "sistema, que no marcaba sus registros.")),
                 qPrintable(e.mensajes.mostrados[0].texto));
        QVERIFY(e.mensajes.mostrados[0].texto.contains("Boleta B01-000123"));
        QCOMPARE(Impresos(), (QList<int>{123, 124}));
    }

    // Without the supervisor's authorisation (or with "Cancelar") the
    // start-up stops and nothing is changed: log and file byte for byte.
    void sinAutorizacion() {
        EstacionPrueba e;
        Preparar(e, "01");
        VenderYMatar(2, "01");
        QVERIFY(QFile::remove(DiarioPropio::RutaMarca(Base())));
        const QByteArray archivo = Leer(Base()), registro = Leer(Base() + "-wal");
        for (const bool cancelar : {true, false}) {
            e.mensajes.Limpiar();
            e.mensajes.respuestas.enqueue(cancelar ? Respuesta::Cancelar : Respuesta::Si);
            RespondedorCierre supervisor;
            supervisor.nNegarDesde = 1;
            QCOMPARE(Main(*qApp), 1);
            QCOMPARE(supervisor.motivos.size(), cancelar ? 0 : 1);
            QCOMPARE(e.mensajes.mostrados.size(), 2);
            QVERIFY2(e.mensajes.mostrados[1].texto.startsWith(QString::fromUtf8("La caja no se inició")),
                     qPrintable(e.mensajes.mostrados[1].texto));
            QVERIFY(Leer(Base()) == archivo);
            QVERIFY(Leer(Base() + "-wal") == registro);
            QVERIFY(Apartados().isEmpty());
        }
    }

    // A clone of the station's file (the same till, an earlier copy) sold
    // its own boleta B01-000001 of S/ 350.00 where the station printed
    // B01-000001 of S/ 3.50; its log beside the station's file is shown for
    // what it is: the printed boleta would become the other. Set aside, the
    // station keeps its own and the next boleta is 2, with no correction.
    void registroDeUnClon() {
        EstacionPrueba e;
        Preparar(e, "01");
        const QString marca = DiarioPropio::RutaMarca(Base());
        const QByteArray origen = Leer(Base()), marcaOrigen = Leer(marca);
        int vendido = 0;
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     Valores("01");
                     vendido = Vender(3.50);
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        QCOMPARE(vendido, 1);
        const QByteArray propio = Leer(Base()), marcaPropia = Leer(marca);
        // The clone: the earlier copy sells on its own and is killed.
        auto escribir = [](const QString& ruta, const QByteArray& datos) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(datos), datos.size());
        };
        escribir(Base(), origen);
        escribir(marca, marcaOrigen);
        VenderYMatar(1, "01", false, 350.00);
        const QByteArray clon = Leer(Base() + "-wal");
        QFile::remove(Base() + "-shm");
        escribir(Base(), propio);
        escribir(marca, marcaPropia);
        escribir(Base() + "-wal", clon);
        e.mensajes.Limpiar();
        e.mensajes.respuestas.enqueue(Respuesta::No);
        RespondedorCierre supervisor;
        QCOMPARE(IniciarYVender("01"), 2);
        const QString pregunta = Pregunta(e);
        QVERIFY2(pregunta.contains(QString::fromUtf8(
                     "cambia 1 documento que la base de datos tiene:\n    Boleta B01-000001 del 12/12/2026 10:30, S/ "
                     "3.50 pasaría a ser Boleta B01-000001 del 12/12/2026 10:30, S/ 350.00\n")),
                 qPrintable(pregunta));
        QVERIFY2(!pregunta.contains("agrega"), qPrintable(pregunta));
        QVERIFY2(pregunta.contains(QString::fromUtf8("No: queda guardado aparte, sin aplicarse; quedan fuera de las "
                                                     "ventas del día y de lo que recibe la central el cambio de 1 "
                                                     "documento; los números")),
                 qPrintable(pregunta));
        QCOMPARE(Impresos(), (QList<int>{1, 1, 2}));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(Base())));
        QCOMPARE(
            e.Valor(cnnLocal, "SELECT nProdPrecUnit FROM Operacion WHERE cDocCodigo = 1 AND cProdCode <> 0").toDouble(),
            3.50);
    }

    // A station whose numbering row its first sale made, in the log: "No"
    // sets the log aside with that row's numbers, and the next sale takes
    // 4 without a box correcting it.
    void registroDeCajaNueva() {
        EstacionPrueba e;
        Preparar(e, "01", -1);
        VenderYMatar(3, "01");
        QVERIFY(QFile::remove(DiarioPropio::RutaMarca(Base())));
        e.mensajes.respuestas.enqueue(Respuesta::No);
        RespondedorCierre supervisor;
        QCOMPARE(IniciarYVender("01"), 4);
        QVERIFY2(Pregunta(e).contains("Boleta 001-000003"), qPrintable(Pregunta(e)));
        QCOMPARE(e.mensajes.mostrados.size(), 2);  // the question and what was done
        QCOMPARE(Impresos(), (QList<int>{1, 2, 3, 4}));
        QVERIFY(!QFile::exists(DiarioDudoso::RutaReserva()));
    }

    // A log that opened the till, took the day's rate and sold a boleta:
    // the question names all three, and that "No" leaves them out of the
    // day and of what the head office gets.
    void registroConApertura() {
        EstacionPrueba e;
        Preparar(e, "01");
        VenderYMatar(1, "01", false, 0, true);
        QVERIFY(QFile::remove(DiarioPropio::RutaMarca(Base())));
        e.mensajes.respuestas.enqueue(Respuesta::No);
        RespondedorCierre supervisor;
        QCOMPARE(IniciarYVender("01"), 2);
        const QString pregunta = Pregunta(e);
        for (const char* texto :
             {"agrega 1 documento que la base de datos no tiene, en total S/ 23.50:\n    Boleta B01-000001 del "
              "12/12/2026 10:30, S/ 23.50\n",
              "trae la apertura de la caja (turno 01, S/ 150.00 y US$ 20.00).\n",
              "trae el tipo de cambio del 12/12/2026 (3.750).\n",
              "No: queda guardado aparte, sin aplicarse; quedan fuera de las ventas del día y de lo que recibe la "
              "central su documento (S/ 23.50), la apertura de la caja y el tipo de cambio del 12/12/2026 (si esas "
              "ventas se hicieron, habrá que registrarlas de nuevo); los números de sus documentos no se vuelven a "
              "emitir."})
            QVERIFY2(pregunta.contains(QString::fromUtf8(texto)), qPrintable(pregunta));
    }

    // A log whose numbering row stands at 3,000,000,000, past what any
    // register issues, set aside: the boleta it printed is reserved, the
    // number no register could print is not, and the next start takes its
    // note whole: boleta 2 follows without a box.
    void registroConNumeroImposible() {
        EstacionPrueba e;
        Preparar(e, "01");
        Caida::Fin fin = Caida::Fin::Terminada;
        QVERIFY(Caida::Ejecutar("ventasHija", 0, &fin,
                                {{"ventas", "1"}, {"caja", "01"}, {"precio", "0"}, {"numero", "3000000000"}}));
        QCOMPARE(fin, Caida::Fin::Muerta);
        CerrarComoQuedo();
        QVERIFY(QFile::remove(DiarioPropio::RutaMarca(Base())));
        e.mensajes.respuestas.enqueue(Respuesta::No);
        RespondedorCierre supervisor;
        QCOMPARE(IniciarYVender("01"), 2);
        QVERIFY2(Pregunta(e).contains("Boleta B01-000001"), qPrintable(Pregunta(e)));
        QCOMPARE(e.mensajes.mostrados.size(), 2);
        QVERIFY(!QFile::exists(DiarioDudoso::RutaReserva()));
        QVERIFY(LogErrores(e).contains("lleva el número 3000000000, que ninguna caja puede emitir"));
    }

    // A reserved-numbers note that cannot be taken whole is told, and
    // neither used nor removed: the start-up stops before any sale.
    void notaIlegible_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        const QString danada = QString::fromUtf8("está dañada");
        // The one bound of the numbers (core/TopeNumeracion.h): none at it.
        QTest::newRow("2^31-1") << "tope"
                                << QString::fromUtf8(
                                       "nombra el número 2,147,483,647, que ninguna caja puede emitir (el "
                                       "mayor es 2,147,483,646)");
        QTest::newRow("2^31") << "grande"
                              << QString::fromUtf8(
                                     "nombra el número 2,147,483,648, que ninguna caja puede emitir (el "
                                     "mayor es 2,147,483,646)");
        QTest::newRow("basura") << "basura" << danada;
        QTest::newRow("vacia") << "vacia" << QString::fromUtf8("está vacía");
        QTest::newRow("negativa") << "negativa" << danada;
        QTest::newRow("tuberia") << "tuberia" << QString::fromUtf8("no es un archivo común");
        QTest::newRow("enlace duro") << "enlace"
                                     << QString::fromUtf8("tiene otro nombre en el disco (es un enlace duro)");
    }
    void notaIlegible() {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        EstacionPrueba e;
        Preparar(e, "01");
        const QString nota = DiarioDudoso::RutaReserva();
        auto serie = [](const QString& numero) {
            return QByteArray(R"({"series":[{"paralela":false,"tipo":"02","serie":"B01","numero":)") +
                   numero.toLatin1() + R"(,"codigo":5}],"filas":[],"correlativos":[]})";
        };
        QByteArray contenido = caso == "tope"       ? serie("2147483647")
                               : caso == "grande"   ? serie("2147483648")
                               : caso == "negativa" ? serie("-3")
                               : caso == "basura"   ? QByteArray("{\"series\": [tres")
                               : caso == "enlace"   ? serie("3")
                                                    : QByteArray();
        if (caso == "tuberia") {
            QCOMPARE(::mkfifo(QFile::encodeName(nota).constData(), 0600), 0);
        } else {
            QFile f(nota);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
        }
        if (caso == "enlace")
            QVERIFY(::link(QFile::encodeName(nota).constData(), QFile::encodeName(nota + ".otro").constData()) == 0);
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("La caja no se inició: la nota de la numeración de un registro apartado "
                                               "(NumeracionReservada.json, en la carpeta de la caja) ") +
                             motivo +
                             QString::fromUtf8(". Esa nota guarda los números de documentos que ya pudieron "
                                               "imprimirse, para que no se vuelvan a emitir: no se usó ni se borró. "
                                               "Avise al encargado de sistemas.")});
        QFileInfo queda(nota);
        QVERIFY(queda.exists());
        if (caso != "tuberia") QVERIFY(Leer(nota) == contenido);
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(Base())));
        QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toInt(), 0);
    }

    // A note the start-up takes, uses and removes: one at the highest
    // number the station can issue (2^31-2), and the previous version's
    // (no "filas"; the file as that version wrote it), whose numbers are
    // kept: the next boleta follows them without a correction, a series
    // the station had no row of gets its row, the printers' correlatives
    // go on from the note's. At the bound the next boleta is refused with
    // its reason, nothing printed or stored: no number past it.
    void notaTomada_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("2^31-2") << "tope";
        QTest::newRow("version anterior") << "anterior";
    }
    void notaTomada() {
        QFETCH(QString, caso);
        EstacionPrueba e;
        Preparar(e, "01");
        const QByteArray nota =
            caso == "tope"
                ? QByteArray(R"({"series":[{"paralela":false,"tipo":"02","serie":"B01","numero":2147483646,)"
                             R"("codigo":5}],"filas":[{"tipo":"02","serie":"B01","numero":2147483646,"codigo":5}],)"
                             R"("correlativos":[]})")
                : Leer(QStringLiteral(VELQAPOS_CARPETA_PRUEBA "/notas/version-anterior.json"));
        QVERIFY(!nota.isEmpty() && (caso == "tope") == nota.contains("\"filas\""));
        {
            QFile f(DiarioDudoso::RutaReserva());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(nota);
        }
        int numero = -1;
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     Valores("01");
                     numero = Vender();
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        QVERIFY(!QFile::exists(DiarioDudoso::RutaReserva()));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(Base())));
        if (caso == "tope") {
            QCOMPARE(numero, 0);
            QCOMPARE(e.mensajes.Textos(),
                     QStringList{QString::fromUtf8("La numeración de la serie B01 llegó al mayor número que la caja "
                                                   "puede emitir (2,147,483,646): el documento no se grabó. Avise al "
                                                   "encargado de sistemas.")});
            QCOMPARE(Impresos(), QList<int>());
            QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cProdCode IS NOT NULL").toInt(), 0);
            QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toLongLong(),
                     2147483646LL);
        } else {
            QCOMPARE(numero, 8);
            QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
            QCOMPARE(Impresos(), QList<int>{8});
            QCOMPARE(e.Columna(cnnLocal,
                               "SELECT cTipoDoc || '|' || cSerieDoc || '|' || nDocCodigo FROM Config_Documento "
                               "ORDER BY cTipoDoc"),
                     (QStringList{"02|B01|8", "11|NC1|3"}));
            QCOMPARE(e.Columna(cnnLocal, "SELECT prn || '|' || idct FROM _Tmp1 ORDER BY prn"),
                     (QStringList{"1|8", "2|3"}));
        }
        objDBAdmin.CerrarBD(cnnLocal);
    }

    // A kill while the supervisor's question or his authorisation is on
    // screen leaves no copy of the database or of the log behind (only the
    // users' table the authorisation reads), and the next start leaves
    // nothing of its scratch folder.
    void copiaDePruebaNoQueda_data() {
        QTest::addColumn<QString>("donde");
        QTest::newRow("pregunta") << "pregunta";
        QTest::newRow("autorizacion") << "autorizacion";
    }
    void copiaDePruebaNoQueda() {
        QFETCH(QString, donde);
        EstacionPrueba e;
        Preparar(e, "01");
        VenderYMatar(2, "01");
        QVERIFY(QFile::remove(DiarioPropio::RutaMarca(Base())));
        const QByteArray archivo = Leer(Base()), registro = Leer(Base() + "-wal");
        // Each kill leaves its folder, with the users alone; each start
        // removes the one before.
        QStringList antes;
        for (int vez = 0; vez < 2; ++vez) {
            Caida::Fin fin = Caida::Fin::Terminada;
            QVERIFY(Caida::Ejecutar("decisionHija", 0, &fin, {{"donde", donde}}));
            QCOMPARE(fin, Caida::Fin::Muerta);
            CerrarComoQuedo();
            const QStringList revisiones = Revisiones();
            QCOMPARE(revisiones.size(), 1);
            QVERIFY(revisiones != antes);
            antes = revisiones;
            const QStringList dentro =
                QDir(e.carpetaTrabajo() + "/" + revisiones[0]).entryList(QDir::Files | QDir::Hidden);
            QVERIFY2(!dentro.isEmpty() && dentro.filter(QRegularExpression("^usuarios\\.db")) == dentro,
                     qPrintable(dentro.join(", ")));
        }
        QVERIFY(Leer(Base()) == archivo);
        QVERIFY(Leer(Base() + "-wal") == registro);
        e.mensajes.respuestas.enqueue(Respuesta::Cancelar);
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(Revisiones(), QStringList());
        QVERIFY(Leer(Base() + "-wal") == registro);
    }

    // The question on the station's own window: what the cashier goes on
    // typing into the sign-in form as it opens over it (his password, Enter,
    // Esc, Space, Alt+N) answers nothing; the supervisor's "No", once its
    // buttons answer, does.
    void preguntaSinTeclasPrevias() {
        EstacionPrueba e;
        Preparar(e, "01");
        VenderYMatar(3, "01");
        QVERIFY(QFile::remove(DiarioPropio::RutaMarca(Base())));
        Entorno::UsarMensajes(nullptr);
        const auto volver = qScopeGuard([&] { Entorno::UsarMensajes(&e.mensajes); });
        RespondedorCierre supervisor;
        bool vista = false, seguia = false, habilitada = true;
        QString texto;
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* m = qobject_cast<QMessageBox*>(w)) return m->buttons().first()->click();
            if (!w || w->objectName() != "dlgDecision") return;
            auto* no = w->findChild<QPushButton*>("cmdNo");
            if (!vista) {
                vista = true;
                texto = w->findChild<QPlainTextEdit*>("txtDecision")->toPlainText();
                habilitada = no->isEnabled();
                QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : w;
                QTest::keyClicks(foco, "s1n");
                for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space})
                    QTest::keyClick(foco, k);
                QTest::keyClick(foco, Qt::Key_N, Qt::AltModifier);
                QTest::keyClick(foco, Qt::Key_S, Qt::AltModifier);
                seguia = w->isVisible();
                return;
            }
            if (no->isEnabled()) no->click();
        });
        t.start(5);
        QCOMPARE(IniciarYVender("01"), 4);
        QVERIFY(vista);
        QVERIFY(!habilitada);
        QVERIFY(seguia);
        QVERIFY2(texto.contains("Boleta B01-000003"), qPrintable(texto));
        QCOMPARE(supervisor.motivos,
                 QStringList{QString::fromUtf8("Apartar sin aplicar un registro de escritura VelqaPos.db-wal")});
        QCOMPARE(Apartados().filter("VelqaPos.db-wal.apartado-").size(), 1);
    }

    // A large log (~128 MB) is read beneath a window that says what it does,
    // while the sign-in form takes what the cashier types.
    void registroGrande() {
        EstacionPrueba e;
        Preparar(e, "01");
        Caida::Fin fin = Caida::Fin::Terminada;
        QVERIFY(Caida::Ejecutar("registroGrandeHija", 0, &fin));
        QCOMPARE(fin, Caida::Fin::Muerta);
        CerrarComoQuedo();
        QVERIFY(QFile::remove(DiarioPropio::RutaMarca(Base())));
        e.mensajes.respuestas.enqueue(Respuesta::No);
        RespondedorCierre supervisor;
        QStringList textos;
        int vueltas = 0;
        QString escrito;
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            auto* ventana = qobject_cast<frmRevisionDiario*>(QApplication::activeWindow());
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* r = qobject_cast<frmRevisionDiario*>(w); r && r->isVisible()) ventana = r;
            frmPassword* f = frmPassword::Existente();
            if (!ventana || !ventana->isVisible() || !f) return;
            ++vueltas;
            if (!textos.contains(ventana->lblMensaje->text())) textos << ventana->lblMensaje->text();
            if (escrito.isEmpty()) {
                QTest::keyClicks(f->txtUsuario, "ROSA");
                escrito = f->txtUsuario->text().right(4);
            }
        });
        t.start(10);
        QCOMPARE(CorrerMain([](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); }), 0);
        t.stop();
        QVERIFY2(vueltas >= 2, qPrintable(QString::number(vueltas)));
        QCOMPARE(escrito, QString("ROSA"));
        QVERIFY2(!textos
                      .filter(QString::fromUtf8("Revisando, sin aplicarlo, un registro de escritura que quedó junto "
                                                "a la base de datos de la caja"))
                      .isEmpty(),
                 qPrintable(textos.join("\n")));
        QVERIFY2(Pregunta(e).contains(QString::fromUtf8("no agrega, cambia ni quita ningún documento")),
                 qPrintable(Pregunta(e)));
        QCOMPARE(Revisiones(), QStringList());
    }

    // The room the copies need is checked before anything is copied: a log
    // too big for the disk (a sparse file) is told as such, naming what it
    // needs, and nothing is written or changed.
    void sinEspacioParaLaCopia() {
        EstacionPrueba e;
        Preparar(e, "01");
        VenderYMatar(1, "01");
        QVERIFY(QFile::remove(DiarioPropio::RutaMarca(Base())));
        QFile registro(Base() + "-wal");
        const qint64 antes = registro.size();
        QVERIFY(registro.resize(qint64(1) << 40));
        const auto volver = qScopeGuard([&] { registro.resize(antes); });
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        const QString texto = e.mensajes.mostrados[0].texto;
        QVERIFY2(texto.contains(QString::fromUtf8("Para revisar lo que contiene hace falta una copia de prueba de "
                                                  "2,097,1")) &&
                     texto.contains(QString::fromUtf8(" MB en el disco de la carpeta de trabajo, que tiene ")),
                 qPrintable(texto));
        QVERIFY2(texto.endsWith(QString::fromUtf8("La base de datos no se abrió ni se modificó. Libere espacio en ese "
                                                  "disco o avise al encargado de sistemas.")),
                 qPrintable(texto));
        QCOMPARE(Revisiones(), QStringList());
        QCOMPARE(registro.size(), qint64(1) << 40);
    }

    // The file alone damaged in a page the log holds anew: the copy of it
    // cannot be read to compare, and the cashier is told so, not that the
    // disk lacks room.
    void copiaIlegible() {
        EstacionPrueba e;
        Preparar(e, "01");
        VenderYMatar(3, "01");
        QVERIFY(QFile::remove(DiarioPropio::RutaMarca(Base())));
        quint32 tamano = 0;
        const QList<quint32> paginas = PaginasDelRegistro(Leer(Base() + "-wal"), &tamano);
        const qint64 enArchivo = QFileInfo(Base()).size() / qMax<quint32>(tamano, 1);
        PaginaBase pagina;
        pagina.tamano = tamano;
        for (const quint32 p : paginas)
            if (p > 1 && p <= enArchivo) pagina.numero = p;
        QVERIFY(pagina.numero > 0);
        QVERIFY(SobrescribirPagina(Base(), pagina));
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        const QString texto = e.mensajes.mostrados[0].texto;
        QVERIFY2(texto.contains(QString::fromUtf8("No se pudo revisar lo que contiene: la base de datos sin él está "
                                                  "dañada o no se puede leer. La base de datos no se abrió ni se "
                                                  "modificó. Avise al encargado de sistemas.")),
                 qPrintable(texto));
        QVERIFY2(!texto.contains("Libere"), qPrintable(texto));
        QCOMPARE(Revisiones(), QStringList());
    }
};

QTEST_MAIN(TestDiarioPropio)
#include "test_diariopropio.moc"
