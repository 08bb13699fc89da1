// The start-up's refusals name what they are, in one box each, naming no
// path (the paths go to the error log): another account's files at the
// names of the database's logs, a full disk, a path too long, an embedded
// central database's folder others may write in, a head office holding a
// series' numbers, or the keys and codes it keeps of the till, as something
// else than whole numbers.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include "CorteLuz.h"
#include "InicioPrueba.h"
#include "Prueba.h"
#include "RespondedorCierre.h"
#include "app/Inicio.h"
#include "app/frmPassword.h"
#include "core/ArchivosPropios.h"
#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/NativoSqlite.h"
#include "ui/Pantallas.h"

namespace {

// A folder and everything in it given to another account ("nobody").
bool DarAOtraCuenta(const QString& carpeta) {
    bool ok = ::lchown(QFile::encodeName(carpeta).constData(), UsuarioAjeno(), UsuarioAjeno()) == 0;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = ::lchown(QFile::encodeName(it.next()).constData(), UsuarioAjeno(), UsuarioAjeno()) == 0 && ok;
    return ok;
}

// While it lives, this process acts as another account ("nobody", its
// group only): the test's own account, the administrator, is then another
// account to it. Needs the administrator's rights to begin with.
class ComoOtraCuenta {
public:
    ComoOtraCuenta() {
        if (::geteuid() != 0) return;
        m_grupos.resize(::getgroups(0, nullptr));
        ::getgroups(int(m_grupos.size()), m_grupos.data());
        m_lista = ::setgroups(0, nullptr) == 0 && ::setegid(UsuarioAjeno()) == 0 && ::seteuid(UsuarioAjeno()) == 0;
    }
    ~ComoOtraCuenta() {
        if (::geteuid() != 0 && ::seteuid(0) != 0) qFatal("no se pudo volver a la cuenta de la prueba");
        ::setegid(0);
        ::setgroups(m_grupos.size(), m_grupos.data());
    }
    bool Lista() const { return m_lista; }

private:
    bool m_lista = false;
    std::vector<gid_t> m_grupos;
};

// The station files copied into another station folder.
void CopiarEstacion(EstacionPrueba& e, const QString& destino) {
    QVERIFY(QDir().mkpath(destino));
    QCOMPARE(::chmod(QFile::encodeName(destino).constData(), 0700), 0);
    for (const char* f : {"/VelqaPos.db", "/TXK.cfg"}) QVERIFY(QFile::copy(e.carpeta() + f, destino + f));
}

const QString kDiscoLleno = QString::fromUtf8(
    "La caja no se inició: el disco de la caja está lleno. Libere espacio en el disco y vuelva a abrir el sistema.");

const char* const kNoIniciaArchivo =
    ": la caja no se inició. Avise al encargado de sistemas para que solo el usuario de la caja pueda leerlo y "
    "modificarlo.";

}  // namespace

class TestRechazosInicio : public QObject {
    Q_OBJECT
private slots:
    void init() { Pantallas::Abiertas().clear(); }

    // Files at the names of the database's logs that another account owns
    // (one the station's user cannot change: the administrator's too, left
    // by a copy or a tool run as the administrator) are told as such, once,
    // before the database is opened: never as a damaged database to restore
    // from a backup. The database is left as it was.
    void registrosDeOtraCuenta_data() {
        QTest::addColumn<QString>("sufijo");
        QTest::addColumn<bool>("administrador");
        for (const char* sufijo : {"-wal", "-shm", "-journal"}) {
            QTest::newRow(qPrintable(QString("otra cuenta, ") + sufijo)) << QString(sufijo) << false;
            QTest::newRow(qPrintable(QString("administrador, ") + sufijo)) << QString(sufijo) << true;
        }
    }
    void registrosDeOtraCuenta() {
        QFETCH(QString, sufijo);
        QFETCH(bool, administrador);
        EstacionPrueba e;
        EstacionParaArrancar(e);
        const QString base = e.carpeta() + "/VelqaPos.db";
        const QString ajeno = base + sufijo;
        QVERIFY(ArchivosPropios::Escribir(ajeno, QByteArray(4096, '\0'), ArchivosPropios::Modo::Reemplazar));
        const QByteArray antes = Leer(base);
        int r = 0;
        if (administrador) {
            // The station runs as another account, whose files these are;
            // the log is the administrator's (the test's own account).
            QVERIFY(DarAOtraCuenta(e.carpeta()));
            QCOMPARE(::chown(QFile::encodeName(ajeno).constData(), 0, 0), 0);
            ComoOtraCuenta otra;
            if (!otra.Lista()) QSKIP("Sin otra cuenta con la que correr la caja");
            r = Main(*qApp);
        } else {
            QCOMPARE(::chown(QFile::encodeName(ajeno).constData(), UsuarioAjeno(), UsuarioAjeno()), 0);
            r = Main(*qApp);
        }
        QCOMPARE(r, 1);
        const QString motivo = administrador ? QString::fromUtf8(
                                                   "pertenece al administrador del equipo y el usuario "
                                                   "de la caja no puede modificarlo")
                                             : QString::fromUtf8("pertenece a otro usuario del equipo");
        QCOMPARE(e.mensajes.Textos(), QStringList{"El archivo VelqaPos.db" + sufijo + " de la carpeta de la caja " +
                                                  motivo + QString::fromUtf8(kNoIniciaArchivo)});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QVERIFY(Leer(base) == antes);
        QCOMPARE(frmPassword::Existente(), nullptr);
        QVERIFY(LogErrores(e).contains(ajeno));
    }

    // A station folder on a full disk: told as a full disk, whichever write
    // of the start-up finds it: the first one (a small file system of its
    // own, filled up: needs the right to mount one), or, with room for a
    // few bytes, the first write of the database's files, its mark (the
    // layer under SQLite failing it as a full disk does).
    void discoLleno_data() {
        QTest::addColumn<bool>("capa");
        QTest::newRow("disco lleno") << false;
        QTest::newRow("lleno al marcar la base") << true;
    }
    void discoLleno() {
        QFETCH(bool, capa);
        EstacionPrueba e;
        EstacionParaArrancar(e);
        if (capa) {
            QVERIFY(CorteLuz::InstalarEnProceso());
            CorteLuz::Fallar("VelqaPos.db", CorteLuz::Fallo::DiscoLleno);
            auto reponer = qScopeGuard([] { CorteLuz::Reponer(); });
            QCOMPARE(Main(*qApp), 1);
            QVERIFY(CorteLuz::Fallados() > 0);
            // The first write of the file is now the note of its till: told
            // once, as a full disk.
            QCOMPARE(e.mensajes.Textos().size(), 1);
            QVERIFY2(e.mensajes.Textos()[0].contains(QString::fromUtf8("el disco de la caja está lleno")),
                     qPrintable(e.mensajes.Textos()[0]));
            return;
        }
        const QString estacion = e.carpeta() + "/llena";
        QVERIFY(QDir().mkpath(estacion));
        QProcess montar;
        montar.start("mount", {"-t", "tmpfs", "-o", "size=4m,mode=0700", "tmpfs", estacion});
        if (!montar.waitForFinished(10000) || montar.exitStatus() != QProcess::NormalExit || montar.exitCode() != 0)
            QSKIP("Sin permiso para montar un sistema de archivos pequeño (tmpfs)");
        auto desmontar = qScopeGuard([&] { QProcess::execute("umount", {estacion}); });
        CopiarEstacion(e, estacion);
        {
            QFile relleno(estacion + "/relleno");
            QVERIFY(relleno.open(QIODevice::WriteOnly));
            const QByteArray bloque(4096, 'x');
            while (relleno.write(bloque) == bloque.size() && relleno.flush()) {
            }
        }
        qputenv("VELQAPOS_HOME", QFile::encodeName(estacion));
        const QByteArray antes = Leer(estacion + "/VelqaPos.db");
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(), QStringList{kDiscoLleno});
        QVERIFY(Leer(estacion + "/VelqaPos.db") == antes);
        QCOMPARE(frmPassword::Existente(), nullptr);
    }

    // A station folder whose path is longer than SQLite takes for its
    // database and logs: told as a path too long, with the length allowed,
    // before the database is opened; one at that length starts.
    void rutaDemasiadoLarga_data() {
        QTest::addColumn<int>("exceso");  // characters past the longest path allowed
        QTest::newRow("al limite") << 0;
        QTest::newRow("un caracter mas") << 1;
        QTest::newRow("unos 500 caracteres mas") << 500;
    }
    void rutaDemasiadoLarga() {
        QFETCH(int, exceso);
        EstacionPrueba e;
        EstacionParaArrancar(e);
        int largo = 0, maximo = 0;
        NativoSqlite::RutaAdmitida(e.carpeta() + "/VelqaPos.db", &largo, &maximo);
        const int permitido = maximo - int(QString("/VelqaPos.db").size());
        // Folders of at most 200 characters down to the length wanted.
        QString estacion = e.carpeta();
        while (estacion.size() < permitido + exceso) {
            const int falta = permitido + exceso - int(estacion.size()) - 1;
            estacion += '/' + QString(std::min(200, std::max(1, falta)), QChar('c'));
        }
        QCOMPARE(estacion.size(), permitido + exceso);
        CopiarEstacion(e, estacion);
        qputenv("VELQAPOS_HOME", QFile::encodeName(estacion));
        if (exceso == 0) {
            QCOMPARE(CorrerMain([](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); }), 0);
            QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
            return;
        }
        const QByteArray antes = Leer(estacion + "/VelqaPos.db");
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("La caja no se inició: la ruta de la carpeta de la caja es demasiado "
                                               "larga (tiene %1 caracteres; la caja admite hasta %2). Avise al "
                                               "encargado de sistemas para que la ponga en una carpeta de ruta más "
                                               "corta.")
                                 .arg(permitido + exceso)
                                 .arg(permitido)});
        QVERIFY(Leer(estacion + "/VelqaPos.db") == antes);
        QVERIFY(!QFile::exists(estacion + "/VelqaPos.db-wal"));
        QVERIFY(QString::fromUtf8(Leer(estacion + "/Err_20261212.log")).contains(estacion));
    }

    // An embedded head office's or customer database's folder, outside the
    // station folder, is judged as the station folder is: one another
    // account may write in (through its group too) is refused, naming the
    // database, before it is opened; one closed to others is used.
    void carpetaDeBaseCentral_data() {
        QTest::addColumn<QString>("base");  // central, clientes
        QTest::addColumn<QString>("caso");  // grupo, otros, propia
        for (const char* base : {"central", "clientes"})
            for (const char* caso : {"grupo", "otros", "propia"})
                QTest::newRow(qPrintable(QString(base) + ", " + caso)) << QString(base) << QString(caso);
    }
    void carpetaDeBaseCentral() {
        QFETCH(QString, base);
        QFETCH(QString, caso);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        QString& cadena = base == "central" ? sConnectStringLogistica : sConnectStringCliente;
        const QString archivo = Parte(cadena, "Initial Catalog");
        const QString carpeta = e.carpeta() + "/bases";
        QVERIFY(QDir().mkdir(carpeta));
        const QString nuevo = carpeta + "/" + QFileInfo(archivo).fileName();
        QVERIFY(QFile::rename(archivo, nuevo));
        cadena.replace(archivo, nuevo);
        EscribirConfiguracion(e);
        objDBAdmin.CerrarBD(cnnLocal);
        const QByteArray nativa = QFile::encodeName(carpeta);
        if (caso == "grupo") {
            // Its group is one another account belongs to.
            const group* g = ::getgrnam("nogroup");
            QVERIFY(g);
            QCOMPARE(::chown(nativa.constData(), 0, g->gr_gid), 0);
            QCOMPARE(::chmod(nativa.constData(), 0770), 0);
        } else {
            QCOMPARE(::chmod(nativa.constData(), caso == "otros" ? 0703 : 0700), 0);
        }
        const QByteArray antes = Leer(nuevo);
        if (caso == "propia") {
            QCOMPARE(CorrerMain([](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); }), 0);
            QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));
            return;
        }
        QCOMPARE(Main(*qApp), 1);
        const QString nombre = base == "central" ? "la base de datos central" : "la base de datos de clientes";
        QCOMPARE(e.mensajes.Textos(), QStringList{"La carpeta de " + nombre +
                                                  QString::fromUtf8(" permite escribir a otros usuarios del equipo: "
                                                                    "no se usó. Avise al encargado de sistemas para "
                                                                    "que deje escribir en ella solo al usuario de la "
                                                                    "caja.")});
        QVERIFY(Leer(nuevo) == antes);
        QVERIFY(LogErrores(e).contains(carpeta));
    }

    // An embedded head office edited by hand holding a text or a fraction
    // among a series' numbers of this till: the start-up names the series
    // and does not start, after a supervisor let it go on with a file older
    // than the head office; nothing of the numbering is written.
    void numerosNoEnteros_data() {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QVariant>("numero");
        QTest::newRow("texto en Operacion") << "Operacion" << QVariant("1a");
        QTest::newRow("fraccion en Operacion") << "Operacion" << QVariant("2.5");
        QTest::newRow("fraccion en OperacionParalela") << "OperacionParalela" << QVariant(2.5);
        QTest::newRow("texto en Venta01") << "Venta01" << QVariant("000002a");
    }
    void numerosNoEnteros() {
        QFETCH(QString, tabla);
        QFETCH(QVariant, numero);
        EstacionPrueba e;
        EstacionParaArrancar(e);
        const bool paralela = tabla == "OperacionParalela";
        const QString serie = paralela ? "PA1" : "001";
        for (int n = 1; n <= 3; ++n)
            EjecutarCentral(e,
                            paralela ? "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cDocSerie, cDocCodigo, "
                                       "cDocTipo) VALUES ('01', ?, 'PA1', ?, '12')"
                                     : "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cDocSerie, cDocCodigo, "
                                       "cDocTipo) VALUES (?, ?, '01', '001', ?, '02')",
                            paralela ? QVariantList{n, n} : QVariantList{n, n, n});
        if (tabla == "Venta01")
            EjecutarCentral(e,
                            "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES (1, '02', "
                            "'001', ?, '01')",
                            {numero});
        else if (paralela)
            EjecutarCentral(e,
                            "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cDocSerie, cDocCodigo, cDocTipo) "
                            "VALUES ('01', 4, 'PA1', ?, '12')",
                            {numero});
        else
            EjecutarCentral(e,
                            "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cDocSerie, cDocCodigo, cDocTipo) "
                            "VALUES (4, 4, '01', '001', ?, '02')",
                            {numero});
        // Where the file lacks what the head office holds of the till, a
        // supervisor lets it go on, and the recovery still refuses.
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        e.Ejecutar(cnnLocal, "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES (?, ?, '1', 1)",
                   {"super", ClaveGuardada("s1")});
        objDBAdmin.CerrarBD(cnnLocal);
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        {
            RespondedorCierre supervisor;
            QCOMPARE(Main(*qApp), 1);
        }
        // What the supervisor was asked, where the head office's rows show
        // the file older; then the refusal, alone.
        const QStringList dichos = e.mensajes.Textos();
        QVERIFY(!dichos.isEmpty());
        for (const QString& d : dichos.mid(0, dichos.size() - 1))
            QVERIFY2(d.contains(QString::fromUtf8("anterior al último trabajo de la caja 01")), qPrintable(d));
        QCOMPARE(dichos.mid(dichos.size() - 1),
                 QStringList{"La central tiene en la serie " + serie +
                             QString::fromUtf8(" de esta caja números de documento que no son números enteros (un "
                                               "texto o una fracción): la caja no puede saber cuál fue el último "
                                               "número usado y no se inició, para no repetir un número ya impreso. "
                                               "Avise al encargado de sistemas para que corrija esos números en la "
                                               "central (el detalle quedó en el archivo Err_20261212.log).")});
        QCOMPARE(frmPassword::Existente(), nullptr);
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT (SELECT COUNT(*) FROM Operacion) + (SELECT COUNT(*) FROM "
                         "OperacionParalela) + (SELECT COUNT(*) FROM Config_Documento)")
                     .toInt(),
                 0);
        QVERIFY(LogErrores(e).contains(QString::fromUtf8("en la serie ") + serie));
    }

    // The same head office holding a text or a fraction as the highest of
    // the keys it keeps of the till's sales (Operacion.cOperIdCaja), which
    // says how far the till got, or of its operation codes: the start-up
    // does not take the file as new nor start the codes again from its
    // own, it names what it cannot read, once, before any question, and
    // writes nothing of the numbering.
    void clavesNoEnteras_data() {
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("dicho");
        const QString clave = QString::fromUtf8(
            "La central tiene entre las claves de sus ventas de esta caja valores que no son números enteros (un "
            "texto o una fracción): la caja no puede saber si su base de datos es anterior a lo que la central "
            "tiene de ella, y no se inició. Avise al encargado de sistemas para que los corrija en la central "
            "(columna cOperIdCaja de la tabla Operacion; el detalle quedó en el archivo Err_20261212.log).");
        const QString codigo = QString::fromUtf8(
            "La central tiene entre los códigos de operación de esta caja (columna cOperCode de la tabla "
            "Operacion) valores que no son números enteros (un texto o una fracción): la caja no puede saber cuál "
            "fue el último código usado y no se inició, para no repetir un código que la central ya tiene. Avise "
            "al encargado de sistemas para que los corrija en la central (el detalle quedó en el archivo "
            "Err_20261212.log).");
        QTest::newRow("clave, texto") << "cOperIdCaja" << QVariant("x") << clave;
        QTest::newRow("clave, fraccion") << "cOperIdCaja" << QVariant("3.5") << clave;
        QTest::newRow("codigo, texto") << "cOperCode" << QVariant("x") << codigo;
        QTest::newRow("codigo, fraccion") << "cOperCode" << QVariant("3.5") << codigo;
    }
    void clavesNoEnteras() {
        QFETCH(QString, columna);
        QFETCH(QVariant, valor);
        QFETCH(QString, dicho);
        EstacionPrueba e;
        EstacionParaArrancar(e);
        // Three sales of till 01 the station's file does not have, and the
        // value edited in by hand beside them.
        const bool clave = columna == "cOperIdCaja";
        for (int n = 1; n <= 4; ++n)
            EjecutarCentral(e,
                            "INSERT INTO Operacion (cOperID, cOperCode, cCajaCodi, cOperIdCaja, cDocSerie, "
                            "cDocCodigo, cDocTipo, cProdCode) VALUES (?, ?, '01', ?, '001', ?, '02', 7)",
                            {n, n == 4 && !clave ? valor : QVariant(n), n == 4 && clave ? valor : QVariant(n), n});
        QCOMPARE(Main(*qApp), 1);
        QCOMPARE(e.mensajes.Textos(), QStringList{dicho});
        QCOMPARE(frmPassword::Existente(), nullptr);
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(e.carpeta() + "/VelqaPos.db")));
        QCOMPARE(e.Valor(cnnLocal,
                         "SELECT (SELECT COUNT(*) FROM Operacion) + (SELECT COUNT(*) FROM Config_Documento) + "
                         "(SELECT COUNT(*) FROM TestigoCentral)")
                     .toInt(),
                 0);
        QVERIFY(LogErrores(e).contains(QString::fromUtf8("que no son números enteros")));
    }
};

QTEST_MAIN(TestRechazosInicio)
#include "test_rechazosinicio.moc"
