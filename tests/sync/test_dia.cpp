// A whole day of a till with the head office away from the opening to the
// closing: quick and full sales (cash, card voucher, factura, loyalty card),
// a void, a withdrawal, an advance-sale invoice refused (the head office
// writes it first), the closing on the main window. The head office comes
// back, one synchronisation runs: per till and day the head office holds
// exactly the station's books (every ticket line, the Z1 quantities, the
// advance-sale operations, the closing summary) and the customer database
// the points; a second synchronisation changes nothing. The same day killed
// after each write of the closing and of the upload ends with the same
// books. A local database restored from a copy closes and delivers its new
// period. On PostgreSQL the head office runs on UTC and the station on
// America/Lima: a 20:30 sale is 20:30 there and in that day's Z1.

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMap>
#include <QSet>
#include <QTest>
#include <ctime>
#include <memory>

#include "Caida.h"
#include "ComoFormulario.h"
#include "Prueba.h"
#include "RespondedorCierre.h"
#include "VentaFullPrueba.h"
#include "VentaFuturaPrueba.h"
#include "VentaRapidaPrueba.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/GrabacionNotaConsumo.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/RegistroVentaFutura.h"
#include "app/frmPrincipal.h"
#include "core/CorrelativosImpresion.h"
#include "core/Dialecto.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "core/ResumenContado.h"
#include "documents/AnulacionDocumento.h"
#include "documents/ConsultaDocumentos.h"
#include "loyalty/ServicioPuntos.h"
#include "masters/RecuperacionNumeracion.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/TotalesVentaFull.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "registers/quick/RetiroCaja.h"
#include "reports/shift/NumeracionZ.h"
#include "sync/DetalleZ1.h"
#include "sync/Sincronizacion.h"
#include "sync/frmUpdt.h"
#include "till/AperturaCaja.h"
#include "till/CierreCaja.h"
#include "ui/Avisos.h"

namespace {

const QDateTime kNoche(QDate(2026, 12, 12), QTime(20, 30));

QString Archivo(EstacionPrueba& e, const QString& nombre) { return QDir(e.carpetaTrabajo()).filePath(nombre); }

// A closing report as printed (the main printer's Z, the alternate's Z1):
// what follows the code line of the report before it, up to its own.
QString Papel(EstacionPrueba& e, const QString& archivo, const QString& codigo) {
    const QString t = QString::fromLatin1(Leer(Archivo(e, archivo)));
    const int fin = t.indexOf(codigo);
    if (fin < 0) return QString();
    const int inicio = std::max(0, int(t.lastIndexOf("Rep. Z", fin - 1)));
    return t.mid(inicio, fin - inicio);
}

// The closing summaries not yet delivered put back as a version before
// this one stored what they counted: a row per counted line with its parts,
// and one per document adding nothing.
void ResumenesEnFormaAnterior(EstacionPrueba& e) {
    Recordset rs;
    QVERIFY(objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT nClaveResumen, bClaves, bAportes FROM CabeceraZContada", rs));
    QVERIFY(rs.RecordCount() > 0);
    TransaccionLocal t;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QList<qlonglong> claves;
        std::vector<ResumenContado::Aporte> aportes;
        QVERIFY(ResumenContado::DesempacarClaves(rs[1].toByteArray(), claves));
        QVERIFY(ResumenContado::DesempacarAportes(rs[2].toByteArray(), aportes));
        const QString sql =
            "INSERT INTO CabeceraZFila (nClaveResumen, nClaveEnvio, CodProd, nCantidad, nItems, nMonto) "
            "VALUES (?, ?, ?, ?, ?, ?)";
        for (const ResumenContado::Aporte& a : aportes)
            e.Ejecutar(cnnLocal, sql,
                       {rs[0], a.clave, a.bProducto ? QVariant(a.producto) : QVariant(), a.cantidad, a.items,
                        a.monto.Valor()});
        for (const qlonglong k : claves) e.Ejecutar(cnnLocal, sql, {rs[0], k, QVariant(), 0, 0, 0});
    }
    e.Ejecutar(cnnLocal, "DELETE FROM CabeceraZContada");
    QVERIFY(t.Confirmar());
}

// The station's in-memory values (also set in a crash test's child).
void Valores(EstacionPrueba& e) { ventafutura::Valores(e, kNoche); }

// An advance-sale invoice: the head office writes it first.
bool FacturaVentaFutura() { return ventafutura::Factura(kNoche.date()); }

// The head office's factura 005-000001, paid on account and consumed.
void FacturaCentral(EstacionPrueba& e) {
    if (Central(e, "SELECT COUNT(*) FROM Venta01 WHERE cCodVta = 1").toInt() == 0)
        EjecutarCentral(e,
                        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, "
                        "TotVta, TotVtaUSD, cCodMoneda, nTipoCambio) VALUES (1, '01', '005', '000001', '05', '12', 1, "
                        "2000, 571.43, 'N', 3.5)");
}

// A payment on account in cash of `monto` soles against the head office's
// factura 005-000001 (inserted the first time).
bool PagoEnEfectivo(EstacionPrueba& e, const QString& monto) {
    FacturaCentral(e);
    return ventafutura::PagoEnEfectivo(Documento{TipoDocumento::Factura, "005", 1}, kNoche.date(), monto);
}

// A consumption note against factura 005-000001: `cantidad` GASEOSA at 5.00.
bool NotaConsumo(int cantidad) { return ventafutura::NotaConsumo(1, Soles::DeDecimal(2000), cantidad); }

// A full-register consumption note (N/C, numbered NC1) of one product,
// its ticket in *sTicket.
bool NotaConsumoFull(QString* sTicket = nullptr) {
    FilasVentaFull f;
    ventafutura::UnProductoFull(f, "000102", "PAN", "1", "2.00");
    PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::NotaConsumo);
    GrabacionVentaFull g(p);
    const bool ok = GrabarComoFormulario(g);
    if (sTicket) *sTicket = g.sTexto;
    return ok;
}

// The supervisor "admin" re-sends today from the main window's "SFecha";
// the messages are those from the button on.
void ReenviarHoy(EstacionPrueba& e) {
    const QString usuario = sUsuario, perfil = sPerfilUsuario;
    sUsuario = "admin";
    sPerfilUsuario = "1";
    e.mensajes.entradas.enqueue(kNoche.toString("dd/MM/yyyy"));
    {
        frmPrincipal w;
        w.Form_Load();
        e.mensajes.Limpiar();
        w.Boton(18)->trigger();
    }
    sUsuario = usuario;
    sPerfilUsuario = perfil;
}

// What the start-up does with the head office before the sign-in: the
// numbering recovered, what an earlier closing counted closed.
void Arrancar() {
    QString error;
    QVERIFY2(ReconciliarNumeracionOperacion(&error) && ReconciliarNumeracionParalela(&error) &&
                 RecuperarNumeracionZ(&error) && CerrarContadas(&error),
             qPrintable(error));
}

// "Reporte Z" on the main window, its modal windows answered.
void Cerrar() {
    frmPrincipal w;
    w.Form_Load();
    w.show();
    RespondedorCierre r;
    w.mnuOperaciones_Hijo_Click(8);
}

struct Dia {
    EstacionPrueba e;
    Motor motor = Motor::SQLite;
    QString sCentral;  // the head office when it answers

    bool Preparar(Motor m) {
        motor = m;
        if (!e.CrearCentrales(motor)) return false;
        sCentral = sConnectStringLogistica;
        if (motor == Motor::PostgreSQL) {
            // The head office's server keeps its clock on UTC.
            const QString base = sCentral.section("Initial Catalog=", 1).section(';', 0, 0);
            EjecutarCentral(e, "ALTER DATABASE " + base + " SET timezone TO 'UTC'");
        }
        if (!ventafutura::PrepararDia(e, 120)) return false;
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                   "nActivo, cCodCatalogo) VALUES ('01', 102, 'PAN', 'PAN', 2, 1, 1, 'C102')");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                   "observacion) VALUES ('02', 0, 122, 'B05', '', '2026-12-01', '')");
        Valores(e);
        return true;
    }

    void CentralCaida() { sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(motor, e.carpetaTrabajo()); }
    void CentralDeVuelta() { sConnectStringLogistica = sCentral; }

    // The day's recordings, the head office away.
    void Vender() {
        CentralCaida();
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "", {{101, 2, 5.0}, {102, 1, 2.0}}));
        const qint64 nAnulada = e.Valor(cnnLocal, "SELECT MAX(cOperCode) FROM Operacion").toLongLong();
        QVERIFY(ventafutura::VentaRapidaDe(VentaVoucher, "", {{101, 1, 5.0}}));
        QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "20512345671", {{102, 1, 2.0}}));
        QVERIFY(ventafutura::VentaFullConTarjeta());
        QVERIFY(ventafutura::Anular(nAnulada));
        int nRetiro = 0;
        QVERIFY(RegistrarRetiro(5, kNoche, nRetiro).fin == Desenlace::Fin::Grabado);
        // Refused, stored nowhere.
        QVERIFY(!FacturaVentaFutura());
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral").toInt(), 0);
    }

    // ---- the books at both ends ----------------------------------------------------------

    // Every ticket line of the till: code, product, quantity, price, moment,
    // voided.
    QStringList LineasLocales() {
        return Lineas(cnnLocal,
                      "SELECT cOperCode, cProdCode, nProdCant, nProdPrecUnit, dOperFech, cOperFlagAnula "
                      "FROM Operacion WHERE cProdCode <> 0 AND cCajaCodi = ?");
    }
    QStringList LineasCentrales() {
        Conexion c;
        objDBAdmin.AbrirBD(c, sCentral);
        const QStringList l = Lineas(c,
                                     "SELECT cOperCode, cProdCode, nProdCant, nProdPrecUnit, dOperFech, "
                                     "cOperFlagAnula FROM Operacion WHERE cCajaCodi = ?");
        objDBAdmin.CerrarBD(c);
        return l;
    }
    static QStringList Lineas(Conexion& c, const QString& sql) {
        Recordset rs;
        objDBAdmin.EjecutarConsulta(c, Sentencia(sql, {sCaja}), rs);
        QStringList l;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            l << QStringList{rs[0].toString(),
                             QString::number(rs[1].toLongLong()),
                             QString::number(rs[2].toDouble()),
                             QString::number(rs[3].toDouble()),
                             LeerFechaBD(rs[4]).toString("yyyy-MM-dd HH:mm"),
                             QString::number(rs[5].toInt())}
                     .join('|');
        l.sort();
        return l;
    }
    // Per day: tickets, lines and sales total of the till.
    QStringList Resumen(Conexion& c, const QString& filtro) {
        const QString dia = Dialecto::SoloFecha(c, "dOperFech");
        Recordset rs;
        objDBAdmin.EjecutarConsulta(
            c,
            Sentencia("SELECT " + dia +
                          " AS dDia, COUNT(DISTINCT cOperCode) AS n, "
                          "SUM(nProdCant * nProdPrecUnit * (1 + COALESCE(nDscto, 0) / 100.0)) AS total FROM Operacion "
                          "WHERE cProdCode <> 0 AND cOperFlagAnula = 0 AND cCajaCodi = ?" +
                          filtro + " GROUP BY " + dia,
                      {sCaja}),
            rs);
        QStringList l;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            l << LeerFechaBD(rs["dDia"]).toString("yyyy-MM-dd") + "|" + rs["n"].toString() + "|" +
                     QString::number(rs["total"].toDouble(), 'f', 2);
        return l;
    }
    // The Z1 quantities per day and product: the station's recorded details
    // and the head office's rows of the till.
    QStringList Z1Local() {
        Recordset rs;
        objDBAdmin.EjecutarConsulta(cnnLocal,
                                    "SELECT dDia, cProdCode, SUM(nProdCant) AS n FROM EnvioZ1Detalle "
                                    "GROUP BY dDia, cProdCode ORDER BY dDia, cProdCode",
                                    rs);
        QStringList l;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            l << rs["dDia"].toString() + "|" + rs["cProdCode"].toString() + "|" + QString::number(rs["n"].toDouble());
        return l;
    }
    QStringList Z1Central() {
        Conexion c;
        objDBAdmin.AbrirBD(c, sCentral);
        Recordset rs;
        const QString dia = Dialecto::SoloFecha(c, "dOperFech");
        objDBAdmin.EjecutarConsulta(
            c,
            Sentencia("SELECT " + dia +
                          " AS dDia, cProdCode, SUM(nProdCant) AS n FROM TDETALLEZ1 WHERE cCajaCodi = ? "
                          "GROUP BY " +
                          dia + ", cProdCode ORDER BY " + dia + ", cProdCode",
                      {sCaja}),
            rs);
        QStringList l;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            l << LeerFechaBD(rs["dDia"]).toString("yyyy-MM-dd") + "|" + rs["cProdCode"].toString() + "|" +
                     QString::number(rs["n"].toDouble());
        objDBAdmin.CerrarBD(c);
        return l;
    }

    // What the head office's own lines of the till sold, per product
    // (sales kept and consumption notes), and what its Z1 detail says.
    QStringList VendidoCentral() {
        Conexion c;
        objDBAdmin.AbrirBD(c, sCentral);
        Recordset rs;
        objDBAdmin.EjecutarConsulta(
            c,
            Sentencia("SELECT p, SUM(n) AS n FROM (SELECT CAST(cProdCode AS INTEGER) AS p, nProdCant AS n FROM "
                      "Operacion WHERE cCajaCodi = ? AND cProdCode <> 0 AND cOperFlagAnula = 0 UNION ALL SELECT "
                      "CAST(d.cProdCode AS INTEGER), d.nProdCant FROM OperacionParalelaProducto d JOIN "
                      "OperacionParalela o ON o.cCajaCodi = d.cCajaCodi AND o.nClaveEnvio = d.nClaveEnvio WHERE "
                      "o.cCajaCodi = ? AND o.cDocTipo = '11' AND d.cProdCode <> 0) x GROUP BY p ORDER BY p",
                      {sCaja, sCaja}),
            rs);
        QStringList l;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            l << rs["p"].toString() + "|" + QString::number(rs["n"].toDouble());
        objDBAdmin.EjecutarConsulta(c,
                                    Sentencia("SELECT CAST(cProdCode AS INTEGER) AS p, SUM(nProdCant) AS n FROM "
                                              "TDETALLEZ1 WHERE cCajaCodi = ? GROUP BY CAST(cProdCode AS INTEGER) "
                                              "ORDER BY CAST(cProdCode AS INTEGER)",
                                              {sCaja}),
                                    rs);
        QStringList z1;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            z1 << rs["p"].toString() + "|" + QString::number(rs["n"].toDouble());
        objDBAdmin.CerrarBD(c);
        return l << "Z1" << z1;
    }
    // Every closed, valid advance-sale operation of the station is at the
    // head office (number, amount, delivery key), with its product lines.
    void ParalelasIguales() {
        auto leer = [](Conexion& c, const QString& sql, const QVariantList& v) {
            Recordset rs;
            objDBAdmin.EjecutarConsulta(c, Sentencia(sql, v), rs);
            QStringList l;
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
                l << ValidaNulo(rs[0]).trimmed() + "-" + QString::number(rs[1].toLongLong()) + "|" +
                         QString::number(rs[2].toDouble(), 'f', 2) + "|" + QString::number(rs[3].toLongLong()) + "|" +
                         QString::number(rs[4].toInt());
            l.sort();
            return l;
        };
        const QString validas =
            "cOperFlagAbierto = 0 AND COALESCE(cOperCodeAnul, 0) = 0 AND cOperCode NOT IN (SELECT cOperCodeAnul "
            "FROM OperacionParalela WHERE cOperCodeAnul IS NOT NULL)";
        const QStringList locales = leer(cnnLocal,
                                         "SELECT cDocSerie, cDocCodigo, nMontoSoles, nClaveEnvio, (SELECT COUNT(*) "
                                         "FROM OperacionParalelaProducto d WHERE d.cOperCode = o.cOperCode AND "
                                         "d.cProdCode <> 0) FROM OperacionParalela o WHERE " +
                                             validas,
                                         {});
        QVERIFY(!locales.isEmpty());
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, sCentral));
        const QStringList centrales = leer(c,
                                           "SELECT cDocSerie, cDocCodigo, nMontoSoles, nClaveEnvio, (SELECT COUNT(*) "
                                           "FROM OperacionParalelaProducto d WHERE d.cCajaCodi = o.cCajaCodi AND "
                                           "d.nClaveEnvio = o.nClaveEnvio) FROM OperacionParalela o WHERE "
                                           "o.cCajaCodi = ?",
                                           {sCaja});
        objDBAdmin.CerrarBD(c);
        QCOMPARE(centrales, locales);
    }

    // The head office holds exactly the station's books.
    void LibrosIguales() {
        const QStringList locales = LineasLocales();
        QVERIFY(!locales.isEmpty());
        QCOMPARE(LineasCentrales(), locales);
        {
            Conexion c;
            QVERIFY(objDBAdmin.AbrirBD(c, sCentral));
            QCOMPARE(Resumen(c, ""), Resumen(cnnLocal, ""));
            QCOMPARE(e.Valor(c, "SELECT COUNT(*) FROM CabeceraZ WHERE Caja = ?", {sCaja}).toInt(),
                     e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ").toInt());
            QCOMPARE(e.Valor(c, "SELECT COUNT(*) FROM TCABECERAZ1 WHERE cCajaCodi = ? AND cCierre IS NOT NULL", {sCaja})
                         .toInt(),
                     e.Valor(cnnLocal, "SELECT COUNT(*) FROM EnvioZ1").toInt());
            QCOMPARE(e.Valor(c, "SELECT COUNT(*) FROM OperacionParalela WHERE cCajaCodi = ?", {sCaja}).toInt(),
                     e.Valor(cnnLocal,
                             "SELECT COUNT(*) FROM OperacionParalela WHERE cOperFlagAbierto = 0 AND "
                             "cOperCodeAnul = 0 AND cOperCode NOT IN (SELECT cOperCodeAnul FROM "
                             "OperacionParalela)")
                         .toInt());
            objDBAdmin.CerrarBD(c);
        }
        QCOMPARE(Z1Central(), Z1Local());
        // The Z1 detail counts every sold unit once: 1 + 4 of 101 and 1 of 102
        // (the voided sale out).
        QCOMPARE(Z1Local(), (QStringList{"2026-12-12|101|5", "2026-12-12|102|1"}));
        // Nothing owed is left.
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
        // The card's points, once: 120 + 2.
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        QCOMPARE(e.Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 12").toInt(), 122);
        QCOMPARE(e.Valor(cli, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cCajaCodi = ?", {sCaja}).toInt(), 1);
        objDBAdmin.CerrarBD(cli);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0").toInt(), 0);
    }
};

}  // namespace

class TestDia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The station on Lima's clock (UTC-5 all year).
        qputenv("TZ", QFile::exists("/usr/share/zoneinfo/America/Lima") ? "America/Lima" : "<-05>5");
        tzset();
    }
    void cleanup() {
        objDBAdmin.CerrarBD(cnnLogistica);
        Sincronizacion::UsarAlTerminar({});
    }

    void diaSinCentral_data() { FilasMotores(); }
    void diaSinCentral() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor));
        d.Vender();
        if (QTest::currentTestFailed()) return;

        // The closing finishes without the head office: both reports printed
        // from the station's own rows, the till closed, its one last message
        // naming what stays owed (never "all closed").
        d.e.mensajes.Limpiar();
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion WHERE cOperFlagAbierto = 1").toInt(), 0);
        QVERIFY(Leer(Archivo(d.e, "alterna.bin")).contains("Rep. Z1: 000001"));
        QVERIFY(Leer(Archivo(d.e, "principal.bin")).contains("Rep. Z: 000001"));
        const QStringList textos = d.e.mensajes.Textos();
        QVERIFY2(!textos.contains("Se han cerrado todas las operaciones."), qPrintable(textos.join("|")));
        const QStringList central = textos.filter("Quedan pendientes de envío a la central");
        QCOMPARE(central.size(), 1);
        QCOMPARE(central[0], textos.last());
        QVERIFY2(central[0].startsWith("Se cerraron las operaciones del turno, pero la central sigue sin responder. "),
                 qPrintable(central[0]));
        QVERIFY(central[0].contains("tickets") && central[0].contains("1 resumen de cierre") &&
                central[0].contains("1 detalle Z1"));
        QVERIFY(!textos.join("|").contains("SELECT"));

        // The head office back: one synchronisation delivers all of it.
        d.CentralDeVuelta();
        bSincronizarMaestros = true;
        bOmitirZ1Servidor = false;
        SincronizarDatos(false);
        d.LibrosIguales();
        // The evening's sales are the evening's at the head office too.
        QCOMPARE(d.e.Columna(cnnLocal, "SELECT DISTINCT substr(dOperFech, 1, 16) FROM Operacion WHERE cProdCode <> 0"),
                 QStringList{"2026-12-12 20:30"});

        // A second synchronisation changes nothing.
        const QStringList antes = d.LineasCentrales();
        const QStringList z1 = d.Z1Central();
        SincronizarDatos(false);
        QCOMPARE(d.LineasCentrales(), antes);
        QCOMPARE(d.Z1Central(), z1);
        d.LibrosIguales();
    }

    // The day's closing and the upload that follows it, killed right after
    // each of their writes (the closing with the head office away, the
    // upload with it back); the station started again, its closing resumed
    // and synchronised: the same books at both ends, nothing doubled.
    void cierreYSubidaHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        Valores(e);
        const QString central = sConnectStringLogistica;
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(Motor::SQLite, e.carpetaTrabajo());
        Cerrar();
        sConnectStringLogistica = central;
        SincronizarDatos(false);
    }
    void diaCortado() {
        // The day is recorded once; each run starts from a copy of its files.
        Dia d;
        QVERIFY(d.Preparar(Motor::SQLite));
        d.Vender();
        d.CentralDeVuelta();
        const QDir carpeta(d.e.carpeta());
        const QStringList archivos{"VelqaPos.db", "Logistica.db", "Cliente.db"};
        // Every connection closed: each file then holds all its commits
        // (the central and customer files keep a write-ahead log).
        objDBAdmin.CerrarBD(cnnLocal);
        objDBAdmin.CerrarBD(cnnLogistica);
        CerrarBDCliente();
        QVERIFY(carpeta.mkpath("dia"));
        for (const QString& a : archivos) QVERIFY(QFile::copy(carpeta.filePath(a), carpeta.filePath("dia/" + a)));
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "cierreYSubidaHija",
            [&](int) {
                objDBAdmin.CerrarBD(cnnLocal);
                objDBAdmin.CerrarBD(cnnLogistica);
                CerrarBDCliente();
                for (const QString& a : archivos) {
                    // A killed run's log beside a file would be played into the copy.
                    for (const char* resto : {"", "-wal", "-shm", "-journal"})
                        QFile::remove(carpeta.filePath(a + resto));
                    QVERIFY(QFile::copy(carpeta.filePath("dia/" + a), carpeta.filePath(a)));
                }
                QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
            },
            [&](int, Caida::Fin) {
                Valores(d.e);
                d.CentralDeVuelta();
                if (d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt() != 6) Cerrar();
                SincronizarDatos(false);
                d.LibrosIguales();
                QCOMPARE(d.e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ").toInt(), 1);
                QCOMPARE(d.e.Valor(cnnLocal, "SELECT COUNT(*) FROM EnvioZ1").toInt(), 1);
                objDBAdmin.CerrarBD(cnnLogistica);
            },
            {}, &muertes));
        QVERIFY2(muertes > 30, qPrintable(QString::number(muertes)));
        qInfo("muertes: %d", muertes);
    }

    // A local database put back from a copy taken in the middle of a period
    // that was then closed and delivered: the restored station sells more and
    // closes the copy's sales again with its own. The head office counts
    // every sale once, in its Z1 details and closing summaries as in its
    // ticket lines, against what the test sold; the card's points once.
    // Also with the second closing's summary stored as a version before this
    // one stored it (a row per document and product) and delivered by this
    // one: a station upgraded in the middle of the day.
    void copiaAMitadDelPeriodo_data() {
        FilasMotores();
        QTest::newRow("sqlite, resumen de la version anterior") << static_cast<int>(Motor::SQLite);
    }
    void copiaAMitadDelPeriodo() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        const bool bFormaAnterior = QTest::currentDataTag() == QByteArray("sqlite, resumen de la version anterior");
        Dia d;
        QVERIFY(d.Preparar(motor));
        d.CentralDeVuelta();
        // What the test sells: product, quantity, price (a quick sale's last
        // line takes the quantity box's 1).
        QMap<int, std::pair<int, double>> vendido;
        auto vender = [&](const QList<std::tuple<int, int, double>>& lineas) {
            for (const auto& [codigo, cantidad, precio] : lineas) {
                vendido[codigo].first += cantidad;
                vendido[codigo].second += cantidad * precio;
            }
        };
        // The number of every factura and boleta printed, in both lives of
        // the station.
        QList<int> numeros;
        auto numerado = [&] {
            numeros << d.e.Valor(cnnLocal,
                                 "SELECT cDocCodigo FROM Operacion WHERE cProdCode <> 0 AND cDocTipo IN ('01', '02') "
                                 "ORDER BY cOperID DESC LIMIT 1")
                           .toInt();
        };
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "", {{101, 2, 5.0}, {102, 1, 2.0}}));
        vender({{101, 2, 5.0}, {102, 1, 2.0}});
        numerado();
        objDBAdmin.CerrarBD(cnnLocal);
        const QString copia = QDir(d.e.carpetaTrabajo()).filePath("copia.db");
        QVERIFY(QFile::copy(sRutaBDLocal, copia));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
        QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "", {{102, 3, 2.0}, {101, 1, 5.0}}));
        numerado();
        QVERIFY(ventafutura::VentaFullConTarjeta());
        numerado();
        vender({{102, 3, 2.0}, {101, 1, 5.0}, {101, 4, 5.0}});
        // An advance-sale boleta, which only the head office keeps.
        QVERIFY(FacturaVentaFutura());
        numeros << Central(d.e, "SELECT NroDoc FROM Venta01 ORDER BY cCodVta DESC").toInt();
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());

        QVERIFY(Papel(d.e, "principal.bin", "Rep. Z: 000001").contains(QString(10, ' ') + "*43.00"));

        // The copy put back, later the same evening, and the station
        // started with the head office answering; the head office then
        // stops: a sale, the closing. The sale's number follows every
        // number the till printed, the advance-sale boleta's too; the
        // reports number on from the head office's and count only the new
        // sale, which no earlier closing counted: 2.00, not the copy's
        // 12.00 again.
        objDBAdmin.CerrarBD(cnnLocal);
        QVERIFY(QFile::remove(sRutaBDLocal));
        QVERIFY(QFile::copy(copia, sRutaBDLocal));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
        Valores(d.e);
        d.e.reloj.ahora = kNoche.addSecs(3600);
        Arrancar();
        d.CentralCaida();
        QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "", {{102, 1, 2.0}}));
        vender({{102, 1, 2.0}});
        numerado();
        QCOMPARE(QSet<int>(numeros.cbegin(), numeros.cend()).size(), numeros.size());
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        if (bFormaAnterior) ResumenesEnFormaAnterior(d.e);
        for (const auto& [archivo, codigo] :
             {std::pair{"principal.bin", "Rep. Z: 00000"}, std::pair{"alterna.bin", "Rep. Z1: 00000"}}) {
            QCOMPARE(QString::fromLatin1(Leer(Archivo(d.e, archivo))).count(codigo + QString("1")), 1);
            const QString papel = Papel(d.e, archivo, codigo + QString("2"));
            QVERIFY2(papel.contains(QString(10, ' ') + "*2.00") && !papel.contains("*14.00"), qPrintable(papel));
        }
        d.CentralDeVuelta();
        SincronizarDatos(false);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());

        // The supervisor re-sends today from the restored station: the two
        // tickets the head office got before the restore, which the copy
        // never held, stay there, named; nothing is counted twice (below).
        ReenviarHoy(d.e);
        QVERIFY2(d.e.mensajes.mostrados.size() == 1, qPrintable(d.e.mensajes.Textos().join(" | ")));
        const QString reenvio = d.e.mensajes.Ultimo();
        QVERIFY2(reenvio.startsWith("Proceso Terminado. Caja:05;Fecha:12/12/2026;") &&
                     reenvio.contains(QString::fromUtf8("La central conserva 2 documentos de ese día que esta caja ya "
                                                        "no tiene (B05-%1, B05-%2): no se borraron.")
                                          .arg(numeros[1], 6, 10, QChar('0'))
                                          .arg(numeros[2], 6, 10, QChar('0'))),
                 qPrintable(reenvio));

        // A closing more on the restored station: the next numbers.
        d.e.reloj.ahora = kNoche.addSecs(7200);
        QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "", {{101, 1, 5.0}}));
        vender({{101, 1, 5.0}});
        Cerrar();
        QVERIFY(Papel(d.e, "principal.bin", "Rep. Z: 000003").contains(QString(10, ' ') + "*5.00"));
        QVERIFY(Papel(d.e, "alterna.bin", "Rep. Z1: 000003").contains(QString(10, ' ') + "*5.00"));
        SincronizarDatos(false);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());

        QStringList esperado;
        int unidades = 0;
        double total = 0;
        for (auto it = vendido.cbegin(); it != vendido.cend(); ++it) {
            esperado << QString("%1|%2|%3").arg(it.key()).arg(it.value().first).arg(it.value().second, 0, 'f', 2);
            unidades += it.value().first;
            total += it.value().second;
        }
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, d.sCentral));
        auto porProducto = [&](const QString& sql) {
            QStringList l;
            Recordset rs;
            objDBAdmin.EjecutarConsulta(c, Sentencia(sql, {sCaja}), rs);
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
                l << QString("%1|%2|%3").arg(rs[0].toInt()).arg(rs[1].toDouble()).arg(rs[2].toDouble(), 0, 'f', 2);
            return l;
        };
        // Ticket lines and Z1 details, each sale once.
        QCOMPARE(porProducto("SELECT cProdCode, SUM(nProdCant), SUM(nProdCant * nProdPrecUnit) FROM Operacion WHERE "
                             "cCajaCodi = ? AND cOperFlagAnula = 0 GROUP BY cProdCode ORDER BY cProdCode"),
                 esperado);
        QCOMPARE(porProducto("SELECT CAST(cProdCode AS INTEGER), SUM(nProdCant), SUM(nMonto) FROM TDETALLEZ1 WHERE "
                             "cCajaCodi = ? GROUP BY CAST(cProdCode AS INTEGER) ORDER BY 1"),
                 esperado);
        // Three closing summaries, each with the codes its reports printed,
        // together each sale once: totals and product lines.
        QCOMPARE(
            d.e.Columna(c, "SELECT CodigoRep || '|' || CodigoRepZ FROM CabeceraZ WHERE Caja = ? ORDER BY IdZ", {sCaja}),
            (QStringList{QString::fromUtf8("Código Rep. Z1: 000001|Código Rep. Z: 000001"),
                         QString::fromUtf8("Código Rep. Z1: 000002|Código Rep. Z: 000002"),
                         QString::fromUtf8("Código Rep. Z1: 000003|Código Rep. Z: 000003")}));
        QStringList montos;
        for (const QString& m : d.e.Columna(c, "SELECT MontoTotal FROM CabeceraZ WHERE Caja = ? ORDER BY IdZ", {sCaja}))
            montos << QString::number(m.toDouble(), 'f', 2);
        QCOMPARE(montos, (QStringList{"43.00", "2.00", "5.00"}));
        QCOMPARE(d.e.Valor(c, "SELECT SUM(CantidadTotal) FROM CabeceraZ WHERE Caja = ?", {sCaja}).toDouble(),
                 double(unidades));
        QCOMPARE(d.e.Valor(c, "SELECT SUM(MontoTotal) FROM CabeceraZ WHERE Caja = ?", {sCaja}).toDouble(), total);
        QStringList lineasResumen;
        for (const QString& l : esperado) lineasResumen << l.section('|', 0, 1);
        QCOMPARE(d.e.Columna(c,
                             "SELECT CodProd || '|' || CAST(SUM(Cantidad) AS INTEGER) FROM DetalleZ WHERE Caja = ? "
                             "GROUP BY CodProd ORDER BY CodProd",
                             {sCaja}),
                 lineasResumen);
        // The card's points once: 120 + 2.
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        QCOMPARE(d.e.Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 12").toInt(), 122);
        objDBAdmin.CerrarBD(cli);
        // Delivered, what each summary counted is gone here.
        QCOMPARE(d.e.Valor(cnnLocal,
                           "SELECT (SELECT COUNT(*) FROM CabeceraZContada) + (SELECT COUNT(*) FROM "
                           "CabeceraZFila)")
                     .toInt(),
                 0);
        // A synchronisation more changes nothing.
        const QStringList z1 = d.Z1Central();
        SincronizarDatos(false);
        QCOMPARE(d.Z1Central(), z1);
        QCOMPARE(d.e.Valor(c, "SELECT SUM(MontoTotal) FROM CabeceraZ WHERE Caja = ?", {sCaja}).toDouble(), total);
        objDBAdmin.CerrarBD(c);
    }

    // The supervisor re-sends today in the middle of the shift (its open
    // sales and payment on account go up again), a sale it sent is voided,
    // the till sells once more and closes: the Z, the Z1, the closing
    // summary at both ends and the reconciliation count every sale kept and
    // the payment once, against what the test recorded; the head office
    // holds the void as the station does. Rows the head office holds are no
    // earlier closing's count.
    void reenvioAntesDelCierre_data() { FilasMotores(); }
    void reenvioAntesDelCierre() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor));
        d.CentralDeVuelta();
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        int unidades = 0;
        double total = 0;
        auto vender = [&](const QList<std::tuple<int, int, double>>& lineas) {
            QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "", lineas));
            for (const auto& [codigo, cantidad, precio] : lineas) {
                unidades += cantidad;
                total += cantidad * precio;
            }
        };
        vender({{101, 3, 5.0}, {101, 1, 5.0}});  // 20.00, voided below
        const qint64 nPrimera = d.e.Valor(cnnLocal, "SELECT MAX(cOperCode) FROM Operacion").toLongLong();
        vender({{102, 5, 2.0}, {101, 1, 5.0}});  // 15.00
        QVERIFY(PagoEnEfectivo(d.e, "80"));
        ReenviarHoy(d.e);
        QCOMPARE(d.e.mensajes.Ultimo(),
                 QString::fromUtf8("Proceso Terminado. Caja:05;Fecha:12/12/2026;\nSe enviaron 4 líneas de ticket y 1 "
                                   "operación de venta futura."));
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM Operacion WHERE cCajaCodi = '05'").toInt(), 4);
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM OperacionParalela WHERE cCajaCodi = '05'").toInt(), 1);
        // The first sale voided after it went: the void reaches the head
        // office with the closing's upload, as any change does.
        QVERIFY(ventafutura::Anular(nPrimera));
        unidades -= 4;
        total -= 20;
        vender({{101, 1, 5.0}});  // 5.00
        QCOMPARE(total, 20.0);

        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        const QString z = Papel(d.e, "principal.bin", "Rep. Z: 000001");
        QVERIFY2(z.contains(QString(10, ' ') + "*20.00"), qPrintable(z.right(1500)));
        const QString z1 = Papel(d.e, "alterna.bin", "Rep. Z1: 000001");
        const QString transacciones = z1.mid(z1.indexOf("TOTAL TRANSACCIONES"));
        QVERIFY2(transacciones.contains("PADE        ") && transacciones.contains("*80.00"), qPrintable(z1));
        QVERIFY2(transacciones.contains("*20.00"), qPrintable(z1));
        // The drawer: the opening, the two sales kept and the payment.
        const QString cajon =
            d.e.Valor(cnnLocal, "SELECT dCuadreDetalle FROM CUADRE_CAJA WHERE dCuadreDetalle LIKE 'CASH-DRW%'")
                .toString();
        QVERIFY2(cajon.contains("200.00"), qPrintable(cajon));
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT CantidadTotal FROM CabeceraZ").toDouble(), double(unidades));
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT MontoTotal FROM CabeceraZ").toDouble(), total);

        SincronizarDatos(false);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
        QCOMPARE(Central(d.e, "SELECT CantidadTotal FROM CabeceraZ WHERE Caja = '05'").toDouble(), double(unidades));
        QCOMPARE(Central(d.e, "SELECT MontoTotal FROM CabeceraZ WHERE Caja = '05'").toDouble(), total);
        QCOMPARE(d.Resumen(cnnLocal, ""), QStringList{"2026-12-12|2|20.00"});
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, d.sCentral));
        QCOMPARE(d.Resumen(c, ""), d.Resumen(cnnLocal, ""));
        objDBAdmin.CerrarBD(c);
        // Every line as the station holds it, the voided sale's and its void
        // too, and none left open there.
        QCOMPARE(d.LineasCentrales(), d.LineasLocales());
        QCOMPARE(
            Central(d.e, "SELECT COUNT(*) FROM Operacion WHERE cCajaCodi = '05' AND cOperFlagAbierto <> 0").toInt(), 0);
    }

    // The child: a payment on account of 100.00, killed after the write the
    // parent names.
    void pagoMuertoHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        Valores(e);
        QVERIFY(PagoEnEfectivo(e, "100"));
    }

    // A payment killed right after the head office committed it (its
    // station's part left pending), the station started again while the head
    // office goes away between its numbering check and its completion of
    // pending documents, then the day goes on and the Venta Futura screen is
    // never opened: sales, a closing with the head office still away, the
    // head office back and one synchronisation, then payments, notes and a
    // closing with it up. The synchronisation finishes the document and
    // every advance-sale operation is at the head office by then; the head
    // office's Z1 agrees with its own lines; each closing's words are true
    // (what stays owed named while anything is, "all closed" only after).
    void pendienteSinVentaFutura_data() { FilasMotores(); }
    void pendienteSinVentaFutura() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        std::unique_ptr<Dia> d;
        // A station with its till open and the invoice to pay, the payment
        // killed after its nth write; true when the head office holds it.
        auto matar = [&](int n) {
            d.reset();
            d = std::make_unique<Dia>();
            if (!d->Preparar(motor)) return false;
            d->CentralDeVuelta();
            AperturarCaja(Soles::Centimos(10000), Dolares());
            FacturaCentral(d->e);
            Valores(d->e);
            Caida::Fin fin;
            if (!Caida::Ejecutar("pagoMuertoHija", n, &fin)) return true;
            return fin == Caida::Fin::Terminada || Central(d->e, "SELECT COUNT(*) FROM Pagos").toInt() > 0;
        };
        // The first write after which the head office holds the payment: its
        // commit.
        int desde = 1, hasta = 64;
        while (desde < hasta) {
            const int medio = (desde + hasta) / 2;
            if (matar(medio)) hasta = medio;
            else desde = medio + 1;
        }
        QVERIFY(matar(desde));
        if (QTest::currentTestFailed()) return;
        Valores(d->e);
        QCOMPARE(Central(d->e, "SELECT COUNT(*) FROM Pagos").toInt(), 1);
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 1);
        QVERIFY(Leer(Archivo(d->e, "alterna.bin")).isEmpty());

        // Started again: the numbering checked with the head office, which
        // then goes away; the start-up's completion and synchronisation meet
        // it away: one notice, naming the document among what stays owed.
        Arrancar();
        d->CentralCaida();
        d->e.mensajes.Limpiar();
        CompletarPendientesVentaFutura();
        SincronizarInicio();
        QCOMPARE(d->e.mensajes.mostrados.size(), 1);
        QVERIFY2(d->e.mensajes.Ultimo().startsWith("No se pudo conectar a la BD de Logistica"),
                 qPrintable(d->e.mensajes.Ultimo()));
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 1);

        // Sales, and the closing with the head office still away: its one
        // closing box names what stays owed, the document among it.
        QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "", {{101, 2, 5.0}}));
        QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "", {{102, 3, 2.0}}));
        d->e.mensajes.Limpiar();
        Cerrar();
        QCOMPARE(d->e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QStringList textos = d->e.mensajes.Textos();
        QVERIFY2(!textos.contains("Se han cerrado todas las operaciones."), qPrintable(textos.join("|")));
        QStringList palabras = textos.filter("Se cerraron las operaciones del turno");
        QCOMPARE(palabras.size(), 1);
        QCOMPARE(palabras[0], QString::fromUtf8("Se cerraron las operaciones del turno, pero la central sigue sin "
                                                "responder. Quedan pendientes de envío a la central: 1 documento de "
                                                "venta futura por completar, 2 tickets, 1 operación de venta futura, "
                                                "1 resumen de cierre y 1 detalle Z1. Se enviarán en la próxima "
                                                "sincronización o cierre de caja con la central disponible."));
        QCOMPARE(textos.filter("No se pudo conectar a la BD de Logistica").size(), 0);

        // The head office back, and one synchronisation: the document is
        // finished (its ticket printed once, its operation as the head office
        // numbered it) and everything goes.
        UsarPausaReintento(0);
        d->CentralDeVuelta();
        d->e.mensajes.Limpiar();
        QStringList lineas;
        Sincronizacion::UsarAlTerminar([&lineas](frmUpdt& w, bool) {
            for (int i = 0; i < w.lstLog->count(); ++i) lineas << w.lstLog->item(i)->text();
        });
        // (The upload alone: this head office has no masters to copy.)
        auto subir = [] {
            bSincronizarMaestros = false;
            return SincronizarDatos(false);
        };
        QVERIFY(subir());
        QVERIFY2(lineas.contains(QString::fromUtf8("Se completó la grabación del documento pendiente PADE "
                                                   "PA1-000001.")),
                 qPrintable(lineas.join("|")));
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
        QCOMPARE(QString::fromLatin1(Leer(Archivo(d->e, "alterna.bin"))).count("TK NRO: PA1-000001"), 1);
        d->ParalelasIguales();

        // Another period with the head office up, still without the Venta
        // Futura screen: payments, consumption notes, sales; the closing
        // delivers all of it and says so.
        d->e.reloj.ahora = kNoche.addSecs(600);
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        Valores(d->e);
        QVERIFY(PagoEnEfectivo(d->e, "30"));
        QVERIFY(NotaConsumo(2));
        QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "", {{101, 1, 5.0}}));
        QVERIFY(PagoEnEfectivo(d->e, "20"));
        QVERIFY(NotaConsumo(1));
        QVERIFY(subir());  // the open period is owed to nobody yet
        // A payment whose station's mark fails after the head office
        // committed it: pending; the closing finishes it before it counts
        // the period.
        d->e.Ejecutar(cnnLocal,
                      "CREATE TRIGGER falla_completo BEFORE UPDATE ON GrabacionCentral WHEN NEW.cEstado = 'C' "
                      "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        QVERIFY(PagoEnEfectivo(d->e, "25"));
        d->e.Ejecutar(cnnLocal, "DROP TRIGGER falla_completo");
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 1);
        d->e.mensajes.Limpiar();
        Cerrar();
        textos = d->e.mensajes.Textos();
        QVERIFY2(textos.contains(QString::fromUtf8("Se completó la grabación del documento pendiente PADE "
                                                   "PA1-000004.")),
                 qPrintable(textos.join("|")));
        QCOMPARE(GrabacionCentralLocal::Pendientes(), 0);
        // The Z1 counted it as the head office holds it.
        QVERIFY(Papel(d->e, "alterna.bin", "Rep. Z1: 000002").contains("*75.00"));
        QVERIFY2(textos.contains("Se han cerrado todas las operaciones."), qPrintable(textos.join("|")));
        QVERIFY2(textos.filter("Quedan pendientes").isEmpty(), qPrintable(textos.join("|")));
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
        d->ParalelasIguales();
        QCOMPARE(d->Z1Central(), d->Z1Local());
        // The head office's Z1 against its own lines: a line of 101 in each
        // period's sales and 2 + 1 consumed by the notes; a line of 102.
        const QStringList vendido = d->VendidoCentral();
        const int z1 = int(vendido.indexOf("Z1"));
        QCOMPARE(vendido.mid(z1 + 1), vendido.mid(0, z1));
        QCOMPARE(vendido.mid(0, z1), (QStringList{"101|5", "102|1"}));
        QCOMPARE(d->LineasCentrales(), d->LineasLocales());
    }

    // Boletas 999,999 and 1,000,000 and note NC1-1000000, the closing: the
    // tickets and the head office's rows carry every digit. The station's
    // file put back from a copy taken before the 1,000,000th: the start-up's
    // recovery goes past every number the head office holds, so the next
    // boleta and note are 1,000,001 and no number is issued twice; the
    // re-send names the documents the head office keeps as they are.
    void copiaPasadoElMillon_data() { FilasMotores(); }
    void copiaPasadoElMillon() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Dia d;
        QVERIFY(d.Preparar(motor));
        d.CentralDeVuelta();
        d.e.Ejecutar(cnnLocal, "UPDATE Config_Documento SET nDocCodigo = 999998 WHERE cTipoDoc = '02'");
        d.e.Ejecutar(cnnLocal,
                     "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                     "observacion) VALUES ('11', 0, 999999, 'NC1', '', '2026-12-01', '')");
        // The last ticket's number line, as printed.
        auto impreso = [&] {
            const QStringList l = QString::fromLatin1(Leer(Archivo(d.e, "principal.bin"))).split("\r\n");
            QString ultimo;
            for (const QString& linea : l)
                if (linea.startsWith(" TK NRO: ")) ultimo = linea.section(" NS:", 0, 0);
            return ultimo;
        };
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "", {{101, 1, 5.0}}));
        QCOMPARE(impreso(), QString(" TK NRO: B05-999999"));
        objDBAdmin.CerrarBD(cnnLocal);
        const QString copia = QDir(d.e.carpetaTrabajo()).filePath("copia.db");
        QVERIFY(QFile::copy(sRutaBDLocal, copia));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
        QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "", {{102, 2, 2.0}}));
        QCOMPARE(impreso(), QString(" TK NRO: B05-1000000"));
        QString nota;
        QVERIFY(NotaConsumoFull(&nota));
        QVERIFY2(nota.contains(" TK NRO: NC1-1000000 "), qPrintable(nota));
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());

        // The head office's rows, whole: never 0 nor a number cut to six
        // digits.
        const QString tickets =
            "SELECT DISTINCT cDocSerie || '-' || CAST(cDocCodigo AS VARCHAR(20)) FROM Operacion WHERE cCajaCodi = ? "
            "ORDER BY 1";
        const QString notas =
            "SELECT cDocSerie || '-' || CAST(cDocCodigo AS VARCHAR(20)) FROM OperacionParalela WHERE cCajaCodi = ? "
            "AND cOperTipo = 21 ORDER BY cOperCode";
        auto central = [&](const QString& sql) {
            Conexion c;
            objDBAdmin.AbrirBD(c, d.sCentral);
            const QStringList l = d.e.Columna(c, sql, {sCaja});
            objDBAdmin.CerrarBD(c);
            return l;
        };
        QCOMPARE(central(tickets), (QStringList{"B05-1000000", "B05-999999"}));
        QCOMPARE(central(notas), QStringList{"NC1-1000000"});

        // The copy put back and the station started with the head office
        // answering: the next boleta and note follow the head office's.
        objDBAdmin.CerrarBD(cnnLocal);
        QVERIFY(QFile::remove(sRutaBDLocal));
        QVERIFY(QFile::copy(copia, sRutaBDLocal));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
        Valores(d.e);
        d.e.reloj.ahora = kNoche.addSecs(3600);
        Arrancar();
        QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "", {{101, 1, 5.0}}));
        QCOMPARE(impreso(), QString(" TK NRO: B05-1000001"));
        QVERIFY(NotaConsumoFull(&nota));
        QVERIFY2(nota.contains(" TK NRO: NC1-1000001 "), qPrintable(nota));
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
        QCOMPARE(central(tickets), (QStringList{"B05-1000000", "B05-1000001", "B05-999999"}));
        QCOMPARE(central(notas), (QStringList{"NC1-1000000", "NC1-1000001"}));
        // Each number once at the head office: the boleta sold before the
        // copy went up once, whatever both lives of the station sent.
        QCOMPARE(central("SELECT COUNT(DISTINCT cOperCode) FROM Operacion WHERE cCajaCodi = ? AND cDocCodigo = "
                         "999999"),
                 QStringList{"1"});

        // The re-send from the restored station names what only the head
        // office keeps, every digit of it.
        ReenviarHoy(d.e);
        QVERIFY2(d.e.mensajes.mostrados.size() == 1, qPrintable(d.e.mensajes.Textos().join(" | ")));
        const QString reenvio = d.e.mensajes.Ultimo();
        QVERIFY2(reenvio.contains(QString::fromUtf8("La central conserva 2 documentos de ese día que esta caja ya no "
                                                    "tiene (B05-1000000, NC1-1000000): no se borraron.")),
                 qPrintable(reenvio));
        QCOMPARE(central(tickets), (QStringList{"B05-1000000", "B05-1000001", "B05-999999"}));
        QCOMPARE(central(notas), (QStringList{"NC1-1000000", "NC1-1000001"}));
    }

    // A local database put back from a copy taken after an earlier closing
    // (its counters and watermarks back there) closes and delivers its new
    // period: new lines, a new Z1 detail and a new closing summary reach the
    // head office, none taken for one it holds already.
    void baseRepuesta() {
        Dia d;
        QVERIFY(d.Preparar(Motor::SQLite));
        d.Vender();
        d.CentralDeVuelta();
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        objDBAdmin.CerrarBD(cnnLocal);
        const QString copia = QDir(d.e.carpetaTrabajo()).filePath("copia.db");
        QVERIFY(QFile::copy(sRutaBDLocal, copia));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));

        // The next day, closed and delivered.
        d.e.reloj.ahora = kNoche.addDays(1);
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "", {{101, 1, 5.0}}));
        Cerrar();
        const int lineas = Central(d.e, "SELECT COUNT(*) FROM Operacion").toInt();
        const int z1 = Central(d.e, "SELECT COUNT(*) FROM TCABECERAZ1 WHERE cCierre IS NOT NULL").toInt();
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM CabeceraZ").toInt(), 2);

        // The copy put back; a third day on it.
        objDBAdmin.CerrarBD(cnnLocal);
        QVERIFY(QFile::remove(sRutaBDLocal));
        QVERIFY(QFile::copy(copia, sRutaBDLocal));
        QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
        Valores(d.e);
        d.e.reloj.ahora = kNoche.addDays(2);
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        QVERIFY(ventafutura::VentaRapidaDe(VentaCash, "", {{102, 1, 2.0}}));
        Cerrar();
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT iCierreCaja FROM CONFIGURACION").toInt(), 6);
        // Its line (numbered as the second day's was), its Z1 detail and its
        // summary (renumbered) are there, besides everything before.
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM Operacion").toInt(), lineas + 1);
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM Operacion WHERE dOperFech >= ?", {kNoche.addDays(2)}).toInt(), 1);
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM TCABECERAZ1 WHERE cCierre IS NOT NULL").toInt(), z1 + 1);
        QCOMPARE(Central(d.e, "SELECT COUNT(*) FROM CabeceraZ").toInt(), 3);
        QCOMPARE(Central(d.e, "SELECT COUNT(DISTINCT IdZ) FROM CabeceraZ").toInt(), 3);
        // Its reports number on from the second day's, which the copy never
        // saw: each code printed once.
        QCOMPARE(d.e.Columna(cnnLocal, "SELECT COUNT(DISTINCT CodigoRep) FROM CabeceraZ"), QStringList{"2"});
        QCOMPARE(Central(d.e, "SELECT COUNT(DISTINCT CodigoRep) FROM CabeceraZ").toInt(), 3);
        QCOMPARE(Central(d.e, "SELECT COUNT(DISTINCT CodigoRepZ) FROM CabeceraZ").toInt(), 3);
        QCOMPARE(QString::fromLatin1(Leer(Archivo(d.e, "principal.bin"))).count("Rep. Z: 000003"), 1);
        QCOMPARE(d.e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ WHERE bFlagSincro = 0").toInt(), 0);
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
    }
};

QTEST_MAIN(TestDia)
#include "test_dia.moc"
