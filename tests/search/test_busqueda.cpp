// The shared search dialog on the offscreen platform: the real dialog over a
// products table of a few hundred rows, the advance operations and the
// customers (customer database on both engines, and its local copy).
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "Prueba.h"
#include "core/Globales.h"
#include "search/BusquedaListado.h"
#include "search/ListaProductosBusqueda.h"
#include "search/frmBusquedaArticulos.h"

namespace {

// A caller that records what the dialog hands back.
class Receptor : public ReceptorBusqueda {
public:
    QString nombre = "frmCajaRegistradora";
    TipoOperacion tipoVenta = TipoOperacion::Efectivo;
    QString opcion;
    QStringList fila;
    int llamadas = 0;
    QString NombreFormulario() const override { return nombre; }
    void SeleccionBusqueda(const QString& pOpcion, const QStringList& f) override {
        opcion = pOpcion;
        fila = f;
        ++llamadas;
    }
    TipoOperacion TipoVentaReceptor() const override { return tipoVenta; }
};

void Producto(EstacionPrueba& e, int codigo, const QString& desc, const QString& corta, const QVariant& catalogo,
              const QVariant& proveedor = QVariant(), double precio = 1, int canje = 0, int servicio = 0,
              int puntos = 0, int estado = 1, int activo = 1) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd,"
               " vDescProv, cFlagCanje, nPuntos, cFlagServicio, cCodCatalogo, sDescLinea, nActivo)"
               " VALUES ('01', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'LINEA', ?)",
               {codigo, desc, corta, precio, estado, proveedor, canje, puntos, servicio, catalogo, activo});
}

// Two letters that sort as the number does: 0 AA, 1 AB, ... 26 BA.
QString Letras(int i) { return QString(QChar('A' + i / 26)) + QChar('A' + i % 26); }

// 40 "GASEOSA" products (codes 101 to 140, in that order by description),
// 250 others, and a few with the texts the searches look for.
void Catalogo(EstacionPrueba& e) {
    QVERIFY(cnnLocal.IniciarTransaccion());
    for (int i = 0; i < 40; ++i) Producto(e, 101 + i, "GASEOSA " + Letras(i), "GAS " + Letras(i), "X");
    for (int i = 0; i < 250; ++i) Producto(e, 1000 + i, "ZAPATO " + Letras(i), "ZAP", "Y");
    Producto(e, 7, "CHOCOLATE D'ONOFRIO", "CHOC D'ONO", "1200345", "D'ONOFRIO SA", 3.5, 1, 1, 5);
    Producto(e, 8, "TAZA", "TAZA", "AB-77", QVariant(), 2, 2);
    Producto(e, 9, "LLAVERO", "LLAVERO", "551299");
    Producto(e, 12, "VASO", "VASO", "X9");
    Producto(e, 20, "COLA NEGRA", "COLA", "Z");
    Producto(e, 21, "TACO", "TACO", "Z");
    Producto(e, 22, "COLA INACTIVA", "COLA", "Z", QVariant(), 1, 0, 0, 0, 0);
    Producto(e, 23, "COLA RETIRADA", "COLA", "Z", QVariant(), 1, 0, 0, 0, 1, 0);
    QVERIFY(cnnLocal.ConfirmarTransaccion());
}

QStringList Columna(QTreeWidget* l, int c) {
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i) r << l->topLevelItem(i)->text(c);
    return r;
}

QStringList Codigos(int desde, int hasta) {
    QStringList r;
    for (int i = desde; i <= hasta; ++i) r << QString::number(i);
    return r;
}

// The page bar as "page: << < > >>" with 1 for an enabled button.
QString Barra(frmBusquedaArticulos& d) {
    QString r = d.txtNroPagina->text() + ":";
    for (QPushButton* b : d.cmdPaginado) r += b->isEnabled() ? "1" : "0";
    return r;
}

void Escribir(QWidget* w, const QString& texto) {
    for (QChar c : texto) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void Operacion(EstacionPrueba& e, int codigo, int tipo, const QString& estado, const QString& serie, int numero,
               int moneda, double soles, double dolares, const QString& glosa) {
    e.Ejecutar(
        cnnLocal,
        "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles,"
        " nMontoDolares, sGlosa, cEstado, cDocSerie, cDocCodigo) VALUES (?, ?, ?, '00000200', ?, ?, ?, ?, ?, ?, ?)",
        {codigo, tipo, "2026-12-10 09:15:00", moneda, soles, dolares, glosa, estado, serie, numero});
}

void ClienteTarjeta(EstacionPrueba& e, Conexion& cnn, int codigo, int local, const QString& apel, const QString& nombre,
                    const QString& tarjeta, const QDate& caduca) {
    e.Ejecutar(cnn,
               "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, dNacmDate, cTranCode, nPuntCant,"
               " nTickCant, dUltTDate) VALUES (?, ?, ?, ?, ?, 1, 120, 3, ?)",
               {codigo, local, apel, nombre, QDateTime(QDate(1990, 5, 4), QTime(0, 0)),
                QDateTime(QDate(2026, 11, 30), QTime(18, 0))});
    e.Ejecutar(cnn, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dCaduDate, IdLocal) VALUES (?, ?, 1, ?, ?)",
               {codigo, tarjeta, QDateTime(caduca, QTime(0, 0)), local});
}

}  // namespace

class TestBusqueda : public QObject {
    Q_OBJECT
private slots:
    // 40 results: pages 1-17, 18-34, 35-40 and the page bar on each (the
    // list in memory, which counts every row: the pages the table's indexes
    // give while it is read are tested with the list).
    void paginado() {
        EstacionPrueba e;
        Catalogo(e);
        ListaProductosBusqueda::Local().Precargar(cnnLocal);
        ListaProductosBusqueda::Local().Esperar();
        Receptor r;
        frmBusquedaArticulos d;
        d.frmPadre = &r;
        d.pOpcion = "Producto";
        d.Inicio();
        // Every active product at first, by description.
        QCOMPARE(d.iTotalPaginas, 18);  // 296 active products, inactive and withdrawn ones left out
        QCOMPARE(d.windowTitle(), QString("Listado de Articulos"));
        QCOMPARE(d.lvwListado->columnCount(), 11);
        QCOMPARE(d.lvwListado->headerItem()->text(9), QString("(%)Serv"));
        QVERIFY(d.lvwListado->isColumnHidden(6));
        QCOMPARE(Columna(d.lvwListado, 2).first(), QString("CHOCOLATE D'ONOFRIO"));
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));

        d.txtBuscar->setFocus();
        QTest::keyClicks(d.txtBuscar, "gaseosa");
        QCOMPARE(d.iTotalPaginas, 3);
        QCOMPARE(Columna(d.lvwListado, 0), Codigos(101, 117));
        QCOMPARE(d.lvwListado->currentItem(), d.lvwListado->topLevelItem(0));
        QCOMPARE(Barra(d), QString("1:0011"));
        QTest::mouseClick(d.cmdPaginado[2], Qt::LeftButton);
        QCOMPARE(Columna(d.lvwListado, 0), Codigos(118, 134));
        QCOMPARE(Barra(d), QString("2:1111"));
        QTest::mouseClick(d.cmdPaginado[2], Qt::LeftButton);
        QCOMPARE(Columna(d.lvwListado, 0), Codigos(135, 140));
        QCOMPARE(Barra(d), QString("3:1100"));
        QTest::mouseClick(d.cmdPaginado[0], Qt::LeftButton);
        QCOMPARE(Barra(d), QString("1:0011"));
        QTest::mouseClick(d.cmdPaginado[3], Qt::LeftButton);
        QCOMPARE(Barra(d), QString("3:1100"));
        QTest::mouseClick(d.cmdPaginado[1], Qt::LeftButton);
        QCOMPARE(Columna(d.lvwListado, 0), Codigos(118, 134));

        // One page: every button off; nothing found: page 0.
        d.txtBuscar->setText("TAZA");
        QCOMPARE(Barra(d), QString("1:0000"));
        QCOMPARE(Columna(d.lvwListado, 0), QStringList{"8"});
        d.txtBuscar->setText("NADA ASI");
        QCOMPARE(Barra(d), QString("0:0000"));
        QCOMPARE(d.lvwListado->topLevelItemCount(), 0);
        // Nothing to choose: the dialog stays open.
        QTest::mouseClick(d.cmdSeleccionar, Qt::LeftButton);
        QVERIFY(d.isVisible());
        QCOMPARE(r.llamadas, 0);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // Typing searches by the start of the fields; "&Buscar" and Enter search
    // anywhere, and the page buttons keep the last way of matching.
    void escrituraYBusqueda() {
        EstacionPrueba e;
        Catalogo(e);
        frmBusquedaArticulos d;
        d.pOpcion = "Producto";
        d.Inicio();
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.txtBuscar->setFocus();
        QTest::keyClicks(d.txtBuscar, "c");
        QCOMPARE(d.iBuscarInicio, 1);
        QCOMPARE(Columna(d.lvwListado, 0), (QStringList{"7", "20"}));
        QTest::keyClicks(d.txtBuscar, "o");
        QCOMPARE(Columna(d.lvwListado, 2), QStringList{"COLA NEGRA"});
        QTest::keyClick(d.txtBuscar, Qt::Key_Return);
        QCOMPARE(d.iBuscarInicio, 0);
        QCOMPARE(Columna(d.lvwListado, 2), (QStringList{"CHOCOLATE D'ONOFRIO", "COLA NEGRA", "TACO", "ZAPATO CO"}));
        QVERIFY(d.isVisible());

        // A numeric text also searches the catalogue code, never the product
        // code; any other text leaves the catalogue code out.
        d.txtBuscar->setText("12");
        QCOMPARE(Columna(d.lvwListado, 0), QStringList{"7"});
        QTest::mouseClick(d.cmdBuscar, Qt::LeftButton);
        QCOMPARE(Columna(d.lvwListado, 0), (QStringList{"7", "9"}));  // catalogue 1200345 and 551299
        QVERIFY(!SentenciaBusqueda("Producto", "AB", 0, cnnLocal).sql.contains("cCodCatalogo LIKE"));
        QVERIFY(SentenciaBusqueda("Producto", "12", 0, cnnLocal).sql.contains("cCodCatalogo LIKE"));
        d.txtBuscar->setText("ab");
        QTest::mouseClick(d.cmdBuscar, Qt::LeftButton);
        QCOMPARE(Columna(d.lvwListado, 2), (QStringList{"GASEOSA AB", "ZAPATO AB"}));  // not TAZA (AB-77)

        // A quote is only text: typed and searched anywhere.
        d.txtBuscar->clear();
        Escribir(d.txtBuscar, "d'ono");
        QCOMPARE(Columna(d.lvwListado, 0), QStringList{"7"});  // supplier begins with it
        QTest::mouseClick(d.cmdBuscar, Qt::LeftButton);
        QCOMPARE(Columna(d.lvwListado, 0), QStringList{"7"});
        d.txtBuscar->setText("'");
        QTest::mouseClick(d.cmdBuscar, Qt::LeftButton);
        QCOMPARE(Columna(d.lvwListado, 0), QStringList{"7"});
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // "%" and "_" typed are the characters themselves, not wildcards, in the
    // local products and in the customer database of either engine.
    void comodinesLiterales_data() { FilasMotores(); }
    void comodinesLiterales() {
        const Motor m = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(m);
        EstacionPrueba e;
        Producto(e, 1, "JUGO 100% NATURAL", "JUGO", "X");
        Producto(e, 2, "JUGO 1000 ML", "JUGO", "X");
        Producto(e, 3, "CAFE_LECHE", "CAFE", "X");
        Producto(e, 4, "CAFEXLECHE", "CAFE", "X");
        Producto(e, 5, "BARRA \\ INVERTIDA", "BARRA", "X");
        frmBusquedaArticulos d;
        d.pOpcion = "Producto";
        d.Inicio();
        for (const auto& [texto, codigos] : QList<std::pair<QString, QStringList>>{
                 {"100%", {"1"}}, {"%", {"1"}}, {"e_l", {"3"}}, {"_", {"3"}}, {"\\", {"5"}}, {"jugo", {"1", "2"}}}) {
            d.txtBuscar->setText(texto);
            d.cmdBuscar_Click();
            QCOMPARE(Columna(d.lvwListado, 0), codigos);
        }

        QVERIFY(e.CrearCentrales(m));
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        const QDate vigente(2027, 12, 31);
        ClienteTarjeta(e, cli, 1, 1, "DE_LA CRUZ", "ANA", "00000101", vigente);
        ClienteTarjeta(e, cli, 2, 1, "DEXLA CRUZ", "LUIS", "00000102", vigente);
        objDBAdmin.CerrarBD(cli);
        frmBusquedaArticulos c;
        c.pOpcion = "Cliente";
        c.Inicio();
        c.txtBuscar->setText("de_la");
        c.cmdBuscar_Click();
        QCOMPARE(Columna(c.lvwListado, 0), QStringList{"00000101"});
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // A product row as listed and as handed back (Enter in the list).
    void productoElegido() {
        EstacionPrueba e;
        Catalogo(e);
        Receptor r;
        frmBusquedaArticulos d;
        d.frmPadre = &r;
        d.pOpcion = "Producto";
        d.Inicio();
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.txtBuscar->setText("TA");
        QCOMPARE(Columna(d.lvwListado, 0), (QStringList{"21", "8"}));
        QCOMPARE(Columna(d.lvwListado, 7), (QStringList{"NO", "PTOS"}));
        d.txtBuscar->setText("CHOC");
        d.lvwListado->setFocus();
        QTest::keyClick(d.lvwListado, Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(r.llamadas, 1);
        QCOMPARE(r.opcion, QString("Producto"));
        QCOMPARE(r.fila, (QStringList{"7", "1200345", "CHOCOLATE D'ONOFRIO", "CHOC D'ONO", "3.50", "LINEA", "Activo",
                                      "VNTA", "5", "SI", "D'ONOFRIO SA"}));
        QCOMPARE(CodigoProductoSeisDigitos(r.fila[0]), QString("000007"));
    }

    // Clicking the same header twice reverses the rows of the page.
    void ordenPorColumna() {
        EstacionPrueba e;
        Catalogo(e);
        frmBusquedaArticulos d;
        d.pOpcion = "Producto";
        d.Inicio();
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.txtBuscar->setText("C");
        QCOMPARE(Columna(d.lvwListado, 0), (QStringList{"7", "20"}));
        QHeaderView* h = d.lvwListado->header();
        const QPoint punto(h->sectionViewportPosition(0) + 5, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, punto);
        const QStringList primera = Columna(d.lvwListado, 0);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, punto);
        QStringList invertida = Columna(d.lvwListado, 0);
        std::reverse(invertida.begin(), invertida.end());
        QCOMPARE(invertida, primera);
        QCOMPARE(primera.size(), 2);
    }

    // A failed query: its message, an empty list and page 0.
    void consultaFallida() {
        EstacionPrueba e;
        Catalogo(e);
        frmBusquedaArticulos d;
        d.pOpcion = "Producto";
        d.Inicio();
        e.Ejecutar(cnnLocal, "DROP TABLE Producto");
        d.cmdBuscar_Click();
        QCOMPARE(e.mensajes.mostrados.size(), 2);
        QCOMPARE(e.mensajes.Ultimo(), QString("No se pudo recuperar los datos"));
        QCOMPARE(e.mensajes.mostrados.last().icono, Icono::Ninguno);
        QCOMPARE(d.lvwListado->topLevelItemCount(), 0);
        QCOMPARE(Barra(d), QString("0:0000"));
    }

    // The advance modes: what each lists, the text conditions and the rows.
    void adelantos() {
        EstacionPrueba e;
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName) VALUES (5, 1, 'ROJAS', 'ANA')");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal) VALUES (5, '00000200', 1, 1)");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName) VALUES (5, 2, 'OTRO', 'CLIENTE')");
        Operacion(e, 15, 22, "1", "PA1", 125, 1, 50, 0, "ANTICIPO");
        Operacion(e, 16, 23, "1", "PV1", 7, 2, 60, 20.5, "PAGO D'ONOFRIO");
        Operacion(e, 17, 21, "1", "NC1", 3, 1, 10, 0, "NOTA");
        Operacion(e, 18, 22, "2", "PA1", 126, 1, 5, 0, "LIQUIDADO");
        Operacion(e, 19, 24, "1", "LQ1", 1, 1, 5, 0, "LIQ");

        struct Caso {
            QString modo, texto;
            QStringList codigos;
        };
        const QList<Caso> casos{
            {"PagoAdelantado", "", {"15", "16"}},
            {"Liquidacion0", "", {"15", "16"}},
            {"Liquidacion1", "", {"17"}},
            {"PagoAdelantado", "15", {"15"}},           // operation code, numeric text only
            {"PagoAdelantado", "pa1-125", {"15"}},      // series and number
            {"PagoAdelantado", "d'onofrio", {"16"}},    // note, with a quote
            {"PagoAdelantado", "rojas", {"15", "16"}},  // customer of the card
            {"Liquidacion1", "15", {}},
        };
        for (const Caso& c : casos) {
            frmBusquedaArticulos d;
            d.pOpcion = c.modo;
            d.Inicio();
            d.txtBuscar->setText(c.texto);
            d.cmdBuscar_Click();
            QCOMPARE(Columna(d.lvwListado, 0), c.codigos);
        }
        QVERIFY(e.mensajes.mostrados.isEmpty());

        // The rows, and the hand-back of the hidden amount and currency.
        Receptor r;
        r.nombre = "frmCajaRegistradoraFull";
        frmBusquedaArticulos d;
        d.frmPadre = &r;
        d.pOpcion = "PagoAdelantado";
        d.Inicio();
        QCOMPARE(d.windowTitle(), QString("Seleccione Pago Adelantado"));
        QCOMPARE(Columna(d.lvwListado, 3), (QStringList{"PA1-125", "PV1-7"}));
        QCOMPARE(Columna(d.lvwListado, 5), (QStringList{"S/. 50.00", "US$ 20.50"}));
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTreeWidgetItem* dolares = d.lvwListado->topLevelItem(1);
        const QPoint punto = d.lvwListado->visualItemRect(dolares).center();
        QTest::mouseClick(d.lvwListado->viewport(), Qt::LeftButton, {}, punto);
        QCOMPARE(d.lvwListado->currentItem(), dolares);
        QTest::mouseDClick(d.lvwListado->viewport(), Qt::LeftButton, {}, punto);
        QVERIFY(!d.isVisible());
        QCOMPARE(r.fila, (QStringList{"16", "PADV", "00000200", "PV1-7", "ROJAS ANA PAGO D'ONOFRIO", "US$ 20.50",
                                      "10/12/2026", "20.50", "2"}));

        // Typing does not search in this mode: a page asked for from the old
        // page count beyond the new result shows its last page.
        QVERIFY(cnnLocal.IniciarTransaccion());
        for (int i = 0; i < 20; ++i) Operacion(e, 100 + i, 22, "1", "PA1", 200 + i, 1, 1, 0, "LOTE");
        QVERIFY(cnnLocal.ConfirmarTransaccion());
        {
            frmBusquedaArticulos p;
            p.pOpcion = "PagoAdelantado";
            p.Inicio();
            QCOMPARE(Barra(p), QString("1:0011"));
            p.cmdPaginado_Click(2);
            QCOMPARE(Barra(p), QString("2:1100"));
            p.txtBuscar->setText("ANTICIPO");
            QCOMPARE(Barra(p), QString("1:0011"));
            QCOMPARE(p.lvwListado->topLevelItemCount(), 22 - 17);
            p.cmdPaginado_Click(2);
            QCOMPARE(Barra(p), QString("1:0000"));
            QCOMPARE(Columna(p.lvwListado, 0), QStringList{"15"});
            QVERIFY(e.mensajes.mostrados.isEmpty());
        }

        // The full register during a PADE or PADV sale: nothing can be chosen.
        Receptor full;
        full.nombre = "frmCajaRegistradoraFull";
        full.tipoVenta = TipoOperacion::PagoOtraForma;
        frmBusquedaArticulos b;
        b.frmPadre = &full;
        b.pOpcion = "PagoAdelantado";
        b.Inicio();
        b.show();
        QVERIFY(QTest::qWaitForWindowActive(&b));
        QVERIFY(!b.cmdSeleccionar->isEnabled());
        b.lvwListado->setFocus();
        QTest::keyClick(b.lvwListado, Qt::Key_Return);
        QTest::mouseDClick(b.lvwListado->viewport(), Qt::LeftButton, {},
                           b.lvwListado->visualItemRect(b.lvwListado->topLevelItem(0)).center());
        QVERIFY(b.isVisible());
        QTest::keyClick(b.lvwListado, Qt::Key_Escape);
        QVERIFY(!b.isVisible());
        QCOMPARE(b.result(), int(QDialog::Rejected));
        QCOMPARE(full.llamadas, 0);
        // Another caller's type does not bar the search.
        r.tipoVenta = TipoOperacion::PagoOtraForma;
        r.nombre = "frmCajaFacturacionPagos";
        frmBusquedaArticulos otro;
        otro.frmPadre = &r;
        otro.pOpcion = "PagoAdelantado";
        otro.Inicio();
        QVERIFY(otro.cmdSeleccionar->isEnabled());
    }

    // Customers with a valid card: from the customer database when it is
    // up, from the local copy when it is not.
    void clientes_data() { FilasMotores(); }
    void clientes() {
        const Motor m = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(m);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(m));
        const QDate hoy(2026, 12, 12);
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        ClienteTarjeta(e, cli, 1, 1, "O'BRIEN", "ANA", "00000101", hoy);             // expires today
        ClienteTarjeta(e, cli, 2, 1, "SALAS", "ROSA", "00000102", hoy.addDays(-1));  // expired
        ClienteTarjeta(e, cli, 3, 2, "VEGA", "LUIS", "00000103", hoy.addYears(1));
        objDBAdmin.CerrarBD(cli);
        ClienteTarjeta(e, cnnLocal, 9, 1, "COPIA", "LOCAL", "00000109", hoy.addYears(1));

        Receptor r;
        {
            frmBusquedaArticulos d;
            d.frmPadre = &r;
            d.pOpcion = "Cliente";
            d.Inicio();
            // Nothing is listed until a search runs.
            QCOMPARE(d.windowTitle(), QString::fromUtf8("Listado de Artículos"));
            QCOMPARE(d.lvwListado->topLevelItemCount(), 0);
            QCOMPARE(Barra(d), QString("0:0000"));
            QVERIFY(bConectadoCliente);
            d.cmdBuscar_Click();
            QCOMPARE(d.windowTitle(), QString("Listado de Clientes"));
            QStringList tarjetas = Columna(d.lvwListado, 0);
            tarjetas.sort();
            QCOMPARE(tarjetas, (QStringList{"00000101", "00000103"}));
            d.txtBuscar->setText("o'br");
            // Typing alone does not search in this mode.
            QCOMPARE(d.lvwListado->topLevelItemCount(), 2);
            d.cmdBuscar_Click();
            QCOMPARE(d.lvwListado->topLevelItemCount(), 1);
            QCOMPARE(d.lvwListado->topLevelItem(0)->text(2), QString("O'BRIEN ANA"));
            QCOMPARE(d.lvwListado->topLevelItem(0)->text(3), QString("04/05/1990"));
            QCOMPARE(d.lvwListado->topLevelItem(0)->text(4), QString("120.00"));
            QCOMPARE(d.lvwListado->topLevelItem(0)->text(6), QString("30/11/2026"));
            d.cmdSeleccionar_Click();
            QCOMPARE(r.fila.mid(0, 3), (QStringList{"00000101", "1", "O'BRIEN ANA"}));
            QVERIFY(e.mensajes.mostrados.isEmpty());
        }

        // The customer database unreachable: told once, then the local copy.
        objDBAdmin.CerrarBD(cnnCliente);
        bConectadoCliente = false;
        sConnectStringCliente = ServidorPrueba::CadenaSinServidor(m, e.carpeta());
        frmBusquedaArticulos d;
        d.pOpcion = "Cliente";
        d.Inicio();
        // Told by the window once its step is back in the event loop.
        QTRY_COMPARE(e.mensajes.mostrados.size(), 1);
        QVERIFY(e.mensajes.Ultimo().startsWith("No se pudo conectar a la Base de Datos Cliente."));
        d.txtBuscar->setText("109");
        d.cmdBuscar_Click();
        QCOMPARE(Columna(d.lvwListado, 2), QStringList{"COPIA LOCAL"});
        QCoreApplication::processEvents();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
    }
};

QTEST_MAIN(TestBusqueda)
#include "test_busqueda.moc"
