// A 20-line future-sale factura recorded with the head office on the loopback
// PostgreSQL: it must take at most three times its floor.
// The floor is the same factura written bare by hand on the sqlite3 C API
// and libpq, on connections opened beforehand, with the station's
// durability (synchronous FULL on its write-ahead log): what the document
// needs and no more. Its products' deduction flags read in one query and
// the highest factura number at the head office; at the station, in one
// transaction, the numbering row read and moved on, the print correlative
// and the delivery owed (its content and ticket); at the head office, in
// one transaction, the invoice's row under the next key and its 20 lines in
// one statement; at the station, in a third transaction, the delivery
// marked done; last, the ticket's bytes written to a port that is a file.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "PgDesnudo.h"
#include "SqliteDirecto.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Dinero.h"
#include "core/Documento.h"
#include "core/Globales.h"
#include "core/Grabacion.h"

// Sets the program's own recording, GrabacionFacturaVentaFutura::Grabar, against
// FacturaDesnuda::Grabar, which writes the same document by hand. main prepares the station and
// the head office, fills the grid and the screen's fields, and makes an untimed recording whose
// stored totals and printed bytes become the bare version's input. Both are then timed with the
// same run count and the same reset between runs, and row counts confirm that a whole invoice was
// left before the ratio is judged. A real recording has to come first, because the bare version
// moves on a numbering row that it never creates.
constexpr int kLineas = 20;
constexpr int kVeces = 25;

namespace {

// One line of the factura as the floor writes it.
struct LineaDesnuda {
    // Unpadded: 7 for the line whose grid cell says 000007.
    int producto;
    // Ready-made text, spliced into the JSON and also bound as PostgreSQL parameters. Price,
    // quantity and service go into the JSON without quotes, so each must be a valid number with a
    // dot for decimals.
    QByteArray descripcion, precio, cantidad, servicio;
};

// The bench's factura (to COLEGIO SAN JOSE, in soles), written bare.
class FacturaDesnuda {
public:
    // PQfinish accepts a null pointer, so an object never opened can be destroyed too.
    ~FacturaDesnuda() { PQfinish(m_pg); }
    // Opens both connections once, outside the timing, so that Grabar pays only for its
    // statements. The paper's path is just kept here; the file is opened on each recording.
    bool Abrir(const QString& local, const QString& baseCentral, const QString& puerto, const QString& papel) {
        const QByteArray info =
            QString("host=127.0.0.1 port=%1 dbname=%2 user=postgres").arg(puerto, baseCentral).toUtf8();
        // libpq hands back an object even when the connection fails, so the status has to be asked
        // for, and the destructor still has to release it.
        m_pg = PQconnectdb(info.constData());
        m_papel = papel;
        return PQstatus(m_pg) == CONNECTION_OK && m_local.Abrir(local, true);
    }
    // `totales`: the invoice's value, IGV, service, total and total in
    // dollars as the register worked them; `ticket`: the paper it prints.
    bool Grabar(const QList<LineaDesnuda>& lineas, const QList<QByteArray>& totales, const QByteArray& ticket) {
        using Medicion::SentenciaPg;
        // The lines' deduction flags, and the highest factura at the head
        // office, for the number.
        QStringList codigos;
        // The codes are ints, so they can be joined into the SQL text without quoting: "1, 2, ...,
        // 20".
        for (const LineaDesnuda& l : lineas) codigos << QString::number(l.producto);
        // The flag found is not kept: the invoice below goes out with bTieneDetraccion 0 whatever
        // the answer.
        if (!m_local.Ejecutar(
                Sentencia("SELECT MAX(cFlagDetracc) FROM Producto WHERE cProdCode IN (" + codigos.join(", ") + ")")))
            return Fallo("local", m_local.Error());
        // Text without a number reads as 0 through toLongLong, so an empty head office leaves the
        // station's counter to decide.
        QByteArray alto;
        // The pattern admits 1 to 18 digits, which fit in a BIGINT, so the cast meets neither
        // letters nor an overflow.
        if (!SentenciaPg(m_pg,
                         "SELECT MAX(CAST(NroDoc AS BIGINT)) FROM Venta01 WHERE TipoDoc IN ('01', '02') "
                         "AND NroDoc ~ '^[0-9]{1,18}$'",
                         {}, &alto))
            return false;
        // The station's part, pending.
        if (!m_local.Sql("BEGIN")) return false;
        // The higher of the two counters, plus one: with 7 at the station and 12 at the head
        // office the factura is 13, and the same with 12 and 7.
        const qint64 numero =
            qMax(Entero("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'"), alto.toLongLong()) + 1;
        // The reset empties this table before each timed run, so the key is 1 there. It also goes
        // into the invoice as cCodOperLocal, tying the two records together.
        const qint64 entrega = Entero("SELECT COALESCE(MAX(nCodigo), 0) FROM GrabacionCentral") + 1;
        const QByteArray nro = NumeroDocumentoTexto(numero).toUtf8();
        QStringList enJson;
        for (const LineaDesnuda& l : lineas)
            enJson << QString(
                          "{\"cCodartic\":\"%1\",\"nDescuento\":0,\"nPrecioOrig\":%2,\"nQtdVendida\":%3,"
                          "\"nServicio\":%4,\"sProdDscCrta\":\"%5\"}")
                          .arg(l.producto)
                          .arg(QString::fromUtf8(l.precio), QString::fromUtf8(l.cantidad),
                               QString::fromUtf8(l.servicio), QString::fromUtf8(l.descripcion));
        // Placeholders follow the order of the JSON keys, not that of `totales`: %1 is Igv,
        // totales[1], while ValorVta, totales[0], is %6. The seven texts are replaced in one pass,
        // so nothing inside the lines is taken for a placeholder.
        const QString contenido =
            QString(
                "{\"DscCliente\":\"COLEGIO SAN JOSE\",\"IdLocal\":\"1\",\"Igv\":%1,\"NroDoc\":\"%2\","
                "\"NroRuc\":\"20123456786\",\"Serv\":%3,\"TipoDoc\":\"01\",\"TotVta\":%4,\"TotVtaUSD\":%5,"
                "\"ValorVta\":%6,\"cClienteCode\":\"00000123\",\"cCodMoneda\":\"N\",\"cSerieDoc\":\"005\","
                "\"fechaemision\":\"2026-12-12\",\"lineas\":[%7]}")
                .arg(QString::fromUtf8(totales[1]), QString::fromUtf8(nro), QString::fromUtf8(totales[2]),
                     QString::fromUtf8(totales[3]), QString::fromUtf8(totales[4]), QString::fromUtf8(totales[0]),
                     enJson.join(","));
        // Chained so that COMMIT is reached only if every statement before it succeeded. The first
        // UPDATE needs the '02' row to exist already; without it the number would not move on.
        bool bien =
            m_local.Ejecutar(Sentencia(
                "UPDATE Config_Documento SET cSerieDoc = '005', nDocCodigo = ? WHERE cTipoDoc = '02'", {numero})) &&
            m_local.Ejecutar(Sentencia("UPDATE _tmp1 SET idct = idct + 1 WHERE prn = 1")) &&
            m_local.Ejecutar(
                Sentencia("INSERT INTO GrabacionCentral (nCodigo, cCajaCodi, cTipo, sContenido, sTicket, "
                          "nImpresora, sDescripcion, cEstado, dFecha) VALUES (?, '05', 'FACTURA', ?, ?, "
                          "1, 'Factura', 'P', ?)",
                          {entrega, contenido, QString::fromUtf8(ticket), QDateTime::currentDateTime()})) &&
            m_local.Sql("COMMIT");
        if (!bien) return Fallo("local", m_local.Error());
        // The head office's part: the invoice and its lines.
        QByteArray clave;
        // Begins only after the station has committed the delivery as 'P'. The key is worked out
        // inside the INSERT and returned by it, which saves a query: on an emptied table it is 0 +
        // 1 = 1.
        bien =
            SentenciaPg(m_pg, "BEGIN", {}) &&
            SentenciaPg(m_pg,
                        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, "
                        "DscCliente, NroRuc, ValorVta, Igv, Serv, TotVta, nPorcIGV, TotVtaUSD, cCodMoneda, "
                        "nTipoCambio, cCodTipoCredito, fechaemision, bTieneDetraccion, cCodOperLocal) VALUES "
                        "((SELECT COALESCE(MAX(CAST(cCodVta AS INTEGER)), 0) + 1 FROM Venta01), '01', '005', $1, "
                        "'05', '00000123', '1', 'COLEGIO SAN JOSE', '20123456786', $2, $3, $4, $5, 0.18, $6, 'N', "
                        "3.35, '01', '2026-12-12', 0, $7) RETURNING cCodVta",
                        {nro, totales[0], totales[1], totales[2], totales[3], totales[4], QByteArray::number(entrega)},
                        &clave);
        if (bien) {
            // All the lines travel in one statement, so they cost one round trip instead of 20.
            QByteArray sql =
                "INSERT INTO Venta02 (cCodVta, NroItem, cCodartic, sProdDscCrta, nPrecioOrig, "
                "nQtdVendida, nDescuento, nServicio) VALUES ";
            // Only pointers: `textos` owns the bytes and must live until PQexecParams returns.
            std::vector<const char*> valores;
            std::vector<QByteArray> textos;
            // Room for 141 texts with 20 lines; 1 + 20 x 6 = 121 are stored, so the vector does
            // not grow while it is filled.
            textos.reserve(size_t(lineas.size()) * 7 + 1);
            textos.push_back(clave);
            valores.push_back(textos.back().constData());
            for (int i = 0; i < lineas.size(); ++i) {
                const LineaDesnuda& l = lineas[i];
                const int b = 2 + i * 6;
                sql += QString("%1($1, $%2, $%3, $%4, $%5, $%6, 0, $%7)")
                           .arg(i ? ", " : "")
                           .arg(b)
                           .arg(b + 1)
                           .arg(b + 2)
                           .arg(b + 3)
                           .arg(b + 4)
                           .arg(b + 5)
                           .toUtf8();
                // Must keep the order of the columns: NroItem, cCodartic, sProdDscCrta,
                // nPrecioOrig, nQtdVendida, nServicio. nDescuento is a literal 0 and takes no
                // parameter.
                for (const QByteArray& v : {QByteArray::number(i + 1), QByteArray::number(l.producto), l.descripcion,
                                            l.precio, l.cantidad, l.servicio}) {
                    textos.push_back(v);
                    // Taken from the stored copy, since the list being walked ends with the loop.
                    valores.push_back(textos.back().constData());
                }
            }
            // With no types given the server infers them from the columns; lengths are not needed
            // for text parameters, and the final 0 asks for text results.
            PGresult* r =
                PQexecParams(m_pg, sql.constData(), int(valores.size()), nullptr, valores.data(), nullptr, nullptr, 0);
            // An INSERT without RETURNING yields no rows, so success is COMMAND_OK and not
            // TUPLES_OK.
            bien = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
        }
        bien = bien && SentenciaPg(m_pg, "COMMIT", {});
        if (!bien) {
            // The message is read before the ROLLBACK, because the next command on the connection
            // replaces it. The delivery stays 'P' at the station.
            Fallo("central", QString::fromUtf8(PQerrorMessage(m_pg)));
            SentenciaPg(m_pg, "ROLLBACK", {});
            return false;
        }
        // Done here, then the paper.
        bien = m_local.Sql("BEGIN") &&
               m_local.Ejecutar(Sentencia(
                   "UPDATE GrabacionCentral SET cEstado = 'C' WHERE nCodigo = ? AND cEstado = 'P'", {entrega})) &&
               m_local.Sql("COMMIT");
        if (!bien) return Fallo("local", m_local.Error());
        // Each run appends its ticket, and a short write counts as a failure. The file is closed
        // when `f` goes out of scope.
        QFile f(m_papel);
        return f.open(QIODevice::Append) && f.write(ticket) == ticket.size();
    }

private:
    // Runs a one-number query through a statement prepared on first use and kept for later runs.
    // No row, a NULL and a failed prepare all read as 0.
    qint64 Entero(const char* sql) {
        sqlite3_stmt*& st = m_lecturas[sql];
        if (!st) sqlite3_prepare_v3(m_local.db(), sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        const qint64 n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        // Ends the read, so the kept statement does not hold it open and can be stepped again.
        sqlite3_reset(st);
        return n;
    }
    // Returns false so that a caller can report and leave in one statement.
    static bool Fallo(const char* donde, const QString& error) {
        std::fprintf(stderr, "piso %s: %s\n", donde, qPrintable(error));
        return false;
    }
    PGconn* m_pg = nullptr;
    Medicion::SqliteDirecto m_local;
    // Keyed by the pointer, not the text: callers must pass string literals, whose address stays
    // the same.
    QHash<const char*, sqlite3_stmt*> m_lecturas;
    QString m_papel;
};

}  // namespace

// Exits with 2 when the preparation fails, 1 when a check fails or the goal is missed, and 0 when
// it is met.
int main(int argc, char** argv) {
    // Set before QApplication is built, which is when Qt picks its platform; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    Medicion::CentralPg pg;
    if (!Medicion::UsarCentral(estacion, pg)) return 2;
    // Till 05, the 0.18 and the 3.35 appear again as literals in FacturaDesnuda::Grabar: change
    // them in both places.
    sCaja = "05";
    sTurno = "1";
    sAlmacen = "01";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.35;
    sNroSerieImpresora1 = "MQ0001";

    Conexion central;
    if (!objDBAdmin.AbrirBD(central, sConnectStringLogistica)) return 2;
    {
        TransaccionLocal t;
        // The printer port is a plain file, so the printed bytes can be read back as the floor's
        // ticket.
        objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE CONFIGURACION SET GAVETA = 'N', PuertoPrinter = ?",
                                                         {QDir(estacion.Carpeta()).filePath("puerto.prn")}));
        objDBAdmin.EjecutarSentencia(cnnLocal,
                                     "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) "
                                     "VALUES (1, 'LA FINCA')");
        // Product 7 is "PROD 7" at 12.00 without the service flag; 4, 8, 12, 16 and 20 carry it.
        // The grid's lines and the floor's lines repeat these formulas and must agree with them.
        for (int i = 1; i <= kLineas; ++i)
            objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                          "cProdEstd, nActivo, cFlagCanje, nPuntos, cFlagServicio, cCodCatalogo, cFlagDetracc) "
                          "VALUES ('01', ?, ?, ?, ?, 1, 1, 0, 0, ?, ?, 0)",
                          {i, QString("PRODUCTO %1").arg(i), QString("PROD %1").arg(i), 5.0 + i, i % 4 == 0 ? 1 : 0,
                           QString("%1.%1.%1").arg(i)}));
        t.Confirmar();
    }
    objDBAdmin.EjecutarSentencia(central,
                                 "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES "
                                 "('DETRS', 700, NULL), ('DETRP', 10, NULL), "
                                 "('CTABN', NULL, '00-123-456789')");
    objDBAdmin.EjecutarSentencia(central,
                                 "INSERT INTO TipoCredito (cCodTipoCredito, vDscTipoCredito) "
                                 "VALUES ('01', 'COLEGIOS')");

    // The invoice tab: 20 lines, a few with the service charge.
    ModeloGrillaVentaFutura filas;
    GrillaVentaFutura grilla(&filas);
    for (int i = 1; i <= kLineas; ++i) {
        const int f = grilla.AgregarLinea();
        filas.FijarCelda(f, colCodigo, QString("%1").arg(i, 6, 10, QChar('0')));
        filas.FijarCelda(f, colDescripcion, QString("PROD %1").arg(i));
        filas.FijarCelda(f, colCantidad, QString::number(1 + i % 3, 'f', 2));
        filas.FijarCelda(f, colPrecio, QString::number(5.0 + i, 'f', 2));
        filas.FijarCelda(f, colSigno, "-");
        filas.FijarCelda(f, colPorcentaje, "0.00");
        filas.FijarCelda(f, colMarcaServicio, i % 4 == 0 ? "SI" : "NO");
    }
    // Has to run before the totals are copied into the screen's fields below.
    grilla.CalculaTotales();
    PantallaFacturaVentaFutura p;
    p.iTipoDocumento = 0;
    p.iMoneda = 0;
    p.txtTarjeta = "00000123";
    p.txtLocal = "1";
    p.txtNombres = "COLEGIO SAN JOSE";
    p.txtRUC = "20123456786";
    p.sTipoCredito = "01";
    p.dFechaEmision = QDate(2026, 12, 12);
    p.txtSoles = grilla.sSoles;
    p.txtDolares = grilla.sDolares;
    p.nIgvSuma = grilla.nIgvSuma;
    // A pointer to the live rows, so `filas` must outlive every recording.
    p.gfax = &filas;

    bool fallo = false;
    // Builds a fresh recording each time. A true return is not enough, the result must also be
    // Grabado; `fallo` is never cleared, so one bad run spoils the measurement.
    auto grabar = [&](int) {
        GrabacionFacturaVentaFutura g(p);
        if (!g.Grabar() || g.resultado() != GrabacionCentralLocal::Resultado::Grabado) fallo = true;
    };
    // Each run starts from a head office without invoices and no document
    // waiting at the station (untimed).
    auto vaciar = [&](int) {
        // The station's numbering row is left alone, so factura numbers keep rising from run to
        // run while the head office's keys start again.
        objDBAdmin.EjecutarSentencia(central, "TRUNCATE Venta01, Venta02, Detraccion");
        objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM GrabacionCentral");
    };

    // One recording first, so its counter row exists; then one whose
    // figures and paper the floor writes too (untimed).
    vaciar(0);
    grabar(0);
    vaciar(0);
    const QString puerto = QDir(estacion.Carpeta()).filePath("puerto.prn");
    // The port's size before the second recording, so that only that recording's bytes are taken
    // as the ticket.
    const qint64 antes = QFile(puerto).size();
    grabar(0);
    if (fallo || Medicion::Contar(central, "SELECT COUNT(*) FROM Venta02") != kLineas) {
        std::fprintf(stderr, "la factura no se grabó: %s\n", qPrintable(objDBAdmin.UltimoError()));
        return 2;
    }
    QByteArray ticket;
    {
        QFile f(puerto);
        if (f.open(QIODevice::ReadOnly) && f.seek(antes)) ticket = f.readAll();
    }
    QList<QByteArray> totales;
    {
        Recordset rs;
        objDBAdmin.EjecutarConsulta(central, "SELECT ValorVta, Igv, Serv, TotVta, TotVtaUSD FROM Venta01", rs);
        // This order fixes the indexes FacturaDesnuda::Grabar uses: 0 value, 1 IGV, 2 service, 3
        // total, 4 total in dollars.
        for (const char* c : {"ValorVta", "Igv", "Serv", "TotVta", "TotVtaUSD"})
            totales << Dinero::Texto(Soles::DeColumna(rs[c]), "0.00").toUtf8();
    }
    QList<LineaDesnuda> lineas;
    for (int i = 1; i <= kLineas; ++i)
        lineas.append({i, QString("PROD %1").arg(i).toUtf8(), QByteArray::number(5 + i), QByteArray::number(1 + i % 3),
                       i % 4 == 0 ? "10" : "0"});
    FacturaDesnuda desnuda;
    // Cuts the database's name out of the connection string: "Initial Catalog=abc;..." gives
    // "abc".
    const QString baseCentral = pg.CadenaConexion().section("Initial Catalog=", 1).section(';', 0, 0);
    // An empty ticket also covers a port file that could not be read. The floor prints to a file
    // of its own, leaving the program's untouched.
    if (ticket.isEmpty() ||
        !desnuda.Abrir(cnnLocal.db().databaseName(), baseCentral, qEnvironmentVariable("VELQAPOS_PG_PORT"),
                       QDir(estacion.Carpeta()).filePath("papel-piso.prn")))
        return 2;

    const Medicion::Medida operacion = Medicion::Medir(kVeces, grabar, 2, vaciar);
    // The reset between runs leaves just the last run's rows to count: one invoice, 20 lines, one
    // delivery marked 'C'.
    const bool grabada = !fallo && Medicion::Contar(central, "SELECT COUNT(*) FROM Venta01") == 1 &&
                         Medicion::Contar(central, "SELECT COUNT(*) FROM Venta02") == kLineas &&
                         Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'C'") == 1 &&
                         QFile(puerto).size() > antes;
    bool repetida = true;
    const Medicion::Medida piso = Medicion::Medir(
        kVeces, [&](int) { repetida = desnuda.Grabar(lineas, totales, ticket) && repetida; }, 2, vaciar);
    // The same counts as for the program's recording, so both sides are held to the same finished
    // state.
    repetida = repetida && Medicion::Contar(central, "SELECT COUNT(*) FROM Venta01") == 1 &&
               Medicion::Contar(central, "SELECT COUNT(*) FROM Venta02") == kLineas &&
               Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'C'") == 1;
    if (!grabada || !repetida) {
        std::fprintf(stderr, "comprobación fallida: grabada %d, piso %d (%s)\n", grabada, repetida,
                     qPrintable(objDBAdmin.UltimoError()));
        return 1;
    }
    // The last argument is the goal: the recording may take up to 3.0 times the floor.
    const bool bien = Medicion::Informar("factura de 20 líneas, PostgreSQL", operacion, piso, 3.0);
    objDBAdmin.CerrarBD(central);
    return bien ? 0 : 1;
}
