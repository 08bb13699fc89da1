/*
 * Sets up and tears down a test station: recorders standing in for messages, printing and launched
 * processes, disposable SQLite files and PostgreSQL databases, and helpers that query, damage or
 * cut those off. A station's constructors go through Iniciar, which points the program's globals
 * and environment at the station's folder; CrearCentrales then fills the two head-office
 * connection strings that Central, EjecutarCentral and CentralYOtraCaja work from. Databases are
 * copied from templates built once per schema. The destructor drops the station's PostgreSQL
 * databases, withdraws the recorders and puts the environment back. Since all this lives in
 * process-wide state, two stations alive at once would overwrite each other's settings.
 */
#include "Prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>
#include <QTreeWidget>

#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/RegistroVentaFutura.h"
#include "core/Contrasena.h"
#include "core/Esquema.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "masters/frmDepurarTablas.h"
#include "registers/quick/frmCajaRegistradora.h"
#include "sync/Sincronizacion.h"
#include "ui/EntornoQt.h"

// ---- recorders ----------------------------------------------------------------

bool TextoTecnico(const QString& texto, QString* hallado) {
    // Statements (any letter case, whole words) and what drivers say.
    static const QRegularExpression sql(
        "\\b(SELECT|INSERT|UPDATE|DELETE|FROM|WHERE|VALUES|INTO|JOIN|CREATE|DROP|ALTER|PRAGMA|BEGIN|COMMIT|"
        "ROLLBACK|TABLE|LOCK)\\b",
        QRegularExpression::CaseInsensitiveOption);
    // Plain substrings, so "sqlite" is also found inside a longer word. Where the bare word could
    // occur in ordinary text ("relation", "column") the opening quote that drivers write after it
    // is required.
    static const QRegularExpression conductor(
        "driver|qsqlite|qpsql|sqlite|postgres|syntax error|no such (table|column)|constraint|is locked|unable to|"
        "could not|not loaded|server closed|violates|value too long|malformed|not a database|disk image|"
        "parameter count|relation \"|column \"|connection to server|timeout expired",
        QRegularExpression::CaseInsensitiveOption);
    // Case matters here, unlike the other two patterns: "ERROR: x" is caught, "Error: x" is not.
    static const QRegularExpression marcas("\\b(ERROR|FATAL|DETAIL|HINT):");
    // The engine names TXK.cfg takes (Motor, MotorSQL), as the station's own
    // messages write them, are no driver's text.
    static const QRegularExpression motores("\\b(SQLITE|POSTGRESQL)\\b");
    // Only the upper-case whole words go, so "SQLITE" as an engine name passes while "sqlite" or
    // "QSQLITE" stays in the text and is caught by the driver pattern.
    const QString limpio = QString(texto).remove(motores);
    for (const QRegularExpression* re : {&sql, &conductor, &marcas}) {
        const auto m = re->match(limpio);
        if (m.hasMatch()) {
            if (hallado) *hallado = m.captured(0);
            return true;
        }
    }
    return false;
}

// Records the message, checks its text and answers without showing anything. Queued answers come
// first, in order; once they run out the buttons decide.
Respuesta MensajesGrabados::Mensaje(const QString& texto, Icono icono, Botones botones, const QString& titulo, int) {
    mostrados.append({texto, icono, botones, titulo});
    QString hallado;
    // Outside a running test there is nothing to fail, so the text is only recorded. qFail marks
    // the test but does not leave this method: the caller still gets its answer.
    if (TextoTecnico(texto, &hallado) && QTest::currentTestFunction())
        QTest::qFail(qPrintable("Mensaje con texto del controlador o SQL (\"" + hallado + "\"): " + texto), __FILE__,
                     __LINE__);
    if (!respuestas.isEmpty()) return respuestas.dequeue();
    // The defaults agree to whatever is asked, so a test that needs No or Cancel must queue it.
    // Code that asks again after each Reintentar would otherwise be told to retry every time.
    switch (botones) {
    case Botones::SiNo:
    case Botones::SiNoCancelar: return Respuesta::Si;
    case Botones::ReintentarCancelar: return Respuesta::Reintentar;
    default: return Respuesta::Aceptar;
    }
}

// With nothing queued the prompt counts as cancelled: `aceptado` is false and the text null.
QString MensajesGrabados::Entrada(const QString& pregunta, const QString&, const QString& defecto, bool* aceptado) {
    preguntasEntrada << pregunta;
    if (entradas.isEmpty()) {
        if (aceptado) *aceptado = false;
        return QString();
    }
    QString t = entradas.dequeue();
    if (aceptado) *aceptado = true;
    // A null QString in the queue means accepting the proposed value; an empty but non-null one is
    // returned as typed.
    return t.isNull() ? defecto : t;
}

QStringList MensajesGrabados::Textos() const {
    QStringList r;
    for (const auto& m : mostrados) r << m.texto;
    return r;
}

QStringList Textos(const Desenlace& d) {
    QStringList r;
    for (const Desenlace::Aviso& a : d.avisos) r << a.sTexto;
    return r;
}

// Prints only to the names in `instaladas`; for another printer it returns false and records
// nothing.
bool ImpresionGrabada::ImprimirLineas(const QString& impresora, const QStringList& lineas, const QString& fuente,
                                      int puntos) {
    // Runs before the printer is looked up, so a test's hook also fires for a print that is then
    // refused.
    if (alImprimir) alImprimir();
    if (!instaladas.contains(impresora)) return false;
    impresos.append({impresora, lineas, fuente, puntos});
    return true;
}

// Three outcomes, in this order: a port listed as down fails with an error, a port that is a path
// is really written to, and anything else is kept in memory.
bool ImpresionGrabada::EnviarAPuerto(const QString& puerto, const QByteArray& datos, QString* error) {
    if (alImprimir) alImprimir();
    if (puertosCaidos.contains(puerto)) {
        if (error) *error = "el puerto no responde";
        return false;
    }
    if (EsRutaDePuerto(puerto)) return Entorno::EscribirEnPuerto(puerto, datos, error);
    // Successive sends to one port are joined into a single byte array, with no mark between jobs.
    colas[puerto].append(datos);
    return true;
}

// Launches nothing and reports success; the entry holds the program first and its arguments after
// it.
bool ProcesosGrabados::Iniciar(const QString& programa, const QStringList& argumentos, bool) {
    iniciados.append(QStringList{programa} + argumentos);
    return true;
}

bool ProcesosGrabados::AbrirUrl(const QString& url) {
    urls << url;
    return true;
}

// ---- PostgreSQL test server ---------------------------------------------------

namespace {
QString PuertoPg() { return QString::fromLocal8Bit(qgetenv("VELQAPOS_PG_PORT")); }
QString CadenaPg(const QString& base) {
    return "Driver=QPSQL;User ID=postgres;Password=;Initial Catalog=" + base + ";Data Source=127.0.0.1:" + PuertoPg();
}
// Shared by both CrearBaseDatos, and part of each name with the process id. In process 4321 a
// first request for "logistica" makes plantilla_logistica_4321_1 and then its copy
// logistica_4321_2.
int g_basesCreadas = 0;
}  // namespace

bool ServidorPrueba::Disponible() { return !PuertoPg().isEmpty(); }

namespace {
QString NombreBase(const QString& cadena) {
    // 16 is the length of "Initial Catalog=", so the name starts right after it and runs to the
    // next semicolon. The key must be present and spelled exactly so.
    const int i = cadena.indexOf("Initial Catalog=");
    return cadena.mid(i + 16).section(';', 0, 0);
}

// A database of the test server with a schema applied, made once per test
// program; fresh databases are copies of it (much faster than applying the
// schema each time).
QString PlantillaPg(const QString& prefijo, const QString& esquema) {
    // Keyed by schema and holding bare database names. The prefix only names the template when it
    // is first made; a later call with another prefix gets the same one.
    static QMap<QString, QString> plantillas;
    if (plantillas.contains(esquema)) return plantillas.value(esquema);
    const QString cadena = ServidorPrueba::CrearBaseDatos("plantilla_" + prefijo);
    if (cadena.isEmpty()) return QString();
    Conexion c;
    QString error;
    const bool ok = objDBAdmin.AbrirBD(c, cadena) && Esquema::Aplicar(c, esquema, &error);
    // Must be closed before any copy: PostgreSQL refuses to use a database as a template while
    // another session is connected to it.
    objDBAdmin.CerrarBD(c);
    if (!ok) {
        qWarning("%s %s", qPrintable(objDBAdmin.UltimoError()), qPrintable(error));
        return QString();
    }
    // Registered once, with the first template. The routine reads the map when the application
    // object is destroyed, so templates added later are dropped too.
    if (plantillas.isEmpty())
        qAddPostRoutine([] {
            for (const QString& p : std::as_const(plantillas)) ServidorPrueba::BorrarBaseDatos(CadenaPg(p));
        });
    plantillas.insert(esquema, NombreBase(cadena));
    return plantillas.value(esquema);
}

// A fresh SQLite file with a schema: a copy of one made once per test program.
bool CrearSQLite(const QString& ruta, const QString& esquema, QString* error) {
    // Static, so the folder and the templates in it last until the program ends and are then
    // deleted.
    static QTemporaryDir carpeta;
    static QMap<QString, QString> plantillas;
    if (!plantillas.contains(esquema)) {
        const QString plantilla = carpeta.filePath(QFileInfo(esquema).baseName() + ".db");
        if (!Esquema::CrearBaseSQLite(plantilla, esquema, error)) return false;
        plantillas.insert(esquema, plantilla);
    }
    // QFile::copy does not overwrite, so a file already at `ruta` is handed to the schema code
    // instead of being replaced by the template.
    if (QFileInfo::exists(ruta)) return Esquema::CrearBaseSQLite(ruta, esquema, error);
    if (QFile::copy(plantillas.value(esquema), ruta)) return true;
    if (error) *error = "No se pudo copiar la base de datos de plantilla a " + ruta;
    return false;
}
}  // namespace

// Returns the connection string of a new copy of the schema's template, or an empty string if the
// template or the copy could not be made.
QString ServidorPrueba::CrearBaseDatos(const QString& prefijo, const QString& esquema) {
    const QString plantilla = PlantillaPg(prefijo, esquema);
    if (plantilla.isEmpty()) return QString();
    // Lower case because PostgreSQL folds unquoted names: Cortar compares this name with
    // pg_stat_activity's as text, and a capital letter would match no session.
    const QString nombre =
        QString("%1_%2_%3").arg(prefijo).arg(QCoreApplication::applicationPid()).arg(++g_basesCreadas).toLower();
    Conexion admin;
    if (!objDBAdmin.AbrirBD(admin, CadenaPg("postgres"))) return QString();
    // FILE_COPY copies the template's files as they are rather than logging every block, which
    // suits many short-lived databases.
    const bool ok = objDBAdmin.EjecutarSentencia(
        admin, "CREATE DATABASE " + nombre + " TEMPLATE " + plantilla + " STRATEGY FILE_COPY");
    objDBAdmin.CerrarBD(admin);
    return ok ? CadenaPg(nombre) : QString();
}

// Makes an empty database, with no template. PlantillaPg builds the templates on it, so it must
// not call the overload that takes a schema.
QString ServidorPrueba::CrearBaseDatos(const QString& prefijo) {
    const QString nombre =
        QString("%1_%2_%3").arg(prefijo).arg(QCoreApplication::applicationPid()).arg(++g_basesCreadas).toLower();
    Conexion admin;
    if (!objDBAdmin.AbrirBD(admin, CadenaPg("postgres"))) return QString();
    // A process id can come round again, so a database left by an earlier run may already have
    // this name.
    objDBAdmin.EjecutarSentencia(admin, "DROP DATABASE IF EXISTS " + nombre);
    const bool ok = objDBAdmin.EjecutarSentencia(admin, "CREATE DATABASE " + nombre);
    objDBAdmin.CerrarBD(admin);
    return ok ? CadenaPg(nombre) : QString();
}

void ServidorPrueba::BorrarBaseDatos(const QString& cadena) {
    const QString nombre = NombreBase(cadena);
    Conexion admin;
    // Connected to "postgres" because a session cannot drop the database it is in. When the server
    // does not answer, cleaning up is silently skipped.
    if (!objDBAdmin.AbrirBD(admin, CadenaPg("postgres"))) return;
    // FORCE ends the sessions still connected; without it a connection left open by a test would
    // make the drop fail.
    objDBAdmin.EjecutarSentencia(admin, "DROP DATABASE IF EXISTS " + nombre + " WITH (FORCE)");
    objDBAdmin.CerrarBD(admin);
}

// Makes a head office unreachable, or reachable again with `cortar` false. For SQLite the file is
// renamed away and back; for PostgreSQL the database stops taking connections and its sessions are
// ended.
void ServidorPrueba::Cortar(const QString& cadena, bool cortar) {
    if (!cadena.contains("QPSQL", Qt::CaseInsensitive)) {
        const QString archivo = cadena.section("Initial Catalog=", 1).section(';', 0, 0);
        if (cortar) {
            // Closed before the rename because an open handle can follow the renamed file and go
            // on working as if nothing had been cut.
            if (cadena == sConnectStringLogistica) objDBAdmin.CerrarBD(cnnLogistica);
            if (cadena == sConnectStringCliente) CerrarBDCliente();
            QVERIFY(QFile::rename(archivo, archivo + ".cortada"));
        } else {
            QVERIFY(QFile::rename(archivo + ".cortada", archivo));
        }
        return;
    }
    const QString nombre = NombreBase(cadena);
    Conexion admin;
    QVERIFY(objDBAdmin.AbrirBD(admin, CadenaPg("postgres")));
    // New connections are refused before the sessions are ended; the other way round, a client
    // could reconnect between the two steps.
    QVERIFY(objDBAdmin.EjecutarSentencia(
        admin, "ALTER DATABASE " + nombre + " WITH ALLOW_CONNECTIONS " + (cortar ? "false" : "true")));
    if (cortar) {
        Recordset rs;
        // pg_terminate_backend only signals a session, so the query repeats until it finds none:
        // at most 500 rounds 10 ms apart, some five seconds plus the queries. qWait keeps the
        // event loop running meanwhile, so the program's timers may fire.
        for (int i = 0; i < 500; ++i) {
            QVERIFY(objDBAdmin.EjecutarConsulta(
                admin,
                Sentencia("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = ?", {nombre}),
                rs));
            if (rs[0].toInt() == 0) break;
            QTest::qWait(10);
        }
    }
    objDBAdmin.CerrarBD(admin);
}

// A connection string that leads nowhere: for SQLite a file the test must not create, for
// PostgreSQL a local port with no listener.
QString ServidorPrueba::CadenaSinServidor(Motor motor, const QString& carpeta) {
    if (motor == Motor::SQLite) return "Driver=QSQLITE;Initial Catalog=" + carpeta + "/NoHay.db";
    QTcpServer s;
    // The system picks a free port, which is released again so that connecting is refused at once
    // instead of timing out. The number has to be read before close().
    s.listen(QHostAddress::LocalHost);
    const quint16 puerto = s.serverPort();
    s.close();
    return QString("Driver=QPSQL;User ID=postgres;Password=;Initial Catalog=x;Data Source=127.0.0.1:%1").arg(puerto);
}

// ---- station ------------------------------------------------------------------

EstacionPrueba::EstacionPrueba() : m_dir(std::make_unique<QTemporaryDir>()), m_carpeta(m_dir->path()) { Iniciar(true); }

// Takes over a folder that already exists, as when the program is started again on the same data.
// No QTemporaryDir is held, so the folder outlives this station; with `bAbrir` false cnnLocal is
// left unopened.
EstacionPrueba::EstacionPrueba(const QString& carpetaExistente, bool bAbrir) : m_carpeta(carpetaExistente) {
    Iniciar(false, bAbrir);
}

// Order matters: the old environment is saved before it is overwritten, and the globals are reset
// before the paths below are assigned to them.
void EstacionPrueba::Iniciar(bool crear, bool abrir) {
    m_homeAnterior = qgetenv("VELQAPOS_HOME");
    m_tempAnterior = qgetenv("VELQAPOS_TEMP");
    ReiniciarGlobales();
    Impresoras::Reiniciar();
    qputenv("VELQAPOS_HOME", carpeta().toLocal8Bit());
    QDir().mkpath(carpetaTrabajo());
    qputenv("VELQAPOS_TEMP", carpetaTrabajo().toLocal8Bit());
    // The program's own windows are the real ones under the recorders.
    EntornoQt::Instalar();
    // Entorno receives pointers to this object's own members, so the destructor has to withdraw
    // them.
    Entorno::UsarMensajes(&mensajes);
    Entorno::UsarReloj(&reloj);
    Entorno::UsarImpresion(&impresion);
    Entorno::UsarProcesos(&procesos);
    // The purge is followed by a synchronisation, and the synchronisation
    // and the closing finish the advance-sale documents left pending, as the
    // program sets them.
    frmDepurarTablas::UsarSincronizacion([] { SincronizarDatos(false); });
    Sincronizacion::UsarDocumentosPendientes(
        [](const Sincronizacion::LineaDocumento& linea) { return CompletarPendientesVentaFutura(linea); });

    sRutaBDLocal = QDir(carpeta()).filePath("VelqaPos.db");
    sArchivoConfig = QDir(carpeta()).filePath("TXK.cfg");
    QString error;
    // qFatal ends the whole test program: without the local database no test of the station could
    // mean anything.
    if (crear && !CrearSQLite(sRutaBDLocal, Esquema::kLocal, &error))
        qFatal("No se pudo crear la base local: %s", qPrintable(error));
    if (abrir && !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)))
        qFatal("No se pudo abrir la base local: %s", qPrintable(objDBAdmin.UltimoError()));
}

EstacionPrueba::~EstacionPrueba() {
    ReiniciarGlobales();
    Impresoras::Reiniciar();
    // Covers only the databases CrearCentrales noted; the shared templates stay for the next
    // station.
    for (const QString& c : m_basesPg) ServidorPrueba::BorrarBaseDatos(c);
    // Done in the destructor's body, while the recorders still exist; members are destroyed after
    // it, and the pointers would dangle.
    Entorno::UsarMensajes(nullptr);
    Entorno::UsarReloj(nullptr);
    Entorno::UsarImpresion(nullptr);
    Entorno::UsarProcesos(nullptr);
    // A null value means the variable was not set before, so it is removed rather than left behind
    // empty.
    if (m_homeAnterior.isNull()) qunsetenv("VELQAPOS_HOME");
    else qputenv("VELQAPOS_HOME", m_homeAnterior);
    if (m_tempAnterior.isNull()) qunsetenv("VELQAPOS_TEMP");
    else qputenv("VELQAPOS_TEMP", m_tempAnterior);
}

QString EstacionPrueba::carpeta() const { return m_carpeta; }
QString EstacionPrueba::carpetaTrabajo() const { return QDir(m_carpeta).filePath("trabajo"); }
QString EstacionPrueba::archivoConfig() const { return sArchivoConfig; }

// Creates both head-office databases and publishes their connection strings in the globals. False
// when one cannot be made, or for PostgreSQL when no test server is configured.
bool EstacionPrueba::CrearCentrales(Motor motor) {
    if (motor == Motor::SQLite) {
        QString error;
        const QString logistica = QDir(carpeta()).filePath("Logistica.db");
        const QString cliente = QDir(carpeta()).filePath("Cliente.db");
        if (!CrearSQLite(logistica, Esquema::kLogistica, &error) || !CrearSQLite(cliente, Esquema::kCliente, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        sConnectStringLogistica = "Driver=QSQLITE;Initial Catalog=" + logistica;
        sConnectStringCliente = "Driver=QSQLITE;Initial Catalog=" + cliente;
        return true;
    }
    if (!ServidorPrueba::Disponible()) return false;
    sConnectStringLogistica = ServidorPrueba::CrearBaseDatos("logistica", Esquema::kLogistica);
    sConnectStringCliente = ServidorPrueba::CrearBaseDatos("cliente", Esquema::kCliente);
    // Each database that was made is noted even if the other failed, so the destructor still drops
    // it.
    for (const QString& c : {sConnectStringLogistica, sConnectStringCliente})
        if (!c.isEmpty()) m_basesPg << c;
    return !sConnectStringLogistica.isEmpty() && !sConnectStringCliente.isEmpty();
}

// Leaves the globals as for a cashier at an open register, with SQLite head offices. Call it after
// the station is built, since Iniciar resets the globals.
bool CajaAbierta(EstacionPrueba& e) {
    sAlmacen = "01";
    sUsuario = "CAJERO";
    sCaja = "05";
    sTurno = "01";
    nTipoCambio = 3.5;
    nIGV = 0.18;
    sPorcServ = "10";
    sDFlag = "S";
    // The date check always passes and ending the program does nothing, so neither can interrupt a
    // test.
    frmCajaRegistradora::ValidarFecha = [] { return true; };
    frmCajaRegistradora::FinalizarPrograma = [] {};
    return e.CrearCentrales(Motor::SQLite);
}

// A failed statement marks the test as failed but does not stop it; the test's next line still
// runs.
void EstacionPrueba::Ejecutar(Conexion& cnn, const QString& sql, const QVariantList& valores) {
    if (!objDBAdmin.EjecutarSentencia(cnn, Sentencia(sql, valores)))
        QTest::qFail(qPrintable("SQL falló: " + objDBAdmin.UltimoError() + " - " + sql), __FILE__, __LINE__);
}

// First column of the first row. No row and a failed query both give a null QVariant, but only the
// failure also fails the test.
QVariant EstacionPrueba::Valor(Conexion& cnn, const QString& sql, const QVariantList& valores) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn, Sentencia(sql, valores), rs)) {
        QTest::qFail(qPrintable("SQL falló: " + objDBAdmin.UltimoError() + " - " + sql), __FILE__, __LINE__);
        return QVariant();
    }
    return rs.Eof() ? QVariant() : rs[0];
}

QStringList EstacionPrueba::Columna(Conexion& cnn, const QString& sql, const QVariantList& valores) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn, Sentencia(sql, valores), rs)) {
        QTest::qFail(qPrintable("SQL falló: " + objDBAdmin.UltimoError() + " - " + sql), __FILE__, __LINE__);
        return {};
    }
    QStringList r;
    for (; !rs.Eof(); rs.MoveNext()) r << rs[0].toString();
    return r;
}

// Only the first two columns of the top-level items; children are not visited.
QStringList FilasLista(QTreeWidget* lista, const QString& separador) {
    QStringList r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        r << lista->topLevelItem(i)->text(0) + separador + lista->topLevelItem(i)->text(1);
    return r;
}

void EstacionPrueba::EscribirConfig(const QString& texto) {
    QFile f(archivoConfig());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(texto.toUtf8());
}

void FilasMotores() {
    // The engine travels as an int, a type QTest handles without registering a metatype.
    QTest::addColumn<int>("motor");
    QTest::newRow("sqlite") << static_cast<int>(Motor::SQLite);
    QTest::newRow("postgresql") << static_cast<int>(Motor::PostgreSQL);
}

// A file that is missing or cannot be opened reads the same as an empty one.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each password is hashed once per program, and later calls return that same text.
QString ClaveGuardada(const QString& clave) {
    static QHash<QString, QString> guardadas;
    auto it = guardadas.find(clave);
    if (it == guardadas.end()) it = guardadas.insert(clave, Contrasena::Hash(clave));
    return it.value();
}

// Inserts rows i = 1 to `filas`, grouped by integer division: rows 1 to 4 share code 0, rows 5 to
// 9 code 1, row 10 starts code 2. Products cycle from 0 to 96. The recursion emits its first row
// before testing the limit, so zero still inserts one.
void LlenarOperaciones(EstacionPrueba& e, Conexion& cnn, int filas) {
    e.Ejecutar(cnn,
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
               "INSERT INTO Operacion (cOperCode, cUserDesc, cProdCode, nProdCant, nProdPrecUnit, dOperFech, "
               "cOperTipo, cDocSerie, cDocCodigo) SELECT i / 5, 'CAJERO', i % 97, 1, 3.5, '2026-12-11 10:00:00', 1, "
               "'B01', i / 5 FROM n",
               {filas});
}

// Finds a leaf page from the middle of a table through SQLite's dbstat, for SobrescribirPagina to
// damage. Of 9 leaves it takes index 4, the fifth by page number.
PaginaBase HojaEnMedio(EstacionPrueba& e, Conexion& cnn, const QString& tabla) {
    const QStringList hojas =
        e.Columna(cnn, "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno", {tabla});
    PaginaBase p;
    if (!hojas.isEmpty()) p.numero = hojas[hojas.size() / 2].toLongLong();
    p.tamano = e.Valor(cnn, "PRAGMA page_size").toLongLong();
    return p;
}

// SQLite numbers pages from 1, so page 3 of 4096 bytes starts at 8192. Writing behind SQLite's
// back leaves its caches alone: a connection already open may still serve the old page.
bool SobrescribirPagina(const QString& archivo, const PaginaBase& pagina) {
    QFile f(archivo);
    // ReadWrite keeps the rest of the file, where WriteOnly alone would truncate it. A number not
    // above 0, as when no leaf was found, is refused before opening.
    return pagina.numero > 0 && f.open(QIODevice::ReadWrite) && f.seek((pagina.numero - 1) * pagina.tamano) &&
           f.write(QByteArray(int(pagina.tamano), char(0x5A))) == pagina.tamano;
}

// The exact warning expected after a failed write. The log's date comes from the station's test
// clock, not the system's, as in LogErrores.
QString AvisoEscritura(EstacionPrueba& e, const QString& base) {
    return QString::fromUtf8("No se pudo grabar en la base de datos ") + base +
           QString::fromUtf8(
               ". Vuelva a intentarlo; si se repite, avise al encargado de sistemas (el detalle quedó "
               "en el archivo Err_") +
           e.reloj.ahora.toString("yyyyMMdd") + ".log).";
}

QString LogErrores(EstacionPrueba& e) {
    return QString::fromUtf8(Leer(QDir(e.carpeta()).filePath("Err_" + e.reloj.ahora.toString("yyyyMMdd") + ".log")));
}

// Reads through a connection of its own, apart from the one the program keeps. If the head office
// cannot be opened the result is null and the test is not failed, unlike EjecutarCentral.
QVariant Central(EstacionPrueba& e, const QString& sql, const QVariantList& valores) {
    Conexion c;
    if (!objDBAdmin.AbrirBD(c, sConnectStringLogistica)) return QVariant();
    const QVariant v = e.Valor(c, sql, valores);
    objDBAdmin.CerrarBD(c);
    return v;
}

void EjecutarCentral(EstacionPrueba& e, const QString& sql, const QVariantList& valores) {
    Conexion c;
    // QVERIFY returns from this function only; the calling test goes on, already marked as failed.
    QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
    e.Ejecutar(c, sql, valores);
    objDBAdmin.CerrarBD(c);
}

// Turns the program's connection string into a plain QSqlDatabase registered under `nombre`. It is
// returned unopened: the caller opens it.
QSqlDatabase ConexionDirecta(const QString& cadena, const QString& nombre) {
    QHash<QString, QString> partes;
    for (const QString& t : cadena.split(';')) {
        // Splits at the first equals sign, so a value may contain others; pieces without a key are
        // dropped.
        const int i = t.indexOf('=');
        if (i > 0) partes.insert(t.left(i).trimmed().toLower(), t.mid(i + 1).trimmed());
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(partes.value("driver").toUpper(), nombre);
    if (partes.value("driver").toUpper() == "QSQLITE") {
        db.setDatabaseName(partes.value("initial catalog"));
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=20000");
    } else {
        QString servidor = partes.value("data source");
        // "host:5433" becomes host "host" and port 5433. Without a colon the port is left to the
        // driver.
        const int sep = servidor.lastIndexOf(':');
        if (sep > 0) {
            db.setPort(servidor.mid(sep + 1).toInt());
            servidor = servidor.left(sep);
        }
        db.setHostName(servidor);
        db.setDatabaseName(partes.value("initial catalog"));
        db.setUserName(partes.value("user id"));
        db.setPassword(partes.value("password"));
    }
    return db;
}

// Pairs the program's kept head-office connection with a second register that is already inside a
// transaction, which the caller must end. `central` may come back null, and the result is then
// false.
bool CentralYOtraCaja(Conexion*& central, Conexion& otra) {
    central = CentralMantenida(false);
    // A lock held by the other register makes the kept connection fail after three seconds instead
    // of hanging the test.
    return central && objDBAdmin.EjecutarSentencia(*central, Sentencia("SET lock_timeout = '3s'")) &&
           objDBAdmin.AbrirBD(otra, sConnectStringLogistica) && otra.IniciarTransaccion();
}

// Has a second register take the turn of a series, to see how others fare while it holds it.
// `otra` belongs to the caller and must outlive the check.
bool CajaDetenidaEnTurno(Conexion& otra, const QString& sTipo, const QString& sSerie) {
    // The limit is set before the numbering step starts: if that transaction is left idle for 20
    // seconds, the server ends the session and frees its locks.
    if (!objDBAdmin.AbrirBD(otra, sConnectStringLogistica) ||
        !objDBAdmin.EjecutarSentencia(otra, Sentencia("SET idle_in_transaction_session_timeout = '20s'")))
        return false;
    PasoNumeracion paso(otra);
    return paso.Iniciar() && GrabacionCentralLocal::TurnoSerie(paso, sTipo, sSerie);
}
