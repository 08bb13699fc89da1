#pragma once
// Test fixtures: recorders for the seams (messages, clock, printing, other
// programs) and a station folder of its own with fresh databases.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>

#include "core/BaseDatos.h"
#include "core/Desenlace.h"

class QTreeWidget;
#include "core/Entorno.h"

struct MensajeMostrado {
    QString texto;
    Icono icono;
    Botones botones;
    QString titulo;
};

// Whether a message shows what belongs only in the error log: the database
// driver's text or an SQL statement. *hallado: what gave it away.
bool TextoTecnico(const QString& texto, QString* hallado = nullptr);

// Records every message; answers from a script (default: the first button).
// A message with the driver's text or SQL in it fails the running test: the
// cashier is told in Spanish, the details go to the error log.
class MensajesGrabados : public InterfazMensajes {
public:
    QList<MensajeMostrado> mostrados;
    QQueue<Respuesta> respuestas;
    QQueue<QString> entradas;  // typed answers of input boxes
    QStringList preguntasEntrada;
    Respuesta Mensaje(const QString& texto, Icono icono, Botones botones, const QString& titulo,
                      int botonPorDefecto) override;
    QString Entrada(const QString& pregunta, const QString& titulo, const QString& defecto, bool* aceptado) override;
    QStringList Textos() const;
    QString Ultimo() const { return mostrados.isEmpty() ? QString() : mostrados.last().texto; }
    void Limpiar() { mostrados.clear(); }
};

// The texts of an outcome's notices, in order (what the form would show).
QStringList Textos(const Desenlace& d);

class RelojFijo : public InterfazReloj {
public:
    QDateTime ahora = QDateTime(QDate(2026, 12, 12), QTime(10, 30, 0));
    QDateTime Ahora() override { return ahora; }
};

// Records what the printer object prints; ports that are paths are written
// for real (tests read the exact bytes back), queues are recorded.
class ImpresionGrabada : public InterfazImpresion {
public:
    QStringList instaladas{"TICKETERA", "ALTERNA"};
    QString predeterminada = "TICKETERA";
    struct Impreso {
        QString impresora;
        QStringList lineas;
        QString fuente;
        int puntos;
    };
    QList<Impreso> impresos;
    QMap<QString, QByteArray> colas;   // queue name -> bytes sent
    QMap<QString, QString> puertos;    // printer -> its port (default: its own queue)
    QStringList puertosCaidos;         // ports whose sending fails
    std::function<void()> alImprimir;  // called before each print or sending
    int consultasInstaladas = 0;       // times the list of printers was asked for
    QStringList ImpresorasInstaladas() override {
        ++consultasInstaladas;
        return instaladas;
    }
    QString PuertoImpresora(const QString& impresora) override { return puertos.value(impresora, impresora); }
    QString ImpresoraPredeterminada() override { return predeterminada; }
    bool ImprimirLineas(const QString& impresora, const QStringList& lineas, const QString& fuente,
                        int puntos) override;
    bool EnviarAPuerto(const QString& puerto, const QByteArray& datos, QString* error) override;
};

class ProcesosGrabados : public InterfazProcesos {
public:
    QList<QStringList> iniciados;  // program followed by its arguments
    QStringList urls;
    bool Iniciar(const QString& programa, const QStringList& argumentos, bool esperar) override;
    bool AbrirUrl(const QString& url) override;
};

// A test PostgreSQL server started by the test command (VELQAPOS_PG_PORT).
namespace ServidorPrueba {
bool Disponible();
// Creates a fresh database and returns its connection string.
QString CrearBaseDatos(const QString& prefijo);
// The same with a schema applied (a copy of a template database made once
// per test program).
QString CrearBaseDatos(const QString& prefijo, const QString& esquema);
void BorrarBaseDatos(const QString& cadena);
// A connection string of the engine that reaches no database: a missing
// SQLite file in `carpeta`, or a loopback port where nothing listens.
QString CadenaSinServidor(Motor motor, const QString& carpeta);
// The server of a central database stops answering (cortar) or answers
// again. PostgreSQL: the database refuses new connections and every session
// on it is ended (a test's own too); SQLite: the file is moved aside and the
// station's kept connection on it closed, as a dropped link would (a file
// open already would still answer).
void Cortar(const QString& cadena, bool cortar);
}  // namespace ServidorPrueba

// A station of its own: a temporary station folder (VELQAPOS_HOME) and work
// folder (VELQAPOS_TEMP), the local database created from the schema and open
// as cnnLocal, and the seams replaced by the recorders above. Destroying it
// puts everything back.
class EstacionPrueba {
public:
    EstacionPrueba();
    // The station of an existing folder (a crash test's child process, see
    // Caida.h): its local database opened as it is (left closed without
    // bAbrir: the program's start-up opens it), nothing created, and the
    // folder left in place on destruction.
    explicit EstacionPrueba(const QString& carpetaExistente, bool bAbrir = true);
    ~EstacionPrueba();
    EstacionPrueba(const EstacionPrueba&) = delete;
    EstacionPrueba& operator=(const EstacionPrueba&) = delete;

    QString carpeta() const;         // station folder
    QString carpetaTrabajo() const;  // work folder
    QString archivoConfig() const;   // TXK.cfg

    // Creates the head-office and customer databases on an engine and sets
    // the connection strings (sConnectStringLogistica, sConnectStringCliente).
    // PostgreSQL needs the test server; returns false without it.
    bool CrearCentrales(Motor motor);

    // Runs SQL on a connection and fails the test on error.
    void Ejecutar(Conexion& cnn, const QString& sql, const QVariantList& valores = {});
    // First column of the first row (null when no row).
    QVariant Valor(Conexion& cnn, const QString& sql, const QVariantList& valores = {});
    // First column of every row, as text.
    QStringList Columna(Conexion& cnn, const QString& sql, const QVariantList& valores = {});
    // Writes TXK.cfg with the given text.
    void EscribirConfig(const QString& texto);

    MensajesGrabados mensajes;
    RelojFijo reloj;
    ImpresionGrabada impresion;
    ProcesosGrabados procesos;

private:
    void Iniciar(bool crear, bool abrir = true);
    std::unique_ptr<QTemporaryDir> m_dir;  // the folder this station made
    QString m_carpeta;
    QByteArray m_homeAnterior, m_tempAnterior;
    QStringList m_basesPg;
};

// A till open for sales at the test station: cashier "CAJERO" of till 05 in
// shift 01, warehouse 01, exchange rate 3.5, IGV 18 %, service 10 %,
// discounts offered on the full register (DFlag "S"), the central databases
// on SQLite, and the system date taken as valid by both registers. False
// when the central databases could not be made.
bool CajaAbierta(EstacionPrueba& e);

// The bytes of a file (a print file, a port): empty when it cannot be read.
QByteArray Leer(const QString& ruta);
// The most a test lets a wait the station bounds by `limiteMs` take (a
// drawer, a lock, a port; 0: one that must not wait at all): twice the
// bound and ten seconds more. A machine loaded many times over its cores
// stretches the work around the wait, never the wait itself; a wait that
// ignores its bound (a hang, a minute) still fails.
constexpr qint64 PlazoHolgado(qint64 limiteMs) { return 2 * limiteMs + 10000; }
// A password as a user's row stores it (Contrasena::Hash), hashed once per
// test program and password: hashing is slow on purpose, and many
// stations a test makes hold the same users.
QString ClaveGuardada(const QString& clave);
// Damage another program does to a SQLite file: `filas` sale rows put in
// the station's Operacion table (a table many pages long); the number of a
// leaf page in the middle of a table and the file's page size; that page
// overwritten in the file (the connections on it closed or not).
void LlenarOperaciones(EstacionPrueba& e, Conexion& cnn, int filas);
struct PaginaBase {
    qint64 numero = 0;
    qint64 tamano = 0;
};
PaginaBase HojaEnMedio(EstacionPrueba& e, Conexion& cnn, const QString& tabla);
bool SobrescribirPagina(const QString& archivo, const PaginaBase& pagina);

// The station's error log of the fixture's day (Err_yyyymmdd.log).
QString LogErrores(EstacionPrueba& e);
// What the cashier is told of a write a database refused for a reason of its
// own (the failures tests force with a trigger or a check): "No se pudo
// grabar en <the database>. Vuelva a intentarlo; ...". `base`: "local
// (VelqaPos.db)", "central" or "de clientes".
QString AvisoEscritura(EstacionPrueba& e, const QString& base);

// On the head office of sConnectStringLogistica, through a connection of its
// own: the first column of the first row of a query, or a statement run (the
// test fails when the head office does not open).
QVariant Central(EstacionPrueba& e, const QString& sql, const QVariantList& valores = {});
void EjecutarCentral(EstacionPrueba& e, const QString& sql, const QVariantList& valores = {});
// Another station's connection to a central database (a connection string
// of the station's), named `nombre`, not yet open: for a thread of its own,
// which opens it, uses it and removes it.
QSqlDatabase ConexionDirecta(const QString& cadena, const QString& nombre);
// The station's kept head-office connection, giving up on a lock after 3 s
// (a wait the test must not see fails instead of hanging; `SET lock_timeout
// = 0` undoes it), and another till's connection to the head office with its
// transaction begun. False when either does not open.
bool CentralYOtraCaja(Conexion*& central, Conexion& otra);
// Another till stopped (SIGSTOP, a hung network) while it holds the turn
// of a numbering series at the head office: its connection, its
// transaction open and idle with the turn taken. Left so, the server ends
// that transaction after 20 s. False when it could not be set up.
bool CajaDetenidaEnTurno(Conexion& otra, const QString& sTipo, const QString& sSerie);

// The first two columns of each row of a list, joined by `separador`.
QStringList FilasLista(QTreeWidget* lista, const QString& separador = QStringLiteral(" "));

// For data-driven tests over both engines: adds the column "motor" with the
// rows "sqlite" and "postgresql".
void FilasMotores();
// Inside such a test: the engine of the row; skips the row when PostgreSQL is
// not available.
#define MOTOR_DE_LA_FILA()                \
    ([]() {                               \
        QFETCH(int, motor);               \
        return static_cast<Motor>(motor); \
    }())
#define SALTAR_SI_SIN_SERVIDOR(m)                                                    \
    do {                                                                             \
        if ((m) == Motor::PostgreSQL && !ServidorPrueba::Disponible()) {             \
            if (!qEnvironmentVariableIsEmpty("CI"))                                  \
                QFAIL("Sin servidor PostgreSQL de prueba en CI (VELQAPOS_PG_PORT)"); \
            QSKIP("Sin servidor PostgreSQL de prueba (VELQAPOS_PG_PORT)");           \
        }                                                                            \
    } while (0)
