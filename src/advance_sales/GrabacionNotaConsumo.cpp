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
#include "core/Version.h"
#include "core/cfgAdmin.h"
#include "registers/quick/Numeracion.h"

namespace {

const char* const kNoGrabada = "No se grabó la nota de consumo.";

QString Celda(const FilasMemoria* f, int fila, int columna) {
    const QVariant v = f->Celda(fila, columna);
    return v.isNull() ? QString() : v.toString();
}

QString Dos(double v) { return FormatoNumero(v, Formato::kDosDecimales); }
double Redondear2(double v) { return RedondearComercial(v, 2); }

}  // namespace

GrabacionNotaConsumo::GrabacionNotaConsumo(const PantallaNotaConsumo& pantalla) : m_p(pantalla) {}

bool GrabacionNotaConsumo::LeerLineas() {
    aLineasNC.clear();
    const FilasMemoria* f = m_p.gfax2;
    for (int i = 0; f && i < f->RecordCount(); ++i) {
        LineaNotaConsumo l;
        if (Celda(f, i, colCodigo).trimmed().isEmpty()) {
            MsgBox(QString::fromUtf8("Debe registrar un artìculo."), Icono::Ninguno);
            return false;
        }
        PasosVentaFutura::LeerLineaGrilla(f, i, l);
        // The quantity as the totals take it, so that the rows stored are the
        // lines the total was checked with.
        const QString cantidad = Celda(f, i, colCantidad);
        l.nCantidad = cantidad.trimmed().isEmpty() ? 1.0 : NumeroInicial(cantidad);
        if (!PasosVentaFutura::CantidadAdmitida(l, l.nCantidad, QString("debe ser mayor que cero. ") + kNoGrabada))
            return false;
        aLineasNC << l;
    }
    return PasosVentaFutura::ConLineas(aLineasNC.size());
}

bool GrabacionNotaConsumo::Grabar() {
    // The invoice: its sale code is the note's link, a whole number.
    qint64 nCodVta = 0;
    if (m_p.NC_cCodVta.trimmed().isEmpty()) {
        MsgBox("Seleccione el documento (BADE o FADE)", Icono::Informacion);
        return false;
    }
    if (!CodigoVentaValido(m_p.NC_cCodVta, &nCodVta)) {
        MsgBox(
            "El documento elegido no tiene un código de venta válido (" + m_p.NC_cCodVta.trimmed() + "). " + kNoGrabada,
            Icono::Informacion);
        return false;
    }
    if (!LeerLineas()) return false;

    ConectarBDCliente(true);

    // A line with a percentage needs a supervisor; an earlier authorisation
    // does not count.
    bool conPorcentaje = false;
    for (const LineaNotaConsumo& l : aLineasNC)
        if (l.nPorcentaje != 0) conPorcentaje = true;
    if (!PasosVentaFutura::AutorizarPorcentaje(
            conPorcentaje, Autorizar,
            QString::fromUtf8("No se grabó la nota de consumo: el supervisor no autorizó el descuento o recargo."),
            &bAcceso, &sSupervisor))
        return false;

    // What is left of the invoice, read again now at the station and at the
    // head office; a note that does not fit, or a figure that cannot be read,
    // stores nothing.
    const double nTotal = NumeroInicial(m_p.txtSolesNC);
    {
        Conexion* central = CentralMantenida(true);
        bool ok = central != nullptr;
        if (ok) nMontoConsumido = ObtenerMontoConsumido(m_p.NC_cCodVta, &ok, central);
        if (!ok) {
            MsgBox(QString::fromUtf8("No se pudo leer lo ya consumido del documento en la caja y en la central. ") +
                       kNoGrabada,
                   Icono::Informacion);
            return false;
        }
    }
    nMontoPorConsumir = Redondear2(m_p.NC_TotVta - nMontoConsumido);
    if (nMontoPorConsumir < Redondear2(nTotal)) {
        MsgBox("No puede consumir mas de " + Dos(nMontoPorConsumir) + " Soles.", Icono::Informacion);
        return false;
    }

    if (!Escribir(nCodVta)) {
        MsgBox(kNoGrabada, Icono::Informacion);
        return false;
    }

    // Stored: the drawer, then the paper.
    AbrirGavetaConfigurada();
    SeleccionarImpresora(sImpresoraAlterna);
    ImprimirSegunRuta(sTexto, 2, QString());
    return true;
}

bool GrabacionNotaConsumo::Escribir(qint64 nCodVta) {
    TransaccionLocal t;
    if (!t.Abierta()) return false;

    if (!PasosVentaFutura::SiguienteOperacion(&nOperCode)) return false;

    // The number: the counter checked against the stored notes, and checked
    // once more before anything is written or printed, so paper and rows
    // carry the same number.
    sLog.clear();
    NumeroDocumento numero;
    if (!NumerarNotaConsumo(numero, sLog, false)) return false;
    qint64 nMaximo = 0;
    if (!MaximoDocumentoLocal("11", nMaximo)) return false;
    if (!VerificarNumeracion("11", numero.nNumero, nMaximo, "Error_Full2", sLog)) return false;
    sSerie = numero.sSerie;
    nNumero = numero.nNumero;

    const QDateTime ahora = Ahora();
    const QString sTarjeta =
        m_p.NC_cClienteCode.trimmed().isEmpty() ? QString("") : ("00000000" + m_p.NC_cClienteCode.trimmed()).right(8);

    // The ticket, with the correlative of the alternate printer taken once.
    DatosTicketNota d;
    PasosVentaFutura::LlenarAperturaCuenta(d, sTarjeta, m_p.txtRUC, m_p.NC_DscCliente, m_p.txtNombres, sSerie, nNumero);
    for (const LineaNotaConsumo& l : aLineasNC)
        d.lineas << LineaTicketNota{l.sDescripcion, l.nCantidad, l.nPrecio, l.nPorcentaje};
    d.nTotal = NumeroInicial(m_p.txtSolesNC);
    PasosVentaFutura::LlenarPie(d, ahora, bAcceso, sSupervisor, GenerarCorrelativoImpresion(2));
    sTexto = TextoTicketNotaConsumo(d);

    // The numbering row: series, number, operation and user in one update.
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("UPDATE Config_Documento SET cSerieDoc = ?, nDocCodigo = ?, cOperCode = ?, cUserDesc = ? "
                      "WHERE cTipoDoc = '11'",
                      {sSerie, nNumero, nOperCode, sUsuario}),
            true))
        return false;

    nEfectivoSoles = NumeroInicial(m_p.txtEfectivoSoles);
    const double nEfectivoDolares = NumeroInicial(m_p.txtEfectivoDolares);
    const double nVueltoSoles = std::max(0.0, NumeroInicial(m_p.txtVueltoSoles));
    const double nVueltoDolares = std::max(0.0, NumeroInicial(m_p.txtVueltoDolares));
    PasosVentaFutura::FilaOperacionParalela fila(nOperCode, TipoOperacion::NotaConsumo, FechaBD(ahora), sTarjeta,
                                                 sSerie, nNumero, "11");
    fila.Montos(NumeroInicial(m_p.txtSolesNC), NumeroInicial(m_p.txtDolaresNC));
    fila.Caja(nEfectivoSoles, nEfectivoDolares, nVueltoSoles, nVueltoDolares);
    fila.sGlosa = "REF. SIST. LOGISTICA";
    fila.cOperCodeRela = nCodVta;
    if (!PasosVentaFutura::InsertarOperacionParalela(fila)) return false;

    const double nServicio = LeerPorcentaje(sPorcServ);
    for (const LineaNotaConsumo& l : aLineasNC)
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, nProdCant, "
                          "nProdPrecUnit, nDscto, nServicio) VALUES (?, ?, ?, ?, ?, ?, ?)",
                          {l.sAlmacen, nOperCode, l.nProdCode, std::abs(l.nCantidad), l.nPrecio, l.nPorcentaje,
                           l.sServicio == "SI" ? nServicio : 0.0}),
                true))
            return false;

    NombreGrabacion nombre;
    nombre.clase = NombreGrabacion::Clase::Documento;
    nombre.lugar = NombreGrabacion::Lugar::OperacionParalela;
    nombre.nCodigo = nOperCode;
    nombre.sSerie = sSerie;
    nombre.nNumero = nNumero;
    nombre.sDescripcion = PasosVentaFutura::Descripcion("N/C", sSerie, int(nNumero));
    nombre.sPapel = sTexto;
    t.Nombrar(nombre);
    return t.Confirmar();
}
