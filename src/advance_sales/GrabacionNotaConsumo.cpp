#include "advance_sales/GrabacionNotaConsumo.h"

#include "advance_sales/ConsumoVentaFutura.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/NumeracionVentaFutura.h"
#include "advance_sales/PasosVentaFutura.h"
#include "advance_sales/TicketNotaConsumo.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Entorno.h"
#include "core/FilasMemoria.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "core/TopeNumeracion.h"
#include "core/Version.h"
#include "core/cfgAdmin.h"
#include "registers/quick/Numeracion.h"

namespace {

const char* const kNoGrabada = "No se grabó la nota de consumo.";

}  // namespace

GrabacionNotaConsumo::GrabacionNotaConsumo(const PantallaNotaConsumo& pantalla) : m_p(pantalla) {}

Desenlace GrabacionNotaConsumo::Grabar() {
    Desenlace d;
    // The invoice: its sale code is the note's link, a whole number.
    qint64 nCodVta = 0;
    if (m_p.NC_cCodVta.trimmed().isEmpty())
        return d.Avisar(Icono::Informacion, "Seleccione el documento (BADE o FADE)");
    if (!CodigoVentaValido(m_p.NC_cCodVta, &nCodVta))
        return d.Avisar(Icono::Informacion, "El documento elegido no tiene un código de venta válido (" +
                                                m_p.NC_cCodVta.trimmed() + "). " + kNoGrabada);
    // The lines on the engine: the ticket and the rows carry its figures.
    if (!PasosVentaFutura::LineasGrilla(m_p.gfax2, QString("debe ser mayor que cero. ") + kNoGrabada, aLineasNC, d))
        return d;
    importes = MotorVenta::Calcular(VentaGrilla(aLineasNC));
    nTotalDolares = Dinero::EnDolares(importes.nVenta, Dinero::TipoCambio::DeDecimal(nTipoCambio));

    ConectarBDCliente(true);

    // A line with a percentage needs a supervisor; an earlier authorisation
    // does not count.
    bool conPorcentaje = false;
    for (const DetalleVenta& l : aLineasNC)
        if (!l.nDscto.EsCero()) conPorcentaje = true;
    if (!PasosVentaFutura::AutorizarPorcentaje(
            conPorcentaje, Autorizar,
            QString::fromUtf8("No se grabó la nota de consumo: el supervisor no autorizó el descuento o recargo."),
            &bAcceso, &sSupervisor, d))
        return d;

    // What is left of the invoice, read again now at the station and at the
    // head office; a note that does not fit, or a figure that cannot be read,
    // stores nothing.
    {
        const AvisosBDRetenidos avisos;
        Conexion* central = CentralMantenida(true);
        // One notice: what was not stored, and why (the outage told in it).
        if (!central)
            return d.Rechazar(Icono::Informacion,
                              QString::fromUtf8("No se pudo leer lo ya consumido del documento en la central. ") +
                                  kNoGrabada + "\n" + ReclamarCaida(BaseConexion::Central));
        bool ok = false;
        nMontoConsumido = ObtenerMontoConsumido(m_p.NC_cCodVta, &ok, central);
        if (!ok)
            return d.NoGrabado(
                QString::fromUtf8("No se pudo leer lo ya consumido del documento en la caja y en la central. ") +
                    kNoGrabada,
                avisos.Aviso());
    }
    nMontoPorConsumir = m_p.NC_TotVta - nMontoConsumido;
    if (nMontoPorConsumir < importes.nVenta)
        return d.Avisar(Icono::Informacion, "No puede consumir mas de " +
                                                Dinero::Texto(nMontoPorConsumir, Formato::kDosDecimales) + " Soles.");

    {
        // One failure, one message: the database object's is told in it.
        const AvisosBDRetenidos avisos;
        if (!Escribir(nCodVta, d)) return d.NoGrabado(kNoGrabada, avisos.Aviso());
    }

    // Stored: the drawer, then the paper.
    AbrirGavetaConfigurada();
    SeleccionarImpresora(sImpresoraAlterna);
    ImprimirSegunRuta(sTexto, 2, QString());
    d.fin = Desenlace::Fin::Grabado;
    return d;
}
bool GrabacionNotaConsumo::Escribir(qint64 nCodVta, Desenlace& avisos) {
    TransaccionLocal t;
    if (!t.Abierta()) return false;

    if (QString tope; !TopeNumeracion::SiguienteCodigoOperacion(true, &nOperCode, &tope)) {
        avisos.Rechazar(Icono::Informacion, tope);
        return false;
    }

    // The number: the counter checked against the stored notes, and checked
    // once more before anything is written or printed, so paper and rows
    // carry the same number.
    sLog.clear();
    const auto numerado = NumerarNotaConsumo(sLog, avisos, false);
    if (!numerado) return false;
    documento = *numerado;
    qint64 nMaximo = 0;
    if (!MaximoDocumentoLocal(TipoDocumento::NotaConsumo, documento.sSerie, nMaximo)) return false;
    if (!VerificarNumeracion(documento, nMaximo, "Error_Full2", sLog, avisos)) return false;

    const QDateTime ahora = Ahora();
    const QString sTarjeta =
        m_p.NC_cClienteCode.trimmed().isEmpty() ? QString("") : ("00000000" + m_p.NC_cClienteCode.trimmed()).right(8);

    // The ticket, with the correlative of the alternate printer taken once.
    DatosTicketNota d;
    PasosVentaFutura::LlenarAperturaCuenta(d, sTarjeta, m_p.txtRUC, m_p.NC_DscCliente, m_p.txtNombres, documento);
    d.venta = VentaGrilla(aLineasNC);
    d.importes = importes;
    PasosVentaFutura::LlenarPie(d, ahora, bAcceso, sSupervisor, GenerarCorrelativoImpresion(2));
    sTexto = TextoTicketNotaConsumo(d);

    // The numbering row: series, number, operation and user in one statement
    // (the row made with the station's first note).
    if (!RegistrarDocumento(documento, nOperCode)) return false;

    PasosVentaFutura::FilaOperacionParalela fila(nOperCode, TipoOperacion::NotaConsumo, FechaBD(ahora), sTarjeta,
                                                 documento);
    fila.Montos(importes.nVenta, nTotalDolares);
    fila.Caja(m_p.nEfectivoSoles, m_p.nEfectivoDolares, Dinero::Mayor(m_p.nVueltoSoles, Soles()),
              Dinero::Mayor(m_p.nVueltoDolares, Dolares()));
    fila.sGlosa = "REF. SIST. LOGISTICA";
    fila.cOperCodeRela = nCodVta;
    if (!PasosVentaFutura::InsertarOperacionParalela(fila)) return false;

    // Each line as the engine read it: quantity, price, its percentage and
    // the service it carries (the rates it was worked out at).
    const MotorVenta::Venta venta = VentaGrilla(aLineasNC);
    for (const DetalleVenta& l : aLineasNC)
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, nProdCant, "
                          "nProdPrecUnit, nDscto, nServicio) VALUES (?, ?, ?, ?, ?, ?, ?)",
                          {l.sAlmacen, nOperCode, l.nProdCode, l.nCantidad, l.nPrecio.Valor(), l.nDscto.Decimal(),
                           (l.ConServicio() ? venta.tasas.servicio : Dinero::Porcentaje()).Decimal()}),
                true))
            return false;

    NombreGrabacion nombre;
    nombre.clase = NombreGrabacion::Clase::Documento;
    nombre.lugar = NombreGrabacion::Lugar::OperacionParalela;
    nombre.nCodigo = nOperCode;
    nombre.documento = documento;
    nombre.sDescripcion = PasosVentaFutura::Descripcion("N/C", documento);
    nombre.sPapel = sTexto;
    t.Nombrar(nombre);
    if (!t.Confirmar()) return false;
    return true;
}
