// A sale with a loyalty card, the customer and head-office databases on the
// loopback PostgreSQL server: the quick register's sale (5 lines) and the
// full register's (5 lines), each recorded by the register's own recording
// class with its print file, against its floor: the same sale written bare
// by hand on the sqlite3 C API and libpq, on connections opened beforehand,
// on a second copy of the three databases that starts alike. What a card
// sale needs and no more: the numbering row, the highest operation code and
// the header lines read at the station; the card looked up at the customer
// database (who, the balance, the highest points row) and what the station
// still owes that balance; the till's highest document at the head office;
// in one local transaction (synchronous FULL on the write-ahead log) the
// number moved on, the print correlative, the line rows and the payment
// row, the points queued and added to the station's copy of the customer,
// the ticket kept for a reprint; the ticket's bytes written to its print
// file and to the port, a file; the points delivered to the customer
// database in one transaction (the customer's row held, the next row number,
// the row under the station's key, the balance) and marked delivered here.
// Goal: each sale within 2x of its floor. Once, after the runs, both copies
// are compared: their rows, points and paper.
// A floor cannot see a look-up done twice by the sale: the statements of
// each sale are also counted against the least a card sale needs
// (support/SentenciasVentaTarjeta.h); goal: no more.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <vector>

#include "CentralPg.h"
#include "ComoFormulario.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "PgDesnudo.h"
#include "PisoEscrito.h"
#include "Recursos.h"
#include "SentenciasVentaTarjeta.h"
#include "VentaFullPrueba.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/TotalesVentaFull.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "registers/quick/Numeracion.h"

namespace {

constexpr int kVentas = 200;
constexpr int kLineas = 5;

bool Ejecutar(Conexion& cnn, const Sentencia& s) {
    if (objDBAdmin.EjecutarSentencia(cnn, s)) return true;
    std::fprintf(stderr, "%s - %s\n", qPrintable(objDBAdmin.UltimoError()), qPrintable(s.sql));
    return false;
}

// The rows both copies start with: the station's settings, header lines,
// numbering, products and its copy of the customer; the customer (a natural
// person with 100 points) and the card at the customer database.
bool Poblar(Conexion& local, Conexion& cliente, const QString& puerto) {
    bool ok = Ejecutar(local, Sentencia("UPDATE CONFIGURACION SET GAVETA = 'N', PRINTER = 'EPSON', PuertoPrinter = ?",
                                        {puerto})) &&
              Ejecutar(local, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'LA FINCA')") &&
              Ejecutar(local,
                       "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, "
                       "dUltAct, observacion) VALUES ('02', 0, 0, 'B01', '', '2026-12-01', '')") &&
              Ejecutar(local,
                       "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, nPuntCant, cSincroFlag) "
                       "VALUES (1, 1, 'PEREZ', 'ANA', 100, 1)");
    for (int p = 1; ok && p <= kLineas; ++p)
        ok = Ejecutar(local, Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, "
                                       "cProdEstd, nActivo, cFlagServicio) VALUES ('01', ?, ?, ?, 1, 1, 0)",
                                       {10 + p, QString("PRODUCTO %1").arg(p), 2.5 * p}));
    return ok &&
           Ejecutar(cliente,
                    "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, "
                    "nTickCant, cTranCode) VALUES (1, 1, 'PEREZ', 'ANA', 1, 100, 0, 1)") &&
           Ejecutar(cliente, "INSERT INTO Transaccion (cTranCode, sTranDesc) VALUES (1, 'COMPRA')") &&
           Ejecutar(cliente,
                    "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal, dCaduDate) "
                    "VALUES (1, '00000001', 1, 1, '2099-12-31')");
}

// One copy of the three databases: a local file and two PostgreSQL databases.
struct Copia {
    explicit Copia(const QString& sufijo)
        : central(Esquema::kLogistica, "l" + sufijo), cliente(Esquema::kCliente, "c" + sufijo) {}
    bool Preparar(const QString& archivoLocal, const QString& puerto, QString* error) {
        if (!central.Lista() || !cliente.Lista()) {
            *error = central.Error() + " " + cliente.Error();
            return false;
        }
        local = archivoLocal;
        if (!QFileInfo::exists(local) && !Esquema::CrearBaseSQLite(local, Esquema::kLocal, error)) return false;
        Conexion l, c;
        const bool ok = objDBAdmin.AbrirBD(l, CadenaConexionLocal(local)) &&
                        objDBAdmin.AbrirBD(c, cliente.CadenaConexion()) && Poblar(l, c, puerto);
        objDBAdmin.CerrarBD(l);
        objDBAdmin.CerrarBD(c);
        if (!ok) *error = objDBAdmin.UltimoError();
        return ok;
    }
    static QString Base(const QString& cadena) { return cadena.section("Initial Catalog=", 1).section(';', 0, 0); }
    Medicion::CentralPg central, cliente;
    QString local;
};

// The card sale written bare: products 11 to 15 at 2.50 times their line,
// one of each, paid in cash, card 00000001 of customer 1 at premises 1.
class VentaTarjetaDesnuda {
public:
    bool Abrir(const Copia& b, const QString& puertoPg, const QString& carpeta) {
        m_ticket = QDir(carpeta).filePath("ticket-piso.prn");
        m_puerto = QDir(carpeta).filePath("puerto-piso.prn");
        return m_piso.AbrirLocal(b.local) &&
               (m_central = m_piso.AbrirPg(Copia::Base(b.central.CadenaConexion()), puertoPg)) &&
               (m_clientes = m_piso.AbrirPg(Copia::Base(b.cliente.CadenaConexion()), puertoPg));
    }

    // `registro`: the register's name for its last ticket, `texto` its
    // text; `papel`: the bytes the ticket sends to the printer.
    bool Grabar(const char* registro, const QString& texto, const QByteArray& papel) {
        using Medicion::FilaPg;
        using Medicion::SentenciaPg;
        Medicion::SqliteDirecto& local = m_piso.Local();
        const QByteArray tarjeta = "00000001", idLocal = "1";
        const QString caja = "03", usuario = "cajero";
        // The ticket's header lines.
        int lineasCabecera = 0;
        if (sqlite3_stmt* st = m_piso.Leer("SELECT sCabeDescripcion FROM CABECERA_IMPRESION ORDER BY cCabeLinea")) {
            while (sqlite3_step(st) == SQLITE_ROW) lineasCabecera += !Medicion::PisoEscrito::Texto(st, 0).isEmpty();
            Medicion::PisoEscrito::Soltar(st);
        }
        // The card: its customer, balance and highest points row; what the
        // station still owes that balance.
        QList<QByteArray> tarjetaLeida;
        if (!FilaPg(m_clientes,
                    "SELECT t.cClieCode, c.iTipo, c.nPuntCant, c.sClieApel, c.sClieName, (SELECT MAX(a.cAcumCode) "
                    "FROM Acumulacion_Punto a WHERE a.cClieCode = t.cClieCode AND a.IdLocal = t.IdLocal) FROM Tarjeta "
                    "t LEFT JOIN Cliente c ON c.cClieCode = t.cClieCode AND c.IdLocal = t.IdLocal WHERE t.nTarjNumb "
                    "= $1 AND t.IdLocal = $2 AND t.cTarjActi = 1",
                    {tarjeta, idLocal}, tarjetaLeida) ||
            tarjetaLeida.size() != 6 || lineasCabecera == 0)
            return Medicion::PisoEscrito::Fallo("tarjeta", "sin cliente");
        const qint64 cliente = tarjetaLeida[0].toLongLong(), ultimaFila = tarjetaLeida[5].toLongLong();
        const qint64 saldo =
            tarjetaLeida[2].toLongLong() + m_piso.Entero(
                                               "SELECT COALESCE(SUM(nPuntCant), 0) FROM Acumulacion_Punto WHERE "
                                               "cSincroFlag = 0 AND IdLocal = ? AND cClieCode = ?",
                                               {1, cliente});
        // The till's highest document at the head office, for the number.
        QList<QByteArray> alto;
        if (!FilaPg(m_central,
                    "SELECT (CASE WHEN NroDoc ~ '^[0-9]{1,18}$' THEN CAST(NroDoc AS BIGINT) END) FROM Venta01 WHERE "
                    "cCodCaja = $1 AND TipoDoc IN ('01','02') AND (CASE WHEN NroDoc ~ '^[0-9]{1,18}$' THEN "
                    "CAST(NroDoc AS BIGINT) END) IS NOT NULL ORDER BY (CASE WHEN NroDoc ~ '^[0-9]{1,18}$' THEN "
                    "CAST(NroDoc AS BIGINT) END) DESC LIMIT 1",
                    {caja.toUtf8()}, alto))
            return false;

        // The sale, in one local transaction.
        const QDateTime ahora = QDateTime::currentDateTime();
        const QDateTime minuto(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute()));
        Soles total;
        if (!local.Sql("BEGIN")) return m_piso.FalloLocal();
        const qint64 numero = qMax(m_piso.Entero("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'"),
                                   alto.isEmpty() ? 0 : alto[0].toLongLong()) +
                              1;
        const qint64 codigo = m_piso.Entero("SELECT COALESCE(MAX(cOperCode), 0) FROM Operacion") + 1;
        bool bien =
            local.Ejecutar(Sentencia("UPDATE Config_Documento SET cSerieDoc = 'B01', nDocCodigo = ?, cOperCode = ?, "
                                     "cUserDesc = ? WHERE cTipoDoc = '02'",
                                     {numero, codigo, usuario})) &&
            local.Ejecutar(Sentencia("UPDATE _tmp1 SET idct = idct + 1 WHERE prn = 1"));
        for (int l = 1; bien && l <= kLineas; ++l) {
            const Soles precio = Soles::Centimos(250 * l);
            total += precio;
            bien = local.Ejecutar(Sentencia(kFila, {codigo, usuario, QString(tarjeta), "01", 10 + l, 1, precio.Valor(),
                                                    minuto, 1, caja, "1", 0, QVariant(), numero, "B01"}));
        }
        bien = bien && local.Ejecutar(Sentencia(kFila, {codigo, usuario, QString(tarjeta), "01", 0, 1, 0.0, minuto, 1,
                                                        caja, "1", QVariant(), total.Valor(), numero, "B01"}));
        // The points: one step of S/ 10 of the total in whole soles, one
        // point a step.
        const qint64 importe = (total.centimos() + 50) / 100, puntos = importe / 10;
        bien = bien &&
               local.Ejecutar(Sentencia(
                   "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nAcumImpo, nPuntCant, sUserDesc, "
                   "dAcumDate, cSincroFlag, cDocTipo, cDocSerie, cDocCodigo, IdLocal) VALUES (?, MAX(?, "
                   "COALESCE((SELECT MAX(cAcumCode) FROM Acumulacion_Punto WHERE cClieCode = ? AND IdLocal = 1), 0)) "
                   "+ 1, ?, ?, ?, ?, ?, 0, '02', 'B01', ?, 1)",
                   {cliente, ultimaFila, cliente, QString(tarjeta), importe, puntos, usuario, ahora, numero}));
        const qint64 filaPuntos = sqlite3_last_insert_rowid(local.db());
        bien = bien &&
               local.Ejecutar(Sentencia("UPDATE Cliente SET nPuntCant = nPuntCant + ?, dUltTDate = ?, cTranCode = 2, "
                                        "cSincroFlag = 0 WHERE cClieCode = ? AND IdLocal = 1",
                                        {puntos, ahora, cliente})) &&
               local.Ejecutar(Sentencia("INSERT INTO UltimoTicket (cRegistro, cOperCode, sTexto) VALUES (?, ?, ?) ON "
                                        "CONFLICT (cRegistro) DO UPDATE SET cOperCode = excluded.cOperCode, sTexto = "
                                        "excluded.sTexto",
                                        {registro, codigo, texto})) &&
               local.Sql("COMMIT");
        if (!bien) return m_piso.FalloLocal();
        (void)saldo;  // printed on the ticket

        // The paper: its print file and the port.
        if (!Medicion::PisoEscrito::Papel(m_ticket, papel, false) || !Medicion::PisoEscrito::Papel(m_puerto, papel))
            return Medicion::PisoEscrito::Fallo("papel", m_puerto);

        // The points at the customer database, then marked here.
        const QByteArray nCliente = QByteArray::number(cliente);
        QByteArray ultimo;
        bien =
            SentenciaPg(m_clientes, "BEGIN", {}) &&
            SentenciaPg(m_clientes, "SELECT cClieCode FROM Cliente WHERE cClieCode = $1 AND IdLocal = 1 FOR UPDATE",
                        {nCliente}) &&
            SentenciaPg(m_clientes, "SELECT MAX(cAcumCode) FROM Acumulacion_Punto WHERE cClieCode = $1 AND IdLocal = 1",
                        {nCliente}, &ultimo) &&
            SentenciaPg(m_clientes,
                        "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nAcumImpo, nPuntCant, "
                        "sUserDesc, dAcumDate, cDocTipo, cDocSerie, cDocCodigo, IdLocal, cCajaCodi, nAcumLocal, "
                        "nClaveEnvio) VALUES ($1, $2, $3, $4, $5, $6, $7, '02', 'B01', $8, 1, $9, $10, $11) ON "
                        "CONFLICT (cCajaCodi, nClaveEnvio) DO NOTHING",
                        {nCliente, QByteArray::number(ultimo.toLongLong() + 1), tarjeta, QByteArray::number(importe),
                         QByteArray::number(puntos), usuario.toUtf8(), ahora.toString("yyyy-MM-dd HH:mm:ss").toUtf8(),
                         QByteArray::number(numero), caja.toUtf8(), QByteArray::number(filaPuntos),
                         QByteArray::number(filaPuntos)}) &&
            SentenciaPg(m_clientes,
                        "UPDATE Cliente SET nPuntCant = COALESCE(nPuntCant, 0) + $1, dUltTDate = $2, cTranCode = "
                        "2, bFlagSincro = 0 WHERE cClieCode = $3 AND IdLocal = 1",
                        {QByteArray::number(puntos), ahora.toString("yyyy-MM-dd HH:mm:ss").toUtf8(), nCliente}) &&
            SentenciaPg(m_clientes, "COMMIT", {});
        if (!bien) {
            SentenciaPg(m_clientes, "ROLLBACK", {});
            return false;
        }
        bien = local.Sql("BEGIN") &&
               local.Ejecutar(
                   Sentencia("UPDATE Acumulacion_Punto SET cSincroFlag = 1 WHERE nAcumLocal = ?", {filaPuntos})) &&
               local.Ejecutar(
                   Sentencia("UPDATE Cliente SET cSincroFlag = 1 WHERE cClieCode = ? AND IdLocal = 1", {cliente})) &&
               local.Sql("COMMIT");
        return bien || m_piso.FalloLocal();
    }

    QString Puerto() const { return m_puerto; }

private:
    // A line or the payment row: code, user, card, warehouse, product,
    // quantity, price, minute, kind, till, shift, service, amount, number,
    // series.
    inline static const QString kFila = QStringLiteral(
        "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, "
        "nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nDscto, nServicio, nMontoSoles, nVueltoDolares, "
        "cDocCodigo, cRuc, cDocSerie, cDocTipo, cEmisor, cOperCodeAnula, IdLocal) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, "
        "?, ?, ?, 0, ?, ?, 0, ?, '', ?, '02', '', 0, 1)");
    Medicion::PisoEscrito m_piso;
    PGconn* m_central = nullptr;
    PGconn* m_clientes = nullptr;
    QString m_ticket, m_puerto;
};

VentaRapida VentaRapidaCinco() {
    VentaRapida v;
    v.bVentaIniciada = true;
    v.iTipoVenta = VentaCash;
    for (int i = 1; i <= kLineas; ++i) {
        DetalleVenta d;
        d.sAlmacen = "01";
        d.nProdCode = 10 + i;
        d.sProdDesc = QString("PRODUCTO %1").arg(i);
        d.nCantidad = 1;
        d.nPrecio = Soles::DeDecimal(2.5 * i);
        d.servicio = Servicio::No;
        v.aDetalle << d;
    }
    v.TotalVenta();
    return v;
}

bool VentaRapidaConTarjeta(QString* texto) {
    VentaRapida venta = VentaRapidaCinco();
    Pago pago;
    GrabacionVentaRapida g(venta, PantallaVentaRapida{"", "1", "00000001", "1", "", 1, "PEREZ ANA"}, pago);
    const bool bien = GrabarComoFormulario(g) && g.bImpreso;
    *texto = g.sTexto;
    return bien;
}

bool VentaFullConTarjeta(QString* texto) {
    FilasVentaFull f;
    PantallaVentaFull p;
    Medicion::LlenarVentaFull(kLineas, f, p);
    p.txtTarjeta = "1";
    p.txtLocal = "1";
    p.nIdClienteLocal = 1;
    GrabacionVentaFull g(p);
    const bool bien = GrabarComoFormulario(g) && g.bImpreso;
    *texto = g.sTexto;
    return bien;
}

// What a copy holds after the sales, in figures that both copies must share:
// the station's rows, numbering, correlative and points, the customer
// database's points. Read once, untimed.
QStringList Huella(const QString& local, const QString& clientes) {
    Conexion l, c;
    QStringList h;
    if (!objDBAdmin.AbrirBD(l, CadenaConexionLocal(local)) || !objDBAdmin.AbrirBD(c, clientes)) return {"sin abrir"};
    const auto leer = [&h](Conexion& cnn, const char* sql) {
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(cnn, sql, rs)) {
            h << QString("fallo: ") + sql;
            return;
        }
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            QStringList fila;
            for (int i = 0; i < rs.FieldCount(); ++i) fila << rs[i].toString();
            h << fila.join(" ");
        }
    };
    leer(l,
         "SELECT COUNT(*), COUNT(DISTINCT cOperCode), MAX(cOperCode), SUM(cProdCode), SUM(nProdCant), "
         "SUM(CAST(ROUND(nProdPrecUnit * 100) AS INTEGER)), SUM(CAST(ROUND(nMontoSoles * 100) AS INTEGER)), "
         "MAX(cDocCodigo), SUM(cDocCodigo), SUM(cOperTipo), COUNT(DISTINCT nTarjNumb) FROM Operacion");
    leer(l, "SELECT nDocCodigo, cOperCode, cSerieDoc FROM Config_Documento WHERE cTipoDoc = '02'");
    leer(l, "SELECT idct FROM _tmp1 WHERE prn = 1");
    leer(l,
         "SELECT COUNT(*), SUM(nPuntCant), SUM(nAcumImpo), SUM(cSincroFlag), MAX(cAcumCode), SUM(cDocCodigo) FROM "
         "Acumulacion_Punto");
    leer(l, "SELECT cClieCode, nPuntCant, cSincroFlag FROM Cliente ORDER BY cClieCode");
    leer(l, "SELECT cRegistro, cOperCode, length(sTexto) > 0 FROM UltimoTicket ORDER BY cRegistro");
    leer(c,
         "SELECT COUNT(*), SUM(nPuntCant), SUM(nAcumImpo), MAX(cAcumCode), SUM(CAST(cDocCodigo AS INTEGER)) FROM "
         "Acumulacion_Punto");
    leer(c, "SELECT cClieCode, nPuntCant FROM Cliente ORDER BY cClieCode");
    objDBAdmin.CerrarBD(l);
    objDBAdmin.CerrarBD(c);
    return h;
}

// The bytes added to a file since `desde`.
QByteArray Agregado(const QString& ruta, qint64 desde) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(desde)) return QByteArray();
    return f.readAll();
}

// The sales one after another, each followed by its floor on the copy.
bool Medir(const char* nombre, bool (*venta)(QString*), bool bRapida, Copia& a, Copia& b,
           Medicion::EstacionMedicion& estacion, const QString& puertoPg, const QString& puerto) {
    sConnectStringLogistica = a.central.CadenaConexion();
    sConnectStringCliente = a.cliente.CadenaConexion();
    VentaTarjetaDesnuda piso;
    if (!piso.Abrir(b, puertoPg, estacion.Carpeta())) return false;
    std::vector<double> ventas, pisos;
    QString texto;
    int notas = 0;
    int masQueElMinimo = 0;
    const QStringList minimo = Medicion::MinimoVentaTarjeta(bRapida, kLineas, Motor::PostgreSQL);
    const qint64 papelPisoAntes = QFileInfo(piso.Puerto()).size();
    qint64 papelVenta = 0;
    for (int i = -5; i < kVentas; ++i) {
        QList<clsDBAdmin::SentenciaEjecutada> anotadas;
        objDBAdmin.AnotarSentencias(&anotadas);
        const qint64 antes = QFileInfo(puerto).size();
        QElapsedTimer reloj;
        reloj.start();
        const bool bien = venta(&texto);
        const double msVenta = reloj.nsecsElapsed() / 1e6;
        objDBAdmin.AnotarSentencias(nullptr);
        const QByteArray papel = Agregado(puerto, antes);
        papelVenta += papel.size();
        reloj.restart();
        const bool bienPiso = piso.Grabar(bRapida ? "RAPIDA" : "FULL", texto, papel);
        const double msPiso = reloj.nsecsElapsed() / 1e6;
        if (!bien || !bienPiso || papel.isEmpty() || estacion.mensajes.mostrados > 0) {
            std::fprintf(stderr, "%s: la venta no se grabó limpia (piso %d, %d mensajes: %s)\n", nombre, bienPiso,
                         estacion.mensajes.mostrados, qPrintable(estacion.mensajes.ultimo));
            return false;
        }
        notas = anotadas.size();
        if (Medicion::ResumenSentencias(anotadas) != minimo) ++masQueElMinimo;
        if (i >= 0) {
            ventas.push_back(msVenta);
            pisos.push_back(msPiso);
        }
    }
    std::printf("  %s: %d consultas, sentencias y transacciones por venta; el mínimo, %d%s\n", nombre, notas,
                int(minimo.size()), masQueElMinimo == 0 ? "" : "  FUERA DE META");
    if (masQueElMinimo > 0)
        std::printf(
            "  %d ventas no hicieron exactamente el mínimo (registers_full_test_consultasventatarjeta dice cuál)\n",
            masQueElMinimo);
    // The same effect: both copies hold the same rows and points, and the
    // floor's port got as many bytes as the sale's.
    const QStringList hVenta = Huella(a.local, a.cliente.CadenaConexion()),
                      hPiso = Huella(b.local, b.cliente.CadenaConexion());
    const bool igual = hVenta == hPiso && QFileInfo(piso.Puerto()).size() - papelPisoAntes == papelVenta;
    if (!igual)
        std::printf("  el piso no dejó lo mismo que la venta:\n    venta: %s\n    piso:  %s\n",
                    qPrintable(hVenta.join(" | ")), qPrintable(hPiso.join(" | ")));
    return Medicion::Informar(nombre, Medicion::Resumir(ventas), Medicion::Resumir(pisos), 2) && masQueElMinimo == 0 &&
           igual;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString puertoPg = qEnvironmentVariable("VELQAPOS_PG_PORT");
    if (puertoPg.isEmpty()) {
        std::fprintf(stderr, "sin servidor PostgreSQL (VELQAPOS_PG_PORT)\n");
        return 2;
    }
    Medicion::EstacionMedicion estacion;
    const QString puerto = QDir(estacion.Carpeta()).filePath("puerto.prn");
    Copia a("a"), b("b");
    QString error;
    if (!estacion.Lista() || !a.Preparar(cnnLocal.db().databaseName(), puerto, &error) ||
        !b.Preparar(QDir(estacion.Carpeta()).filePath("Piso.db"), puerto, &error)) {
        std::fprintf(stderr, "preparación: %s %s\n", qPrintable(estacion.Error()), qPrintable(error));
        return 2;
    }
    sArchivoConfig = QDir(estacion.Carpeta()).filePath("TXK.cfg");
    sCaja = "03";
    sTurno = "1";
    sAlmacen = "01";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.0;
    nFlagCortaPapel = 1;
    nFlagCortaPapelALT = 1;
    nPuntImpo = 10;
    nPuntCant = 1;
    sNroSerieImpresora1 = "MQ0001";
    Impresoras::Reiniciar();

    std::printf(
        "%d ventas de %d líneas con tarjeta y archivo de impresión, central y base de clientes en "
        "PostgreSQL; piso: la misma venta escrita a mano con libpq y sqlite3 sobre conexiones abiertas\n",
        kVentas, kLineas);
    bool bien = Medir("venta rápida con tarjeta", VentaRapidaConTarjeta, true, a, b, estacion, puertoPg, puerto);
    bien =
        Medir("venta de la caja completa con tarjeta", VentaFullConTarjeta, false, a, b, estacion, puertoPg, puerto) &&
        bien;
    std::printf("memoria pico: %.1f MB\n", Medicion::PicoMemoriaMb());
    CerrarBDCliente();
    objDBAdmin.CerrarBD(cnnLocal);
    return bien ? 0 : 1;
}
