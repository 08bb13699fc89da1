// The one layer under SQLite (core/CapaSqlite.h) with the station's watcher
// over its log and a test's watcher set after it, as the power-cut tests set
// theirs: the test's watcher still stands beneath the station's, so the
// station's mark of a log it begins reaches the disk before the log's first
// byte and meets the test's failures as the database's own files do. A full
// disk at the mark stops the write: the statement fails, nothing is stored,
// and no byte of the log is written; with room again the row is stored.
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <mutex>
#include <string>

#include "Prueba.h"
#include "core/BaseDatos.h"
#include "core/CapaSqlite.h"
#include "core/Globales.h"

namespace {

// A file as the test's watcher saw it opened.
struct Nombrado : CapaSqlite::DatosArchivo {
    std::string nombre;  // its name in its folder
};

// What the test's watcher saw written, in order ("VelqaPos.db-wal@0"), and
// the file whose writes it refuses as a full disk would.
class Registro : public CapaSqlite::Etapa {
public:
    int Abrir(CapaSqlite::Archivo& a, const char* z, int flags, const CapaSqlite::Seguir& seguir) override {
        const int rc = seguir();
        if (rc == SQLITE_OK && z) {
            auto d = std::make_unique<Nombrado>();
            d->nombre = QFileInfo(QString::fromLocal8Bit(z)).fileName().toStdString();
            a.Datos(CapaSqlite::Nivel::Prueba) = std::move(d);
        }
        (void)flags;
        return rc;
    }
    int Escribir(CapaSqlite::Archivo& a, const void* datos, int n, sqlite3_int64 desde,
                 const CapaSqlite::Seguir& seguir) override {
        (void)datos;
        (void)n;
        const auto* d = static_cast<const Nombrado*>(a.Datos(CapaSqlite::Nivel::Prueba).get());
        if (!d) return seguir();
        std::lock_guard<std::mutex> l(m);
        if (d->nombre == lleno) return SQLITE_FULL;
        escritos << QString::fromStdString(d->nombre) + "@" + QString::number(desde);
        return seguir();
    }

    std::mutex m;
    QStringList escritos;
    std::string lleno;
};

Registro& Vigia() {
    static Registro r;
    return r;
}

// The station's database opened anew: its last connection closed, its log
// copied into it and gone, so the next write begins a log anew.
void Reabrir() {
    objDBAdmin.CerrarBD(cnnLocal);
    QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
}

}  // namespace

class TestCapaSqlite : public QObject {
    Q_OBJECT
private slots:
    // The station's watcher was set by the first station opened; the test's
    // comes after it.
    void initTestCase() {
        EstacionPrueba e;
        QVERIFY(CapaSqlite::Poner(CapaSqlite::Nivel::Prueba, &Vigia()));
        QVERIFY(!CapaSqlite::Poner(CapaSqlite::Nivel::Prueba, &Vigia()));  // once
    }

    void marcaAntesDelRegistro() {
        EstacionPrueba e;
        Reabrir();
        {
            std::lock_guard<std::mutex> l(Vigia().m);
            Vigia().escritos.clear();
        }
        e.Ejecutar(cnnLocal, "INSERT INTO Perfil (cPerfCode, sPerfDesc) VALUES ('9', 'PRUEBA')");
        std::lock_guard<std::mutex> l(Vigia().m);
        const QStringList escritos = Vigia().escritos;
        const int marca = escritos.indexOf(QRegularExpression("VelqaPos\\.db-marca@\\d+"));
        const int registro = escritos.indexOf("VelqaPos.db-wal@0");
        QVERIFY2(marca >= 0 && registro > marca, qPrintable(escritos.join(" ")));
    }

    void discoLlenoEnLaMarca() {
        EstacionPrueba e;
        Reabrir();
        {
            std::lock_guard<std::mutex> l(Vigia().m);
            Vigia().lleno = "VelqaPos.db-marca";
            Vigia().escritos.clear();
        }
        const Sentencia alta("INSERT INTO Perfil (cPerfCode, sPerfDesc) VALUES ('9', 'PRUEBA')");
        QVERIFY(!objDBAdmin.EjecutarSentencia(cnnLocal, alta, false));
        {
            std::lock_guard<std::mutex> l(Vigia().m);
            QVERIFY2(!Vigia().escritos.contains("VelqaPos.db-wal@0"), qPrintable(Vigia().escritos.join(" ")));
            Vigia().lleno.clear();
        }
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Perfil WHERE cPerfCode = '9'").toInt(), 0);
        QVERIFY(objDBAdmin.EjecutarSentencia(cnnLocal, alta, false));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Perfil WHERE cPerfCode = '9'").toInt(), 1);
    }
};

QTEST_MAIN(TestCapaSqlite)
#include "test_capasqlite.moc"
