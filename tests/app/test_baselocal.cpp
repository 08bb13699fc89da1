// The station's local database at start-up: missing, damaged, or left with
// a log or journal of an earlier run beside it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include "InicioPrueba.h"
#include "Prueba.h"
#include "RespondedorCierre.h"
#include "app/Inicio.h"
#include "app/frmPassword.h"
#include "core/BaseDatos.h"
#include "core/Contrasena.h"
#include "core/DiarioPropio.h"
#include "core/Entorno.h"
#include "core/NativoSqlite.h"
#include "core/VerificacionBase.h"
#include "ui/Avisos.h"
#include "ui/Pantallas.h"

namespace {

// What the start-up says of a damaged local database, and what it did to it:
// the file named, its path left to the error log.
QString MensajeBaseDanada(const QString&, const QString& hecho = QString::fromUtf8("se revisó sin modificarla")) {
    return QString::fromUtf8("La base de datos de la caja (VelqaPos.db) está dañada: ") + hecho +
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

// A station whose file holds 3,000 operations, closed as a run leaves it.
void EstacionConOperaciones(EstacionPrueba& e) {
    QVERIFY(e.CrearCentrales(Motor::SQLite));
    EscribirConfiguracion(e);
    LlenarOperaciones(e, cnnLocal, 3000);
    objDBAdmin.CerrarBD(cnnLocal);
}

// The sign-in form closed as soon as it shows.
void Salir(frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); }

}  // namespace

class TestBaseLocal : public QObject {
    Q_OBJECT
private slots:
    void init() { Pantallas::Abiertas().clear(); }

    void sinBaseLocal() {
        EstacionPrueba e;
        QFile::remove(e.carpeta() + "/VelqaPos.db");
        QCOMPARE(Main(*qApp), 1);
        MostrarAvisosDebidos();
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
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("La base de datos de la caja (VelqaPos.db) ") + problema + ": " + hecho +
                             ". Restáurela desde una copia de seguridad o avise al encargado de sistemas."});
        QVERIFY2(LogErrores(e).contains(QDir::toNativeSeparators(ruta)), qPrintable(LogErrores(e)));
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
        MostrarAvisosDebidos();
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
        MostrarAvisosDebidos();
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
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{MensajeBaseDanada(base, QString::fromUtf8("se revisó sin modificarla; su registro de "
                                                                       "escritura (VelqaPos.db-wal) quedó junto a ella "
                                                                       "sin copiarse al archivo"))});
        QVERIFY(Leer(base) == archivo);
        QVERIFY(Leer(base + "-wal") == registro);
        QVERIFY(Apartados(e.carpeta()).isEmpty());
    }

    // A copy of the file restored beside the log of the run that crashed:
    // the file does not carry the number the log was noted for, so the log
    // is not applied unasked. The supervisor is shown what applying it would
    // do (take 1,500 operations away); told not to, it is set aside, kept
    // byte for byte, and the start goes on with the file as restored. A log
    // of the restored file's own run is its own from then on.
    void registroAjeno() {
        EstacionPrueba e;
        EstacionConOperaciones(e);
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES ('super', ?, '1', 1)",
                   {Contrasena::Hash("s1")});
        objDBAdmin.CerrarBD(cnnLocal);
        const QString base = e.carpeta() + "/VelqaPos.db";
        const auto escape = Salir;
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
        e.mensajes.respuestas.enqueue(Respuesta::No);
        {
            RespondedorCierre supervisor;
            QCOMPARE(CorrerMain(escape), 0);
            QCOMPARE(supervisor.motivos,
                     QStringList{QString::fromUtf8("Apartar sin aplicar un registro de escritura VelqaPos.db-wal")});
        }
        const QString apartado = "VelqaPos.db-wal.apartado-20261212-103000";
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos().size(), 2);
        const QString pregunta = e.mensajes.Textos()[0];
        QVERIFY2(pregunta.startsWith(QString::fromUtf8(
                     "Junto a la base de datos de la caja (VelqaPos.db) hay un registro de escritura (VelqaPos.db-wal) "
                     "que la caja no puede asegurar que sea suyo: la base de datos no lleva la marca de esta caja "
                     "(pudo ser restaurada de una copia o traída de otra caja).")),
                 qPrintable(pregunta));
        // Operations 1 to 599 lose rows, 600 all of its one.
        QVERIFY2(pregunta.contains(QString::fromUtf8("cambia 600 documentos que la base de datos tiene:\n    "
                                                     "Documento B01-000000 del 11/12/2026 10:00, S/ 14.00 pasaría a "
                                                     "ser Documento B01-000000 del 11/12/2026 10:00, S/ 7.00\n")),
                 qPrintable(pregunta.left(2000)));
        QVERIFY2(pregunta.contains(QString::fromUtf8("quita 1 documento que la base de datos tiene, en total S/ 3.50:\n"
                                                     "    Documento B01-000600 del 11/12/2026 10:00, S/ 3.50\n")),
                 qPrintable(pregunta.right(2000)));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos()[1],
                 QString::fromUtf8("No se aplicó a la base de datos de la caja el registro de escritura "
                                   "(VelqaPos.db-wal) que estaba junto a ella: quedó guardado aparte como ") +
                     apartado + QString::fromUtf8(". Los números de sus documentos no se volverán a emitir."));
        QCOMPARE(OperacionesEn(base), 3000);
        QVERIFY(!QFile::exists(base + "-wal"));
        QCOMPARE(Apartados(e.carpeta()), QStringList{apartado});
        QVERIFY(Leer(e.carpeta() + "/" + apartado) == registro);
        QVERIFY(LogErrores(e).contains(apartado));
        QCOMPARE(Modo(e.carpeta() + "/VelqaPos.db-marca"), 0600);

        // A log of the restored file's own run is its own.
        e.mensajes.Limpiar();
        QCOMPARE(CorrerMain([&](frmPassword* f) {
                     QVERIFY(objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM Operacion WHERE cOperID <= 1000"));
                     QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
                 }),
                 0);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList());
        QCOMPARE(OperacionesEn(base), 2000);
        DejarRegistro(base, "DELETE FROM Operacion WHERE cOperID <= 1500");
        QCOMPARE(CorrerMain(escape), 0);
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList());
        QCOMPARE(OperacionesEn(base), 1500);
        QCOMPARE(Apartados(e.carpeta()).size(), 1);
    }

    // A file of an earlier version (rollback journal) with the hot journal
    // of another file beside it: read from a scratch copy, it would leave
    // the file damaged, so it is set aside, never played back, and said; the
    // start goes on with the file as it is.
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
        const QByteArray diario = Leer(base + "-journal");
        QVERIFY2(CorrerMain([](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); }) == 0,
                 qPrintable(e.mensajes.Textos().join("\n")));
        const QString apartado = "VelqaPos.db-journal.apartado-20261212-103000";
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("Junto a la base de datos de la caja (VelqaPos.db) había un diario "
                                               "de reversión (VelqaPos.db-journal) que no es de ese archivo: con él la "
                                               "base de datos quedaría dañada. No se aplicó: quedó "
                                               "guardado aparte como ") +
                             apartado +
                             QString::fromUtf8(". La caja sigue con la base de datos tal como está; avise al "
                                               "encargado de sistemas.")});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QCOMPARE(Apartados(e.carpeta()), QStringList{apartado});
        QVERIFY(Leer(e.carpeta() + "/" + apartado) == diario);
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
};

QTEST_MAIN(TestBaseLocal)
#include "test_baselocal.moc"
