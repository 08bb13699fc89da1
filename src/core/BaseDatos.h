#pragma once
// Connections, result sets and statements of the station's three databases.
//
// A Conexion names one QtSql connection; AbrirBD opens a new one into it every
// time (the previous one is released). A Recordset is a static, scrollable
// copy of a query's rows. A Sentencia is SQL text with "?" marks and the
// values bound to them: values never become SQL text.

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

#include "core/AvisosDebidos.h"
#include "core/Desenlace.h"

class QDateTime;
class QSqlQuery;

enum class Motor { Ninguno, SQLite, PostgreSQL };

// Which of the station's databases a connection reaches (the messages name it).
enum class BaseConexion { Otra, Local, Central, Clientes };

// How a commit ended. Incierta: the disk failed it half way (SQLite's I/O
// error at the log's write or sync), or the server went away under it: what
// the disk or the server kept decides, and only a later look tells which.
enum class Confirmacion { Grabada, NoGrabada, Incierta };

// The longest a statement on a central SQLite file waits for the other
// connections' writes, while they go on (one that makes no progress is
// waited for a few seconds only: core/EsperaCentral.h).
constexpr int kEsperaCentralSQLiteMs = 20000;

class Conexion {
public:
    Conexion() = default;
    bool Abierta() const;
    Motor motor() const { return m_motor; }
    bool EsLocal() const { return m_local; }
    BaseConexion Base() const { return m_base; }
    QString Nombre() const { return m_nombre; }
    QSqlDatabase db() const;

    // Transactions on this connection. A failure is noted by the database
    // object as its own failures are (objDBAdmin.UltimoAviso()), not shown.
    bool IniciarTransaccion();
    // Commits, and says how it ended. The one judge of every commit the
    // station makes: a SQLite file's commit is run as a statement, so the
    // library's own result code comes back (QSqlDatabase::commit keeps only
    // its text). A commit left unknown on a SQLite file the station writes
    // (its own, the embedded central ones) stops the station
    // (clsDBAdmin::GrabacionIncierta); on a server it is the caller's to ask
    // the server again.
    Confirmacion Confirmar();
    // Confirmar() == Grabada.
    bool ConfirmarTransaccion();
    bool DeshacerTransaccion();

private:
    friend class clsDBAdmin;
    QString m_nombre;
    Motor m_motor = Motor::Ninguno;
    bool m_local = false;
    BaseConexion m_base = BaseConexion::Otra;
};

// A value as the engine is given it: dates go to SQLite as sortable text,
// to PostgreSQL as the station's wall-clock text.
QVariant ValorParaMotor(const QVariant& v, Motor motor);

// The position of the first value that is a text holding a NUL character,
// -1 when none: PostgreSQL takes such a text as ending there ("COLEGIO\0SAN
// JOSE" would be stored as "COLEGIO"). The database object refuses a
// statement with one on any database but the station's own, before it is
// sent: logged, and told as a value that is not valid (SQLSTATE 22021, the
// server's own refusal of such a byte in a copy). Texts are checked where
// they are typed (RevisarTextoCaja); this is the last guard.
int ValorConNulo(const QVariantList& valores);
// The native code of that refusal.
extern const char* const kCodigoTextoNulo;  // "22021"

class Sentencia {
public:
    Sentencia() = default;
    Sentencia(const QString& sql, const QVariantList& valores = {}) : sql(sql), valores(valores) {}
    Sentencia(const char* sql) : sql(QString::fromUtf8(sql)) {}
    QString sql;
    QVariantList valores;
};

class Recordset {
public:
    bool Abierto() const { return m_abierto; }
    bool Eof() const { return m_pos >= m_filas.size() || m_pos < 0; }
    bool Bof() const { return m_pos < 0 || m_filas.isEmpty(); }
    int RecordCount() const { return m_filas.size(); }
    int FieldCount() const { return m_campos.size(); }
    QString NombreCampo(int i) const { return m_campos.value(i); }
    const QStringList& Campos() const { return m_campos; }
    // 0-based position of the current row.
    int Posicion() const { return m_pos; }
    void Mover(int posicion) { m_pos = posicion; }
    void MoveFirst() { m_pos = 0; }
    void MoveLast() { m_pos = m_filas.size() - 1; }
    void MoveNext() { ++m_pos; }
    void MovePrevious() { --m_pos; }
    // Field of the current row by name (any letter case) or by index; an
    // unknown field or a position off the rows gives a null value.
    QVariant operator[](const QString& campo) const;
    QVariant operator[](int i) const;
    // Every row, for screens that keep them.
    const QVector<QVector<QVariant>>& Filas() const { return m_filas; }
    // Builds a result set in memory (row stores of the screens).
    void Definir(const QStringList& campos);
    void Agregar(const QVector<QVariant>& fila);
    void Cerrar();

private:
    friend class clsDBAdmin;
    bool m_abierto = false;
    int m_pos = 0;
    QStringList m_campos;
    // Each field's spelling -> the position the by-name lookup gives it (the
    // first field equal in any letter case), so a lookup costs one hash.
    QHash<QString, int> m_posicionCampo;
    QVector<QVector<QVariant>> m_filas;
};

// The shared database object.
//
// A failure is told to the cashier in Spanish: what could not be done on
// which database, why in plain words, and what to do. The driver's own text
// and the statement go to the error log (Err_yyyymmdd.log), never into a
// message. "Told" below is never a box of this object's own: the failure is
// held by the step that holds its failures (AvisosBDRetenidos), else owed to
// the cashier (core/AvisosDebidos.h), and the form or window that
// made the call shows it once its step is over. Only the station's stop
// (damage, a commit the disk left unknown) is shown at once: the program
// ends there.
class clsDBAdmin {
public:
    // Opens a new connection from a connection string into Cnn (see
    // CadenaConexion). With flagMensaje, a failure is told.
    bool AbrirBD(Conexion& Cnn, const QString& sConnectString, bool flagMensaje = false);
    void CerrarBD(Conexion& Cnn);
    // Runs a query into ADORS; a failure is told, unless
    // flagMensaje is false (the caller tells it in its own words).
    bool EjecutarConsulta(Conexion& Cnn, const Sentencia& sSQL, Recordset& ADORS, bool flagMensaje = true);
    // Runs a query and hands each row, positioned on it, to porFila without
    // copying the result (large reads kept in memory in a form of their own,
    // scans that stop at the first row found); porFila returns false to stop.
    // A failure is told as EjecutarConsulta tells it.
    bool RecorrerConsulta(Conexion& Cnn, const Sentencia& sSQL, const std::function<bool(const QSqlQuery&)>& porFila);
    // Runs a statement. With flagMensaje a failure is told, except
    // the local database's duplicate key, which stays silent.
    bool EjecutarSentencia(Conexion& Cnn, const Sentencia& sSQL, bool flagMensaje = false,
                           int* filasAfectadas = nullptr);
    // The driver's text of the last failure (for the error log and tests;
    // never shown).
    QString UltimoError() const { return m_ultimoError; }
    // The message of the last failure as the cashier is told it (also when
    // it was not shown): for code that tells a failure in a message of its
    // own, after its own first sentence.
    QString UltimoAviso() const { return m_ultimoAviso; }
    // Why the last failure happened, in the cashier's words, naming the
    // part that failed ("el disco de la caja está lleno", "se perdió la
    // conexión con la base de datos central") and nothing of what to do:
    // for a step that tells it with what it kept and what stays pending.
    QString UltimaCausa() const { return m_ultimaCausa; }
    // The last failure was a full disk (the station's, or a server's).
    bool UltimoFalloDiscoLleno() const { return m_discoLleno; }
    // How many failures so far were the station's own disk full (a write of
    // a SQLite file: its database or an embedded central one): a step that
    // stops on a full disk met by anything it ran, whoever told it, compares
    // it before and after.
    int DiscosLlenos() const { return m_nDiscosLlenos; }
    // The last failure was the server refusing a transaction only because
    // another one ran at the same moment (PostgreSQL's serialization failure
    // or deadlock): the whole transaction may simply be run again.
    bool UltimoFalloReintentable() const { return m_reintentable; }
    // Before a transaction that may be run again: forgets that mark.
    void OlvidarReintentable() { m_reintentable = false; }
    // The last failure was the connection to a central database (Central,
    // Clientes) lost under a statement: its server went away (Otra: not so).
    BaseConexion UltimaConexionPerdida() const { return m_basePerdida; }
    // The last failure was the database held by another program or till
    // (busy, locked): a recording stops there, with that one message,
    // rather than trying the same database again.
    bool UltimoFalloOcupada() const { return m_ocupada; }
    // The last failure was met on that connection (a statement, a begin or
    // a commit of it).
    bool UltimoFalloEn(const Conexion& Cnn) const { return !Cnn.Nombre().isEmpty() && m_conexionFallo == Cnn.Nombre(); }
    // Notes a failure met on a connection outside this object (a statement
    // or transaction run on it directly): the driver's text and `sql` go to
    // the error log; returns the message for the cashier (UltimoAviso).
    QString AnotarFallo(const Conexion& Cnn, const QSqlError& error, const QString& sql, bool escritura);
    // The same, then told as this object tells its own failures: held by the
    // step that holds them, else owed once.
    void AvisarFallo(const Conexion& Cnn, const QSqlError& error, const QString& sql, bool escritura);
    // The station's database answered a statement "corrupt" or "not a
    // database": its connection was closed and the program is ending
    // (nothing more is written to it; the cashier was told once).
    bool BaseLocalDanada() const { return m_baseLocalDanada; }
    // A commit of a SQLite file the station writes (its own or an embedded
    // central one) ended in an I/O error (its log's write or sync failed,
    // with the commit written or not): whether it is stored is not known
    // until the file is opened again by a new process, which reads the log
    // as the disk kept it (this one's view of the file may lag behind the
    // disk). The station stops as for damage: that connection closed
    // without copying the log into the file, so that the next start finds
    // all the disk kept, and the station's own closed with it; no database
    // opened again but the station's own (a new start); the cashier told
    // once what may or may not be stored (core/Grabacion.h, which also
    // leaves a note for the next start); the program ending.
    bool GrabacionIncierta() const { return m_incierta; }
    // The station's own commit was that one.
    bool GrabacionLocalIncierta() const { return m_incierta && m_inciertaLocal; }
    // The station stopped (damage, or a commit left unknown): nothing more
    // is written until it is started again.
    bool Detenida() const { return m_baseLocalDanada || m_incierta; }
    // Whether that damage stops the station (the default). The start-up
    // judges the file itself before it is in use, with its own message.
    void VigilarDanio(bool bVigilar) { m_vigilarDanio = bVigilar; }
    // The station's database file the start-up found whole: closing its
    // connection, with no damage met since, records the file as it is left
    // once it is found whole again on the disk (VerificacionBase.h), so the
    // next start need not check it page by page. Empty: none.
    void MarcarVerificada(const QString& rutaBase) { m_verificada = rutaBase; }
    QString Verificada() const { return m_verificada; }

    // What ran successfully on the connections, in order, is appended to
    // `destino` while it is set (benchmarks replay a recording's work bare on
    // open connections); null stops it: the statements of EjecutarSentencia,
    // the queries of EjecutarConsulta and RecorrerConsulta, and the
    // transactions begun, committed and rolled back on a Conexion. Each
    // carries whether its connection was the station's own and the database
    // it reached (the file of a SQLite database, the name of a PostgreSQL one).
    struct SentenciaEjecutada {
        enum Tipo { Escritura, Consulta, Inicio, Confirmacion, Deshacer };
        bool bLocal = false;
        Sentencia sentencia;
        Tipo tipo = Escritura;
        Motor motor = Motor::Ninguno;
        QString base;
    };
    void AnotarSentencias(QList<SentenciaEjecutada>* destino) { m_anotadas = destino; }
    void Anotar(const Conexion& cnn, SentenciaEjecutada::Tipo tipo, const Sentencia& s = Sentencia());

private:
    friend class AvisosBDRetenidos;
    friend Conexion* CentralMantenida(bool flagMensaje);
    friend Conexion* ClienteMantenida(bool avisar);
    // The kept connection of `base` opened again into Cnn (AbrirBD), unless
    // its server did not answer a moment ago; with flagMensaje a failure is
    // told, once per outage. `sClave` names what it opens (the string and
    // the folder).
    bool AbrirMantenida(Conexion& Cnn, BaseConexion base, const QString& sConnectString, const QString& sClave,
                        bool flagMensaje);
    QString Anotar(const Conexion& Cnn, const QSqlError& error, const QString& sql, bool escritura);
    // Damage met on the station's database, or a commit the disk did not
    // confirm: it is closed and the station stops, telling `aviso`.
    void DetenerPorDanio(const Conexion& Cnn);
    void DetenerPorIncierta(const Conexion& Cnn);
    void Detener(const Conexion& Cnn, const QString& aviso, const QString& sRegistro);
    bool LocalDetenida() const { return Detenida(); }
    // Shows the last failure, or hands it to the holders of AvisosBDRetenidos.
    void Avisar(bool mostrar);
    bool m_baseLocalDanada = false;
    bool m_incierta = false;
    bool m_inciertaLocal = false;
    // The statement failing now committed by itself (none was open).
    bool m_enConfirmacion = false;
    bool m_vigilarDanio = true;
    QString m_avisoDetenida;
    QString m_verificada;
    QString m_ultimoError;
    QString m_ultimoAviso;
    QString m_ultimaCausa;
    bool m_discoLleno = false;
    int m_nDiscosLlenos = 0;
    bool m_reintentable = false;
    bool m_ocupada = false;
    QString m_conexionFallo;
    // The last failure was a central database's connection lost under a
    // statement: told, it tells the outage that may follow.
    BaseConexion m_basePerdida = BaseConexion::Otra;
    QList<class AvisosBDRetenidos*> m_retenidos;
    // The holders that take a failure: from the innermost one that keeps its
    // failures to itself outwards.
    QList<class AvisosBDRetenidos*> Retenedores() const;
    QList<SentenciaEjecutada>* m_anotadas = nullptr;
};

// While one lives, the database object owes the cashier none of its
// failures (they are logged as ever): the code that holds it tells the
// cashier one message of its own for the whole step, with Aviso() in it.
class AvisosBDRetenidos {
public:
    // With bSoloEste, the failures met while it lives reach this holder only,
    // not the ones around it (a step that may be run again silently), until
    // Entregar passes one on.
    explicit AvisosBDRetenidos(bool bSoloEste = false);
    ~AvisosBDRetenidos();
    AvisosBDRetenidos(const AvisosBDRetenidos&) = delete;
    AvisosBDRetenidos& operator=(const AvisosBDRetenidos&) = delete;
    // The message of the first failure that would have been told while this
    // lived (a transaction that could not begin or commit included); empty
    // when there was none.
    QString Aviso() const { return m_aviso; }
    // Tells the failure held (if any) as it would have been told without
    // this holder: to the holders around it, or owed when none.
    void Entregar();
    // Whether a holder around this one takes what Entregar passes on.
    bool Rodeado() const;

private:
    friend class clsDBAdmin;
    QString m_aviso;
    bool m_soloEste = false;
};

extern clsDBAdmin objDBAdmin;

// The station's connections, set at start-up and by the keepers below.
extern Conexion cnnLocal;      // the station's database, open for the whole run
extern Conexion cnnLogistica;  // head office, kept by CentralMantenida
extern Conexion cnnCliente;    // customer database, kept by ClienteMantenida
extern QString sConnectStringLogistica;
extern QString sConnectStringCliente;
extern bool bConectadoCliente;  // the customer database answered at the last connection
extern bool bModoFueraLinea;    // it did not: customer operations are kept locally

// The station's own SQLite file made to keep a write-ahead log (the file
// keeps the setting; once is enough): a commit appends its pages to the log
// and syncs that one file, where a rollback journal is made, synced twice,
// the file synced, the journal deleted and (for the deletion to hold
// through a power cut) the folder synced at every commit. The log is copied
// back into the file from time to time and when the station closes it.
// Only for a file known to be the station's and whole: the switch writes to
// it. False (logged) when it stays as it was: it then syncs its folder at
// every commit, which loses nothing. A central SQLite file is switched
// when it is opened (AbrirBD), the same way.
bool UsarRegistroPrevio(Conexion& cnn);

// Connection strings: "Driver=<QSQLITE|QPSQL>;User ID=..;Password=..;
// Initial Catalog=..;Data Source=host[:port]". For SQLite the catalogue is the
// database file (relative paths are taken from the station folder); the file
// must exist. "Local=1" marks the station's own database.
QString CadenaConexionLocal(const QString& rutaArchivo);
// The file a SQLite connection string names: its catalogue, else its data
// source, a relative path taken from the station folder. Empty for another
// engine, or when it names none.
QString ArchivoSQLite(const QString& sConnectString);
// Template of the central connection strings for an engine name of the
// configuration ("SQLITE", "POSTGRESQL"; empty means SQLITE).
QString PlantillaConexionCentral(const QString& motor);

// The station's head-office connection (sConnectStringLogistica), kept open
// from one use to the next in cnnLogistica: a new connection costs the server
// a process and takes longer than a whole recording. Reused while it was
// opened with the current connection string and still answers; otherwise
// opened again (with flagMensaje, a failure is told). Null when the head
// office cannot be reached. Users never close it and end every transaction
// they begin on it.
Conexion* CentralMantenida(bool flagMensaje);

// The customer database's connection (sConnectStringCliente), kept open from
// one use to the next as the head office's is: reused while it was opened
// with the current connection string and still answers; otherwise opened
// again. cnnCliente names it afterwards, and the online and offline flags
// are set (bConectadoCliente / bModoFueraLinea); with avisar, a failure tells
// the cashier that operations are kept locally for now. Null when the
// customer database cannot be reached.
Conexion* ClienteMantenida(bool avisar);
// The same, for the callers that read cnnCliente and the flags.
void ConectarBDCliente(bool avisar);
// A user is done with the customer connection: cnnCliente no longer names it
// and bConectadoCliente is false, as after closing it, but the connection
// stays open for the next ClienteMantenida, which checks it answers.
void SoltarBDCliente();
// Closes the kept customer connection (end of the program, tests).
void CerrarBDCliente();

// ---- outages of the central databases ------------------------------------
//
// The kept connections (CentralMantenida, ClienteMantenida) know whether their
// server answers. An outage starts when one cannot be opened again and ends
// when it opens. This keeper decides what the cashier is owed of it: its
// start once, when the first use that tells (its flagMensaje / avisar) meets
// it, and its end once, when the server answers again after its start was
// owed; it opens no box: the form or window that met it shows what is owed
// after its own notices and its paper (core/AvisosDebidos.h). The
// start names the server away in the cashier's words and what the station
// keeps meanwhile; a step that could not do its work for the outage tells it
// in its own notice instead (ReclamarCaida). The main window shows the
// outage while it lasts. While an outage lasts, a kept connection is tried
// again at most once every PausaReintento() milliseconds (a server out of
// reach may take the whole connection timeout to say so): the uses in
// between get none at once, and must tell the outage, never read the
// missing answer as an empty one; a step someone asked for tries it itself
// first (PasoPedido).

// The outage of `base` (Central or Clientes) lasts; *desde: when it started
// (the station's clock).
bool ServidorCaido(BaseConexion base, QDateTime* desde = nullptr);
// A step that met the outage of `base` owes the cashier `texto` (its own
// words: the server away, and what stays pending; empty: the keeper's own,
// the server away and what the station keeps) as the outage's start,
// unless this outage was told already (a start owed but not shown yet takes
// these words); afterwards it counts as told. True when it is owed now.
bool AvisarCaida(BaseConexion base, const QString& texto);
// A step tells the outage of `base` in its own notice (what it could not do
// for it): the start is owed no more and counts as told. Returns why the
// server cannot be reached, in the cashier's words, for that notice; when
// the cashier was told of this outage already, only that it lasts.
QString ReclamarCaida(BaseConexion base);
// A caller told the cashier of the outage of `base` (in its window, or as
// AvisarCaida does): the uses that tell do not tell it again while it lasts,
// and a start owed is owed no more.
void CaidaAvisada(BaseConexion base);
// The cashier was told of the outage of `base` already (or is owed it).
bool CaidaYaAvisada(BaseConexion base);
// Called whenever an outage starts or ends (the main window's mark); empty
// to stop.
void AlCambiarServidores(std::function<void()> aviso);
// The pause between two attempts to open a kept connection while its server
// does not answer (5 seconds; tests shorten it).
int PausaReintento();
void UsarPausaReintento(int milisegundos);
// A step the cashier or supervisor asked for and waits on (a closing, a
// re-send, "Sincronizar Datos"), while one lives. It tries each central
// database itself before it says the server is away: its first attempt to
// open a kept connection goes to the server even within the pause, which
// spares only the uses nobody asked for (look-ups, a sale's checks, work in
// the background); its later attempts keep the pause, so a server that does
// not answer costs it one try. What becomes owed meanwhile (the server away,
// or back) is told once it ends, after its last paper
// (AvisosDebidos::Paso). A step inside another is part of it.
class PasoPedido {
public:
    PasoPedido();
    ~PasoPedido();
    PasoPedido(const PasoPedido&) = delete;
    PasoPedido& operator=(const PasoPedido&) = delete;

private:
    AvisosDebidos::Paso m_avisos;
};
// Forgets every outage and its notices, and puts the pause back to 5 seconds
// (a fresh process: tests).
void OlvidarServidores();
// What the cashier is told when the server answers again.
extern const char* const kVueltaCentral;
extern const char* const kVueltaClientes;
// "No se pudo conectar a la BD de Logistica en <engine>. ": the head office
// out of reach, naming the engine of its configured connection (or `motor`)
// as TXK.cfg writes it (SQLITE, POSTGRESQL).
QString TextoSinConexionCentral();
QString TextoSinConexionCentral(Motor motor);
