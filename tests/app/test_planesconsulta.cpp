// What SQLite chooses to read the station's tables with, checked on the
// statements the station really runs (support/PlanesConsulta.h): a seeded
// day of the till from its first sale to its closing, its upload and a
// re-send of the day, with the X, the X-1 and its workbook, the dated X/Z and
// X-1/Z1 of the day; and the product search answered by the table's indexes.
// The file is small and carries the schema's own fixed statistics, which
// SQLite reads as a station of a long history: a statement that would read
// the whole history (a day through another index than the date's, the
// shift's rows past the closing's watermark, what is owed, a series' highest
// number) fails here, on any machine. Nothing is counted or timed.
#include <QLineEdit>
#include <QTest>

#include "DiaSembrado.h"
#include "PlanesConsulta.h"
#include "Prueba.h"
#include "core/Globales.h"
#include "reports/other/ExportacionX1.h"
#include "reports/shift/ContextoReporte.h"
#include "reports/shift/ReporteX1Z1.h"
#include "reports/shift/ReporteXZ.h"
#include "search/ListaProductosBusqueda.h"
#include "search/frmBusquedaArticulos.h"

namespace {

// How many of the statements match the pattern (case aside).
int Con(const QStringList& sentencias, const QString& patron) {
    const QRegularExpression re(patron, QRegularExpression::CaseInsensitiveOption);
    return int(std::count_if(sentencias.cbegin(), sentencias.cend(),
                             [&re](const QString& s) { return re.match(s).hasMatch(); }));
}

// Fails naming each statement against the rules, with its plan.
#define SIN_FALTAS(sentencias)                                                                                       \
    do {                                                                                                             \
        const QStringList faltas_ = PlanesConsulta::Faltas(cnnLocal, sentencias);                                    \
        QVERIFY2(faltas_.isEmpty(),                                                                                  \
                 qPrintable(QString::number(faltas_.size()) + " lectura(s) sin su índice:\n" + faltas_.join("\n"))); \
    } while (false)

}  // namespace

class TestPlanesConsulta : public QObject {
    Q_OBJECT
private slots:
    // Every index of a table the fixed statistics describe has its own row
    // there, read from the file the schema makes (not from a list kept
    // here): SQLite takes an index without one for a few rows a value and
    // prefers it to the date's. An index added to such a table is named.
    void estadisticasDeCadaIndice() {
        EstacionPrueba e;
        QCOMPARE(PlanesConsulta::IndicesSinEstadisticas(cnnLocal), QStringList());
        QVERIFY(e.Valor(cnnLocal, "SELECT COUNT(DISTINCT tbl) FROM sqlite_stat1").toInt() >= 2);
        e.Ejecutar(cnnLocal, "CREATE INDEX ix_Operacion_Nuevo ON Operacion (cDocTipo, cCajaCodi)");
        e.Ejecutar(cnnLocal, "CREATE INDEX ix_Producto_Nuevo ON Producto (cCodCatalogo)");
        QCOMPARE(PlanesConsulta::IndicesSinEstadisticas(cnnLocal), QStringList{"Operacion.ix_Operacion_Nuevo"});
    }

    // A whole day of the till, its papers, closing, upload and re-sends:
    // every statement keeps to its index. The same statements with the
    // series' indexes left without their statistics (as a schema change left
    // them once) are told: the day's reads by document type lose the date.
    void diaEntero() {
        EstacionPrueba e;
        DiaSembrado::Libro libro;
        QVERIFY(DiaSembrado::Preparar(e, Motor::SQLite, 1, libro));
        PlanesConsulta::Registro registro;
        QVERIFY(DiaSembrado::Jugar(e, 1, 60, libro));
        EstadoReportes ctx;
        QVERIFY(ReportesEspeciales(ctx, TipoOperacion::ReporteX, "X", false, false).Grabado());
        QVERIFY(ReportesEspeciales1(ctx, TipoOperacion::ReporteX, "X", false, false).Grabado());
        LibroX1 lx;
        QVERIFY(ConstruirLibroX1(lx));
        QVERIFY(DiaSembrado::ImprimirFecha(e, libro));
        QVERIFY(DiaSembrado::Cerrar(e, libro));
        registro.Parar();
        const QStringList s = registro.Sentencias();
        // What the rules look at was run: days of both tables, the shift
        // past its watermark, what is owed, a series' highest number, and a
        // re-send of the day.
        QVERIFY(libro.reenvios > 0);
        QVERIFY(Con(s, R"(FROM Operacion o WHERE .*o\.dOperFech >=)") >= 3);
        QVERIFY(Con(s, R"(FROM OperacionParalela o WHERE .*o\.dOperFech >=)") >= 3);
        QVERIFY(Con(s, R"(o\.cOperId > \d+ and o\.cOperflagabierto = 1)") >= 3);
        QVERIFY(Con(s, R"(COALESCE\(cFlagSincronizacion, '0'\) <> '1')") >= 3);
        QVERIFY(Con(s, R"(cDocTipo = '\d+' AND cDocSerie = )") >= 2);
        SIN_FALTAS(s);

        e.Ejecutar(cnnLocal, "DELETE FROM sqlite_stat1 WHERE idx LIKE '%_Serie'");
        e.Ejecutar(cnnLocal, "ANALYZE sqlite_schema");
        const QStringList faltas = PlanesConsulta::Faltas(cnnLocal, s);
        QVERIFY2(faltas.filter(QString::fromUtf8("sin el índice de fecha")).size() >= 2, qPrintable(faltas.join("\n")));
    }

    // The search while the list in memory cannot be read (a product changed
    // in a transaction still open): the table answers each key by walking
    // the search's indexes in their order, never sorting what they hold.
    void busquedaPorIndices() {
        EstacionPrueba e;
        QVERIFY(cnnLocal.IniciarTransaccion());
        for (int i = 1; i <= 300; ++i)
            e.Ejecutar(cnnLocal,
                       "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                       "cProdEstd, vDescProv, cCodCatalogo, sDescLinea, nActivo) VALUES ('01', ?, ?, ?, 1, 1, ?, ?, "
                       "'LINEA', 1)",
                       {i, QString("PRODUCTO %1").arg(1000 - i), QString("AC%1").arg(i),
                        i % 2 ? QString("ACME") : QString("ZETA"), QString("77%1").arg(i)});
        ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
        PlanesConsulta::Registro registro;
        frmBusquedaArticulos d;
        d.pOpcion = "Producto";
        d.Inicio();
        for (const QString texto : {"A", "AC", "ACME", "P", "pro", "7", "772", "Z"}) {
            d.txtBuscar->setText(texto);
            QVERIFY(!lista.UltimaEnMemoria());
            d.cmdPaginado_Click(3);
        }
        registro.Parar();
        QVERIFY(cnnLocal.DeshacerTransaccion());
        const QStringList s = registro.Sentencias();
        QVERIFY(Con(s, R"(INDEXED BY ix_Producto_Busqueda\w* WHERE)") >= 3);
        SIN_FALTAS(s);
    }
};

QTEST_MAIN(TestPlanesConsulta)
#include "test_planesconsulta.moc"
