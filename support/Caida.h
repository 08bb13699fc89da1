#pragma once
// Crash tests: an operation is run in a child process that kills itself
// (SIGKILL) right after its Nth write statement or commit (core/PuntoFallo.h),
// for N = 1, 2, ... until it completes; after each run the parent checks what
// was left behind, as a restarted station would find it.
//
// The child is this same test program, started with the name of one of its
// test functions as its only argument. That function is the operation: it
// begins with CAIDA_SOLO_EN_HIJA() (in an ordinary run of the program it is
// skipped), reopens the parent's station with Caida::EstacionHija, sets the
// in-memory values the operation needs (till, shift, printers, rules...) and
// runs the operation. Everything on disk is the parent's: the parent prepares
// the station folder, the local database and the central databases before
// each child, and the child reaches them through the environment (station
// folder, work folder, central connection strings, and any parameters the
// parent passes, read in the child with Caida::Parametro).
//
// Example:
//
//     void ventaHija() {                       // private slot
//         CAIDA_SOLO_EN_HIJA();
//         Caida::EstacionHija e;
//         PonerValores();                      // sCaja, sTurno, ...
//         ... run the sale ...
//     }
//     void ventaSinCortes() {
//         std::unique_ptr<EstacionPrueba> e;
//         int muertes = 0;
//         QVERIFY(Caida::Recorrer("ventaHija",
//             [&](int) { e.reset(); e = std::make_unique<EstacionPrueba>(); Preparar(*e); },
//             [&](int n, Caida::Fin fin) { ... QVERIFY/QCOMPARE the invariants ... },
//             {}, &muertes));
//         QVERIFY(muertes > 3);
//     }
//
// EjecutarCorte runs the child with a power cut instead of a kill: its SQLite
// files go through the layer of CorteLuz.h, which drops what was not synced
// when the cut comes (at a write or sync of any of them).
//
// With VELQAPOS_CAIDA_SALIDA set, the parent shows each child's output.
//
// The parent closes its connections (local, head office, customer) before
// each child and reopens only the local one after it, so its checks read the
// files and servers as a restart would. The checks use QVERIFY/QCOMPARE; the
// first failure stops the loop.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTest>
#include <functional>
#include <memory>

#include "CorteLuz.h"
#include "Prueba.h"

namespace Caida {

enum class Fin {
    Muerta,     // killed right after its Nth write, or its power cut
    Terminada,  // the operation ran to its end (its test function passed)
};

using Parametros = QMap<QString, QString>;

// Runs the test function `funcion` in a child process killed after its nth
// write (n = 0: never killed). *fin tells how it ended. False (the test
// failed, with the child's output) when the child failed or crashed on its
// own.
bool Ejecutar(const QString& funcion, int n, Fin* fin, const Parametros& parametros = {});

// Runs `funcion` in a child process whose SQLite files go through the
// power-cut layer (CorteLuz.h): cut at corte.evento (Fin::Muerta), or with
// an I/O error there, or never (corte.evento 0). *salida: the child's
// output (its messages, its count of events).
bool EjecutarCorte(const QString& funcion, const CorteLuz::Corte& corte, Fin* fin, const Parametros& parametros = {},
                   QByteArray* salida = nullptr);

// With bSin, the parent leaves the station's database closed after each
// child, as the child left it: its connection is closed before a child
// without copying its log into the file, and not opened again (tests of the
// start-up's own judgement of that log). Off by default.
void SinReabrir(bool bSin);

// Starts `funcion` in a child process on the station of `carpeta` (a folder
// holding a local database) with this process's central databases, and
// returns at once: several children run side by side (tills of their own)
// while this process goes on, its connections open. The caller waits for the
// child, or kills it.
std::unique_ptr<QProcess> Iniciar(const QString& funcion, const QString& carpeta, const Parametros& parametros = {});

// Which writes (or cuts) a sweep stops its operation at. The full sweep
// takes each in turn, n = 1, 2, ...: with VELQAPOS_BARRIDO_COMPLETO=1
// (scripts/cortes-luz.sh sets it; `VELQAPOS_BARRIDO_COMPLETO=1
// ./scripts/probar.sh` sweeps every crash test whole). Without it the suite
// takes a sample, so that it keeps its time on a shared machine: the first
// kPrimeras, then one in kPaso from a place drawn anew for each sweep (the
// test's output tells it; VELQAPOS_BARRIDO_DESDE repeats it). Either way
// the sweep goes on until the operation runs to its end.
class Barrido {
public:
    static constexpr int kPrimeras = 6;
    static constexpr int kPaso = 3;
    // Reads the environment and tells the test's output which sample
    // `que` (the operation) takes.
    explicit Barrido(const QString& que);
    bool Completo() const { return m_paso == 1; }
    // The write (or cut) to stop at after n.
    int Siguiente(int n) const;

private:
    int m_paso = 1;
    int m_desde = 0;
};

// For n = 1, 2, ... as the sweep takes them (Barrido): preparar(n) (may be
// empty), the child killed after its nth write, comprobar(n, fin); until the
// child runs to its end, a check fails, or n passes `maximo`. True when the
// child ran to its end and every check passed; *muertes: the writes the
// operation made before its end, each a place the sweep may kill it at (in
// the full sweep, the runs killed).
bool Recorrer(const QString& funcion, const std::function<void(int n)>& preparar,
              const std::function<void(int n, Fin fin)>& comprobar, const Parametros& parametros = {},
              int* muertes = nullptr, int maximo = 200);

// In the child: true inside a child process of a crash test.
bool EsHija();
// In the child: a parameter the parent passed ("" when none).
QString Parametro(const QString& nombre);
// In the child: the process killed on the spot (SIGKILL, its files left as
// they lie), told to the parent as a kill (Fin::Muerta).
[[noreturn]] void Matar();

// In the child: the parent's station reopened, with the parent's central
// connection strings.
class EstacionHija : public EstacionPrueba {
public:
    // Without bAbrir, the local database is left closed (the program's
    // start-up opens it).
    explicit EstacionHija(bool bAbrir = true);
};

}  // namespace Caida

// First line of a child's test function.
#define CAIDA_SOLO_EN_HIJA()                                                                       \
    do {                                                                                           \
        if (!Caida::EsHija()) QSKIP("Operación de una prueba de caída: corre en el proceso hijo"); \
    } while (0)
