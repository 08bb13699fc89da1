// Whose write-ahead log the start-up applies to the station's database: the
// file's own only, as the log's own header shows it. Another station's log
// (a real second station, started, selling, killed) and an older log of the
// same file are never applied; the file's own log after a kill is never set
// aside because its mark is missing, junk, huge, a folder or a pipe, was
// lost by the disk, or because the file comes from the previous version:
// then a supervisor, shown what the log holds (read from a scratch copy),
// decides, and no number the log holds is printed again either way.
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include "Caida.h"
#include "InicioPrueba.h"
#include "Prueba.h"
#include "RespondedorCierre.h"
#include "VentaRapidaPrueba.h"
#include "app/DiarioDudoso.h"
#include "app/Inicio.h"
#include "app/frmPassword.h"
#include "core/Contrasena.h"
#include "core/CorrelativosImpresion.h"
#include "core/DiarioPropio.h"
#include "core/Globales.h"
#include "core/MarcaBase.h"
#include "core/NativoSqlite.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "ui/Pantallas.h"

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

// A cash boleta of 23.50 soles: two lines and the payment row.
int Vender() {
    VentaRapida v = VentaRapidaEnMemoria(VentaCash, {{101, "GASEOSA", 2, 3.50}, {102, "POLLO", 1, 16.50}});
    Pago pago;
    PantallaVentaRapida pantalla;
    pantalla.txtCantidad = "1";
    GrabacionVentaRapida g(v, pantalla, pago);
    return g.Grabar() ? g.nNumero : 0;
}

// The boleta numbers printed on the port, in their order.
QList<int> Impresos() {
    QList<int> r;
    static const QRegularExpression re("B01-(\\d{6})");
    for (auto it = re.globalMatch(QString::fromLatin1(Leer(Puerto()))); it.hasNext();)
        r << it.next().captured(1).toInt();
    return r;
}

// A station of till `caja`, its numbering row B01 at `numero`, a supervisor
// ("super", "s1"), the till open, its printer writing to its port; started
// once by this version (marked) unless bSinIniciar, and ended cleanly.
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

// `n` boletas sold by a child process of the station, which is then killed:
// the log holds them, committed and printed.
void VenderYMatar(int n, const QString& caja, bool bCambiarCaja = false) {
    Caida::Fin fin = Caida::Fin::Terminada;
    QVERIFY(Caida::Ejecutar("ventasHija", 0, &fin,
                            {{"ventas", QString::number(n)}, {"caja", caja}, {"cambiar", bCambiarCaja ? "1" : "0"}}));
    QCOMPARE(fin, Caida::Fin::Muerta);
    CerrarComoQuedo();
    QVERIFY(QFileInfo(Base() + "-wal").size() > 0);
}

QStringList Apartados() {
    return QDir(CarpetaEstacion()).entryList({"VelqaPos.db-*.apartado-*"}, QDir::AllEntries | QDir::System, QDir::Name);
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
        for (int i = 0; i < Caida::Parametro("ventas").toInt(); ++i) QVERIFY(Vender() > 0);
        Caida::Matar();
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
        QVERIFY2(texto.startsWith("Junto a la base de datos local " + Base() +
                                  QString::fromUtf8(" había un registro de escritura (VelqaPos.db-wal) que no es de "
                                                    "ese archivo: ")),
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
        QVERIFY2(pregunta.startsWith("Junto a la base de datos local " + Base() +
                                     QString::fromUtf8(" hay un registro de escritura (VelqaPos.db-wal) que la caja no "
                                                       "puede asegurar que sea suyo: ") +
                                     motivo + "."),
                 qPrintable(pregunta));
        for (int n = 1; n <= 3; ++n)
            QVERIFY2(pregunta.contains(QString("Boleta B01-%1").arg(n, 6, 10, QChar('0'))), qPrintable(pregunta));
        QVERIFY2(pregunta.contains("Total: S/ 70.50."), qPrintable(pregunta));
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
};

QTEST_MAIN(TestDiarioPropio)
#include "test_diariopropio.moc"
