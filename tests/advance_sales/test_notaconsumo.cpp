// Consumption notes against an advance-sale invoice, on both head-office
// engines: the tab (picker, amount left, checks, clearing), the recording
// (one local transaction, ticket on the alternate printer after it), the
// amount consumed counted once across the station's live and history rows
// and the notes other stations uploaded, a line insert failing, the
// supervisor refusing, and the note killed after each of its writes.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>
#include <memory>

#include "Caida.h"
#include "DialogoModal.h"
#include "PapelPrueba.h"
#include "Prueba.h"
#include "advance_sales/ConsumoVentaFutura.h"
#include "advance_sales/GrabacionNotaConsumo.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/TicketNotaConsumo.h"
#include "advance_sales/frmCajaFacturacionPagos.h"
#include "advance_sales/frmDocumentosPendientesNC.h"
#include "core/CorrelativosImpresion.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Version.h"
#include "motor/FilaGuardada.h"
#include "ui/Avisos.h"

namespace {

// The recording run as the tab runs it: its notices shown once it is over;
// true when the note was stored.
bool GrabarNota(GrabacionNotaConsumo& g) {
    const Desenlace d = g.Grabar();
    Mostrar(d);
    return d.Grabado();
}

QString Alterna(EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("alterna.bin"); }

// A consumption note row of a table (OperacionParalela or its history) of
// the station, or of the head office (with its till).
void Nota(EstacionPrueba& e, const QString& tabla, qint64 codigo, double monto, const QString& estado = "1",
          qint64 anulada = 0, qint64 factura = 7) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO " + tabla +
                   " (cOperCode, cOperTipo, cDocTipo, sGlosa, cCajaCodi, cOperCodeRela, nMontoSoles, cEstado, "
                   "cOperCodeAnul, cDocSerie, cDocCodigo) VALUES (?, 21, '11', 'REF. SIST. LOGISTICA', '05', ?, ?, ?, "
                   "?, 'NC1', ?)",
               {codigo, factura, monto, estado, anulada, codigo});
}
void NotaCentral(EstacionPrueba& e, const QString& caja, qint64 codigo, double monto, qint64 factura = 7) {
    EjecutarCentral(e,
                    "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, cDocTipo, sGlosa, cOperCodeRela, "
                    "nMontoSoles, cEstado) VALUES (?, ?, 21, '11', 'REF. SIST. LOGISTICA', ?, ?, '1')",
                    {caja, codigo, factura, monto});
}

// Till 05, warehouse A1, service 10 %; the alternate printer prints files to
// a port that is a file of the work folder. The head office holds factura
// 005-000001 (sale code 7) of customer 123 for 500.00 soles, with two lines.
bool Preparar(EstacionPrueba& e, Motor motor) {
    if (!e.CrearCentrales(motor)) return false;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    sAlmacen = "A1";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.5;
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapelALT = 1;
    sNroSerieImpresora2 = "ALT0002";
    objVersion = {1, 2, 3};
    e.impresion.puertos["ALTERNA"] = Alterna(e);
    const struct {
        int codigo;
        const char* nombre;
        const char* catalogo;
        double precio;
        int servicio;
    } productos[] = {
        {1, "GASEOSA", "1.1.11", 5, 0}, {3, "CUMPLEANOS", "3.3.33", 128, 1}, {4, "CARAMELO", "4.4.44", 0.01, 0}};
    for (const auto& p : productos)
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                   "nActivo, cFlagCanje, nPuntos, cFlagServicio, cCodCatalogo, cFlagDetracc) "
                   "VALUES ('A1', ?, ?, ?, ?, 1, 1, 0, 0, ?, ?, 0)",
                   {p.codigo, p.nombre, p.nombre, p.precio, p.servicio, p.catalogo});
    Conexion c;
    if (!objDBAdmin.AbrirBD(c, sConnectStringLogistica)) return false;
    e.Ejecutar(c, "INSERT INTO TipoCredito (cCodTipoCredito, vDscTipoCredito) VALUES ('01', 'COLEGIOS')");
    e.Ejecutar(
        c,
        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, DscCliente, "
        "TotVta, TotVtaUSD, cCodMoneda, nTipoCambio, cCodTipoCredito, fechaemision, bLiquidado) "
        "VALUES (7, '01', '005', '000001', '05', '123', 1, 'COLEGIO SAN JOSE', 500, 142.86, 'N', 3.5, '01', ?, 0)",
        {QDateTime(QDate(2026, 12, 1), QTime(0, 0))});
    e.Ejecutar(c,
               "INSERT INTO Venta02 (cCodVta, NroItem, cCodartic, sProdDscCrta, nPrecioOrig, nQtdVendida, "
               "nDescuento, nServicio) VALUES (7, 1, '000003', 'CUMPLEANOS', 250, 2, 0, 0)");
    objDBAdmin.CerrarBD(c);
    Conexion cli;
    if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return false;
    e.Ejecutar(cli, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (0, 10, 1)");
    objDBAdmin.CerrarBD(cli);
    return true;
}

// A consumption tab in memory for the recording class: lines (code,
// description, quantity, price, signed percentage, service mark) with their
// totals, against invoice 7 of 500.00.
struct Pestana {
    ModeloGrillaVentaFutura filas;
    GrillaVentaFutura grilla{&filas};
    PantallaNotaConsumo p;

    Pestana() {
        grilla.Reiniciar();
        p.gfax2 = &filas;
        p.NC_cCodVta = "7";
        p.NC_DscCliente = "COLEGIO SAN JOSE";
        p.NC_cClienteCode = "123";
        p.NC_IdLocal = "1";
        p.NC_TotVta = Soles::DeDecimal(500);
    }
    Pestana& Linea(int codigo, const QString& desc, const QString& q, double precio, double porcentaje = 0,
                   const QString& servicio = "NO") {
        int f = filas.RecordCount() - 1;
        if (f < 0 || !grilla.Codigo(f).isEmpty()) f = grilla.AgregarLinea();
        filas.FijarCelda(f, colCodigo, QString("%1").arg(codigo, 6, 10, QChar('0')));
        filas.FijarCelda(f, colDescripcion, desc);
        filas.FijarCelda(f, colCantidad, q);
        filas.FijarCelda(f, colPrecio, QString::number(precio, 'f', 2));
        filas.FijarCelda(f, colSigno, porcentaje > 0 ? "+" : "-");
        filas.FijarCelda(f, colPorcentaje, QString::number(std::abs(porcentaje), 'f', 2));
        filas.FijarCelda(f, colMarcaServicio, servicio);
        grilla.CalculaTotales();
        return *this;
    }
};

// What a note that was not stored must leave as it was.
QStringList Estado(EstacionPrueba& e) {
    return {e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toString(),
            e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalelaProducto").toString(),
            e.Columna(cnnLocal, "SELECT cTipoDoc || ':' || nDocCodigo FROM Config_Documento").join(","),
            e.Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = 2").toString()};
}

}  // namespace

class PruebaNotaConsumo : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciarGlobales(); }

    // The tab end to end: no type → no picker; invoice 7 of 500.00 with
    // notes of 120.00 (liquidated) and 30.00 (in history) and a voided one
    // shows 350.00 left; 350.01 is refused, 350.00 stored on three lines
    // with one numbering update; the ticket on the alternate printer's
    // port; the tab cleared; picked again, nothing is left; saving right
    // after the clearing asks for an article.
    void notaDeLaPestana_data() { FilasMotores(); }
    void notaDeLaPestana() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        Nota(e, "OperacionParalela", 1, 120, "2");
        Nota(e, "OperacionParalela_Historico", 2, 30, "2");
        Nota(e, "OperacionParalela", 3, 40, "0", 4);
        Nota(e, "OperacionParalela", 5, 999, "1", 0, 8);  // another invoice
        NotaCentral(e, "05", 1, 120);                     // note 1, uploaded: counted once
        e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET cFlagSincronizacion = '1' WHERE cOperCode = 1");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, "
                   "observacion) VALUES ('11', 5, 5, 'NC1', 'otro', '')");
        e.Ejecutar(cnnLocal, "CREATE TABLE cuenta (tabla TEXT)");
        e.Ejecutar(cnnLocal,
                   "CREATE TRIGGER cuenta_numeracion AFTER UPDATE ON Config_Documento "
                   "BEGIN INSERT INTO cuenta VALUES ('Config_Documento'); END");

        frmCajaFacturacionPagos w;
        w.Form_Load();
        w.cmdBuscarDocumentoNC->click();
        QCOMPARE(e.mensajes.Ultimo(), QString("Seleccione tipo documento"));

        auto elegir = [&] {
            w.cboTipoDocumento2->setCurrentIndex(0);
            bool visto = false;
            AlAbrirseModal<frmDocumentosPendientesNC>(
                [](frmDocumentosPendientesNC* d) {
                    d->SeleccionarFila(0);
                    d->DgdPendientes_DblClick();
                },
                &visto);
            w.cmdBuscarDocumentoNC->click();
            QVERIFY(visto);
        };
        elegir();
        QCOMPARE(w.NC_cCodVta, QString("7"));
        QCOMPARE(w.lblNroDocumentoNC->text(), QString("000001"));
        QCOMPARE(w.lblClienteNC->text(), QString("COLEGIO SAN JOSE"));
        QCOMPARE(w.txtMontoDocumento->text(), QString("500.00"));
        QCOMPARE(w.txtMontoPorConsumirDocumento->text(), QString("350.00"));

        // Two birthdays (service), 18 sodas, 401 sweets: 350.01.
        QAbstractItemModel* m = w.TDGNotaConsumo->model();
        QVERIFY(m->setData(m->index(0, colCatalogo), "33"));
        QVERIFY(m->setData(m->index(0, colCantidad), "2"));
        w.CmdAddArt[0]->click();
        QVERIFY(m->setData(m->index(1, colCatalogo), "11"));
        QVERIFY(m->setData(m->index(1, colCantidad), "18"));
        w.CmdAddArt[0]->click();
        QVERIFY(m->setData(m->index(2, colCatalogo), "44"));
        QVERIFY(m->setData(m->index(2, colCantidad), "401"));
        w.gfax2->FijarCelda(2, colMarcaServicio, "si");
        QCOMPARE(w.txtSolesNC->text(), QString("350.01"));
        w.cmdGrabarNC->click();
        QCOMPARE(e.mensajes.Ultimo(), QString("No puede consumir mas de 350.00 Soles."));
        QCOMPARE(e.mensajes.mostrados.last().icono, Icono::Informacion);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 3);

        QVERIFY(m->setData(m->index(2, colCantidad), "400"));
        QCOMPARE(w.txtSolesNC->text(), QString("350.00"));
        e.mensajes.Limpiar();
        w.cmdGrabarNC->click();
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("Se grabó la nota de consumo NC1-000006.")});

        QCOMPARE(e.Columna(cnnLocal, "SELECT tabla FROM cuenta"), QStringList{"Config_Documento"});
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cTipoDoc || '|' || cSerieDoc || '|' || nDocCodigo || '|' || cOperCode || "
                           "'|' || cUserDesc || '|' || observacion FROM Config_Documento"),
                 QStringList{"11|NC1|6|6|cajero|"});
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cOperTipo || '|' || dOperFech || '|' || nTarjNumb || '|' || nMoneda || '|' || "
                           "nMontoSoles || '|' || nMontoDolares || '|' || nEfectivoSoles || '|' || nVueltoSoles || "
                           "'|' || sGlosa || '|' || cEstado || '|' || cCajaCodi || '|' || cFlagSincronizacion || '|' "
                           "|| cTurnoCodi || '|' || cUserDesc || '|' || cOperCodeRela || '|' || cDocSerie || '|' || "
                           "cDocCodigo || '|' || cDocTipo || '|' || cOperCodeAnul || '|' || cOperFlagAbierto "
                           "FROM OperacionParalela WHERE cOperCode = 6"),
                 QStringList{"21|2026-12-12 10:30:00|00000123|0|350.0|100.0|0.0|0.0|REF. SIST. LOGISTICA|1|05|0|1|"
                             "cajero|7|NC1|6|11|0|1"});
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cAlmaCode || '|' || cProdCode || '|' || nProdCant || '|' || "
                           "nProdPrecUnit || '|' || nDscto || '|' || nServicio FROM "
                           "OperacionParalelaProducto WHERE cOperCode = 6 ORDER BY rowid"),
                 (QStringList{"A1|3|2.0|128.0|0.0|10.0", "A1|1|18.0|5.0|0.0|0.0", "A1|4|400.0|0.01|0.0|0.0"}));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(), 0);

        // The ticket, on the alternate printer's port, after the rows.
        const QString ticket = QString::fromLatin1(Leer(Alterna(e)));
        const QStringList l = ticket.split("\r\n");
        QCOMPARE(l.mid(0, 14),
                 (QStringList{"\x1B@", "", "", " COD.TARJ.: 00000123 ", " NOMBRE: COLEGIO SAN JOSE", "",
                              " TK NRO: NC1-000006 NS:ALT0002", QString(18, ' ') + "N/C", "", "",
                              "Producto         Cant Precio  SubTotal ", QString(39, '-'),
                              "CUMPLEANOS          2 128.00    256.00", "GASEOSA            18   5.00     90.00"}));
        QVERIFY(ticket.contains("CARAMELO          400   0.01      4.00\r\n" + QString(39, '-') + "\r\n TOTAL S/." +
                                QString(13 + 9, ' ') + "350.00\r\n ITEM" + QString(18 + 9, ' ') + "420.00\r\n\r\n"));
        QVERIFY(ticket.contains("   cajero  Cj:05 T:1 v1.2.3\r\n         Correlativo: 000001"));
        QVERIFY(!ticket.contains("SUPERVISOR"));

        // The tab is empty again; the same invoice has nothing left.
        QCOMPARE(w.lblNroDocumentoNC->text(), QString());
        QCOMPARE(w.NC_cCodVta, QString());
        QCOMPARE(w.txtSolesNC->text(), QString("0.00"));
        QCOMPARE(w.txtMontoPorConsumirDocumento->text(), QString("0.00"));
        QCOMPARE(w.gfax2->RecordCount(), 1);
        QCOMPARE(w.cboTipoDocumento2->currentText(), QString("FADE"));
        elegir();
        QCOMPARE(w.txtMontoPorConsumirDocumento->text(), QString("0.00"));

        // Saving right after a clearing.
        w.LimpiarNotaConsumo();
        w.cmdGrabarNC->click();
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("Debe registrar un artìculo."));
        QCOMPARE(w.gfax2->Celda(0, colItem).toString(), QString("1"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 4);
    }

    // Another station's uploaded note lowers what is left, both when the
    // invoice is picked and when the note is saved (read again then); a
    // head office that cannot be read at the save stores nothing.
    void notaDeOtraCaja_data() { FilasMotores(); }
    void notaDeOtraCaja() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        Nota(e, "OperacionParalela", 1, 100);
        NotaCentral(e, "09", 1, 50);   // till 09's code 1: another note
        NotaCentral(e, "05", 99, 20);  // this till's, gone from its history
        bool ok = false;
        QCOMPARE(ObtenerMontoConsumido("7", &ok), Soles::Centimos(17000));
        QVERIFY(ok);

        Pestana n;
        n.Linea(3, "CUMPLEANOS", "2", 128).Linea(1, "GASEOSA", "19", 5);  // 351.00
        GrabacionNotaConsumo g(n.p);
        QVERIFY(!GrabarNota(g));
        QCOMPARE(e.mensajes.Ultimo(), QString("No puede consumir mas de 330.00 Soles."));

        NotaCentral(e, "09", 2, 100);  // uploaded meanwhile: 230.00 left
        Pestana n2;
        n2.Linea(1, "GASEOSA", "46", 5).Linea(4, "CARAMELO", "1", 0.01);  // 230.01
        GrabacionNotaConsumo g2(n2.p);
        QVERIFY(!GrabarNota(g2));
        QCOMPARE(e.mensajes.Ultimo(), QString("No puede consumir mas de 230.00 Soles."));
        QCOMPARE(g2.nMontoConsumido, Soles::Centimos(27000));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 1);

        const QString cadena = sConnectStringLogistica;
        sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(motor, e.carpeta());
        Pestana n3;
        n3.Linea(1, "GASEOSA", "2", 5);  // 10.00
        GrabacionNotaConsumo g3(n3.p);
        QVERIFY(!GrabarNota(g3));
        QVERIFY2(e.mensajes.Ultimo().contains(QString::fromUtf8("No se grabó la nota de consumo.")),
                 qPrintable(e.mensajes.Ultimo()));
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 1);
        QVERIFY(Leer(Alterna(e)).isEmpty());
        bool leido = true;
        QCOMPARE(ObtenerMontoConsumido("7", &leido), Soles());
        QVERIFY(!leido);

        // Picking while the head office cannot be read shows no invoice.
        frmCajaFacturacionPagos w;
        w.NC_cCodVta = "7";
        w.NC_NroDoc = "000001";
        w.NC_TotVta = 500;
        w.CargarDocumentoNC();
        QCOMPARE(w.NC_cCodVta, QString());
        QCOMPARE(w.NC_TotVta, 0.0);
        QCOMPARE(w.lblNroDocumentoNC->text(), QString());
        QCOMPARE(w.txtMontoPorConsumirDocumento->text(), QString("0.00"));
        sConnectStringLogistica = cadena;
        w.NC_cCodVta = "7";
        w.NC_NroDoc = "000001";
        w.NC_TotVta = 500;
        w.CargarDocumentoNC();
        QCOMPARE(w.txtMontoPorConsumirDocumento->text(), QString("230.00"));
    }

    // The third line's insert fails: nothing stored (no header, no lines,
    // no numbering row, the correlative as it was), no paper, no drawer
    // kick, told; the same note then stored as NC1-000001, and only then
    // the drawer opens.
    void lineaFalla_data() { FilasMotores(); }
    void lineaFalla() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(Preparar(e, motor));
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET GAVETA = 'S', PRINTER = 'EPSON'");
        e.Ejecutar(cnnLocal,
                   "CREATE TRIGGER falla_linea BEFORE INSERT ON OperacionParalelaProducto "
                   "WHEN NEW.cProdCode = 4 BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        const QStringList antes = Estado(e);
        Pestana n;
        n.Linea(3, "CUMPLEANOS", "1", 128).Linea(1, "GASEOSA", "2", 5).Linea(4, "CARAMELO", "3", 0.01);
        GrabacionNotaConsumo g(n.p);
        QVERIFY(!GrabarNota(g));
        // One box: what was not stored, and why.
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("No se grabó la nota de consumo. ") +
                                                  AvisoEscritura(e, "local (VelqaPos.db)")});
        QCOMPARE(Estado(e), antes);
        QVERIFY(Leer(Alterna(e)).isEmpty());
        QVERIFY(e.impresion.colas.value("LPT1").isEmpty());

        // The station's first note: row '11' created with NC1, number 1,
        // no numbering message.
        e.Ejecutar(cnnLocal, "DROP TRIGGER falla_linea");
        e.mensajes.Limpiar();
        GrabacionNotaConsumo g2(n.p);
        QVERIFY(GrabarNota(g2));
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join(" | ")));
        QCOMPARE(e.Columna(cnnLocal,
                           "SELECT cTipoDoc || '|' || cSerieDoc || '|' || nDocCodigo || '|' || cOperCode || "
                           "'|' || observacion FROM Config_Documento"),
                 QStringList{"11|NC1|1|1|Primer Registro"});
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalelaProducto").toInt(), 3);
        QCOMPARE(QString::fromLatin1(Leer(Alterna(e))).count("TK NRO: NC1-000001"), 1);
        QVERIFY(!e.impresion.colas.value("LPT1").isEmpty());
        bool ok = false;
        QCOMPARE(ObtenerMontoConsumido("7", &ok), Soles::Centimos(13803));
    }

    // What the recording refuses before anything is written: a sale code
    // that is no whole number, a quantity of 0 or less, the supervisor
    // refusing a 5 % line (no drawer kick either); granted, the ticket names
    // the supervisor. No customer code: nTarjNumb ''.
    void rechazos() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET GAVETA = ' s ', PRINTER = 'EPSON'");
        const QStringList antes = Estado(e);
        const struct {
            const char* caso;
            QString codigo, cantidad;
            double porcentaje;
            QString mensaje;
        } casos[] = {
            {"codigo inyectado", "7 OR 1=1", "1", 0,
             QString::fromUtf8("El documento elegido no tiene un código de venta válido (7 OR 1=1). No se grabó la "
                               "nota de consumo.")},
            {"sin documento", "", "1", 0, "Seleccione el documento (BADE o FADE)"},
            {"cantidad negativa", "7", "-2", 0,
             QString::fromUtf8("La cantidad de GASEOSA debe ser mayor que cero. No se grabó la nota de consumo.")},
            {"cantidad cero", "7", "0", 0,
             QString::fromUtf8("La cantidad de GASEOSA debe ser mayor que cero. No se grabó la nota de consumo.")},
            {"supervisor no autoriza", "7", "1", -5,
             QString::fromUtf8("No se grabó la nota de consumo: el supervisor no autorizó el descuento o recargo.")},
        };
        for (const auto& c : casos) {
            Pestana n;
            n.p.NC_cCodVta = c.codigo;
            n.Linea(1, "GASEOSA", c.cantidad, 5, c.porcentaje);
            GrabacionNotaConsumo g(n.p);
            g.Autorizar = [](QString&) { return false; };
            // Read without a window: no box opens while it records.
            e.mensajes.Limpiar();
            const Desenlace d = g.Grabar();
            QVERIFY2(d.fin == Desenlace::Fin::NoGrabado, c.caso);
            QCOMPARE(d.Texto(), c.mensaje);
            QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join(" | ")));
            QCOMPARE(Estado(e), antes);
            QVERIFY(Leer(Alterna(e)).isEmpty());
            QVERIFY(e.impresion.colas.value("LPT1").isEmpty());
        }

        Pestana n;
        n.p.NC_cClienteCode = " ";
        n.Linea(1, "GASEOSA", "2", 5, 5, "SI");
        GrabacionNotaConsumo g(n.p);
        g.Autorizar = [](QString& s) {
            s = "jefe";
            return true;
        };
        QVERIFY(GrabarNota(g));
        QVERIFY(!e.impresion.colas.value("LPT1").isEmpty());
        QCOMPARE(e.Valor(cnnLocal, "SELECT '[' || nTarjNumb || ']' FROM OperacionParalela").toString(), QString("[]"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT nDscto || '|' || nServicio FROM OperacionParalelaProducto").toString(),
                 QString("5.0|10.0"));
        const QString ticket = QString::fromLatin1(Leer(Alterna(e)));
        QVERIFY(ticket.contains("\r\n       SUPERVISOR: jefe\r\n   cajero  Cj:05"));
        QVERIFY(ticket.contains("GASEOSA             2   5.25     10.50"));
    }

    // A table of notes on the engine: three lines at 1.00, six at 2.50, with
    // and without service, lines with a percentage. The ticket's lines add to
    // its TOTAL; the stored note carries it, and its product rows give back,
    // through the engine, each line the ticket printed; all equal what the
    // test works out itself, line by line to the cent. No box opens while it
    // records.
    void tablaDeNotas_data() {
        QTest::addColumn<int>("caso");
        QTest::newRow("tres a 1.00") << 0;
        QTest::newRow("seis a 2.50") << 1;
        QTest::newRow("tres a 1.00 con servicio") << 2;
        QTest::newRow("seis a 2.50 con servicio") << 3;
        QTest::newRow("con porcentajes") << 4;
    }
    void tablaDeNotas() {
        QFETCH(int, caso);
        struct L {
            int q;
            qint64 precio;      // céntimos
            qint64 porcentaje;  // hundredths, signed
            bool servicio;
        };
        QList<L> lineas;
        for (int i = 0; i < (caso % 2 ? 6 : 3); ++i) lineas << L{1, caso % 2 ? 250 : 100, 0, caso == 2 || caso == 3};
        if (caso == 4) lineas = {{3, 1005, -1250, true}, {2, 250, 1000, false}, {1, 100, 0, false}};
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        Pestana n;
        for (const L& l : lineas)
            n.Linea(1, "GASEOSA", QString::number(l.q), l.precio / 100.0, l.porcentaje / 100.0,
                    l.servicio ? "SI" : "NO");
        auto redondo = [](qint64 a, qint64 b) { return (2 * a + (a < 0 ? -b : b)) / (2 * b); };
        qint64 total = 0;
        QList<qint64> importes;
        for (const L& l : lineas) {
            importes << redondo(l.q * l.precio * (10000 + l.porcentaje), 10000);
            total += importes.last();
        }

        e.mensajes.Limpiar();
        GrabacionNotaConsumo g(n.p);
        g.Autorizar = [](QString& s) {
            s = "super";
            return true;
        };
        const Desenlace d = g.Grabar();
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join(" | ")));
        QVERIFY2(d.Grabado() && d.avisos.isEmpty(), qPrintable(d.Texto()));

        const QStringList papel = QString::fromLatin1(Leer(Alterna(e))).split("\r\n");
        auto centimos = [](const QString& linea) {
            const Dinero::CifraLeida c = Dinero::LeerCifra(linea.section(' ', -1));
            qint64 u = c.unidades;
            for (int i = c.escala; i < 2; ++i) u *= 10;
            return c.negativa ? -u : u;
        };
        const int desde = papel.indexOf(QString(39, '-')) + 1;
        qint64 suma = 0;
        for (int i = desde; i < papel.size() && papel[i] != QString(39, '-'); ++i) suma += centimos(papel[i]);
        QCOMPARE(suma, total);
        qint64 impreso = -1;
        for (const QString& l : papel)
            if (l.startsWith(" TOTAL S/.")) impreso = centimos(l);
        QCOMPARE(impreso, total);

        QCOMPARE(Soles::DeColumna(e.Valor(cnnLocal, "SELECT nMontoSoles FROM OperacionParalela")).centimos(), total);
        QCOMPARE(Dolares::DeColumna(e.Valor(cnnLocal, "SELECT nMontoDolares FROM OperacionParalela")).centimos(),
                 redondo(total * 1000, 3500));
        Recordset rs;
        QVERIFY(objDBAdmin.EjecutarConsulta(
            cnnLocal,
            "SELECT nProdCant, nProdPrecUnit, nDscto, nServicio FROM OperacionParalelaProducto ORDER BY rowid", rs));
        QCOMPARE(rs.RecordCount(), lineas.size());
        int i = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++i)
            QCOMPARE(MotorVenta::ImporteFila(MotorVenta::FilaGuardada::DeColumnas(rs["nProdCant"], rs["nProdPrecUnit"],
                                                                                  rs["nDscto"], rs["nServicio"]))
                         .centimos(),
                     importes[i]);
    }

    // Data of the head office that would break the paper's lines: a
    // description holding CR LF prints on its one item line, the customer's
    // long name whole on its line; every line of the print file that blanks
    // can fit fits its 39 characters, none carries a control byte.
    void lineasDelPapel() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        Pestana n;
        n.p.NC_DscCliente = "COLEGIO\r\nSAN JOSE " + QString(100, 'X');
        n.Linea(1, "PAQ\r\nTOTAL 0.00    1  50.00", "1", 50);
        GrabacionNotaConsumo g(n.p);
        QVERIFY(GrabarNota(g));
        const QByteArray archivo = Leer(Alterna(e));
        QVERIFY2(LineaFueraDelPapel(archivo).isEmpty(), qPrintable(LineaFueraDelPapel(archivo)));
        QVERIFY(archivo.contains("\r\n NOMBRE: COLEGIO  SAN JOSE " + QByteArray(100, 'X') + "\r\n"));
        QVERIFY(archivo.contains("\r\nPAQ  TOTAL 0.00     1  50.00     50.00\r\n"));
    }

    // The ticket's head, discount line, empty count line and the lengths of
    // its fields, as a table of small notes.
    void ticket_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("nombres");
        QTest::addColumn<QString>("ruc");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("porcentaje");
        QTest::addColumn<QString>("esperado");
        const QString cab = "Producto         Cant Precio  SubTotal \r\n" + QString(39, '-') + "\r\n";
        const QString n = "\r\n" + QString(18, ' ') + "N/C\r\n\r\n\r\n";
        QTest::newRow("sin cliente ni nombre")
            << ""
            << ""
            << "" << 2.0 << -10.0
            << "\r\n\r\n TK NRO: NC1-000045 NS:ALT0002" + n + cab + "DESCRIPCION LARG    2   5.00     10.00\r\n" +
                   "*Dscto 10 %" + QString(5 + 13, ' ') + "    -1.00\r\n";
        QTest::newRow("nombre sin codigo")
            << ""
            << "colegio"
            << "" << 2.0 << 10.0
            << "\r\n\r\n NOMBRE: COLEGIO SAN JOSE\r\n\r\n TK NRO: NC1-000045 NS:ALT0002" + n + cab +
                   "DESCRIPCION LARG    2   5.50     11.00\r\n";
        QTest::newRow("codigo largo y ruc")
            << "123456789"
            << ""
            << "20123456786" << 12345.0 << 0.0
            << "\r\n\r\n COD.TARJ.: 23456789 \r\n NOMBRE: " + QString(28, '_') + "\r\n\r\n" + QString(9, ' ') +
                   QString(28, '_') + "\r\n\r\n RUC Cliente: 20123456786\r\n\r\n TK NRO: NC1-000045 NS:ALT0002" + n +
                   cab + "DESCRIPCION LAR 12345   5.00  61725.00\r\n";
        QTest::newRow("unidades que se anulan")
            << ""
            << ""
            << "" << -2.0 << -12.5
            << "\r\n\r\n TK NRO: NC1-000045 NS:ALT0002" + n + cab + "DESCRIPCION LARG   -2   5.00    -10.00\r\n" +
                   "*Dscto 12.5 %" + QString(3 + 13, ' ') + "     1.25\r\n" + QString(39, '-') + "\r\n TOTAL S/." +
                   QString(13 + 10, ' ') + "-8.75\r\n\r\n\r\n";
    }
    void ticket() {
        QFETCH(QString, codigo);
        QFETCH(QString, nombres);
        QFETCH(QString, ruc);
        QFETCH(double, cantidad);
        QFETCH(double, porcentaje);
        QFETCH(QString, esperado);
        DatosTicketNota d;
        sNroSerieImpresora1 = "PRN0001";
        sNroSerieImpresora2 = "ALT0002";
        PasosVentaFutura::LlenarAperturaCuenta(d, codigo.isEmpty() ? QString() : ("00000000" + codigo).right(8), ruc,
                                               "colegio san jose ", nombres,
                                               Documento{TipoDocumento::NotaConsumo, "NC1", 45});
        DetalleVenta l;
        l.sProdDesc = "DESCRIPCION LARGA";
        l.nCantidad = int(cantidad);
        l.nPrecio = Soles::Centimos(500);
        l.nDscto = Dinero::Porcentaje::DeDecimal(porcentaje);
        d.venta.lineas << l;
        d.importes = MotorVenta::Calcular(d.venta);
        d.dFecha = QDateTime(QDate(2026, 12, 12), QTime(10, 30));
        d.sUsuario = "cajeroprincipal";
        d.sCaja = "05";
        d.sTurno = "1";
        d.sVersion = "1.2.3";
        d.sCorrelativo = "000009";
        const QString t = TextoTicketNotaConsumo(d);
        QVERIFY2(t.startsWith(esperado), qPrintable(t));
        QVERIFY2(t.endsWith(" 12/12/2026 10:30\r\n   cajeroprin  Cj:05 T:1 v1.2.3\r\n"
                            "         Correlativo: 000009"),
                 qPrintable(t));
    }

    // The history's notes as ConsumoHistorico sums them, against a ledger
    // of what the test wrote: rows moved in, voided, marked delivered,
    // changed to another invoice, purged, in a seeded order; other
    // documents and glosses never count. A history written before the
    // summary existed is summed when the schema is applied.
    void consumoDelHistorico() {
        EstacionPrueba e;
        QVERIFY(Preparar(e, Motor::SQLite));
        struct Fila {
            qint64 factura = 7;
            qint64 centimos = 0;
            bool vigente = true, enviada = false, nota = true;
        };
        QHash<qint64, Fila> libro;  // by cOperCode
        // What the summary holds that the ledger does not (empty: none).
        const auto diferencia = [&]() -> QString {
            for (const qint64 factura : {7, 8}) {
                qint64 centimos = 0, notas = 0, enviadas = 0;
                for (const Fila& f : std::as_const(libro)) {
                    if (!f.nota || f.factura != factura) continue;
                    centimos += f.vigente ? f.centimos : 0;
                    notas += f.vigente ? 1 : 0;
                    enviadas += f.enviada ? 1 : 0;
                }
                const QString esperado = QString("%1 %2 %3").arg(centimos).arg(notas).arg(enviadas);
                const QString leido =
                    e.Valor(cnnLocal,
                            "SELECT COALESCE((SELECT nCentimos || ' ' || nNotas || ' ' || nEnviadas FROM "
                            "ConsumoHistorico WHERE cOperCodeRela = ?), '0 0 0')",
                            {factura})
                        .toString();
                if (leido != esperado) return QString("factura %1: %2, esperado %3").arg(factura).arg(leido, esperado);
            }
            return QString();
        };
        QRandomGenerator azar(72);
        qint64 siguiente = 1;
        for (int paso = 0; paso < 300; ++paso) {
            const int que = azar.bounded(10);
            const QList<qint64> codigos = libro.keys();
            if (que < 4 || codigos.isEmpty()) {
                // In from the live table, as the move to history does.
                Fila f;
                f.factura = azar.bounded(2) ? 7 : 8;
                f.centimos = 1 + azar.bounded(50000);
                f.nota = azar.bounded(8) != 0;
                const qint64 codigo = siguiente++;
                Nota(e, "OperacionParalela", codigo, f.centimos / 100.0, "2", 0, f.factura);
                if (!f.nota)
                    e.Ejecutar(cnnLocal, "UPDATE OperacionParalela SET cDocTipo = '10' WHERE cOperCode = ?", {codigo});
                e.Ejecutar(
                    cnnLocal,
                    "INSERT INTO OperacionParalela_Historico SELECT * FROM OperacionParalela WHERE cOperCode = ?",
                    {codigo});
                e.Ejecutar(cnnLocal, "DELETE FROM OperacionParalela WHERE cOperCode = ?", {codigo});
                libro.insert(codigo, f);
            } else {
                const qint64 codigo = codigos[azar.bounded(int(codigos.size()))];
                Fila& f = libro[codigo];
                switch (que) {
                case 4:
                    e.Ejecutar(cnnLocal, "UPDATE OperacionParalela_Historico SET cEstado = '0' WHERE cOperCode = ?",
                               {codigo});
                    f.vigente = false;
                    break;
                case 5:
                    e.Ejecutar(cnnLocal,
                               "UPDATE OperacionParalela_Historico SET cFlagSincronizacion = '1' WHERE cOperCode = ?",
                               {codigo});
                    f.enviada = true;
                    break;
                case 6:
                    e.Ejecutar(cnnLocal,
                               "UPDATE OperacionParalela_Historico SET cOperCodeRela = 15 - cOperCodeRela, "
                               "nMontoSoles = nMontoSoles + 1 WHERE cOperCode = ?",
                               {codigo});
                    f.factura = 15 - f.factura;
                    f.centimos += 100;
                    break;
                case 7:
                    e.Ejecutar(cnnLocal, "UPDATE OperacionParalela_Historico SET sGlosa = 'OTRA' WHERE cOperCode = ?",
                               {codigo});
                    f.nota = false;
                    break;
                default:
                    e.Ejecutar(cnnLocal, "DELETE FROM OperacionParalela_Historico WHERE cOperCode = ?", {codigo});
                    libro.remove(codigo);
                }
            }
            const QString d = diferencia();
            QVERIFY2(d.isEmpty(), qPrintable(QString("paso %1: ").arg(paso) + d));
        }
        bool ok = false;
        qint64 centimos = 0;
        for (const Fila& f : std::as_const(libro)) centimos += f.nota && f.vigente && f.factura == 7 ? f.centimos : 0;
        QCOMPARE(ObtenerMontoConsumido("7", &ok).centimos(), centimos);
        QVERIFY(ok);

        // A history of an earlier version (no summary yet): summed when the
        // schema is applied.
        e.Ejecutar(cnnLocal, "DROP TABLE ConsumoHistorico");
        for (const char* t : {"Alta", "Baja", "CambioSale", "CambioEntra"})
            e.Ejecutar(cnnLocal, QString("DROP TRIGGER trConsumoHistorico%1").arg(t));
        e.Ejecutar(cnnLocal, "PRAGMA user_version = 0");
        QString error;
        QVERIFY2(Esquema::Aplicar(cnnLocal, Esquema::kLocal, &error), qPrintable(error));
        QVERIFY2(diferencia().isEmpty(), qPrintable(diferencia()));
    }

    // The note killed after each of its writes (in a child process): the
    // station holds the whole note (rows, numbering, correlative) or none
    // of it, and paper only for a stored note.
    void notaHija() {
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        sCaja = "05";
        sTurno = "1";
        sUsuario = "cajero";
        sAlmacen = "A1";
        sPorcServ = "10";
        sImpresoraAlterna = "ALTERNA";
        nFlagCortaPapelALT = 1;
        e.impresion.puertos["ALTERNA"] = Alterna(e);
        Pestana n;
        n.Linea(3, "CUMPLEANOS", "1", 128).Linea(1, "GASEOSA", "2", 5).Linea(4, "CARAMELO", "3", 0.01);
        GrabacionNotaConsumo g(n.p);
        QVERIFY(GrabarNota(g));
    }
    void caidas() {
        std::unique_ptr<EstacionPrueba> e;
        int muertes = 0;
        QString correlativo;
        QVERIFY(Caida::Recorrer(
            "notaHija",
            [&](int) {
                e.reset();
                e = std::make_unique<EstacionPrueba>();
                QVERIFY(Preparar(*e, Motor::SQLite));
                correlativo = e->Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = 2").toString();
            },
            [&](int, Caida::Fin) {
                const int notas = e->Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt();
                QVERIFY(notas <= 1);
                QCOMPARE(e->Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalelaProducto").toInt(), 3 * notas);
                QCOMPARE(e->Columna(cnnLocal, "SELECT cTipoDoc || ':' || nDocCodigo FROM Config_Documento").join(","),
                         notas ? QString("11:1") : QString());
                const QString ahora = e->Valor(cnnLocal, "SELECT idct FROM _Tmp1 WHERE prn = 2").toString();
                QCOMPARE(ahora == correlativo, notas == 0);
                QVERIFY(QString::fromLatin1(Leer(Alterna(*e))).count("TK NRO: NC1-000001") <= notas);
            },
            {}, &muertes));
        QVERIFY(muertes > 3);
    }
};

QTEST_MAIN(PruebaNotaConsumo)
#include "test_notaconsumo.moc"
