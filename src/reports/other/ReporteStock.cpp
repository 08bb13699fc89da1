#include "reports/other/ReporteStock.h"

#include "core/CorrelativosImpresion.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/ProcedimientosCentral.h"
#include "core/Puntero.h"
#include "core/TrabajoMasivo.h"
#include "masters/DatosMaestros.h"

namespace {

const QString kRaya = QString(39, '-');
const QString kFin = QStringLiteral("\r\n");

// Dates of the listing: day/month/year and the time of the request.
QString FechaListado(const QDateTime& d) { return FormatoFecha(d, "dd/mm/yyyy hh:nn:ss"); }

// A number as plain text: no thousands separators, no fixed decimals.
QString Cantidad(double n) { return QString::number(n, 'g', 15); }

}  // namespace

QDateTime InicioPeriodoSaldos(const QDateTime& fin) { return fin.addMonths(-1); }

QString TextoListadoSaldos(const QStringList& aCabecera, const QDateTime& inicio, const QDateTime& fin,
                           const QString& sAlmacen, const Recordset& rs) {
    QString t;
    for (const QString& linea : aCabecera) {
        if (linea.trimmed().isEmpty()) continue;
        t += Centrada(linea, kCentradoTicket) + kFin;
    }
    t += kRaya + kFin;
    t += QString(10, ' ') + "LISTADO DE SALDOS" + kFin;
    t += kRaya + kFin;
    t += "Fecha Inicio: " + FechaListado(inicio) + kFin;
    t += "Fecha Fin   : " + FechaListado(fin) + kFin;
    t += "Almacen     : " + TextoImprimible(sAlmacen) + kFin;
    t += kFin;
    t += "Codigo " + QString(5, ' ') + "Descripcion " + QString(3, ' ') + "UM" + QString(2, ' ') + "Cantidad" + kFin;
    Recordset filas = rs;
    for (filas.MoveFirst(); !filas.Eof(); filas.MoveNext()) {
        // The head office's data as a line holds it (TextoImprimible).
        const QString descripcion = (TextoImprimible(ValidaNulo(filas["descarticulo"])) + QString(16, ' ')).left(16);
        const double cantidad = ValidaNulo(filas["saldoanterior"]).toDouble() - ValidaNulo(filas["saldos"]).toDouble();
        t += TextoImprimible(ValidaNulo(filas["ccodidart"])) + "  " + descripcion + "  " +
             TextoImprimible(ValidaNulo(filas["unidmed"]).left(3)) + "  " + Cantidad(cantidad) + kFin;
    }
    t += kRaya;
    return t;
}

Desenlace ImprimirListadoSaldos() {
    PunteroEspera();
    struct Fin {
        ~Fin() { PunteroNormal(); }
    } fin;
    // Asked for: the head office is tried now, even just after a failed
    // attempt. Away: the outage keeper's words (or that it still does not
    // answer), never the listing's own.
    const PasoPedido paso;
    if (!CentralMantenida(false))
        return Desenlace::No().Avisar(Icono::Informacion, QString::fromUtf8("No se imprimió el listado de saldos.\n") +
                                                              ReclamarCaida(BaseConexion::Central));
    QString almacen;
    if (!DescripcionAlmacen(cnnLogistica, sAlmacen, &almacen)) return Desenlace::No();
    Recordset rs;
    const QDateTime hasta = Ahora();
    const QDateTime desde = InicioPeriodoSaldos(hasta);
    // The period's movements of the warehouse, read whole.
    const TrabajoMasivo masivo(cnnLogistica);
    if (!ProcedimientosCentral::usp_Log_Saldos(cnnLogistica, desde.toString("yyyyMMdd"), hasta.toString("yyyyMMdd"),
                                               "*", "", 0, 0, sAlmacen, rs))
        return Desenlace::No();
    if (rs.Eof()) return Desenlace::No().Avisar(Icono::Ninguno, "No existen datos para su consulta.");
    CargarCabeceraImpresion();
    QStringList cabecera = aCabeceraImpresion;
    if (!cabecera.isEmpty()) cabecera.removeLast();  // the last element stays empty
    const QString texto = TextoListadoSaldos(cabecera, desde, hasta, almacen, rs);
    return ImprimirEnImpresoraActual({texto}) ? Desenlace::Si() : Desenlace::No();
}
