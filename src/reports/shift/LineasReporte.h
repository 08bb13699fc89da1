#pragma once
// The line shapes and the frame the shift reports share: 39-column lines,
// amounts with "###,###,##0.00" in fixed fields (a longer text keeps its
// rightmost characters, so a field never grows), counts with six zeros in
// front, the header, date, user, station, version and correlative lines;
// the print-out of a finished buffer and the retries of a failed attempt.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "core/BaseDatos.h"
#include "core/Desenlace.h"
#include "core/Dinero.h"
#include "core/TipoOperacion.h"
#include "reports/shift/ContextoReporte.h"

namespace LineasReporte {
constexpr int kAncho = 39;
inline const QString kPatronImporte = QStringLiteral("###,###,##0.00");

QString ReglaDoble();   // 39 "="
QString ReglaSimple();  // 39 "-"
// A ticket header line centred: the rightmost Len/2 + 20 characters of 18
// blanks and the line (kCentradoReporte).
QString LineaCabecera(const QString& sLinea);
// CR LF, dd/mm/yyyy hh:mm (weekday), " NS:" and the printer's serial.
QString LineaFecha(const QDateTime& ahora, const QString& sSerie);
QString Importe(double nMonto);  // "###,###,##0.00"
// The rightmost w characters of w blanks, the marker and the amount.
QString CampoImporte(int nAncho, const QString& sMarcador, double nMonto);
// Six zeros, the count, three blanks, right-aligned in 27 columns.
QString CampoCuenta(qint64 nCuenta);
// 12 blanks and an amount field of width 27 with "*".
QString LineaContinuacion(double nMonto);
// The same of an amount of money: every cent as it is (Dinero::Texto).
template <class M>
QString Importe(Dinero::Monto<M> nMonto) {
    return Dinero::Texto(nMonto, kPatronImporte);
}
template <class M>
QString CampoImporte(int nAncho, const QString& sMarcador, Dinero::Monto<M> nMonto) {
    return (QString(nAncho, ' ') + sMarcador + Importe(nMonto)).right(nAncho);
}
template <class M>
QString LineaContinuacion(Dinero::Monto<M> nMonto) {
    return QString(12, ' ') + CampoImporte(27, "*", nMonto);
}
// " " + the first 10 characters of the user + " " + hh:mm + " ".
QString LineaUsuario(const QString& sUsuario, const QDateTime& ahora);
QString LineaEstacion(const QString& sCaja, const QString& sTurno);
QString LineaVersion();
// "Correlativo: " and the next print correlative of the printer (taken now).
QString LineaCorrelativo(int nImpresora);
}  // namespace LineasReporte

// ---- SQL pieces of the report queries ---------------------------------------

// A condition with its bound values, appended to a query.
struct Clausula {
    QString sql;
    QVariantList valores;
};

// The query text with the clauses appended in order and then the tail.
Sentencia ArmarConsulta(const QString& sBase, const QVariantList& aValores, std::initializer_list<Clausula> aClausulas,
                        const QString& sFin = QString());

// A condition of a filter followed by the clauses given (each starting with
// " AND "), their values in order.
Clausula Condicion(const QString& sCondicion, std::initializer_list<Clausula> aClausulas = {});

// "(<columna> = v1 OR <columna> = v2 ...)" for a list of constants of the
// code. In the filters of an aggregate it costs less than "IN (...)", which
// is looked up in a temporary index on every row.
QString UnoDe(const QString& sColumna, const QStringList& aConstantes);

// Several figures read in one pass over the rows: the columns of one
// aggregate query, each an aggregate counted over the rows of a filter of its
// own ("SUM(o.nProdCant) FILTER (WHERE ...)"), with their bound values in the
// order of the text.
class ColumnasAgregadas {
public:
    // sAgregado (its own bound values aValores) over the rows of filtro,
    // named sNombre in the result.
    void Agregar(const QString& sNombre, const QString& sAgregado, const Clausula& filtro,
                 const QVariantList& aValores = {});
    // "SELECT <columns> " + sDesde with the clauses appended in order.
    Sentencia Consulta(const QString& sDesde, std::initializer_list<Clausula> aClausulas) const;

private:
    QStringList m_columnas;
    QVariantList m_valores;
};

// The period of a shift report: the rows since the last closing, by the
// watermarks of CONFIGURACION when both are set (compared as numbers),
// otherwise the rows still open.
struct PeriodoReporte {
    Clausula operacion;  // on Operacion o
    Clausula paralela;   // on OperacionParalela o
    bool bPorMarcas = false;
};
// Reads cOperId and cOperIdP (a failing read is told by the database object
// and counts as empty).
PeriodoReporte LeerPeriodoReporte();
// The shift condition " AND <columna> = sTurno" when bParcial, else nothing.
Clausula ClausulaTurno(bool bParcial, const QString& sColumna = QStringLiteral("o.cTurnoCodi"));

// Runs a query of a report on the local connection; a failure (told by the
// database object) ends the attempt with ErrorReporte("").
void ConsultaReporte(const Sentencia& s, Recordset& rs, Conexion& cnn);
// A Null or empty field read as a number (0).
double NumeroCampo(const QVariant& v);

// The marker row a shift report stores before it reads or prints anything:
// an Operacion row of the report's kind (TipoOperacion::ReporteX or
// ReporteZ, stored by its value) with the next operation code, the
// user, till and shift, at this minute. Returns that minute as stored (the
// closing summary keeps it too); a failure ends the attempt with
// ErrorReporte("") (with its reason when the codes reached their bound,
// core/TopeNumeracion.h). Every attempt of a report leaves one, whether it
// prints or not.
QString MarcarReporte(TipoOperacion tipoReporte);
// The same under a shift of the caller's (a retry after the Z emptied the
// current one).
QString MarcarReporte(TipoOperacion tipoReporte, const QString& sTurnoMarca);

// ---- frame ------------------------------------------------------------------

// The header lines of the station (blank ones skipped), read again.
void AgregarLineasCabecera(BufferReporte& b);
// Those and the date line.
void AgregarCabeceraReporte(BufferReporte& b, const QDateTime& ahora);

// The print-out of the finished buffer on printer 1 (main: sImpresora,
// nFlagCortaPapel) or 2 (alternate: sImpresoraAlterna, nFlagCortaPapelALT):
// mode 0 through the printer object, mode 1 as print files named sArchivo,
// any other mode nothing. False when the print-out failed (already told).
bool ImprimirBufferReporte(const BufferReporte& b, int nImpresora, const QString& sArchivo);

// How one attempt of a report ended without an error.
enum class FinIntento { Impreso, SinImprimir };

// An attempt that cannot print without the head office, which does not
// answer: the report asked for says so, in its outcome, every time (the
// outage's own notice when it was not told yet, else that the head office
// still does not answer). SinImprimir.
// sReporte: its name as the menu gives it ("X", "X-1", "Z1").
FinIntento SinCentral(Desenlace& avisos, const QString& sReporte);

// Runs attempts of a report until one ends without ErrorReporte, and returns
// how the report ended (Grabado when an attempt printed) with its notices in
// order: those the attempt added to `avisos` (a day without its exchange
// rate, an appendix that could not be added), the paper's that did not
// print, the failure's. It opens no box. A failed attempt is run again with
// the attempt counter raised, its notices (its description too when
// bMostrarDescripcion: the X/Z report; a failure told already carries none)
// handed first to the context (ContextoReporte::AvisarIntento), whose window
// shows them, so that the cashier can mend the printer in between; at
// counter 3 the report gives up with "No fue posible imprimir reporte" +
// letter (title "Error") and the counter goes back to 0. An attempt that
// failed on a database is not run again and blames no printer: its notice
// is returned (after the description when shown), or handed to the caller's
// AvisosBDRetenidos, which tells it in its own words. A report is a step
// the cashier asked for (PasoPedido): it tries the central databases itself
// even just after a failed attempt, and what it met is told after its paper.
Desenlace EjecutarConReintentos(ContextoReporte& ctx, const QString& sLetraReporte, bool bMostrarDescripcion,
                                const std::function<FinIntento(Desenlace& avisos)>& intento);
