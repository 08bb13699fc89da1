// scripts/ejecutar.sh: run again with nothing changed it starts the program
// without building; any file the program is built from that is newer than
// the program (or a program missing) builds first. Run on a copy of the
// script in a small tree whose build and programs are stand-ins that note
// they ran.
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kScripts = QStringLiteral(VELQAPOS_CARPETA_PRUEBA "/../../scripts");

bool Escribir(const QString& ruta, const QByteArray& texto, bool ejecutable = false) {
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size()) return false;
    f.close();
    if (ejecutable) f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return true;
}

// A stand-in that appends its name and arguments to bitacora.txt.
QByteArray Anotador(const QByteArray& nombre) {
    return "#!/usr/bin/env bash\necho \"" + nombre + " $*\" >> \"$(dirname \"$0\")/../bitacora.txt\"\n";
}

// Sets a file's modification time, seconds from now.
bool Tocar(const QString& ruta, int segundos) {
    QFile f(ruta);
    return f.open(QIODevice::ReadWrite) &&
           f.setFileTime(QDateTime::currentDateTime().addSecs(segundos), QFileDevice::FileModificationTime);
}

}  // namespace

class PruebaEjecutar : public QObject {
    Q_OBJECT

private slots:
    void construyeSoloSiAlgoCambio_data() {
        QTest::addColumn<QString>("cambio");  // file made newer than the programs ("" = none, "-x" = x missing)
        QTest::addColumn<bool>("construye");
        QTest::newRow("nada") << "" << false;
        QTest::newRow("fuente") << "src/core/Inicio.cpp" << true;
        QTest::newRow("CMakeLists") << "CMakeLists.txt" << true;
        QTest::newRow("esquema") << "schema/local.sql" << true;
        QTest::newRow("recurso") << "resources/icono.png" << true;
        QTest::newRow("sin programa") << "-build/velqapos" << true;
        QTest::newRow("sin demo") << "-build/velqapos-demo" << true;
    }
    void construyeSoloSiAlgoCambio() {
        QFETCH(QString, cambio);
        QFETCH(bool, construye);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir raiz(dir.path());
        // The script and the package check as they are; the build and the
        // programs stand-ins.
        QVERIFY(raiz.mkpath("scripts"));
        for (const QString& s : {QStringLiteral("ejecutar.sh"), QStringLiteral("instalar-dependencias.sh")})
            QVERIFY(QFile::copy(QDir(kScripts).filePath(s), raiz.filePath("scripts/" + s)));
        // The build notes it ran and puts the programs (kept aside) in place.
        QVERIFY(Escribir(raiz.filePath("scripts/compilar.sh"),
                         "#!/usr/bin/env bash\n"
                         "r=\"$(dirname \"$0\")/..\"\n"
                         "echo \"compilar $*\" >> \"$r/bitacora.txt\"\n"
                         "cp -p \"$r/programas/\"* \"$r/build/\"\n",
                         true));
        for (const char* f : {"CMakeLists.txt", "src/core/Inicio.cpp", "schema/local.sql", "resources/icono.png"}) {
            QVERIFY(Escribir(raiz.filePath(f), "x"));
            QVERIFY(Tocar(raiz.filePath(f), -60));
        }
        for (const char* programa : {"velqapos", "velqapos-demo"}) {
            QVERIFY(Escribir(raiz.filePath(QString("programas/") + programa), Anotador(programa), true));
            QVERIFY(Escribir(raiz.filePath(QString("build/") + programa), Anotador(programa), true));
        }
        if (cambio.startsWith('-')) QVERIFY(QFile::remove(raiz.filePath(cambio.mid(1))));
        else if (!cambio.isEmpty()) QVERIFY(Tocar(raiz.filePath(cambio), 60));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("VELQAPOS_HOME");
        p.setProcessEnvironment(env);
        QElapsedTimer reloj;
        reloj.start();
        p.start("bash", {raiz.filePath("scripts/ejecutar.sh"), "--uno", "dos"});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        if (cambio.isEmpty()) qInfo("sin cambios: %lld ms hasta el programa", reloj.elapsed());

        QFile bitacora(raiz.filePath("bitacora.txt"));
        QVERIFY(bitacora.open(QIODevice::ReadOnly));
        QStringList esperado;
        if (construye) esperado << "compilar velqapos velqapos-demo";
        // The demonstration station in its default folder, then the program
        // with the script's arguments.
        esperado << "velqapos-demo " + raiz.filePath("estacion-demo") << "velqapos --uno dos";
        QCOMPARE(QString::fromUtf8(bitacora.readAll()).split('\n', Qt::SkipEmptyParts), esperado);
    }
};

QTEST_GUILESS_MAIN(PruebaEjecutar)
#include "test_ejecutar.moc"
