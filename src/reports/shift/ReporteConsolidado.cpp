/*
 * Adds to a report the IGV and service totals of a period, joining this station's sale lines,
 * worked out one by one, with the IGV the head office has stored for the till's series.
 * ReportesConsolidado reads the period, ReportesConsolidadoPeriodo adds up the local lines, and
 * AgregarApendice asks the head office and writes the blocks; a caller that already holds the sums
 * can start at the last step. The buffer is not touched until the head office's figures are read,
 * so without them the report simply goes without this appendix.
 */
#include "reports/shift/ReporteConsolidado.h"

#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Puntero.h"
#include "core/TipoDocumento.h"
#include "core/TipoOperacion.h"

using namespace LineasReporte;

namespace {

QString LineaTotal(Soles nMonto) { return " TOTAL    " + CampoImporte(29, "*", nMonto); }

// The columns of a stored product line, from the alias given: quantity,
// price, percentage, service percentage; a sale's line also the IGV it was
// sold at.
QString ColumnasLinea(const QString& a, bool bVenta = false) {
    // Fila reads these columns by position, so their order here and its offsets must change
    // together.
    return a + ".nProdCant, " + a + ".nProdPrecUnit, " + a + ".nDscto, " + a + ".nServicio" +
           (bVenta ? ", " + a + ".nIGV" : QString());
}
// `desde` is the position of the quantity, the first of the line's columns. Without bVenta the IGV
// goes in as a null value, because the query did not ask for that column.
MotorVenta::FilaGuardada Fila(const Recordset& rs, int desde, bool bVenta = false) {
    return MotorVenta::FilaGuardada::DeColumnas(rs[desde], rs[desde + 1], rs[desde + 2], rs[desde + 3],
                                                bVenta ? rs[desde + 4] : QVariant());
}

}  // namespace

// The series is the letter and the last two characters of the till's code: "003" gives B03 here
// and F03 for invoices.
QString SerieBoletaCaja(const QString& sCajaCodigo) { return "B" + sCajaCodigo.trimmed().right(2); }
QString SerieFacturaCaja(const QString& sCajaCodigo) { return "F" + sCajaCodigo.trimmed().right(2); }

Desenlace ReportesConsolidado(BufferReporte& b, bool bParcial, int Impres, Conexion* cnnCentral) {
    const PeriodoReporte p = LeerPeriodoReporte();
    // Both turn clauses use the alias o because each query they end up in, on Operacion and on
    // OperacionParalela, gives its table that name.
    return ReportesConsolidadoPeriodo(b, p.operacion, p.paralela, ClausulaTurno(bParcial, "o.cTurnoCodi"),
                                      ClausulaTurno(bParcial, "o.cTurnoCodi"), Impres, cnnCentral);
}

SumasApendice LeerSumasApendice(const Clausula& periodo, const Clausula& turno) {
    Recordset rs;
    ConsultaReporte(ArmarConsulta("SELECT o.cDocTipo, " + ColumnasLinea("o", true) +
                                      " FROM Operacion o WHERE (o.cDocTipo = ? OR o.cDocTipo = ?) AND "
                                      "o.cProdCode <> 0 AND o.cOperFlagAnula = 0",
                                  Valores({TipoDocumento::Factura, TipoDocumento::Boleta}), {periodo, turno}),
                    rs, cnnLocal);
    SumasApendice s;
    // The station's rates are read once for the whole pass; ImportesFila uses them for a line that
    // has no IGV of its own stored.
    const MotorVenta::Tasas tasas = MotorVenta::TasasEstacion();
    // Column 0 is the document's type, so the line's own columns start at 1. Each line is worked
    // out apart and then added to the invoice or the sales slip side.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        s.Agregar(EsTipo(rs[0], TipoDocumento::Factura), MotorVenta::ImportesFila(Fila(rs, 1, true), tasas));
    return s;
}

Desenlace ReportesConsolidadoPeriodo(BufferReporte& b, const Clausula& periodoOperacion,
                                     const Clausula& periodoParalela, const Clausula& turnoOperacion,
                                     const Clausula& turnoParalela, int Impres, Conexion* cnnAbierta) {
    SumasApendice sumas;
    PunteroEspera();
    try {
        // The local sums come first: if they cannot be read, the head office is not asked and the
        // buffer stays as it was.
        sumas = LeerSumasApendice(periodoOperacion, turnoOperacion);
    } catch (const ErrorReporte&) {
        PunteroNormal();
        return Desenlace::Si();  // told by the database object
    }
    PunteroNormal();
    return AgregarApendice(b, sumas, Impres, periodoParalela, turnoParalela, cnnAbierta);
}

Desenlace AgregarApendice(BufferReporte& b, const SumasApendice& sumas, int Impres, const Clausula& periodoParalela,
                          const Clausula& turnoParalela, Conexion* cnnAbierta) {
    Desenlace d = Desenlace::Si();
    // Every way out below has to call PunteroNormal, the early returns included, or the wait
    // pointer would stay on.
    PunteroEspera();
    // The caller's open connection, or the station's kept one (see CentralMantenida).
    const bool bPropia = !cnnAbierta || !cnnAbierta->Abierta();
    try {
        const Soles* servicio = sumas.servicio;
        const Soles* igv = sumas.igv;

        // The head office's advance-sale invoices of this till's series:
        // the IGV each printed, as stored, added there. Only invoices and
        // sales slips are added up, so the read goes by the documents' index
        // (type, series) to this till's series alone, not through every
        // till's documents.
        Soles igvCentral[2];
        Conexion* cnnCentral = bPropia ? CentralMantenida(true) : cnnAbierta;
        if (!cnnCentral) {
            PunteroNormal();
            return d;
        }
        Recordset rs;
        // The order of the values follows the question marks: two document types, then the two
        // series.
        QVariantList valores = Valores({TipoDocumento::Factura, TipoDocumento::Boleta});
        valores << SerieBoletaCaja(sCaja) << SerieFacturaCaja(sCaja);
        if (!objDBAdmin.EjecutarConsulta(*cnnCentral,
                                         Sentencia("SELECT TipoDoc, sum(igv) AS SumaIgv FROM VENTA01 "
                                                   "WHERE TipoDoc IN (?, ?) AND cSerieDoc IN (?, ?) GROUP BY TipoDoc",
                                                   valores),
                                         rs)) {
            PunteroNormal();
            return d;
        }
        // There is one row per document type, and a type with no documents gives none, so its
        // total stays at zero. Index 0 is the invoice and 1 the sales slip, the same order as in
        // the local sums.
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            if (EsTipo(rs["TipoDoc"], TipoDocumento::Factura)) igvCentral[0] = Soles::DeColumna(rs["SumaIgv"]);
            else if (EsTipo(rs["TipoDoc"], TipoDocumento::Boleta)) igvCentral[1] = Soles::DeColumna(rs["SumaIgv"]);
        }

        const QString regla = ReglaDoble();
        b.AgregarLineaBloque(regla);
        b.AgregarLineaBloque("        IGV FACTURA        ");
        b.AgregarLineaBloque(regla);
        b.AgregarLineaBloque(LineaTotal(igvCentral[0] + igv[0]));
        b.AgregarLineaBloque(regla);
        b.AgregarLineaBloque("        IGV BOLETA         ");
        b.AgregarLineaBloque(regla);
        b.AgregarLineaBloque(LineaTotal(igv[1] + igvCentral[1]));
        b.AgregarLineaBloque(regla);
        b.AgregarLineaBloque("        TOTAL IGV          ");
        b.AgregarLineaBloque(regla);
        // The four parts of the two totals above: invoices 10.00 and 2.00 with sales slips 5.00
        // and 1.00 give 18.00.
        b.AgregarLineaBloque(LineaTotal(igvCentral[0] + igv[0] + igv[1] + igvCentral[1]));
        b.AgregarLineaBloque(regla);
        b.AgregarLineaBloque("     SERVICIOS ( " + sPorcServ + " % )       ");
        b.AgregarLineaBloque(regla);
        // Service comes from the local lines alone, since the head office query reads only IGV.
        b.AgregarLineaBloque(LineaTotal(servicio[0] + servicio[1]));
        b.AgregarLineaBloque(regla);

        // Only the report for printer 2 carries the consumption orders, in a block of their own;
        // their service is not part of the total above.
        if (Impres == 2) {
            // The consumption orders' service: what their lines carried.
            Recordset rsOC;
            const Sentencia s =
                ArmarConsulta("SELECT " + ColumnasLinea("p") +
                                  " FROM OperacionParalelaProducto p INNER JOIN OperacionParalela o "
                                  "ON p.cOperCode = o.cOperCode WHERE o.cOperTipo = ? AND p.cProdCode <> 0 "
                                  "AND o.cOperCodeAnul = 0 ",
                              {Valor(TipoOperacion::OrdenConsumo)}, {periodoParalela, turnoParalela});
            // If this read fails, only this block is left out; the totals already in the buffer
            // stay.
            if (objDBAdmin.EjecutarConsulta(cnnLocal, s, rsOC)) {
                const MotorVenta::Tasas r = MotorVenta::TasasEstacion();
                Soles servicioOC;
                // This query has no type column in front, so the line starts at 0.
                for (rsOC.MoveFirst(); !rsOC.Eof(); rsOC.MoveNext())
                    servicioOC += MotorVenta::ImportesFila(Fila(rsOC, 0), r).nServicio;
                b.AgregarLineaBloque(regla);
                b.AgregarLineaBloque("     SERV PARALELO( " + sPorcServ + " % )       ");
                b.AgregarLineaBloque(regla);
                b.AgregarLineaBloque(LineaTotal(servicioOC));
                b.AgregarLineaBloque(regla);
            }
        }
    } catch (const ErrorReporte& e) {
        // An exception becomes a notice in the result instead of reaching the caller, and lines
        // added before it stay in the buffer.
        d.Avisar(Icono::Informacion, e.Descripcion());  // none: told already
    } catch (const std::exception& e) {
        d.Avisar(Icono::Informacion, QString::fromUtf8(e.what()));
    }
    PunteroNormal();
    return d;
}
