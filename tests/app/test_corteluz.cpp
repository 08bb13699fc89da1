// Power cuts at each write and sync (support/CorteLuz.h) of the station's
// recordings that reach the central databases, both on SQLite: a quick-
// register sale on a loyalty card, a full-register sale on one, a payment on
// account, the void of a sale with points and a closing. After each cut the
// real start-up runs, itself cut once, then whole; then the files are
// checked as the station and the head office would find them: each file
// whole, a document stored whole or not at all, a paper only for a stored
// document, nothing the station marked delivered missing at the head office
// or the customer database, no number twice, one original Z, and no "not
// stored" said of a document that is stored.
//
// The start-up itself is cut too, at every write and sync of its mark (the
// file's header and the mark beside it) and after: with a committed sale in
// the station's own log ("inicio"), where the log must be applied and the
// supervisor never asked, and on a station the previous version left
// ("anterior": no run number, no mark, a committed sale in its log), where
// the supervisor is asked until it is applied; then a sale, whose number
// must be the next, never the logged sale's again.
//
// The disk may also fill up at each write and sync in turn (no cut: every
// write of the station's files fails from there on as on a full disk),
// over the quick sale on a card, the advance-sale invoice, the payment on
// account and the void of a sale with points ("discoLleno"): the cashier
// gets one box, which names the full disk, and what was stored (at the
// station, at the head office, the points at the customer database) is
// never told as not stored, pending at the head office or not sent, nor to
// be tried again; after a start-up with room the books are whole.
//
// The suite runs one model (every unsynced write dropped, the folder synced
// as SQLite syncs it) over the payment on account at a sample of its writes
// and syncs (Caida::Barrido) and, for the start-up, over its first
// VELQAPOS_CORTES_HASTA writes and syncs (24: the mark and what follows it);
// scripts/cortes-luz.sh runs every one, the others, chosen by the
// environment, and every write of the start-up (VELQAPOS_CORTES_HASTA=0):
//   VELQAPOS_CORTES_OPERACIONES  venta,full,pago,anulacion,cierre,inicio,anterior
//   VELQAPOS_CORTES_MODOS        todo,parte,rasgado,error (error: an I/O
//                                error at the write or sync instead of a cut)
//   VELQAPOS_CORTES_CARPETAS     sincronizada,inmediata
//   VELQAPOS_CORTES_SEMILLA      the seed of the random parts (default 0)
//   VELQAPOS_CORTES_DESDE        the first write or sync cut (default 1)
//   VELQAPOS_CORTES_HASTA        the last one cut of the start-up (0: all)
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

#include "Caida.h"
#include "ComoFormulario.h"
#include "CorteLuz.h"
#include "InicioPrueba.h"
#include "MensajesHija.h"
#include "Prueba.h"
#include "RespondedorCierre.h"
#include "VentaFullPrueba.h"
#include "VentaFuturaPrueba.h"
#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/PestanasVentaFutura.h"
#include "app/Inicio.h"
#include "app/frmPassword.h"
#include "app/frmPrincipal.h"
#include "core/CorrelativosImpresion.h"
#include "core/DiarioPropio.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/NativoSqlite.h"
#include "core/Version.h"
#include "documents/AnulacionDocumento.h"
#include "documents/ConsultaDocumentos.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "reports/shift/PapelCierre.h"
#include "sync/Sincronizacion.h"
#include "ui/Pantallas.h"

namespace {

using CorteLuz::Carpeta;
using ModoCorte = CorteLuz::Modo;

QString Archivo(const QString& nombre) { return QDir(qEnvironmentVariable("VELQAPOS_TEMP")).filePath(nombre); }
QString Principal() { return Archivo("principal.bin"); }
QString Alterna() { return Archivo("alterna.bin"); }
QString Papel(const QString& ruta) { return QString::fromLatin1(Leer(ruta)); }

using MensajesVistos = MensajesHija::Vistos;
QStringList Mensajes(const QByteArray& salida) { return MensajesHija::De(salida); }
int EventosDe(const QByteArray& salida) { return MensajesHija::Eventos(salida); }

// The in-memory values of the till (the child's too): till 05, shift 01,
// both printers printing files, the points rule of 10 soles a point.
void Valores(EstacionPrueba& e) {
    sCaja = "05";
    sTurno = "01";
    sAlmacen = "01";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.5;
    nPuntImpo = 10;
    nPuntCant = 1;
    sImpresora = "TICKETERA";
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapel = 1;
    nFlagCortaPapelALT = 1;
    sNroSerieImpresora1 = "MQ0001";
    sNroSerieImpresora2 = "MQ0002";
    objVersion = {1, 2, 3};
    e.impresion.puertos["ALTERNA"] = Alterna();
    Impresoras::UsarPausa([](int) {});
    Sincronizacion::UsarAlTerminar([](frmUpdt&, bool) {});
}

// One station for every operation, its central databases on SQLite: its
// TXK.cfg, a supervisor, two products, today's rate; a cash boleta B01-000130
// of two lines on card 00001234 (customer 5, 15 points, 5 of them from that
// boleta) for the void and the closing; factura 005-000001 of 2,000.00 at
// the head office for the payment.
void Preparar(EstacionPrueba& e) {
    QVERIFY(e.CrearCentrales(Motor::SQLite));
    EscribirConfiguracion(e, "05", "01");
    Valores(e);
    e.Ejecutar(cnnLocal, "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES ('super', ?, '1', 1)",
               {ClaveGuardada("s1")});
    // The printers as Valores sets them, for the start-up that reads them.
    e.Ejecutar(cnnLocal,
               "UPDATE CONFIGURACION SET PuertoPrinter = ?, cCodiTurno = '01', cOperId = 0, cOperIdP = 0, "
               "sImpresora = ?, sImpresoraAlterna = ?, nFlagCortaPapel = 1, nFlagCortaPapelALT = 1",
               {Principal(), sImpresora, sImpresoraAlterna});
    e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.5)");
    e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'LA FINCA')");
    e.Ejecutar(
        cnnLocal,
        "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, nActivo, "
        "cFlagServicio) VALUES ('01', 12, 'GASEOSA', 'GASEOSA', 10, 1, 1, 0), "
        "('01', 14, 'CHOCOLATE', 'CHOCOLATE', 5, 1, 1, 0)");
    for (const auto& [producto, cantidad, precio, soles] :
         {std::tuple{12, 2, 10.0, 0.0}, std::tuple{14, 6, 5.0, 0.0}, std::tuple{0, 0, 0.0, 50.0}})
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, "
                   "nProdPrecUnit, nServicio, nMontoSoles, nMontoDolares, dOperFech, cOperTipo, cCajaCodi, "
                   "cTurnoCodi, cDocTipo, cDocSerie, cDocCodigo, IdLocal) VALUES (5, 'cajero', '00001234', '01', ?, "
                   "?, ?, 0, ?, 0, '2026-12-12 09:15:00', 1, '05', '01', '02', 'B01', 130, 1)",
                   {producto, cantidad, precio, soles});
    e.Ejecutar(cnnLocal,
               "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
               "observacion) VALUES ('02', 5, 130, 'B01', '', '2026-12-12', '')");
    Conexion cli;
    QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
    e.Ejecutar(cli, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (0, 10, 1)");
    e.Ejecutar(cli,
               "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, cTranCode, nPuntCant, iTipo) "
               "VALUES (5, 1, 'PEREZ', 'LUIS', 1, 15, 1)");
    e.Ejecutar(cli,
               "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dCaduDate, IdLocal) "
               "VALUES (5, '00001234', 1, '2030-01-01', 1)");
    e.Ejecutar(cli,
               "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nPuntCant, cDocTipo, cDocSerie, "
               "cDocCodigo, IdLocal) VALUES (5, 1, '00001234', 5, '02', 'B01', 130, 1)");
    objDBAdmin.CerrarBD(cli);
    EjecutarCentral(e,
                    "INSERT INTO Detraccion (SerieDoc, NroDoc, MontoDetracc, PorcDetracc, Estado) "
                    "VALUES ('005', '000001', 90, 0.1, 'P')");
    EjecutarCentral(e,
                    "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta, TotVtaUSD, "
                    "cCodMoneda, nTipoCambio) VALUES (1, '01', '005', '000001', '05', 2000, 571.43, 'N', 3.5)");
    // As a start-up leaves it.
    QVERIFY(DiarioPropio::Marcar(cnnLocal, sRutaBDLocal));
}

bool VentaRapidaTarjeta();

// The operations whose subject is the start-up: their station is left
// with a committed sale in its log, which the start-up judges.
bool DeInicio(const QString& operacion) { return operacion == "inicio" || operacion == "anterior"; }

// The station of Preparar made once, its files copied for each run (into a
// fresh station folder, TXK.cfg written again for its paths). For the
// start-up's runs a card sale B01-000131 is committed and left in the log,
// as a kill leaves it; "anterior" leaves it as the previous version did:
// no number in the file's header and no mark beside it.
class Plantilla {
public:
    explicit Plantilla(const QString& operacion) : m_conRegistro(DeInicio(operacion)) {
        EstacionPrueba e;
        Preparar(e);
        if (operacion == "anterior") {
            e.Ejecutar(cnnLocal, "PRAGMA application_id = 0");
            QCOMPARE(e.Valor(cnnLocal, "PRAGMA wal_checkpoint(TRUNCATE)").toInt(), 0);
        }
        if (m_conRegistro) {
            QVERIFY(VentaRapidaTarjeta());
            NativoSqlite::SinCopiaAlCerrar(cnnLocal.db());
        }
        objDBAdmin.CerrarBD(cnnLocal);
        objDBAdmin.CerrarBD(cnnLogistica);
        CerrarBDCliente();
        if (operacion == "anterior") QVERIFY(QFile::remove(DiarioPropio::RutaMarca(sRutaBDLocal)));
        for (const char* archivo : kArchivos)
            if (QFile::exists(QDir(e.carpeta()).filePath(archivo)))
                QVERIFY(QFile::copy(QDir(e.carpeta()).filePath(archivo), m_carpeta.filePath(archivo)));
        if (m_conRegistro) QVERIFY(QFile::exists(m_carpeta.filePath("VelqaPos.db-wal")));
    }
    std::unique_ptr<EstacionPrueba> Nueva() const {
        auto e = std::make_unique<EstacionPrueba>();
        objDBAdmin.CerrarBD(cnnLocal);
        const QDir carpeta(e->carpeta());
        for (const char* archivo : kArchivos) {
            QFile::remove(carpeta.filePath(archivo));
            if (QFile::exists(m_carpeta.filePath(archivo)) &&
                !QFile::copy(m_carpeta.filePath(archivo), carpeta.filePath(archivo)))
                QTest::qFail("No se pudo copiar la caja de plantilla", __FILE__, __LINE__);
        }
        sConnectStringLogistica = "Driver=QSQLITE;Initial Catalog=" + carpeta.filePath("Logistica.db");
        sConnectStringCliente = "Driver=QSQLITE;Initial Catalog=" + carpeta.filePath("Cliente.db");
        EscribirConfiguracion(*e, "05", "01");
        Valores(*e);
        if (!objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)))
            QTest::qFail("No se pudo abrir la caja de plantilla", __FILE__, __LINE__);
        e->Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {Principal()});
        // The log left as it was, the change added to it: the start-up
        // judges it.
        if (m_conRegistro) {
            NativoSqlite::SinCopiaAlCerrar(cnnLocal.db());
            objDBAdmin.CerrarBD(cnnLocal);
        }
        return e;
    }

private:
    static constexpr const char* kArchivos[] = {"VelqaPos.db", "VelqaPos.db-wal", "VelqaPos.db-marca", "Logistica.db",
                                                "Cliente.db"};
    bool m_conRegistro;
    QTemporaryDir m_carpeta;
};

// ---- the operations, as their screens run them ------------------------------

bool VentaRapidaTarjeta() {
    VentaRapida v;
    v.bVentaIniciada = true;
    v.iTipoVenta = VentaCash;
    for (const auto& [codigo, desc, cantidad, precio] :
         {std::tuple{12, "GASEOSA", 2, 10.0}, std::tuple{14, "CHOCOLATE", 1, 5.0}}) {
        DetalleVenta d;
        d.sAlmacen = "01";
        d.nProdCode = codigo;
        d.sProdDesc = desc;
        d.nCantidad = cantidad;
        d.nPrecio = Soles::DeDecimal(precio);
        d.servicio = Servicio::No;
        v.aDetalle << d;
    }
    Pago pago;
    const PantallaVentaRapida pantalla{"", "1", "1234", "1", "", 1, "PEREZ LUIS"};
    GrabacionVentaRapida g(v, pantalla, pago);
    return GrabarComoFormulario(g);
}

bool VentaFullTarjeta() {
    FilasVentaFull f;
    f.Dimensionar(2);
    int i = 0;
    for (const auto& [codigo, desc, precio] :
         {std::tuple{"000012", "GASEOSA", "10.00"}, std::tuple{"000014", "CHOCOLATE", "5.00"}}) {
        f.Fijar(i, FilasVentaFull::ColCodigo, codigo);
        f.Fijar(i, FilasVentaFull::ColDescripcion, desc);
        f.Fijar(i, FilasVentaFull::ColCantidad, "1");
        f.Fijar(i, FilasVentaFull::ColPrecio, precio);
        f.Fijar(i, FilasVentaFull::ColSigno, "-");
        f.Fijar(i, FilasVentaFull::ColPorcentaje, "0.00");
        f.Fijar(i, FilasVentaFull::ColServicio, "NO");
        ++i;
    }
    PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo, "20");
    p.txtTarjeta = "1234";
    p.txtLocal = "1";
    p.nIdClienteLocal = 1;
    GrabacionVentaFull g(p);
    return GrabarComoFormulario(g);
}

bool PagoCuenta() {
    PantallaPago p;
    p.sFormaPago = "01";
    p.sDscFormaPago = "Efectivo";
    p.dFechaPago = QDate(2026, 12, 12);
    p.P_TipoDoc = TipoDocumento::Factura;
    p.P_cSerieDoc = "005";
    p.P_NroDoc = "000001";
    p.P_cClienteCode = "123";
    p.P_IdLocal = "1";
    p.P_DscCliente = "COLEGIO SAN JOSE";
    p.nSaldoSoles = Soles::Centimos(200000);
    p.nSaldoDolares = Dolares::Centimos(57143);
    p.cboMoneda1 = "SOLES";
    p.txtMontoSoles = "100";
    // As the payments tab runs it: the outcome told once the payment is over.
    GrabacionPagoAdelantado g(p);
    const bool grabado = g.Grabar();
    Mostrar(VentaFutura::ConAvisoGrabado(g.desenlace, "el pago a cuenta", g.documento));
    return grabado;
}

// An advance-sale boleta (BADE) of one line for the card's customer: the
// head office stores it first; it takes the boletas' next number, B01-000131.
bool FacturaCuenta() {
    ModeloGrillaVentaFutura filas;
    GrillaVentaFutura grilla(&filas);
    PantallaFacturaVentaFutura p;
    p.iTipoDocumento = 1;
    p.iMoneda = 1;
    p.txtTarjeta = "00001234";
    p.txtLocal = "1";
    p.txtNombres = "PEREZ LUIS";
    p.sTipoCredito = "01";
    p.dFechaEmision = QDate(2026, 12, 12);
    p.gfax = &filas;
    const int f = grilla.AgregarLinea();
    filas.FijarCelda(f, colCodigo, "000012");
    filas.FijarCelda(f, colDescripcion, "GASEOSA");
    filas.FijarCelda(f, colCantidad, "3.00");
    filas.FijarCelda(f, colPrecio, "10.00");
    filas.FijarCelda(f, colSigno, "-");
    filas.FijarCelda(f, colPorcentaje, "0.00");
    filas.FijarCelda(f, colMarcaServicio, "NO");
    grilla.CalculaTotales();
    GrabacionFacturaVentaFutura g(p);
    return GrabarComoFormulario(g);
}

// The void of boleta B01-000130 (operation 5), as the void screen runs it.
bool AnularVenta() { return ventafutura::Anular(5); }

// "Reporte Z" from the main window, its windows answered; run again, it
// resumes an interrupted closing.
void Cerrar() {
    frmPrincipal w;
    w.Form_Load();
    w.show();
    RespondedorCierre r;
    w.mnuOperaciones_Hijo_Click(8);
}

// ---- what the files hold -----------------------------------------------------

QSet<QString> Conjunto(const QStringList& l) { return QSet<QString>(l.begin(), l.end()); }

// Nothing the station marked delivered is missing at the central databases,
// each of the three files is whole, no document number names two documents.
void ComprobarEntregas(EstacionPrueba& e) {
    Conexion log, cli;
    QVERIFY(objDBAdmin.AbrirBD(log, sConnectStringLogistica));
    QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
    for (Conexion* c : {&cnnLocal, &log, &cli}) QCOMPARE(e.Valor(*c, "PRAGMA integrity_check").toString(), "ok");
    auto faltan = [&](Conexion& central, const QString& entregados, const QString& enCentral) {
        const QSet<QString> r = Conjunto(e.Columna(cnnLocal, entregados)) - Conjunto(e.Columna(central, enCentral));
        QStringList l(r.begin(), r.end());
        l.sort();
        return l;
    };
    QCOMPARE(faltan(log,
                    "SELECT DISTINCT cCajaCodi || '|' || nClaveEnvio FROM Operacion WHERE cFlagSincronizacion = '1' "
                    "AND nClaveEnvio IS NOT NULL",
                    "SELECT cCajaCodi || '|' || nClaveEnvio FROM Operacion"),
             QStringList());
    QCOMPARE(faltan(log,
                    "SELECT cCajaCodi || '|' || nClaveEnvio FROM OperacionParalela WHERE cFlagSincronizacion = '1' "
                    "AND nClaveEnvio IS NOT NULL",
                    "SELECT cCajaCodi || '|' || nClaveEnvio FROM OperacionParalela"),
             QStringList());
    QCOMPARE(faltan(log, "SELECT Caja || '|' || nClaveEnvio FROM CabeceraZ WHERE bFlagSincro = 1",
                    "SELECT Caja || '|' || nClaveEnvio FROM CabeceraZ"),
             QStringList());
    QCOMPARE(faltan(log, "SELECT cCajaCodi || '|Z1:' || nClaveEnvio FROM EnvioZ1 WHERE cSincroFlag = 1",
                    "SELECT cCajaCodi || '|' || cCierre FROM TCABECERAZ1"),
             QStringList());
    // A document finished at the station is at the head office under its
    // local code: a payment in Pagos, an invoice in Venta01.
    QCOMPARE(faltan(log, "SELECT cCajaCodi || '|' || nCodigo FROM GrabacionCentral WHERE cEstado = 'C'",
                    "SELECT cCodCaja || '|' || cCodOperLocal FROM Pagos UNION ALL SELECT cCodCaja || '|' || "
                    "cCodOperLocal FROM Venta01 WHERE cCodOperLocal IS NOT NULL"),
             QStringList());
    QCOMPARE(faltan(cli, "SELECT '05|' || nClaveEnvio FROM Acumulacion_Punto WHERE cSincroFlag = 1",
                    "SELECT cCajaCodi || '|' || nClaveEnvio FROM Acumulacion_Punto"),
             QStringList());
    // A reversal delivered left no points of its document.
    for (const QString& doc : e.Columna(cnnLocal,
                                        "SELECT cDocTipo || '|' || cDocSerie || '|' || cDocCodigo FROM Extorno_Punto "
                                        "WHERE cSincroFlag = 1")) {
        const QStringList d = doc.split('|');
        QCOMPARE(e.Valor(cli,
                         "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cDocTipo = ? AND cDocSerie = ? AND "
                         "cDocCodigo = ?",
                         {d[0], d[1], d[2].toInt()})
                     .toInt(),
                 0);
    }
    QCOMPARE(e.Valor(cnnLocal,
                     "SELECT COUNT(*) FROM (SELECT 1 FROM Operacion WHERE cDocCodigo IS NOT NULL AND cOperTipo <> 4 "
                     "GROUP BY cDocTipo, cDocSerie, cDocCodigo HAVING COUNT(DISTINCT cOperCode) > 1) t")
                 .toInt(),
             0);
    objDBAdmin.CerrarBD(log);
    objDBAdmin.CerrarBD(cli);
}

QVariant Cliente(EstacionPrueba& e, const QString& sql, const QVariantList& valores = {}) {
    Conexion cli;
    if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return QVariant();
    const QVariant v = e.Valor(cli, sql, valores);
    objDBAdmin.CerrarBD(cli);
    return v;
}

// The numbers of a series printed on a paper ("TK NRO: B01-000131").
QStringList Impresos(const QString& papel, const QString& serie) {
    QStringList r;
    QRegularExpression re(serie + "-(\\d{6})");
    for (auto it = re.globalMatch(papel); it.hasNext();) r << QString::number(it.next().captured(1).toInt());
    return r;
}

// A sale of the registers on card 00001234 (two lines and the payment, with
// its points): stored whole or not at all, its paper only when stored, its
// points at the customer database once it is (the start-up delivered them).
void ComprobarVenta(EstacionPrueba& e, int filasVenta, int puntos) {
    const QStringList codigos = e.Columna(cnnLocal, "SELECT DISTINCT cOperCode FROM Operacion WHERE cOperCode <> 5");
    QVERIFY2(codigos.size() <= 1, qPrintable(codigos.join(",")));
    const bool grabada = codigos.size() == 1;
    if (grabada)
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperCode = ?", {codigos[0]}).toInt(),
                 filasVenta);
    const QString numero =
        grabada
            ? e.Valor(cnnLocal, "SELECT MAX(cDocCodigo) FROM Operacion WHERE cOperCode = ?", {codigos[0]}).toString()
            : QString();
    for (const QString& impreso : Impresos(Papel(Principal()), "B01")) QCOMPARE(impreso, numero);
    QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toInt(),
             grabada ? numero.toInt() : 130);
    QCOMPARE(Cliente(e, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cDocCodigo <> 130").toInt(), grabada ? 1 : 0);
    QCOMPARE(Cliente(e, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 5").toInt(), 15 + (grabada ? puntos : 0));
}

// The payment PA1-000001 of 100.00: at the station and the head office both,
// once, or at neither; its paper only then.
void ComprobarPago(EstacionPrueba& e) {
    QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'P'").toInt(), 0);
    const int pagos = Central(e, "SELECT COUNT(*) FROM Pagos").toInt();
    QVERIFY(pagos <= 1);
    QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela WHERE cOperTipo = 22").toInt(), pagos);
    QCOMPARE(
        e.Valor(cnnLocal, "SELECT COALESCE(MAX(nDocCodigo), 0) FROM Config_Documento WHERE cTipoDoc = '12'").toInt(),
        pagos);
    QVERIFY(Impresos(Papel(Alterna()), "PA1").size() <= pagos);
    if (pagos) QCOMPARE(Central(e, "SELECT SUM(Monto) FROM Pagos").toDouble(), 100.0);
}

// The BADE B01-000131: at the head office and done at the station, or at
// neither; its paper once, only then.
void ComprobarFactura(EstacionPrueba& e) {
    QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'P'").toInt(), 0);
    const int enCentral =
        Central(e, "SELECT COUNT(*) FROM Venta01 WHERE cCodCaja = '05' AND cSerieDoc = 'B01' AND NroDoc = '000131'")
            .toInt();
    QVERIFY(enCentral <= 1);
    QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'C'").toInt(), enCentral);
    QCOMPARE(Impresos(Papel(Principal()), "B01"), enCentral ? QStringList{"131"} : QStringList());
}

// The void of B01-000130: its rows whole or none, its paper only when
// stored, the boleta's 5 points taken back at the customer database once it
// is.
void ComprobarAnulacion(EstacionPrueba& e) {
    const int filas = e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperCode <> 5").toInt();
    const bool grabada = filas > 0;
    QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperCode = 5 AND cOperFlagAnula = 1").toInt(),
             grabada ? 3 : 0);
    QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Extorno_Punto").toInt(), grabada ? 1 : 0);
    if (!grabada) QVERIFY(Leer(Principal()).isEmpty());
    QCOMPARE(Cliente(e, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 5").toInt(), grabada ? 10 : 15);
    QCOMPARE(Cliente(e, "SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), grabada ? 0 : 1);
}

// The closing, resumed where it stopped: one Z1 detail at the head office
// with the boleta's rows, one closing summary, one original Z paper.
const char kDetallesZ1[] = "SELECT COUNT(*) FROM TCABECERAZ1 WHERE cCierre LIKE 'Z1:%'";
void ComprobarCierre(EstacionPrueba& e) {
    QVERIFY(Central(e, kDetallesZ1).toInt() <= 1);
    QVERIFY(Papel(Principal()).count("Rep. Z: 000001") <= 1);
    Valores(e);
    // Not begun, or stopped half way: "Reporte Z" again. A closing that
    // ended was set back to 0 by the start-up.
    const char abiertas[] = "SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 1";
    const int estado = e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt();
    if ((estado >= 1 && estado <= 5) || (estado == 0 && e.Valor(cnnLocal, abiertas).toInt() > 0)) Cerrar();
    QVERIFY(QList<int>({0, 6}).contains(e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt()));
    QCOMPARE(e.Valor(cnnLocal, abiertas).toInt(), 0);
    QCOMPARE(Central(e, kDetallesZ1).toInt(), 1);
    QCOMPARE(Central(e,
                     "SELECT SUM(d.nProdCant) FROM TDETALLEZ1 d JOIN TCABECERAZ1 c ON c.nidZ1 = d.nidZ1 "
                     "WHERE c.cCierre LIKE 'Z1:%'")
                 .toInt(),
             8);
    QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ").toInt(), 1);
    QCOMPARE(Central(e, "SELECT COUNT(*) FROM CabeceraZ").toInt(), 1);
    // One original at most, and the paper printed: the original, or a copy
    // (marked top and bottom) when the original may have come out at the cut.
    const QString papel = Papel(Principal());
    const int papeles = papel.count("Rep. Z: 000001");
    const int copias = papel.count(PapelCierre::LineaCopia()) / 2;
    QVERIFY2(papeles - copias <= 1 && copias <= 1 && papeles >= 1,
             qPrintable(QString("%1 papeles, %2 copias").arg(papeles).arg(copias)));
    QCOMPARE(papel.count("Rep. Z: 000002"), 0);
    QCOMPARE(
        e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cFlagSincronizacion <> '1' AND cProdCode <> 0").toInt(),
        0);
    objDBAdmin.CerrarBD(cnnLogistica);
}

// After the start-up (cut, then whole) and a sale: boleta B01-000131 of the
// log is in the file (applied: a log set aside, if any, was one the file
// held already) and the sale took 132, the only number printed since; with
// the station's own log the supervisor was never asked.
void ComprobarInicio(EstacionPrueba& e, const QString& operacion, const QStringList& dicho) {
    if (operacion == "inicio")
        for (const QString& t : dicho)
            QVERIFY2(!t.contains(QString::fromUtf8("no puede asegurar que sea suyo")), qPrintable(t));
    QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cDocSerie = 'B01' AND cDocCodigo = 131").toInt(),
             3);
    QCOMPARE(Impresos(Papel(Principal()), "B01"), QStringList{"132"});
    QCOMPARE(e.Valor(cnnLocal, "SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'").toInt(), 132);
}

QStringList Lista(const char* variable, const QString& defecto) {
    const QString v = qEnvironmentVariable(variable);
    return (v.isEmpty() ? defecto : v).split(',', Qt::SkipEmptyParts);
}

}  // namespace

class TestCorteLuz : public QObject {
    Q_OBJECT

    // The child's station: the layer under SQLite set, every message on its
    // output.
    struct Hija {
        Caida::EstacionHija e;
        MensajesVistos mensajes;
        explicit Hija(bool bAbrir = true) : e(bAbrir) {
            Entorno::UsarMensajes(&mensajes);
            Valores(e);
        }
        ~Hija() {
            CorteLuz::InformarEventos();
            CorteLuz::TerminarTrasError();
        }
    };

private slots:
    // Each run's files on a memory file system where there is one: the layer
    // under SQLite keeps what a cut leaves, so the disk's own syncs would only
    // cost time.
    void initTestCase() {
        const QFileInfo memoria(QStringLiteral("/dev/shm"));
        if (qEnvironmentVariableIsEmpty("TMPDIR") && memoria.isDir() && memoria.isWritable())
            qputenv("TMPDIR", "/dev/shm");
    }

    void ventaHija() {
        CAIDA_SOLO_EN_HIJA();
        Hija h;
        VentaRapidaTarjeta();
    }
    void fullHija() {
        CAIDA_SOLO_EN_HIJA();
        Hija h;
        VentaFullTarjeta();
    }
    void pagoHija() {
        CAIDA_SOLO_EN_HIJA();
        Hija h;
        PagoCuenta();
    }
    void facturaHija() {
        CAIDA_SOLO_EN_HIJA();
        Hija h;
        FacturaCuenta();
    }
    void anulacionHija() {
        CAIDA_SOLO_EN_HIJA();
        Hija h;
        AnularVenta();
    }
    void cierreHija() {
        CAIDA_SOLO_EN_HIJA();
        Hija h;
        Cerrar();
    }
    // The program's start-up, as far as the sign-in form, left there.
    // The supervisor, asked about a log, applies it. With an I/O error the
    // start-up may stop (told); a start without one must reach the form.
    void inicioHija() {
        CAIDA_SOLO_EN_HIJA();
        Hija h(false);
        // The splash's pause is no part of what is checked.
        PrepararPrograma();
        Pantallas::Registrar("frmSplash", [](QWidget*) { frmPassword::Instancia()->show(); });
        RespondedorCierre supervisor;
        const int r = CorrerMain([](frmPassword* f) { QTest::keyClick(f->txtUsuario, Qt::Key_Escape); });
        if (qEnvironmentVariable("VELQAPOS_CORTE_MODO") != CorteLuz::NombreModo(ModoCorte::ErrorES) ||
            qEnvironmentVariableIntValue("VELQAPOS_CORTE_EVENTO") == 0)
            QCOMPARE(r, 0);
    }

    void discoLleno_data() {
        QTest::addColumn<QString>("operacion");
        for (const char* op : {"venta", "factura", "pago", "anulacion"}) QTest::newRow(op) << QString(op);
    }
    void discoLleno() {
        QFETCH(QString, operacion);
        const Plantilla plantilla(operacion);
        if (QTest::currentTestFailed()) return;
        // The payments tab tells a payment stored at both ends on its own.
        const QString grabadoPago = QString::fromUtf8("Se grabó el pago a cuenta PA1-000001.");
        const CorteLuz::Corte conEspacio{0, ModoCorte::DiscoLleno};
        int eventos = 0;
        {
            std::unique_ptr<EstacionPrueba> e = plantilla.Nueva();
            Caida::Fin fin;
            QByteArray salida;
            QVERIFY(Caida::EjecutarCorte(operacion + "Hija", conEspacio, &fin, {}, &salida));
            eventos = EventosDe(salida);
            QVERIFY2(eventos > 2, salida.constData());
            QCOMPARE(Mensajes(salida), operacion == "pago" ? QStringList{grabadoPago} : QStringList());
        }
        // What the operation wrote, counted beyond what the day before it
        // left at each end.
        const auto EnCaja = [](EstacionPrueba& est) {
            return est
                .Valor(cnnLocal,
                       "SELECT (SELECT COUNT(*) FROM Operacion WHERE cOperCode <> 5) + (SELECT COUNT(*) FROM "
                       "OperacionParalela) + (SELECT COUNT(*) FROM GrabacionCentral)")
                .toInt();
        };
        const auto EnCentral = [](EstacionPrueba& est) {
            return Central(est,
                           "SELECT (SELECT COUNT(*) FROM Pagos) + (SELECT COUNT(*) FROM Venta01 WHERE cCodCaja = '05')")
                .toInt();
        };
        int enCajaAntes = 0;
        int enCentralAntes = 0;
        {
            std::unique_ptr<EstacionPrueba> e = plantilla.Nueva();
            enCajaAntes = EnCaja(*e);
            enCentralAntes = EnCentral(*e);
        }
        const QString lleno = QString::fromUtf8("el disco de la caja está lleno");
        int avisados = 0;
        const Caida::Barrido barrido("disco lleno " + operacion);
        for (int n = 1; n <= eventos; n = barrido.Siguiente(n)) {
            std::unique_ptr<EstacionPrueba> e = plantilla.Nueva();
            if (QTest::currentTestFailed()) return;
            Caida::Fin fin;
            QByteArray salida;
            QVERIFY(Caida::EjecutarCorte(operacion + "Hija", {n, ModoCorte::DiscoLleno}, &fin, {}, &salida));
            QCOMPARE(fin, Caida::Fin::Terminada);
            EstacionPrueba& est = *e;
            QStringList dichos = Mensajes(salida);
            const QString donde =
                QString("%1, disco lleno desde el evento %2: %3").arg(operacion).arg(n).arg(dichos.join(" / "));
            // What the disk let through before it filled, as the files hold it.
            const bool enCaja = EnCaja(est) > enCajaAntes;
            const bool enCentral = EnCentral(est) > enCentralAntes;
            const int puntosCliente = Cliente(est, "SELECT COUNT(*) FROM Acumulacion_Punto").toInt();
            const bool puntosEnClientes = operacion == "anulacion" ? puntosCliente == 0 : puntosCliente > 1;
            // The tab's own word of a payment stored at both ends, after
            // the disk's notice, and only then.
            if (operacion == "pago" && dichos.contains(grabadoPago)) {
                QVERIFY2(enCaja && enCentral && dichos.last() == grabadoPago, qPrintable(donde));
                dichos.removeLast();
            }
            // One box, naming the full disk.
            QVERIFY2(dichos.size() <= 1, qPrintable(donde));
            for (const QString& t : dichos) {
                QVERIFY2(t.contains(lleno), qPrintable(donde));
                if (enCaja || enCentral) {
                    QVERIFY2(!t.contains(QString::fromUtf8("no se grabó"), Qt::CaseInsensitive), qPrintable(donde));
                    QVERIFY2(!t.contains(QString::fromUtf8("vuelva a intentarlo"), Qt::CaseInsensitive),
                             qPrintable(donde));
                }
                if (enCentral)
                    QVERIFY2(!t.contains(QString::fromUtf8("pendiente de grabar en la central")) &&
                                 t.contains(QString::fromUtf8("quedó grabado en la central")) &&
                                 t.contains(operacion == "pago" ? "PA1-000001" : "B01-000131"),
                             qPrintable(donde));
                if (puntosEnClientes)
                    QVERIFY2(!t.contains(QString::fromUtf8("No se pudo completar el envío")), qPrintable(donde));
            }
            avisados += dichos.size();
            // A start-up with room: the books whole at both ends.
            Caida::Fin finInicio = Caida::Fin::Muerta;
            QVERIFY(Caida::EjecutarCorte("inicioHija", {0, ModoCorte::Todo, Carpeta::Sincronizada, 0}, &finInicio));
            QCOMPARE(finInicio, Caida::Fin::Terminada);
            if (operacion == "venta") ComprobarVenta(est, 3, 2);
            else if (operacion == "factura") ComprobarFactura(est);
            else if (operacion == "pago") ComprobarPago(est);
            else ComprobarAnulacion(est);
            if (QTest::currentTestFailed()) return qWarning("%s", qPrintable(donde));
            ComprobarEntregas(est);
            if (QTest::currentTestFailed()) return qWarning("%s", qPrintable(donde));
        }
        QVERIFY(avisados > 0);
    }

    void cortes_data() {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("carpeta");
        for (const QString& op : Lista("VELQAPOS_CORTES_OPERACIONES", "pago,inicio,anterior"))
            for (const QString& m : Lista("VELQAPOS_CORTES_MODOS", "todo"))
                for (const QString& c : Lista("VELQAPOS_CORTES_CARPETAS", "sincronizada")) {
                    int modo = -1;
                    for (ModoCorte x : {ModoCorte::Todo, ModoCorte::Parte, ModoCorte::Rasgado, ModoCorte::ErrorES})
                        if (CorteLuz::NombreModo(x) == m) modo = int(x);
                    if (modo < 0) QFAIL(qPrintable("Modo desconocido: " + m));
                    QTest::newRow(qPrintable(op + " " + m + " " + c))
                        << op << modo << int(c == "inmediata" ? Carpeta::Inmediata : Carpeta::Sincronizada);
                }
    }

    void cortes() {
        QFETCH(QString, operacion);
        QFETCH(int, modo);
        QFETCH(int, carpeta);
        const quint32 semilla = quint32(qEnvironmentVariableIntValue("VELQAPOS_CORTES_SEMILLA"));
        const ModoCorte m = ModoCorte(modo);
        const bool deInicio = DeInicio(operacion);
        const Plantilla plantilla(operacion);
        if (QTest::currentTestFailed()) return;
        // The start-up's runs judge the log the child left: the parent
        // neither opens the file between children nor copies the log in.
        Caida::SinReabrir(deInicio);
        struct Reabrir {
            ~Reabrir() { Caida::SinReabrir(false); }
        } reabrir;
        bool ok = false;
        const int hasta = qEnvironmentVariableIntValue("VELQAPOS_CORTES_HASTA", &ok);
        const int ultimoCorte = !deInicio ? 0 : ok ? hasta : 24;
        int cortados = 0;
        const Caida::Barrido barrido(operacion);
        for (int n = qMax(1, qEnvironmentVariableIntValue("VELQAPOS_CORTES_DESDE"));; n = barrido.Siguiente(n)) {
            QVERIFY2(n < 3000, "la operación no terminó");
            std::unique_ptr<EstacionPrueba> e = plantilla.Nueva();
            if (QTest::currentTestFailed()) return;
            const CorteLuz::Corte corte{n, m, Carpeta(carpeta), semilla * 7919u + quint32(n)};
            Caida::Fin fin = Caida::Fin::Terminada;
            QByteArray salida;
            QVERIFY(
                Caida::EjecutarCorte(deInicio ? QString("inicioHija") : operacion + "Hija", corte, &fin, {}, &salida));
            const bool cortada = fin == Caida::Fin::Muerta;
            const bool ultima =
                (m == ModoCorte::ErrorES ? EventosDe(salida) < n : !cortada) || (ultimoCorte > 0 && n >= ultimoCorte);
            // The start-up after the cut, itself cut once, then whole.
            if (m != ModoCorte::ErrorES && !deInicio) {
                CorteLuz::Corte otro = corte;
                otro.evento = 1 + int((corte.semilla * 2654435761u) % 97u);
                otro.semilla = corte.semilla + 1;
                Caida::Fin finInicio;
                QVERIFY(Caida::EjecutarCorte("inicioHija", otro, &finInicio));
            }
            QByteArray salidaInicio;
            Caida::Fin finInicio = Caida::Fin::Muerta;
            QVERIFY(Caida::EjecutarCorte("inicioHija", {0, ModoCorte::Todo, Carpeta(carpeta), 0}, &finInicio, {},
                                         &salidaInicio));
            QCOMPARE(finInicio, Caida::Fin::Terminada);

            EstacionPrueba& est = *e;
            const QString donde = QString("%1 en el evento %2").arg(operacion).arg(n);
            if (deInicio) {
                Caida::Fin finVenta;
                QVERIFY(Caida::EjecutarCorte("ventaHija", {0, ModoCorte::Todo, Carpeta(carpeta), 0}, &finVenta));
                QCOMPARE(finVenta, Caida::Fin::Terminada);
                QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
                ComprobarInicio(est, operacion, Mensajes(salidaInicio));
            }
            if (operacion == "venta" || operacion == "full") ComprobarVenta(est, 3, operacion == "venta" ? 2 : 1);
            else if (operacion == "pago") ComprobarPago(est);
            else if (operacion == "anulacion") ComprobarAnulacion(est);
            else if (operacion == "cierre") ComprobarCierre(est);
            if (QTest::currentTestFailed())
                return qWarning("%s; lo dicho tras el corte: %s", qPrintable(donde),
                                qPrintable(est.mensajes.Textos().join(" / ")));
            ComprobarEntregas(est);
            if (QTest::currentTestFailed()) return qWarning("%s", qPrintable(donde));
            // A document stored was never told as not stored.
            if (m == ModoCorte::ErrorES && operacion != "cierre" && !deInicio &&
                !est.Columna(cnnLocal,
                             "SELECT 1 FROM Operacion WHERE cOperCode <> 5 UNION "
                             "SELECT 1 FROM OperacionParalela")
                     .isEmpty())
                for (const QString& t : Mensajes(salida))
                    QVERIFY2(!t.contains(QString::fromUtf8("no se grabó"), Qt::CaseInsensitive),
                             qPrintable(donde + ": " + t));
            if (cortada) ++cortados;
            if (ultima) break;
        }
        qInfo("%d cortes", cortados);
        if (m != ModoCorte::ErrorES) QVERIFY2(cortados > 5, qPrintable(QString::number(cortados)));
    }
};

QTEST_MAIN(TestCorteLuz)
#include "test_corteluz.moc"
