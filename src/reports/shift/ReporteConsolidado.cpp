#include "reports/shift/ReporteConsolidado.h"

#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/ImportesOperacion.h"
#include "core/Puntero.h"

using namespace LineasReporte;

namespace {

QString LineaTotal(double nMonto) { return " TOTAL    " + CampoImporte(29, "*", nMonto); }

double Suma(const Recordset& rs, const QString& campo) { return rs.Eof() ? 0.0 : NumeroCampo(rs[campo]); }

}  // namespace

QString SerieBoletaCaja(const QString& sCajaCodigo) { return "B" + sCajaCodigo.trimmed().right(2); }
QString SerieFacturaCaja(const QString& sCajaCodigo) { return "F" + sCajaCodigo.trimmed().right(2); }

void ReportesConsolidado(BufferReporte& b, bool bParcial, int Impres, Conexion* cnnCentral) {
    const PeriodoReporte p = LeerPeriodoReporte();
    ReportesConsolidadoPeriodo(b, p.operacion, p.paralela, ClausulaTurno(bParcial, "o.cTurnoCodi"),
                               ClausulaTurno(bParcial, "o.cTurnoCodi"), Impres, cnnCentral);
}

void ColumnasApendice(ColumnasAgregadas& q, const Clausula& turno) {
    const double r = nIGV;
    const QString tipos[2] = {"01", "02"};
    for (const QString& tipo : tipos) {
        const Clausula filtro{"o.cDocTipo = ? AND o.cProdCode <> 0 AND o.cOperFlagAnula = 0" + turno.sql,
                              QVariantList{tipo} + turno.valores};
        q.Agregar("Servicio" + tipo, "SUM(" + ImportesOperacion::Servicio("o") + ")", filtro, {r});
        q.Agregar("Igv" + tipo, "SUM(" + ImportesOperacion::Igv("o") + ")", filtro, {r, r});
    }
}

SumasApendice LeerSumasApendice(const Recordset& rs) {
    SumasApendice s;
    const QString tipos[2] = {"01", "02"};
    for (int i = 0; i < 2; ++i) {
        s.servicio[i] = Suma(rs, "Servicio" + tipos[i]);
        s.igv[i] = Suma(rs, "Igv" + tipos[i]);
    }
    return s;
}

void ReportesConsolidadoPeriodo(BufferReporte& b, const Clausula& periodoOperacion, const Clausula& periodoParalela,
                                const Clausula& turnoOperacion, const Clausula& turnoParalela, int Impres,
                                Conexion* cnnAbierta) {
    ColumnasAgregadas q;
    ColumnasApendice(q, turnoOperacion);
    Recordset rs;
    PunteroEspera();
    const bool leido =
        objDBAdmin.EjecutarConsulta(cnnLocal, q.Consulta("FROM Operacion o WHERE 1 = 1", {periodoOperacion}), rs);
    PunteroNormal();
    if (leido) AgregarApendice(b, LeerSumasApendice(rs), Impres, periodoParalela, turnoParalela, cnnAbierta);
}

void AgregarApendice(BufferReporte& b, const SumasApendice& sumas, int Impres, const Clausula& periodoParalela,
                     const Clausula& turnoParalela, Conexion* cnnAbierta) {
    PunteroEspera();
    // The caller's open connection, or the station's kept one (see CentralMantenida).
    const bool bPropia = !cnnAbierta || !cnnAbierta->Abierta();
    try {
        const double r = nIGV;
        const double* servicio = sumas.servicio;
        const double* igv = sumas.igv;

        // The head office's advance-sale invoices of this till's series.
        double igvCentral[2] = {0, 0};
        Conexion* cnnCentral = bPropia ? CentralMantenida(true) : cnnAbierta;
        if (!cnnCentral) {
            PunteroNormal();
            return;
        }
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(*cnnCentral,
                                         Sentencia("SELECT TipoDoc, sum(igv) AS SumaIgv FROM VENTA01 "
                                                   "WHERE cSerieDoc = ? or cSerieDoc = ? GROUP BY TipoDoc",
                                                   {SerieBoletaCaja(sCaja), SerieFacturaCaja(sCaja)}),
                                         rs)) {
            PunteroNormal();
            return;
        }
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const QString tipo = ValidaNulo(rs["TipoDoc"]);
            if (tipo == "01") igvCentral[0] = NumeroCampo(rs["SumaIgv"]);
            else if (tipo == "02") igvCentral[1] = NumeroCampo(rs["SumaIgv"]);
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
        b.AgregarLineaBloque(LineaTotal(igvCentral[0] + igv[0] + igv[1] + igvCentral[1]));
        b.AgregarLineaBloque(regla);
        b.AgregarLineaBloque("     SERVICIOS ( " + sPorcServ + " % )       ");
        b.AgregarLineaBloque(regla);
        b.AgregarLineaBloque(LineaTotal(servicio[0] + servicio[1]));
        b.AgregarLineaBloque(regla);

        if (Impres == 2) {
            Recordset rsOC;
            const Sentencia s =
                ArmarConsulta("SELECT SUM(" + ImportesOperacion::Servicio("p") +
                                  ") AS Servicio FROM OperacionParalelaProducto p INNER JOIN OperacionParalela o "
                                  "ON p.cOperCode = o.cOperCode WHERE o.cOperTipo = 20 AND p.cProdCode <> 0 "
                                  "AND o.cOperCodeAnul = 0 ",
                              {r}, {periodoParalela, turnoParalela});
            if (objDBAdmin.EjecutarConsulta(cnnLocal, s, rsOC)) {
                const double servicioOC = Suma(rsOC, "Servicio");
                b.AgregarLineaBloque(regla);
                b.AgregarLineaBloque("     SERV PARALELO( " + sPorcServ + " % )       ");
                b.AgregarLineaBloque(regla);
                b.AgregarLineaBloque(LineaTotal(servicioOC));
                b.AgregarLineaBloque(regla);
            }
        }
    } catch (const ErrorReporte& e) {
        if (!e.Descripcion().isEmpty()) MsgBox(e.Descripcion(), Icono::Informacion);  // else told already
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), Icono::Informacion);
    }
    PunteroNormal();
}
