#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

#include "InicioPrueba.h"
#include "Prueba.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/frmCajaFacturacionPagos.h"
#include "app/EstacionDemo.h"
#include "app/Inicio.h"
#include "app/frmPassword.h"
#include "core/ArchivoIni.h"
#include "core/ArchivosPropios.h"
#include "core/Contrasena.h"
#include "core/Entorno.h"
#include "core/FinPrograma.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "core/NativoSqlite.h"
#include "core/Pantallas.h"
#include "core/PuntoFallo.h"
#include "core/RegistroErrores.h"
#include "core/VerificacionBase.h"
#include "core/frmAvanceImpresion.h"
#include "loyalty/frmCliente.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "registers/quick/Numeracion.h"
#include "registers/quick/VentaRapida.h"
#include "registers/quick/frmCajaRegistradora.h"
#include "reports/other/ExportacionX1.h"
#include "reports/other/ReporteStock.h"
#include "sync/Sincronizacion.h"
#include "sync/frmUpdt.h"
#include "till/CuadreCaja.h"

namespace {

QString LeerTexto(const QString& ruta) { return QString::fromUtf8(Leer(ruta)); }

void CrearUsuario(EstacionPrueba& e, const QString& nombre, const QString& clave, int ultimo) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi, cUserFlag) VALUES (?, ?, '3', 1, ?)",
               {nombre, Contrasena::Hash(clave), ultimo});
}

// The group of another account (its own group): writing granted to it is
// granted to that account.
gid_t GrupoCompartido() {
    ::setpwent();
    gid_t r = gid_t(-1);
    while (const passwd* p = ::getpwent())
        if (p->pw_uid != ::geteuid() && p->pw_gid != ::getegid()) {
            r = p->pw_gid;
            break;
        }
    ::endpwent();
    return r;
}

// The user's own group when no other account belongs to it.
bool GrupoPropioSolo() {
    ::setpwent();
    bool solo = true;
    while (const passwd* p = ::getpwent())
        if (p->pw_uid != ::geteuid() && p->pw_gid == ::getegid()) solo = false;
    ::endpwent();
    const group* g = ::getgrgid(::getegid());
    const passwd* yo = ::getpwuid(::geteuid());
    for (char** m = g ? g->gr_mem : nullptr; m && *m; ++m)
        if (!yo || QByteArray(*m) != yo->pw_name) solo = false;
    return solo;
}

// What the start-up says of a damaged local database, and what it did to it.
QString MensajeBaseDanada(const QString& base, const QString& hecho = QString::fromUtf8("se revisó sin modificarla")) {
    return "La base de datos local " + base + QString::fromUtf8(" está dañada: ") + hecho +
           QString::fromUtf8(". Restáurela desde una copia de seguridad o avise al encargado de sistemas.");
}

// A run that stopped with its log not yet copied back into the file: `sql`
// written through the log, which is left beside the file as it is.
void DejarRegistro(const QString& base, const QString& sql) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "registro");
        db.setDatabaseName(base);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("PRAGMA wal_autocheckpoint = 0"));
        QVERIFY(q.exec(sql));
        NativoSqlite::SinCopiaAlCerrar(db);
        db.close();
    }
    QSqlDatabase::removeDatabase("registro");
    QVERIFY(QFileInfo(base + "-wal").size() > 0);
}

// The files set aside beside the database.
QStringList Apartados(const QString& carpeta) {
    return QDir(carpeta).entryList({"VelqaPos.db-*.apartado-*"}, QDir::Files, QDir::Name);
}

// The operations a station's file holds, read on a connection of its own;
// -1 when it cannot be read whole.
int OperacionesEn(const QString& base) {
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "lectura");
        db.setDatabaseName(base);
        QSqlQuery q(db);
        if (db.open() && q.exec("PRAGMA integrity_check") && q.next() && q.value(0).toString() == "ok" &&
            q.exec("SELECT COUNT(*) FROM Operacion") && q.next())
            n = q.value(0).toInt();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("lectura");
    return n;
}

void Teclear(QWidget* w, const QString& texto) {
    for (const QChar ch : texto) QTest::keyClick(w, ch.toLatin1());
}

}  // namespace

class TestInicio : public QObject {
    Q_OBJECT
private slots:
    void init() { Pantallas::Abiertas().clear(); }

    // The whole start-up up to the sign-in form, over both head-office
    // engines; then three wrong passwords end the program.
    void inicioCompleto_data() { FilasMotores(); }
    void inicioCompleto() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        {
            Conexion c;
            QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
            e.Ejecutar(c, "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)");
            e.Ejecutar(c,
                       "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cDocSerie, cDocCodigo) "
                       "VALUES (1, 70, '01', 'B01', 10)");
            e.Ejecutar(c,
                       "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cDocSerie, cDocCodigo) "
                       "VALUES ('01', 3, 'PA1', 4)");
            // The till's advance-sale boleta 12, above its tickets.
            e.Ejecutar(c,
                       "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) "
                       "VALUES (1, '02', 'B01', '000012', '01')");
            // Of the two tickets the station holds open, an earlier closing
            // of the till counted the first; the second is only held there
            // (re-sent with its day).
            e.Ejecutar(c,
                       "INSERT INTO FilaContada (cCajaCodi, cCuenta, nClaveEnvio, cEntrega) "
                       "VALUES ('01', 'Z', 555, 'Z:999')");
            e.Ejecutar(c,
                       "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cProdCode, nClaveEnvio) "
                       "VALUES (2, 81, '01', 101, 556)");
            objDBAdmin.CerrarBD(c);
        }
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cProdCode, cOperFlagAbierto, nClaveEnvio) "
                   "VALUES (1, 80, '01', 101, 1, 555), (2, 81, '01', 101, 1, 556)");
        EscribirConfiguracion(e);
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = NULL");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc) "
                   "VALUES ('02', 5, 9, 'B01'), ('12', 1, 2, 'PA1')");
        CrearUsuario(e, "cajero", "c1", 1);
        QDir(e.carpetaTrabajo()).removeRecursively();  // created again by the start-up
        sCaja.clear();

        // The start-up's synchronisation runs with the sign-in form on
        // screen beneath its window, which keeps the input to itself.
        bool ingresoDebajo = false, ventanaModal = false;
        Sincronizacion::UsarAlTerminar([&](frmUpdt& w, bool) {
            ingresoDebajo = frmPassword::Existente() && frmPassword::Existente()->isVisible();
            ventanaModal = QApplication::activeModalWidget() == &w;
        });
        auto restaurar = qScopeGuard([] { Sincronizacion::UsarAlTerminar({}); });
        QStringList antesDeFirmar;
        bool carpetaCreada = false, candado = false;
        QString usuarioPropuesto;
        const int r = CorrerMain([&](frmPassword* f) {
            antesDeFirmar = e.mensajes.Textos();
            e.mensajes.Limpiar();
            carpetaCreada = QDir(e.carpetaTrabajo()).exists();
            candado = QFile::exists(e.carpeta() + "/velqapos.lock");
            usuarioPropuesto = f->txtUsuario->selectedText();
            QVERIFY(QTest::qWaitForWindowActive(f));
            f->txtUsuario->clear();  // an empty name is not counted
            QTest::keyClick(f->txtUsuario, Qt::Key_Return);
            Teclear(f->txtUsuario, "cajero");
            for (const char* clave : {"x", "y", "z"}) {
                f->txtPassword->clear();
                Teclear(f->txtPassword, clave);
                QTest::keyClick(f->txtPassword, Qt::Key_Return);
            }
        });
        QCOMPARE(r, 0);
        QVERIFY(bProgramaTerminado);
        QCOMPARE(e.mensajes.Textos(),
                 (QStringList{"Ingresar Usuario", "Password no válido", "Password no válido", "Password no válido"}));
        QVERIFY(!cnnLocal.Abierta());

        // What the start-up did before the sign-in form appeared.
        for (const QString& m : antesDeFirmar) {
            QVERIFY2(!m.contains("No se pudo") && m != "Error", qPrintable(m));
        }
        QVERIFY(carpetaCreada);
        QCOMPARE(Modo(e.carpetaTrabajo()), 0700);
        QVERIFY(candado);
        QVERIFY(!QFile::exists(e.carpeta() + "/velqapos.lock"));  // released at the end
        QCOMPARE(usuarioPropuesto, QString("cajero"));
        QCOMPARE(Pantallas::Abiertas().value(0), QString("frmSplash"));
        QVERIFY(ingresoDebajo);
        QVERIFY(ventanaModal);
        QCOMPARE(sCaja, QString("01"));
        QCOMPARE(nIGV, 0.18);
        QCOMPARE(ArchivoIni::Leer(e.archivoConfig(), "PARAMETROS", "nIGV"), QString("0.18"));
        QCOMPARE(sIdZ1, QString("1"));  // the start-up run's Z1 header at the head office
        QVERIFY(bSincronizarMaestros);
        QVERIFY(!bOmitirZ1Servidor);
        QVERIFY(!bConectadoCliente);
        QVERIFY(cnnLogistica.Abierta());  // opened by the start-up and left open

        Conexion local;
        QVERIFY(objDBAdmin.AbrirBD(local, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        QCOMPARE(e.Valor(local, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 0);
        QCOMPARE(e.Valor(local, "SELECT Caja FROM CONFIGURACION").toString(), QString("01"));
        QCOMPARE(e.Valor(local, "SELECT nDocCodigo || '/' || cOperCode FROM Config_Documento WHERE cTipoDoc = '02'")
                     .toString(),
                 QString("12/70"));
        QCOMPARE(e.Columna(local,
                           "SELECT cOperCode || '|' || cOperFlagAbierto FROM Operacion WHERE cProdCode = 101 "
                           "ORDER BY cOperCode"),
                 (QStringList{"80|0", "81|1"}));
        QCOMPARE(e.Valor(local, "SELECT nDocCodigo || '/' || cOperCode FROM Config_Documento WHERE cTipoDoc = '12'")
                     .toString(),
                 QString("4/1"));
        objDBAdmin.CerrarBD(local);
    }

    // Run again while the program runs (shift change): the running copy is
    // not refused, and a new sign-in form comes up.
    void reentrada() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        int segunda = -1;
        bool nuevaFirma = false;
        const int r = CorrerMain([&](frmPassword* f) {
            f->hide();
            segunda = Main(*qApp);
            nuevaFirma = frmPassword::Existente() && frmPassword::Existente()->isVisible();
            QTest::keyClick(frmPassword::Existente()->txtUsuario, Qt::Key_Escape);
        });
        QCOMPARE(segunda, 0);
        QVERIFY(nuevaFirma);
        QCOMPARE(r, 0);
        QVERIFY(!e.mensajes.Textos().contains("La aplicación ya se encuentra en uso"));
    }

    // A second copy started while one runs: only the message; the running
    // copy and its lock are untouched.
    void segundaCopia() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        const QString programa = QDir(QCoreApplication::applicationDirPath()).filePath("../velqapos");
        QVERIFY2(QFile::exists(programa), qPrintable(programa));
        QProcess primera;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELQAPOS_HOME", e.carpeta());
        env.insert("VELQAPOS_TEMP", e.carpetaTrabajo());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        primera.setProcessEnvironment(env);
        primera.start(programa, {});
        auto terminar = qScopeGuard([&] {
            primera.kill();
            primera.waitForFinished();
        });
        QVERIFY(primera.waitForStarted());
        // The lock is the station folder's: a copy with a work folder of its
        // own is a second copy all the same.
        const QString candado = e.carpeta() + "/velqapos.lock";
        const QString otroTrabajo = e.carpeta() + "/otro-trabajo";
        qputenv("VELQAPOS_TEMP", otroTrabajo.toLocal8Bit());
        // The lock file is created first and written after: wait for its
        // content.
        QTRY_VERIFY_WITH_TIMEOUT(!LeerTexto(candado).isEmpty(), 20000);
        const QString contenido = LeerTexto(candado);

        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(), QStringList{"La aplicación ya se encuentra en uso"});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Informacion);
        QCOMPARE(frmPassword::Existente(), nullptr);
        QTest::qWait(200);
        QCOMPARE(primera.state(), QProcess::Running);
        QCOMPARE(LeerTexto(candado), contenido);

        // A copy that ends without letting its lock go (killed) leaves the
        // file but no lock: the next copy gets past the check (and stops at
        // the next step here, the local database taken away), and removes
        // the file as it ends.
        primera.kill();
        QVERIFY(primera.waitForFinished());
        // Its start-up read the fonts on a thread from its first moment,
        // and no thread but the main one touched Qt before the application.
        QVERIFY(!primera.readAllStandardError().contains("not created in the main() thread"));
        QVERIFY(QFile::exists(candado));
        QFile::remove(e.carpeta() + "/VelqaPos.db");
        e.mensajes.Limpiar();
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(), QStringList{"Base de Datos VelqaPos.db no existe en la ruta de la aplicación"});
        QVERIFY(!QFile::exists(candado));
        QVERIFY(!QFile::exists(e.carpetaTrabajo() + "/velqapos.lock"));
    }

    void sinBaseLocal() {
        EstacionPrueba e;
        QFile::remove(e.carpeta() + "/VelqaPos.db");
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(), QStringList{"Base de Datos VelqaPos.db no existe en la ruta de la aplicación"});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Informacion);
        QVERIFY(!QFile::exists(e.carpeta() + "/velqapos.lock"));
    }

    // Station files that cannot be used: the start-up stops with a plain
    // message that names the file, nothing is re-created, and the file is
    // left byte for byte as it was (the details go to the error log).
    // Each message says what was done to the file: nothing when it was
    // refused before SQLite opened it, read and left as it was otherwise.
    void baseLocalInservible_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("problema");
        QTest::addColumn<QString>("hecho");
        const QString nada = QString::fromUtf8("no se abrió ni se modificó");
        const QString leida = QString::fromUtf8("se revisó sin modificarla");
        QTest::newRow("0 bytes") << "vacia"
                                 << "está vacía (el archivo tiene 0 bytes)" << nada;
        QTest::newRow("truncada") << "truncada"
                                  << "está incompleta o dañada (el archivo está cortado)" << nada;
        QTest::newRow("cortada a mitad de pagina") << "cortada"
                                                   << "está incompleta o dañada (el archivo está cortado)" << nada;
        QTest::newRow("basura") << "basura"
                                << "no es una base de datos de VelqaPos o está dañada" << nada;
        QTest::newRow("paginas dañadas") << "danada"
                                         << "está dañada" << leida;
        QTest::newRow("una pagina en medio de Operacion") << "Operacion"
                                                          << "está dañada" << leida;
        QTest::newRow("una pagina de Usuario") << "Usuario"
                                               << "está dañada" << leida;
        QTest::newRow("base ajena") << "ajena"
                                    << "no es una base de datos de VelqaPos (le faltan sus tablas)" << leida;
        QTest::newRow("carpeta sin escritura") << "sin escritura"
                                               << "no se puede usar (revise los permisos del archivo y de su "
                                                  "carpeta, y el espacio libre en el disco)"
                                               << leida;
    }
    void baseLocalInservible() {
        QFETCH(QString, caso);
        QFETCH(QString, problema);
        QFETCH(QString, hecho);
        EstacionPrueba e;
        const QString ruta = e.carpeta() + "/VelqaPos.db";
        for (int i = 0; i < 200; ++i)
            e.Ejecutar(cnnLocal, "INSERT INTO OperacionParalela (cOperCode, sGlosa) VALUES (?, ?)",
                       {i, QString(300, 'g')});
        // One page overwritten in the middle of a table the start-up itself
        // never reads (20,000 operations) or of the users' table.
        PaginaBase paginaDanada;
        if (caso == "Operacion" || caso == "Usuario") {
            LlenarOperaciones(e, cnnLocal, 20000);
            // Sixty users sharing one password hash (a hash takes its time).
            e.Ejecutar(cnnLocal,
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
                       "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi, cUserFlag) "
                       "SELECT 'cajero' || i, ?, '3', 1, 0 FROM n",
                       {Contrasena::Hash("c")});
            const int hojas =
                e.Valor(cnnLocal, "SELECT COUNT(*) FROM dbstat WHERE name = ? AND pagetype = 'leaf'", {caso}).toInt();
            QVERIFY(hojas > (caso == "Operacion" ? 100 : 1));
            paginaDanada = HojaEnMedio(e, cnnLocal, caso);
        }
        objDBAdmin.CerrarBD(cnnLocal);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (caso == "vacia") {
            QVERIFY(f.resize(0));
        } else if (caso == "truncada") {
            QVERIFY(f.resize(4096));  // the first page only
        } else if (caso == "cortada") {
            QVERIFY(f.resize(f.size() - 1000));
        } else if (caso == "basura") {
            QVERIFY(f.resize(0));
            f.write(QByteArray(8192, 'x'));
        } else if (caso == "danada") {
            // The header whole, every page after the first overwritten.
            f.seek(4096);
            f.write(QByteArray(f.size() - 4096, char(0x5A)));
        } else if (paginaDanada.numero > 0) {
            QVERIFY(SobrescribirPagina(ruta, paginaDanada));
        } else if (caso == "ajena") {
            f.close();
            QFile::remove(ruta);
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "ajena");
            db.setDatabaseName(ruta);
            QVERIFY(db.open());
            QSqlQuery(db).exec("CREATE TABLE Otra (x INTEGER)");
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("ajena");
        } else {
            // Where SQLite cannot create its journal, as in a read-only folder
            // (a folder's rights do not stop the superuser, this does).
            QVERIFY(QDir(e.carpeta()).mkdir("VelqaPos.db-journal"));
        }
        f.close();
        const QByteArray antes = Leer(ruta);
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"La base de datos local " + QDir::toNativeSeparators(ruta) + " " + problema + ": " +
                             hecho + ". Restáurela desde una copia de seguridad o avise al encargado de sistemas."});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QVERIFY(QFileInfo(ruta).isFile());
        QVERIFY(Leer(ruta) == antes);
        QVERIFY(!LogErrores(e).isEmpty());
        QVERIFY(!QFile::exists(e.carpeta() + "/velqapos.lock"));
        QCOMPARE(frmPassword::Existente(), nullptr);
    }

    // The whole file is checked only when it may have changed since the
    // program last closed it whole: a clean end records it beside the file,
    // the next start finds it as left (and takes the record away); a write
    // by anything else, or no record (a crash, a first start), makes the
    // start check it page by page, and a damaged page is then found.
    void verificacionRecordada() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        const QString base = e.carpeta() + "/VelqaPos.db", registro = base + ".verificada";
        auto escape = [](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); };
        QVERIFY(!QFile::exists(registro));
        QCOMPARE(CorrerMain(escape), 0);
        QVERIFY(QFile::exists(registro));
        QCOMPARE(Modo(registro), 0600);
        QVERIFY(VerificacionBase::SinCambios(base));
        QVERIFY(!QFile::exists(registro));
        QVERIFY(!VerificacionBase::SinCambios(base));  // taken away by the start that read it

        // Another program writes the same byte back: no longer as left.
        VerificacionBase::Recordar(base);
        {
            QFile f(base);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(200));
            const QByteArray b = f.read(1);
            QVERIFY(f.seek(200));
            f.write(b);
        }
        QVERIFY(!VerificacionBase::SinCambios(base));

        // A clean end, then a page of the users' table overwritten: refused.
        QCOMPARE(CorrerMain(escape), 0);
        QVERIFY(QFile::exists(registro));
        objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base));
        const PaginaBase pagina = HojaEnMedio(e, cnnLocal, "Usuario");
        objDBAdmin.CerrarBD(cnnLocal);
        QVERIFY(SobrescribirPagina(base, pagina));
        e.mensajes.Limpiar();
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(), QStringList{MensajeBaseDanada(base)});
    }

    // Another program overwrites a page while the station runs, one the
    // station had read already (SQLite answers it from memory, so no
    // statement meets the damage): the clean end copies its log back, checks
    // the file as it lies on the disk and records nothing, and the next start
    // checks it and refuses it, before writing a byte.
    void paginaSobrescritaEnMarcha() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        const QString base = e.carpeta() + "/VelqaPos.db", registro = base + ".verificada";
        LlenarOperaciones(e, cnnLocal, 3000);
        const PaginaBase pagina = HojaEnMedio(e, cnnLocal, "Operacion");
        objDBAdmin.CerrarBD(cnnLocal);
        const int r = CorrerMain([&](frmPassword* f) {
            // The station reads the table, then the page is overwritten.
            QCOMPARE(e.Valor(cnnLocal, "SELECT SUM(nProdCant) FROM Operacion").toInt(), 3000);
            QVERIFY(SobrescribirPagina(base, pagina));
            QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
        });
        QCOMPARE(r, 0);
        // The file as the clean end left it (its log copied back).
        QCOMPARE(QFileInfo(base + "-wal").size(), 0);
        const QByteArray antes = Leer(base);
        QVERIFY(!QFile::exists(registro));
        QVERIFY(LogErrores(e).contains(QString::fromUtf8("no pasó la verificación al cerrar")));
        e.mensajes.Limpiar();
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(), QStringList{MensajeBaseDanada(base)});
        QVERIFY(Leer(base) == antes);
    }

    // A damaged file with the log of a run that stopped beside it: the
    // start-up reads both and copies nothing into the file, at the check or
    // at the close after it, and says so; file and log stay byte for byte.
    void danadaConRegistro() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        const QString base = e.carpeta() + "/VelqaPos.db";
        LlenarOperaciones(e, cnnLocal, 3000);
        const PaginaBase pagina = HojaEnMedio(e, cnnLocal, "Operacion");
        objDBAdmin.CerrarBD(cnnLocal);
        QCOMPARE(CorrerMain([](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); }), 0);
        DejarRegistro(base, "UPDATE CONFIGURACION SET cCodiTurno = '07'");
        QVERIFY(SobrescribirPagina(base, pagina));
        const QByteArray archivo = Leer(base), registro = Leer(base + "-wal");
        e.mensajes.Limpiar();
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{MensajeBaseDanada(base, QString::fromUtf8("se revisó sin modificarla; su registro de "
                                                                       "escritura (VelqaPos.db-wal) quedó junto a ella "
                                                                       "sin copiarse al archivo"))});
        QVERIFY(Leer(base) == archivo);
        QVERIFY(Leer(base + "-wal") == registro);
        QVERIFY(Apartados(e.carpeta()).isEmpty());
    }

    // A copy of the file restored beside the log of the run that crashed
    // (or a file brought from another station): the log is set aside
    // unapplied, the start-up says so and stops with the file byte for byte
    // as it was; the next start uses the file as it is. The log of the
    // file's own run, beside it, is applied.
    void registroAjeno() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        const QString base = e.carpeta() + "/VelqaPos.db";
        LlenarOperaciones(e, cnnLocal, 3000);
        objDBAdmin.CerrarBD(cnnLocal);
        auto escape = [](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); };
        QCOMPARE(CorrerMain(escape), 0);
        const QByteArray copia = Leer(base);
        // A later run stops with half the operations deleted through its log.
        QCOMPARE(CorrerMain(escape), 0);
        DejarRegistro(base, "DELETE FROM Operacion WHERE cOperID % 2 = 0");
        const QByteArray registro = Leer(base + "-wal");
        {
            QFile f(base);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(copia), copia.size());
        }
        e.mensajes.Limpiar();
        QCOMPARE(Main(*qApp), 1);
        const QString apartado = "VelqaPos.db-wal.apartado-20261212-103000";
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"Junto a la base de datos local " + base +
                             QString::fromUtf8(" había un registro de escritura (VelqaPos.db-wal), apartado como ") +
                             apartado +
                             QString::fromUtf8(
                                 ", que no es de ese archivo (quedó de otra copia de la base de datos): no se aplicó y "
                                 "la base de datos no se modificó. Avise al encargado de sistemas; al iniciar la caja "
                                 "otra vez, se usa la base de datos tal como está.")});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QVERIFY(Leer(base) == copia);
        QVERIFY(!QFile::exists(base + "-wal"));
        QCOMPARE(Apartados(e.carpeta()), QStringList{apartado});
        QVERIFY(Leer(e.carpeta() + "/" + apartado) == registro);
        QVERIFY(LogErrores(e).contains(apartado));
        QCOMPARE(Modo(e.carpeta() + "/VelqaPos.db-marca"), 0600);

        // The restored file, as it is; a log of its own run is its own.
        e.mensajes.Limpiar();
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     QVERIFY(objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM Operacion WHERE cOperID <= 1000"));
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        QCOMPARE(e.mensajes.Textos(), QStringList());
        QCOMPARE(OperacionesEn(base), 2000);
        DejarRegistro(base, "DELETE FROM Operacion WHERE cOperID <= 1500");
        QCOMPARE(CorrerMain(escape), 0);
        QCOMPARE(e.mensajes.Textos(), QStringList());
        QCOMPARE(OperacionesEn(base), 1500);
        QCOMPARE(Apartados(e.carpeta()).size(), 1);
    }

    // A file of an earlier version (rollback journal, never marked) with the
    // hot journal of another file beside it: set aside, never played back.
    void diarioAjeno() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        const QString base = e.carpeta() + "/VelqaPos.db";
        LlenarOperaciones(e, cnnLocal, 3000);
        QCOMPARE(e.Valor(cnnLocal, "PRAGMA journal_mode = DELETE").toString(), QString("delete"));
        objDBAdmin.CerrarBD(cnnLocal);
        // Another file's journal, hot (its pages spilled into that file), as
        // a crash would leave it.
        QTemporaryDir otra;
        const QString otraBase = otra.filePath("otra.db");
        QVERIFY(QFile::copy(base, otraBase));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "otra");
            db.setDatabaseName(otraBase);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("DELETE FROM Operacion WHERE cOperID % 3 = 0"));
            QVERIFY(q.exec("VACUUM"));
            QVERIFY(q.exec("PRAGMA cache_size = 2"));
            QVERIFY(db.transaction());
            QVERIFY(q.exec("UPDATE Operacion SET nProdCant = nProdCant + 1"));
            const QByteArray diario = Leer(otraBase + "-journal");
            QVERIFY(diario.startsWith(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8)));
            QFile f(base + "-journal");
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(diario), diario.size());
            f.close();
            db.rollback();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("otra");
        const QByteArray archivo = Leer(base), diario = Leer(base + "-journal");
        QCOMPARE(Main(*qApp), 1);
        const QString apartado = "VelqaPos.db-journal.apartado-20261212-103000";
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"Junto a la base de datos local " + base +
                             QString::fromUtf8(" había un diario de reversión (VelqaPos.db-journal), apartado como ") +
                             apartado +
                             QString::fromUtf8(
                                 ", que no es de ese archivo (quedó de otra copia de la base de datos): no se aplicó y "
                                 "la base de datos no se modificó. Avise al encargado de sistemas; al iniciar la caja "
                                 "otra vez, se usa la base de datos tal como está.")});
        QVERIFY(Leer(base) == archivo);
        QCOMPARE(Apartados(e.carpeta()), QStringList{apartado});
        QVERIFY(Leer(e.carpeta() + "/" + apartado) == diario);
        e.mensajes.Limpiar();
        QCOMPARE(CorrerMain([](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); }), 0);
        QCOMPARE(e.mensajes.Textos(), QStringList());
        QCOMPARE(OperacionesEn(base), 3000);
    }

    // The station's file keeps a write-ahead log: a new one from its birth,
    // one of an earlier version (rollback journal) once the start-up found it
    // whole; the clean end leaves every row in the file itself, read alone.
    void registroPrevio() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        const QString base = e.carpeta() + "/VelqaPos.db";
        QCOMPARE(e.Valor(cnnLocal, "PRAGMA journal_mode").toString(), QString("wal"));
        QCOMPARE(e.Valor(cnnLocal, "PRAGMA journal_mode = DELETE").toString(), QString("delete"));
        LlenarOperaciones(e, cnnLocal, 50);
        objDBAdmin.CerrarBD(cnnLocal);
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     QCOMPARE(e.Valor(cnnLocal, "PRAGMA journal_mode").toString(), QString("wal"));
                     QVERIFY(objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM Operacion WHERE rowid % 2 = 0"));
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        QCOMPARE(QFileInfo(base + "-wal").size(), 0);
        // The file alone, copied where no log can follow it.
        QTemporaryDir otra;
        QVERIFY(QFile::copy(base, otra.filePath("copia.db")));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "copia");
            db.setDatabaseName(otra.filePath("copia.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("SELECT COUNT(*), SUM(nProdCant) FROM Operacion") && q.next());
            QCOMPARE(q.value(0).toInt(), 25);
            QCOMPARE(q.value(1).toInt(), 25);
        }
        QSqlDatabase::removeDatabase("copia");
    }

    // A lock file that cannot be made is a station folder that cannot be
    // written, not a second copy.
    void carpetaDeCajaSinEscritura() {
        EstacionPrueba e;
        // A station folder whose lock file's path is one the system refuses
        // (too long), which fails as an unwritable folder does, for any user.
        QString estacion = e.carpeta();
        while (estacion.size() < 4090 - 201) estacion += "/" + QString(200, 'c');
        estacion += "/" + QString(4090 - estacion.size() - 1, 'c');
        QCOMPARE(estacion.size(), 4090);
        QVERIFY(QDir().mkpath(estacion));
        qputenv("VELQAPOS_HOME", estacion.toLocal8Bit());
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"No se puede escribir en la carpeta de la caja " + QDir::toNativeSeparators(estacion) +
                             ": revise que exista y que el usuario pueda escribir en ella."});
    }

    // A work folder that is not the station user's own is refused before
    // anything is written in it or in the database, with a message that
    // names it: another account's, one others may write in, a link, a file.
    void carpetaTrabajoAjena_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("de otro usuario") << "ajena"
                                         << "pertenece a otro usuario del equipo";
        QTest::newRow("escribible por otros") << "abierta"
                                              << "permite escribir a otros usuarios del equipo";
        QTest::newRow("enlace a otra carpeta") << "enlace"
                                               << "es un enlace a otra ubicación";
        QTest::newRow("un archivo") << "archivo"
                                    << "no es una carpeta";
    }
    void carpetaTrabajoAjena() {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        const QString trabajo = e.carpetaTrabajo(), otra = e.carpeta() + "/otra";
        QVERIFY(QDir(trabajo).removeRecursively());
        const QByteArray nativa = QFile::encodeName(trabajo);
        if (caso == "ajena") {
            QVERIFY(QDir().mkdir(trabajo));
            QCOMPARE(::chown(nativa.constData(), UsuarioAjeno(), UsuarioAjeno()), 0);
        } else if (caso == "abierta") {
            QVERIFY(QDir().mkdir(trabajo));
            QCOMPARE(::chmod(nativa.constData(), 0777), 0);
        } else if (caso == "enlace") {
            QVERIFY(QDir().mkdir(otra));
            QVERIFY(QFile::link(otra, trabajo));
        } else {
            QFile f(trabajo);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        objDBAdmin.CerrarBD(cnnLocal);
        const QByteArray base = Leer(e.carpeta() + "/VelqaPos.db");
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"La carpeta de trabajo " + trabajo + " " + motivo +
                             ": no se usó. Avise al encargado de sistemas para que la borre o indique otra, solo de "
                             "este usuario, en VELQAPOS_TEMP."});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QVERIFY(QDir(caso == "enlace" ? otra : trabajo).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        QVERIFY(Leer(e.carpeta() + "/VelqaPos.db") == base);
        QVERIFY(!QFile::exists(e.carpeta() + "/velqapos.lock"));
        QCOMPARE(frmPassword::Existente(), nullptr);
    }

    // A folder others may write in is refused before anything is written,
    // naming it: the station folder writable by all or by a group another
    // account belongs to (it could take the database away), the work folder
    // inside a folder others may write in or another user's (they could put
    // another folder in its place after the start-up). A group of the user
    // alone, and the sticky /tmp, take nothing from anyone.
    void carpetasQueOtrosModifican_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");  // "@": the station folder, "#": the folder above the work folder
        const QString caja = QString::fromUtf8(
            "La carpeta de la caja @ permite escribir a otros usuarios del equipo: no se usó. Avise al encargado de "
            "sistemas para que deje escribir en ella solo al usuario de la caja.");
        const QString trabajo = QString::fromUtf8(
            "La carpeta de trabajo #/trabajo está dentro de #, %1: no se usó. Avise al encargado de sistemas para que "
            "la borre o indique otra, solo de este usuario, en VELQAPOS_TEMP.");
        QTest::newRow("caja escribible por todos") << "caja 0777" << caja;
        QTest::newRow("caja de un grupo compartido") << "caja grupo" << caja;
        QTest::newRow("caja de un grupo propio") << "caja grupo propio"
                                                 << "";
        QTest::newRow("trabajo bajo carpeta abierta")
            << "padre 0777" << trabajo.arg(QString::fromUtf8("en la que otros usuarios del equipo pueden escribir"));
        QTest::newRow("trabajo bajo carpeta de grupo compartido")
            << "padre grupo" << trabajo.arg(QString::fromUtf8("en la que otros usuarios del equipo pueden escribir"));
        QTest::newRow("trabajo bajo carpeta ajena")
            << "padre ajeno" << trabajo.arg(QString::fromUtf8("que pertenece a otro usuario del equipo"));
        QTest::newRow("trabajo bajo carpeta con sticky") << "padre sticky"
                                                         << "";
    }
    void carpetasQueOtrosModifican() {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        const gid_t grupo = GrupoCompartido();
        if (caso.endsWith(" grupo") && grupo == gid_t(-1)) QSKIP("Sin otra cuenta en el equipo");
        if (caso.endsWith("grupo propio") && !GrupoPropioSolo()) QSKIP("El grupo del usuario tiene otros miembros");
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        objDBAdmin.CerrarBD(cnnLocal);
        const QString arriba = e.carpeta() + "/arriba";
        const QByteArray estacion = QFile::encodeName(e.carpeta()), padre = QFile::encodeName(arriba);
        if (caso.startsWith("padre")) {
            QVERIFY(QDir().mkdir(arriba));
            qputenv("VELQAPOS_TEMP", padre + "/trabajo");
        }
        if (caso == "caja 0777") QCOMPARE(::chmod(estacion.constData(), 0777), 0);
        if (caso == "caja grupo") {
            QCOMPARE(::chown(estacion.constData(), ::geteuid(), grupo), 0);
            QCOMPARE(::chmod(estacion.constData(), 0770), 0);
        }
        if (caso == "caja grupo propio") QCOMPARE(::chmod(estacion.constData(), 0770), 0);
        if (caso == "padre 0777") QCOMPARE(::chmod(padre.constData(), 0777), 0);
        if (caso == "padre grupo") {
            QCOMPARE(::chown(padre.constData(), ::geteuid(), grupo), 0);
            QCOMPARE(::chmod(padre.constData(), 0775), 0);
        }
        if (caso == "padre ajeno") QCOMPARE(::chown(padre.constData(), UsuarioAjeno(), UsuarioAjeno()), 0);
        if (caso == "padre sticky") QCOMPARE(::chmod(padre.constData(), 01777), 0);
        auto volver = qScopeGuard([&] { ::chmod(estacion.constData(), 0700); });
        const QByteArray bd = Leer(e.carpeta() + "/VelqaPos.db");
        if (mensaje.isEmpty()) {
            const int r = CorrerMain([&](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); });
            QCOMPARE(r, 0);
            QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
            return;
        }
        QCOMPARE(Main(*qApp), 1);
        mensaje.replace("@", e.carpeta()).replace("#", arriba);
        QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QVERIFY(Leer(e.carpeta() + "/VelqaPos.db") == bd);
        QVERIFY(!QFile::exists(e.carpeta() + "/velqapos.lock"));
        QVERIFY(!QFile::exists(arriba + "/trabajo"));
        QCOMPARE(frmPassword::Existente(), nullptr);
    }

    // Whatever the session's umask (000, or 002 with a group of its own),
    // every folder the station makes is its user's alone: the work folder
    // and the folders above it it makes (the cache folder too), the demo's
    // station folder and the folders above it; and every file it makes
    // there is readable by its user only.
    void carpetasPropiasConCualquierUmask_data() {
        QTest::addColumn<int>("mascara");
        QTest::newRow("umask 000") << 0;
        QTest::newRow("umask 002") << 02;
    }
    void carpetasPropiasConCualquierUmask() {
        QFETCH(int, mascara);
        const QByteArray temp = qgetenv("VELQAPOS_TEMP"), cache = qgetenv("XDG_CACHE_HOME"), casa = qgetenv("HOME");
        const mode_t anterior = ::umask(mode_t(mascara));
        auto volver = qScopeGuard([&] {
            ::umask(anterior);
            qputenv("VELQAPOS_TEMP", temp);
            if (cache.isNull()) qunsetenv("XDG_CACHE_HOME");
            else qputenv("XDG_CACHE_HOME", cache);
            qputenv("HOME", casa);
        });
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        qunsetenv("VELQAPOS_TEMP");
        qunsetenv("XDG_CACHE_HOME");
        qputenv("HOME", QFile::encodeName(dir.path() + "/casa"));
        QVERIFY(QDir().mkdir(dir.path() + "/casa"));
        QCOMPARE(::chmod(QFile::encodeName(dir.path() + "/casa").constData(), 0755), 0);
        QString mensaje;
        QVERIFY2(CrearCarpetaTrabajo(&mensaje), qPrintable(mensaje));
        QCOMPARE(Modo(dir.path() + "/casa/.cache"), 0700);
        QCOMPARE(Modo(dir.path() + "/casa/.cache/velqapos"), 0700);
        qputenv("VELQAPOS_TEMP", QFile::encodeName(dir.path() + "/a/b/trabajo"));
        QVERIFY2(CrearCarpetaTrabajo(&mensaje), qPrintable(mensaje));
        for (const char* c : {"/a", "/a/b", "/a/b/trabajo"}) QCOMPARE(Modo(dir.path() + c), 0700);

        const QString demo = dir.path() + "/demo/estacion";
        QString error;
        QVERIFY2(EstacionDemo::Crear(demo, "clave", nullptr, &error), qPrintable(error));
        QCOMPARE(Modo(dir.path() + "/demo"), 0700);
        QCOMPARE(Modo(demo), 0700);
        for (const char* f : {"/TXK.cfg", "/VelqaPos.db", "/Logistica.db", "/Cliente.db"})
            QCOMPARE(Modo(demo + f), 0600);
        QString texto;
        QVERIFY(ArchivosPropios::ComprobarCarpetaEstacion(demo, &texto));
    }

    // Without VELQAPOS_TEMP the work folder is the user's own cache folder,
    // which no other account can make first; without a home, a name with
    // the user's number in the temporary folder. Made with owner-only rights.
    void carpetaTrabajoPredeterminada() {
        const QByteArray temp = qgetenv("VELQAPOS_TEMP"), cache = qgetenv("XDG_CACHE_HOME"), casa = qgetenv("HOME");
        auto volver = qScopeGuard([&] {
            qputenv("VELQAPOS_TEMP", temp);
            if (cache.isNull()) qunsetenv("XDG_CACHE_HOME");
            else qputenv("XDG_CACHE_HOME", cache);
            qputenv("HOME", casa);
        });
        QTemporaryDir dir;
        qunsetenv("VELQAPOS_TEMP");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path() + "/cache"));
        QCOMPARE(CarpetaTrabajo(), dir.path() + "/cache/velqapos");
        qputenv("XDG_CACHE_HOME", "relativa");  // not absolute: not used
        qputenv("HOME", QFile::encodeName(dir.path()));
        QCOMPARE(CarpetaTrabajo(), dir.path() + "/.cache/velqapos");
        QString mensaje;
        QVERIFY(CrearCarpetaTrabajo(&mensaje));
        QCOMPARE(Modo(CarpetaTrabajo()), 0700);
        qunsetenv("XDG_CACHE_HOME");
        qunsetenv("HOME");
        QCOMPARE(CarpetaTrabajo(), QDir::tempPath() + "/velqapos-" + QString::number(::geteuid()));
    }

    // Links another account planted before the start-up under the names of
    // the station's own files: the lock (station folder) pointing at the
    // station's database; a ticket's print file, the drawer's file, a
    // numbering log, the X-1 workbook and the error log pointing at another
    // file; a second name (hard link) of that file as a print file. None is
    // followed: the database is not cut, the other file keeps every byte,
    // and each name ends up a file of the station's own, readable by it only.
    void enlacesPlantados() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        const QString base = e.carpeta() + "/VelqaPos.db", victima = e.carpeta() + "/victima.txt";
        {
            QFile f(victima);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("lo que otro guarda\n");
        }
        const QString trabajo = e.carpetaTrabajo();
        const QString libro = trabajo + "/ReporteX1_20261212_103000.xlsx";
        const QStringList plantados{trabajo + "/77.prn", trabajo + "/textfile.prn", trabajo + "/NUM0230.log", libro,
                                    e.carpeta() + "/Err_20261212.log"};
        auto plantar = [&](const QString& enlace, const QString& destino) {
            QVERIFY(QFile::link(destino, enlace));
            QCOMPARE(::lchown(QFile::encodeName(enlace).constData(), UsuarioAjeno(), UsuarioAjeno()), 0);
        };
        plantar(e.carpeta() + "/velqapos.lock", base);
        for (const QString& p : plantados) plantar(p, victima);
        QCOMPARE(::link(QFile::encodeName(victima).constData(), QFile::encodeName(trabajo + "/duro.prn").constData()),
                 0);

        const int r = CorrerMain([&](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); });
        QCOMPARE(r, 0);
        QVERIFY(QFileInfo(base).size() > 8192);
        {
            Conexion c;
            QVERIFY(objDBAdmin.AbrirBD(c, CadenaConexionLocal(base)));
            QCOMPARE(e.Valor(c, "PRAGMA quick_check").toString(), QString("ok"));
            objDBAdmin.CerrarBD(c);
        }
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base)));
        nFlagCortaPapel = 1;
        sImpresora = "TICKETERA";
        QVERIFY(ImprimirTicket("VENTA", 1, "77"));
        QVERIFY(ImprimirTicket("VENTA", 1, "duro"));
        AbrirGaveta("EPSON");
        QString sLog;
        int numero = 30;
        QVERIFY(CorregirNumeroDocumento("02", numero, 40, sLog, "NUM", false));
        QString error;
        QVERIFY2(EscribirLibroX1(LibroX1(), libro, &error), qPrintable(error));
        RegistrarError("anotado");

        QCOMPARE(Leer(victima), QByteArray("lo que otro guarda\n"));
        for (const QString& p : plantados + QStringList{trabajo + "/duro.prn"}) {
            const QFileInfo i(p);
            QVERIFY2(i.isFile() && !i.isSymLink(), qPrintable(p));
            QCOMPARE(i.ownerId(), uint(::geteuid()));
            QCOMPARE(Modo(p), 0600);
        }
        QVERIFY(Leer(trabajo + "/77.prn").contains("VENTA"));
        QVERIFY(LogErrores(e).contains("anotado"));
    }

    // A station folder given relative to the current folder works as the
    // absolute one.
    void carpetaRelativa() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        const QString antes = QDir::currentPath();
        auto volver = qScopeGuard([&] { QDir::setCurrent(antes); });
        const QFileInfo carpeta(e.carpeta());
        QVERIFY(QDir::setCurrent(carpeta.absolutePath()));
        qputenv("VELQAPOS_HOME", carpeta.fileName().toLocal8Bit());
        QCOMPARE(CarpetaEstacion(), carpeta.absoluteFilePath());
        bool firma = false;
        const int r = CorrerMain([&](frmPassword* f) {
            firma = true;
            QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
        });
        QCOMPARE(r, 0);
        QVERIFY(firma);
        QCOMPARE(sArchivoConfig, carpeta.absoluteFilePath() + "/TXK.cfg");
        QCOMPARE(sCaja, QString("01"));
    }

    // A TXK.cfg written on Windows (Windows-1252, LF line ends, a comment
    // with accents): the whole start-up leaves every byte of it.
    void configuracionWindows1252() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        {
            Conexion c;
            QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
            e.Ejecutar(c, "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)");
            objDBAdmin.CerrarBD(c);
        }
        EscribirConfiguracion(e);
        QString texto = LeerTexto(e.archivoConfig());
        texto.replace("\r\n", "\n");
        texto.prepend(QString::fromUtf8("; Almacén de la caja – Señor Núñez\n"));
        texto.replace("PorcServ=10\n", "PorcServ=10\nnIGV=0.18\nDFlag=Ñ\n");
        const QByteArray bytes = AWindows1252(texto);
        QVERIFY(QString::fromUtf8(bytes) != texto);  // no valid UTF-8
        {
            QFile f(e.archivoConfig());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        const int r = CorrerMain([&](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); });
        QCOMPARE(r, 0);
        QCOMPARE(sDFlag, QString::fromUtf8("Ñ"));
        QFile f(e.archivoConfig());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    // The demonstration station as a new user meets it: the printers are
    // print files in the station folder, so a sale on the quick register
    // leaves its ticket there, and what the printer object prints on the
    // alternate printer goes to that one's file.
    void estacionDemoImprime() {
        EstacionPrueba e;
        const QString carpeta = QDir(e.carpeta()).filePath("demo");
        QString error;
        QVERIFY2(EstacionDemo::Crear(carpeta, "clave", nullptr, &error), qPrintable(error));
        qputenv("VELQAPOS_HOME", carpeta.toLocal8Bit());
        Entorno::UsarImpresion(nullptr);  // the station's own printers, no recorder
        const QString ticketera = carpeta + "/ticketera.prn", alterna = carpeta + "/ticketera-alterna.prn";
        int operaciones = 0;
        bool impresoAlterna = false;
        const int r = CorrerMain([&](frmPassword* f) {
            sUsuario = "admin";
            {
                frmCajaRegistradora caja;
                caja.show();
                if (QTest::qWaitForWindowActive(&caja)) {
                    QTest::keyClick(&caja, Qt::Key_F1);
                    caja.iTipoVenta = VentaCash;
                    QWidget* foco = QApplication::focusWidget();
                    QTest::keyClick(foco ? foco : &caja, Qt::Key_Return, Qt::ControlModifier);
                    operaciones = e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt();
                }
            }
            SeleccionarImpresora(sImpresoraAlterna);
            impresoAlterna = ImprimirEnImpresoraActual({QString::fromUtf8("RETIRO DE PRUEBA Ñ")});
            QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
        });
        QCOMPARE(r, 0);
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join(" | ")));
        QCOMPARE(operaciones, 2);  // the product line and the payment
        QFile t(ticketera);
        QVERIFY(t.open(QIODevice::ReadOnly));
        const QByteArray bytes = t.readAll();
        QVERIFY(bytes.startsWith("\x1b\x40"));  // the printer's reset, then the ticket
        QVERIFY(bytes.contains("DIVERSIONES DEL PACIFICO S.A.C."));
        QVERIFY(bytes.contains("GASEOSA PERSONAL"));
        QVERIFY(impresoAlterna);
        QFile a(alterna);
        QVERIFY(a.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), QByteArray("RETIRO DE PRUEBA \xd1\r\n \r\n \r\n"));
    }

    // The demonstration's papers name the venue whole: its header lines on
    // the reconciliation's copy (centred on column 14, where a line of 31
    // characters used to lose its first two). Every RUC it seeds (the
    // venue's on the header, the suppliers' codes) is a valid one.
    void estacionDemoCabeceraYRucs() {
        EstacionPrueba e;
        const QString carpeta = QDir(e.carpeta()).filePath("demo");
        QString error;
        QVERIFY2(EstacionDemo::Crear(carpeta, "clave", nullptr, &error), qPrintable(error));
        Conexion local, central;
        QVERIFY(objDBAdmin.AbrirBD(local, "Driver=QSQLITE;Data Source=" + carpeta + "/VelqaPos.db"));
        QVERIFY(objDBAdmin.AbrirBD(central, "Driver=QSQLITE;Data Source=" + carpeta + "/Logistica.db"));
        const QStringList cabecera =
            e.Columna(local, "SELECT sCabeDescripcion FROM CABECERA_IMPRESION ORDER BY cCabeLinea");
        const QStringList copia =
            CuadreCaja::TextoCopia(cabecera, e.reloj.ahora, {}, "000001").split("\r\n").mid(0, cabecera.size());
        for (int i = 0; i < cabecera.size(); ++i)
            QVERIFY2(copia[i].trimmed() == cabecera[i].trimmed(), qPrintable(copia[i] + " | " + cabecera[i]));
        QVERIFY(copia.contains("DIVERSIONES DEL PACIFICO S.A.C."));
        QStringList rucs = e.Columna(central, "SELECT cCodProve FROM Proveedor");
        static const QRegularExpression kRuc(QStringLiteral("RUC (\\d+)"));
        for (const QString& linea : cabecera)
            if (const auto m = kRuc.match(linea); m.hasMatch()) rucs << m.captured(1);
        QVERIFY(rucs.size() > 1);
        for (const QString& ruc : rucs) QVERIFY2(MotivoRucInvalido(ruc).isEmpty(), qPrintable(ruc));
        objDBAdmin.CerrarBD(local);
        objDBAdmin.CerrarBD(central);
    }

    // The demonstration station leads nowhere dead: after the start-up (whose
    // synchronisation brings the head office's master data down) the quick
    // register finds a loyalty card, also once the customer has earned points;
    // discounts are offered; a new loyalty customer is saved through the
    // customer screen (its place lists are filled); a future-sale factura with
    // the detracción is saved through the advance-sale window (credit types
    // and banks listed); and the stock listing has lines.
    void estacionDemoSinCallejones() {
        EstacionPrueba e;
        const QString carpeta = QDir(e.carpeta()).filePath("demo");
        QString error;
        QVERIFY2(EstacionDemo::Crear(carpeta, "clave", nullptr, &error), qPrintable(error));
        qputenv("VELQAPOS_HOME", carpeta.toLocal8Bit());
        Entorno::UsarImpresion(nullptr);
        Conexion cli, central;
        QVERIFY(objDBAdmin.AbrirBD(cli, "Driver=QSQLITE;Data Source=" + carpeta + "/Cliente.db"));
        QVERIFY(objDBAdmin.AbrirBD(central, "Driver=QSQLITE;Data Source=" + carpeta + "/Logistica.db"));
        int tarjetaNueva = -1, tarjetaConPuntos = -1, departamentos = 0, bancos = 0;
        QString descuentos, cliente, credito, total;
        bool clienteGrabado = false, stock = false;
        const int r = CorrerMain([&](frmPassword* f) {
            sUsuario = "admin";
            sPerfilUsuario = "1";
            QVector<ClienteTarjeta> c;
            ConsultarTarjeta(NumeroTarjeta("1"), 1, &c, true);
            tarjetaNueva = c.size();
            e.Ejecutar(cli, "UPDATE Cliente SET cTranCode = 2 WHERE cClieCode = 1");
            ConsultarTarjeta(NumeroTarjeta("1"), 1, &c, true);
            tarjetaConPuntos = c.size();
            descuentos = sDFlag;
            {
                frmCliente nuevo;
                nuevo.iEditar = 0;
                nuevo.show();
                departamentos = nuevo.dcbDepartamento->count();
                nuevo.txtTarjeta->setText("6");
                QTest::keyClicks(nuevo.txtApellidos, "ramirez soto");
                QTest::keyClicks(nuevo.txtNombres, "carlos");
                nuevo.cboTip->setCurrentIndex(0);
                QTest::mouseClick(nuevo.cmdEstandar[0], Qt::LeftButton);
                clienteGrabado = nuevo.result() == QDialog::Accepted;
            }
            {
                nTipoCambio = 3.75;
                frmCajaFacturacionPagos v;
                v.Form_Load();
                v.show();
                QTest::keyClicks(v.txtLocal, "1");
                QTest::keyClicks(v.txtTarjeta, "4");
                QTest::keyClick(v.txtTarjeta, Qt::Key_Return);
                cliente = v.txtNombres->toPlainText();
                bancos = v.dcbBanco->count();
                v.cboTipoDocumento->setCurrentIndex(0);
                v.cboMoneda->setCurrentIndex(0);
                v.dcbTipoCredito->setCurrentIndex(v.dcbTipoCredito->findText("COLEGIOS"));
                credito = v.dcbTipoCredito->currentText();
                v.txtRUC->setText("20550123453");
                QAbstractItemModel* m = v.TDGFacturacion->model();
                m->setData(m->index(0, colCatalogo), "000010");
                m->setData(m->index(0, colCantidad), "30");
                total = v.txtSoles->text();
                QTest::mouseClick(v.cmdGrabarFactura, Qt::LeftButton);
            }
            stock = ImprimirListadoSaldos();
            QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
        });
        QCOMPARE(r, 0);
        QCOMPARE(tarjetaNueva, 1);
        QCOMPARE(tarjetaConPuntos, 1);
        QCOMPARE(descuentos, QString("S"));
        QVERIFY(departamentos > 1);
        QVERIFY2(clienteGrabado, qPrintable(e.mensajes.Textos().join(" | ")));
        QCOMPARE(e.Valor(cli,
                         "SELECT sClieApel || ' ' || sClieName || ' ' || cDepaCode || '/' || cProvCode FROM "
                         "Cliente WHERE cClieCode = 6 AND IdLocal = 1")
                     .toString(),
                 QString("RAMIREZ SOTO CARLOS 150/10"));
        QCOMPARE(e.Valor(cli, "SELECT COUNT(*) FROM Tarjeta WHERE nTarjNumb = '00000006'").toInt(), 1);
        QCOMPARE(cliente, QString("COLEGIO PARTICULAR SANTA ROSA DE LIMA"));
        QCOMPARE(credito, QString("COLEGIOS"));
        QVERIFY(bancos >= 2);
        QCOMPARE(total, QString("750.00"));
        QCOMPARE(e.Valor(central,
                         "SELECT TipoDoc || ' ' || DscCliente || ' ' || TotVta || ' ' || bTieneDetraccion "
                         "FROM Venta01")
                     .toString(),
                 QString("01 COLEGIO PARTICULAR SANTA ROSA DE LIMA 750 1"));
        QCOMPARE(e.Valor(central, "SELECT Estado FROM Detraccion").toString(), QString("P"));
        QVERIFY(stock);
        const QString listado = QString::fromLatin1(Leer(carpeta + "/ticketera.prn"));
        QVERIFY(listado.contains("LISTADO DE SALDOS"));
        QVERIFY(listado.contains("000001  GASEOSA PERSONAL  UND"));
        objDBAdmin.CerrarBD(cli);
        objDBAdmin.CerrarBD(central);
    }

    void faltaCaja() {
        EstacionPrueba e;
        e.EscribirConfig("[PARAMETROS]\r\nAlmacen=A1\r\nPorcServ=10\r\n");
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(), QStringList{"Debe ingresar parámetro de Caja en archivo de Configuración"});
        QCOMPARE(frmPassword::Existente(), nullptr);
    }

    // The head office out of reach: the IGV rate keeps its value (its
    // connection message), and the numbering recovery stops the start-up
    // before the sign-in with one message of its own.
    void centralInaccesible() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        QFile::remove(e.carpeta() + "/Logistica.db");
        nIGV = 0.18;
        QCOMPARE(Main(*qApp), 1);
        const QStringList t = e.mensajes.Textos();
        QCOMPARE(t.size(), 2);
        QVERIFY(t[0].startsWith("No se pudo conectar a la BD de Logistica en SQLITE. "));  // the IGV rate
        QVERIFY(t[1].startsWith(QString::fromUtf8("No se pudo leer la numeración de documentos de la central. ")));
        QCOMPARE(e.mensajes.mostrados[1].icono, Icono::Informacion);
        QCOMPARE(nIGV, 0.18);
        QCOMPARE(frmPassword::Existente(), nullptr);
        QVERIFY(Pantallas::Abiertas().isEmpty());
    }

    // TXK.cfg naming the station's own database as the head office: the
    // start-up stops naming the key, before the head office's tables or its
    // IGV rate are looked for there.
    void centralEsLaBaseLocal() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        QString texto = LeerTexto(e.archivoConfig());
        texto.replace(QRegularExpression("DataBase=[^\r]*"), "DataBase=VelqaPos.db");
        e.EscribirConfig(texto);
        nIGV = 0.18;
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("La clave DataBase (sección INICIO de TXK.cfg) nombra la base de datos "
                                               "de esta caja (") +
                             e.carpeta() +
                             QString::fromUtf8("/VelqaPos.db) como la base de datos central (Logística): indique en "
                                               "ella el archivo de la base de datos central (Logística) y vuelva a "
                                               "iniciar el sistema.")});
        QCOMPARE(nIGV, 0.18);
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('parametro', 'EsquemaVelqaPos')")
                     .toInt(),
                 0);
    }

    void estadoCierre_data() {
        QTest::addColumn<QVariant>("antes");
        QTest::addColumn<QVariant>("despues");
        QTest::newRow("nulo") << QVariant() << QVariant(0);
        QTest::newRow("terminado") << QVariant(6) << QVariant(0);
        QTest::newRow("a medias") << QVariant(3) << QVariant(3);
        QTest::newRow("primer paso") << QVariant(1) << QVariant(1);
        QTest::newRow("sin cierre") << QVariant(0) << QVariant(0);
    }
    void estadoCierre() {
        QFETCH(QVariant, antes);
        QFETCH(QVariant, despues);
        EstacionPrueba e;
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET iCierreCaja = ?", {antes});
        QVERIFY(RepararEstadoCierre());
        QCOMPARE(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), despues.toInt());
        QVERIFY(!e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").isNull());
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The station stopped on a sale whose commit the disk did not confirm;
    // the disk kept it. The next start says so before the sign-in and,
    // asked, prints its ticket, which never printed; told once.
    void grabacionInciertaAlIniciar() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        EscribirConfiguracion(e);
        // A station that has run: its start-up has recorded the file, whose
        // own log is then played back at the next start.
        objDBAdmin.CerrarBD(cnnLocal);
        QCOMPARE(CorrerMain([](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); }), 0);
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        Entorno::UsarMensajes(&e.mensajes);
        const QString puerto = QDir(e.carpetaTrabajo()).filePath("puerto.bin");
        e.Ejecutar(cnnLocal,
                   "UPDATE CONFIGURACION SET sImpresora = 'TICKETERA', nFlagCortaPapel = 1, PuertoPrinter = ?",
                   {puerto});
        sCaja = "01";
        sTurno = "1";
        sAlmacen = "A1";
        sImpresora = "TICKETERA";
        nFlagCortaPapel = 1;
        bProgramaTerminado = false;
        PuntoFallo::FallarSincronizacionLocal(1, true);
        {
            auto restaurar = qScopeGuard([] { PuntoFallo::FallarSincronizacionLocal(0, false); });
            VentaRapida v;
            v.bVentaIniciada = true;
            v.iTipoVenta = VentaCash;
            DetalleVenta d;
            d.sAlmacen = "A1";
            d.nProdCode = 7;
            d.sProdDesc = "GASEOSA";
            d.nCantidad = 1;
            d.nPrecio = 3.5;
            v.aDetalle << DetalleVenta() << d;
            v.nLineas = 1;
            PagoVentaRapida pago;
            GrabacionVentaRapida g(v, PantallaVentaRapida{"", "1", "", "", ""}, pago);
            QVERIFY(!g.Grabar());
        }
        QVERIFY(bProgramaTerminado);
        QVERIFY2(e.mensajes.Ultimo().startsWith(QString::fromUtf8("No se sabe si la venta 001-000001 quedó grabada")),
                 qPrintable(e.mensajes.Textos().join(" | ")));
        QVERIFY(Leer(puerto).isEmpty());

        Entorno::UsarMensajes(&e.mensajes);
        e.mensajes.Limpiar();
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        QStringList antesDeFirmar;
        const int r = CorrerMain([&](frmPassword* f) {
            antesDeFirmar = e.mensajes.Textos();
            QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
        });
        QCOMPARE(r, 0);
        QVERIFY2(antesDeFirmar.contains(QString::fromUtf8("La venta 001-000001 quedó grabada, pero su ticket no se "
                                                          "imprimió. ¿Desea imprimirlo ahora?")),
                 qPrintable(antesDeFirmar.join(" | ")));
        QCOMPARE(QString::fromLatin1(Leer(puerto)).count("TK NRO: 001-000001"), 1);
        QVERIFY(!QFile::exists(e.carpeta() + "/GrabacionIncierta.json"));
    }

    void estadoCierreSinFila() {
        EstacionPrueba e;
        e.Ejecutar(cnnLocal, "DELETE FROM CONFIGURACION");
        QVERIFY(RepararEstadoCierre());
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM CONFIGURACION").toInt(), 0);
    }

    void igvSinParametro() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        sArchivoConfig = e.archivoConfig();
        nIGV = 0.18;
        LeerIGV();
        QCOMPARE(nIGV, 0.0);
        QCOMPARE(ArchivoIni::Leer(e.archivoConfig(), "PARAMETROS", "nIGV"), QString("0"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT nIGV FROM CONFIGURACION").toString(), QString("0"));
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    void puntosSinBaseClientes() {
        EstacionPrueba e;
        sConnectStringCliente = "Driver=QSQLITE;Initial Catalog=" + e.carpeta() + "/NoExiste.db";
        SincronizarPuntosInicio();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{"No se pudo conectar a la Base de Datos Cliente.\nLas Operaciones se guardaran "
                             "temporalmente hasta que se restablesca la conexión."});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Ninguno);
        QVERIFY(!bConectadoCliente);
    }

    void fechaSistema_data() {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QString>("paralela");
        QTest::addColumn<bool>("central");
        QTest::addColumn<bool>("valida");
        // the clock of the fixture says 2026-12-12 10:30
        QTest::newRow("ayer") << "2026-12-11 18:00:00"
                              << "" << true << true;
        QTest::newRow("manana") << "2026-12-13 08:00:00"
                                << "" << true << false;
        QTest::newRow("hoy mas tarde") << "2026-12-12 23:00:00"
                                       << "2026-12-12 23:59:00" << true << true;
        QTest::newRow("paralela manana") << "2026-12-01 08:00:00"
                                         << "2026-12-13 00:00:00" << true << false;
        QTest::newRow("sin operaciones") << ""
                                         << "" << true << true;
        QTest::newRow("sin central") << "2027-01-01 08:00:00"
                                     << "" << false << true;
    }
    void fechaSistema() {
        QFETCH(QString, operacion);
        QFETCH(QString, paralela);
        QFETCH(bool, central);
        QFETCH(bool, valida);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        if (!central) QFile::remove(e.carpeta() + "/Logistica.db");
        if (!operacion.isEmpty()) {
            e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperCode, dOperFech) VALUES (1, ?)", {operacion});
            e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperCode, dOperFech) VALUES (2, '2020-01-01 00:00:00')");
        }
        if (!paralela.isEmpty())
            e.Ejecutar(cnnLocal, "INSERT INTO OperacionParalela (cOperCode, dOperFech) VALUES (1, ?)", {paralela});
        QCOMPARE(ValidarFechaSistema(), valida);
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(cnnLogistica.Abierta(), central);  // the station's kept connection
    }
};

QTEST_MAIN(TestInicio)
#include "test_inicio.moc"
