/*
 * Checks that voiding a sale survives a process killed at any of its writes. Caida::Recorrer
 * repeatedly runs the slot anulaHija in a child, with a fresh station built by Historia before
 * each run and the same checks after it. The child loads the sale, builds the void and its ticket,
 * and carries it out with a ready authorisation. The parent then reads the station's tables,
 * delivers the pending points and compares the customer's balance.
 */
#include <memory>

#include "Caida.h"
#include "ComoFormulario.h"
#include "Documentos.h"
#include "documents/AnulacionDocumento.h"
#include "documents/EntregasAnulacion.h"
#include "loyalty/ServicioPuntos.h"

using namespace documentos;

namespace {

// Reads any single integer of the station's database, so it also serves for the printer's
// correlative.
int Contar(EstacionPrueba& e, const QString& sql) { return e.Valor(cnnLocal, sql).toInt(); }

// A cash boleta of three lines on card 00001234 at premises 1, whose 5
// points are at the customer database (balance 12).
void Historia(EstacionPrueba& e) {
    Preparar(e);
    QVERIFY(e.CrearCentrales(Motor::SQLite));
    Conexion cli;
    QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
    // The balance of 12 already includes the 5 points of this sale, so a completed void must leave
    // 7.
    e.Ejecutar(cli, "INSERT INTO Cliente (cClieCode, IdLocal, iTipo, nPuntCant) VALUES (7, 1, 1, 12)");
    e.Ejecutar(cli,
               "INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nPuntCant, cDocTipo, "
               "cDocSerie, cDocCodigo, IdLocal) VALUES (7, 1, '00001234', 5, '02', 'B01', 130, 1)");
    objDBAdmin.CerrarBD(cli);
    // Series, number and card match the points row above, which ties the sale to the points to be
    // taken back.
    GrabarVenta(
        e, {.codigo = 5, .numero = 130, .lineas = {{1, 2, 3.50}, {2, 5, 10.00}, {3, 4, 0.20}}, .tarjeta = "00001234"});
}

}  // namespace

class TestCaidaAnulacion : public QObject {
    Q_OBJECT
private slots:
    // The void of the sale, as the void screen runs it once authorised.
    void anulaHija() {
        // Keeps this slot from running as an ordinary test: it is only meant for the child started
        // by anulaSinCortes.
        CAIDA_SOLO_EN_HIJA();
        Caida::EstacionHija e;
        Valores();
        DocumentoCargado c;
        // Everything below is copied from c, so the void works on the sale as stored, and a failed
        // load ends the child here.
        QCOMPARE(ConsultaDocumentos::Cargar(PantallaDocumento::Anulacion, false, 5, c),
                 ConsultaDocumentos::Carga::Cargado);
        DatosAnulacion d;
        d.nCodigo = 5;
        d.tipo = c.tipo;
        d.dFechaOper = c.dFechaOper;
        d.aLineas = c.aLineas;
        d.sSerie = "B01";
        d.sNumero = "130";
        DocumentoAnular doc;
        doc.nCodigo = 5;
        doc.tipo = c.tipo;
        doc.tipoDoc = TipoDocumento::Boleta;
        doc.cDocSerie = "B01";
        doc.cDocCodigo = "130";
        doc.aLineas = c.aLineas;
        // The ticket is filled into doc before the void is built from it.
        QVERIFY(ArmarTicketAnulacion(d, doc.ticket));
        AnulacionDocumento a(doc);
        // Stands in for the supervisor's dialog: it gives a name and accepts, so the child never
        // waits for anyone.
        a.Autorizar = [](QString& s) {
            s = "super";
            return true;
        };
        QVERIFY(AnularComoFormulario(a));
    }

    // Killed after any write, the station holds the whole void or none of
    // it, and the next delivery takes the points back exactly once.
    void anulaSinCortes() {
        // Declared outside the lambdas, because the station built by the first one is inspected by
        // the second.
        std::unique_ptr<EstacionPrueba> e;
        int muertes = 0;
        QVERIFY(Caida::Recorrer(
            "anulaHija",
            [&](int) {
                // The old station is destroyed first; assigning directly would build the new one
                // while the old still exists.
                e.reset();
                e = std::make_unique<EstacionPrueba>();
                Historia(*e);
            },
            [&](int, Caida::Fin) {
                const int anulacion = Contar(*e, "SELECT COUNT(*) FROM Operacion WHERE cOperCode = 6");
                // One row of the void, which takes the code 6 after the sale's 5, is enough to
                // demand all the rest. One or two rows out of three fail the next comparison.
                const bool grabada = anulacion > 0;
                QCOMPARE(anulacion, grabada ? 3 : 0);
                // The sale's flag must agree with the void: four flagged rows or none.
                QCOMPARE(Contar(*e, "SELECT COUNT(*) FROM Operacion WHERE cOperCode = 5 AND cOperFlagAnula = 1"),
                         grabada ? 4 : 0);
                QCOMPARE(Contar(*e, "SELECT idct FROM _Tmp1 WHERE prn = 1"), grabada ? 1 : 0);
                QCOMPARE(Contar(*e, "SELECT COUNT(*) FROM Extorno_Punto"), grabada ? 1 : 0);
                EntregarPuntosPendientes();
                // The second delivery must change nothing: 12 - 5 = 7 once, where a repeated one
                // would give 2.
                EntregarPuntosPendientes();
                Conexion cli;
                QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
                QCOMPARE(e->Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 7").toInt(), grabada ? 7 : 12);
                QCOMPARE(e->Valor(cli, "SELECT COUNT(*) FROM Acumulacion_Punto").toInt(), grabada ? 0 : 1);
                objDBAdmin.CerrarBD(cli);
            },
            {}, &muertes));
        // Guards against a sweep that hardly interrupts anything, in which case the checks above
        // would pass without proving much.
        QVERIFY(muertes > 5);
    }
};

QTEST_MAIN(TestCaidaAnulacion)
#include "test_caidaanulacion.moc"
