/*
 * Builds the X/Z and X-1/Z1 reports for a typed day and prints them. Both entry points first check
 * the user, then hand an attempt to EjecutarConReintentos. An attempt picks its printer, asks for
 * the day, turns it into a clause on Operacion, fills the context's line buffer section by section
 * and prints it at the end. The figures read for the sections are kept until the foot, which for a
 * Z prints the accumulated total from them.
 */
#include "reports/other/ReportesFecha.h"

#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/TipoOperacion.h"
#include "core/TrabajoMasivo.h"
#include "masters/DatosMaestros.h"
#include "reports/shift/LineasReporte.h"
#include "reports/shift/ReporteConsolidado.h"
#include "reports/shift/ReporteX1Z1.h"
#include "reports/shift/ReporteXZ.h"

using namespace LineasReporte;

namespace {

// The rows of one day, by the date index: from its midnight to the next.
Clausula ClausulaDia(const QDate& dia) {
    const LimitesDia l = LimitesDeDia(dia);
    // The range is half open: for 05/03/2024 it takes 00:00 of that day and stops before 00:00 of
    // 06/03, so a row on the stroke of midnight falls in one day only. The text starts with AND
    // and uses the alias o, so it fits only after an existing condition in a query that names
    // Operacion o. The two values follow the order of the placeholders.
    return {" AND o.dOperFech >= ? AND o.dOperFech < ? ", {l.desde, l.hasta}};
}

// Both conditions must hold: the user name in upper or lower case, the profile as the exact text
// "1".
bool UsuarioAutorizado() { return sUsuario.toLower() == "admin" && sPerfilUsuario == "1"; }
Desenlace NoAutorizado() {
    return Desenlace::No().Avisar(
        Icono::Informacion,
        QStringLiteral("Sólo el usuario admin con perfil de supervisor puede imprimir los reportes por fecha."));
}

// The day asked for; an answer that is no day is told among the report's
// notices and gives an invalid date.
QDate PedirFecha(const PreguntaFecha& preguntar, Desenlace& avisos) {
    // A missing question function and a question not accepted both give no text, hence an invalid
    // date and the same notice as a badly typed one. Callers must test isValid before using the
    // day.
    const std::optional<QString> texto = preguntar ? preguntar() : std::nullopt;
    const QDate dia = texto ? LeerFechaTecleada(*texto) : QDate();
    if (!dia.isValid()) avisos.Avisar(Icono::Critico, "La fecha debe tener el formato dd/mm/yyyy");
    return dia;
}

// The foot of a dated Z: the highest Z code stored that day ("1" when it
// has none) and the accumulated total.
void AgregarCodigoZDia(BufferReporte& b, const QDate& dia, Soles nTotal) {
    Recordset rs;
    ConsultaReporte(Sentencia("SELECT MAX(CodigoRep) AS CodigoRepZ FROM CabeceraZ WHERE Fecha = ?",
                              {FormatoFecha(dia, "yyyy-mm-dd")}),
                    rs, cnnLocal);
    // MAX without GROUP BY gives one row even when the day has no CabeceraZ row, so such a day
    // arrives here as a null and prints "1". "000001" is for a result without a row.
    const QString codigo = rs.Eof() ? QStringLiteral("000001") : ValidaNulo(rs["CodigoRepZ"]);
    b.AgregarLineaBloque(codigo.isEmpty() ? QStringLiteral("1") : codigo);
    b.AgregarLineaBloque("Total acumulado: *" + Importe(nTotal));
}

// The head of a dated report: the station's header lines, a blank line, and
// the day with the time of printing, its weekday and the printer's serial.
void AgregarCabeceraDia(BufferReporte& b, const QDate& dia) {
    AgregarLineasCabecera(b);
    b.AgregarLineaBloque(QString());
    b.AgregarLineaBloque(FormatoFecha(dia, "dd/mm/yyyy") + " " + FormatoFecha(Ahora(), "hh:nn") + " " +
                         FormatoFecha(dia, "(ddd)") + " NS:" + sNroSerieImpresora1);
}

}  // namespace

Desenlace ReportesConsolidadoFecha(BufferReporte& b, const QDate& dFecha, bool bTurno, int iModo,
                                   Conexion* cnnCentral) {
    // The day clause and the shift clause are each passed twice, because the period report takes
    // one pair for each of its two filters and here both cover the same day and shift.
    const Clausula dia = ClausulaDia(dFecha);
    return ReportesConsolidadoPeriodo(b, dia, dia, ClausulaTurno(bTurno, "o.cTurnoCodi"),
                                      ClausulaTurno(bTurno, "o.cTurnoCodi"), iModo, cnnCentral);
}

Desenlace ReportesEspecialesFecha(ContextoReporte& ctx, const PreguntaFecha& preguntar, const QString& sTipo,
                                  bool bTurno) {
    // Checked ahead of the retries, so a refused user is not asked for a date and no printer is
    // selected.
    if (!UsuarioAutorizado()) return NoAutorizado();
    const bool bZ = sTipo == "Z";
    return EjecutarConReintentos(ctx, sTipo, true, [&](Desenlace& avisos) -> FinIntento {
        BufferReporte& b = ctx.BufferLineas();
        SeleccionarImpresora(sImpresora);
        // The buffer belongs to the context and outlives an attempt. Without this reset, a second
        // attempt would print the lines of the failed one before its own.
        b.Reiniciar();
        if (!CentralMantenida(true)) return SinCentral(avisos, sTipo);
        const QDate dia = PedirFecha(preguntar, avisos);
        if (!dia.isValid()) return FinIntento::SinImprimir;

        const Clausula filtro = ClausulaDia(dia);
        const Clausula turno = ClausulaTurno(bTurno);
        CifrasXZ c;
        const double nTipoCambio = TipoCambioDia(dia, avisos);
        LeerCifrasXZ(filtro, turno, c, bZ);
        // Set after the read, so that nothing LeerCifrasXZ does to c can lose the rate.
        c.nTipoCambio = nTipoCambio;

        AgregarCabeceraDia(b, dia);
        AgregarSeccionesXZ(b, sTipo, c);
        if (bZ) AgregarBloqueZ(b, c, QDateTime(dia, QTime(0, 0)));
        // Only the notices of the appendix are kept; its own outcome does not stop the report.
        avisos.avisos += AgregarApendice(b, c.apendice, 1, {}, {}).avisos;
        b.AgregarLineaBloque(QString());
        b.AgregarLineaBloque(LineaUsuario(sUsuario, Ahora()));
        if (bZ) AgregarCodigoZDia(b, dia, c.nTotalVentas);
        b.AgregarLineaBloque(LineaEstacion(sCaja, sTurno));
        b.AgregarLineaBloque(LineaVersion());
        // The highest code among the day's X marker operations, printed on an X and on a Z alike.
        // Only the day filters it, not the shift, so with bTurno it may come from another shift.
        Recordset rsX;
        ConsultaReporte(ArmarConsulta("select max(o.cOperCode) as CodigoUltimo from operacion o where o.cOperTipo = ? ",
                                      {Valor(TipoOperacion::ReporteX)}, {filtro}),
                        rsX, cnnLocal);
        b.AgregarLineaBloque("Correlativo: " + (rsX.Eof() ? QString() : ValidaNulo(rsX["CodigoUltimo"])));

        // A failed print leaves by exception, like a failed read, so Impreso is returned only
        // after the paper came out. The description is empty, so the exception itself brings no
        // text to show.
        if (!ImprimirBufferReporte(b, 1, "RptFecXOZ")) throw ErrorReporte(QString());
        return FinIntento::Impreso;
    });
}

Desenlace ReportesEspeciales1Fecha(ContextoReporte& ctx, const PreguntaFecha& preguntar, const QString& sTipo,
                                   bool bTurno) {
    if (!UsuarioAutorizado()) return NoAutorizado();
    const bool bZ = sTipo == "Z";
    return EjecutarConReintentos(ctx, sTipo, true, [&](Desenlace& avisos) -> FinIntento {
        BufferReporte& b = ctx.BufferLineas();
        SeleccionarImpresora(sImpresoraAlterna);
        // The day is asked before the buffer is reset and before the head office is tried; an
        // invalid answer ends the attempt with the buffer as it was.
        const QDate dia = PedirFecha(preguntar, avisos);
        if (!dia.isValid()) return FinIntento::SinImprimir;
        b.Reiniciar();
        // The reports' head-office connection serves the whole attempt.
        Conexion* cnnCentral = CentralMantenida(true);
        if (!cnnCentral) return SinCentral(avisos, bZ ? "Z1" : "X-1");
        // A whole day of every till read there.
        const TrabajoMasivo masivo(*cnnCentral);
        const Clausula filtro = ClausulaDia(dia);
        const FiltroX1Z1 f{filtro, filtro, bTurno};
        // t travels through the whole attempt: the sections and the Z1 block receive it, and its
        // nMontoTotal is printed at the foot. The foot must therefore come after them.
        TotalesX1Z1 t;
        t.nTipoCambioRep = TipoCambioDia(dia, avisos);

        AgregarCabeceraDia(b, dia);
        AgregarSeccionesX1Z1(b, sTipo, f, *cnnCentral, t);
        if (bZ) AgregarBloqueZ1(b, f, QDateTime(dia, QTime(0, 0)), t);
        // The appendix covers the day or the shift, as the report does.
        avisos.avisos += ReportesConsolidadoFecha(b, dia, bTurno, 2, cnnCentral).avisos;
        b.AgregarLineaBloque(QString());
        b.AgregarLineaBloque(sUsuario.left(10) + " " + FormatoFecha(Ahora(), "hh:nn") + " ");
        if (bZ) AgregarCodigoZDia(b, dia, t.nMontoTotal);
        b.AgregarLineaBloque(LineaEstacion(sCaja, sTurno));
        b.AgregarLineaBloque(LineaVersion());

        if (!ImprimirBufferReporte(b, 2, "RptX1OZ1")) throw ErrorReporte(QString());
        return FinIntento::Impreso;
    });
}
