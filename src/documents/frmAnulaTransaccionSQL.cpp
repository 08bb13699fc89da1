/*
 * Runs the void screen against the head office's invoices, with FacturaCentral answering searches
 * and loads and AnulacionFactura doing the void. A search that yields one invoice fills the boxes
 * through Llenar and calls CargaTransaccion, which stores the document's fields, remembers its
 * code and has MuestraTransaccion build the ticket. Once a code has been read, a load that fails
 * goes through AlRechazarCarga. The button, the code check and the ticket storage are those of the
 * base form.
 */
#include "documents/frmAnulaTransaccionSQL.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "documents/AnulacionFactura.h"
#include "ui/Avisos.h"

frmAnulaTransaccionSQL::frmAnulaTransaccionSQL(QWidget* parent) : frmAnulaTransaccion(parent) {
    setObjectName("frmAnulaTransaccionSQL");
    chkAlterno->setText("PADE, PADV");
    chkAlterno->setChecked(false);
    chkAlterno->hide();
}

// The base version is not called, so opening this screen does not deliver pending points or
// payment voids.
void frmAnulaTransaccionSQL::Form_Load() {
    bCargando = true;
    Busca_operacion();
    bCargando = false;
}

void frmAnulaTransaccionSQL::Busca_operacion() {
    DocumentoHallado doc;
    if (!FacturaCentral::UltimaFactura(doc)) return;
    Llenar(doc);
    CargaTransaccion();
}

void frmAnulaTransaccionSQL::BuscarDocumento() {
    QVector<DocumentoHallado> hallados;
    using ConsultaDocumentos::Busqueda;
    const Busqueda r = FacturaCentral::Buscar(txtSerie->text(), txtNumero->text(), hallados);
    if (r == Busqueda::NumeroInvalido) {
        MsgBox(QString::fromUtf8("El número de documento solo admite dígitos."), Icono::Ninguno);
        AlRechazarCarga();
        return;
    }
    if (r == Busqueda::Fallo) {
        // The head office away is told here (no search found nothing);
        // a failed query is the database's notice.
        if (ServidorCaido(BaseConexion::Central))
            MsgBox(QString::fromUtf8("No se pudo buscar el documento en la central.\n") +
                       ReclamarCaida(BaseConexion::Central),
                   Icono::Informacion);
        AlRechazarCarga();
        return;
    }
    if (hallados.isEmpty()) {
        MsgBox("No existen coincidencias para el documento", Icono::Ninguno);
        VaciarTexto();
        txtTransaccion->clear();
        AlRechazarCarga();
        return;
    }
    if (hallados.size() > 1) {
        // Several invoices: none is loaded, so none can be voided.
        AlRechazarCarga();
        return;
    }
    Llenar(hallados.first());
    CargaTransaccion();
    // CargaTransaccion returns no result, so the button's state is asked for afterwards.
    cmdAnular->setEnabled(HabilitarTrasBusqueda());
}

void frmAnulaTransaccionSQL::CargaTransaccion() {
    qint64 nCodigo = 0;
    // An unreadable code ends the load here and leaves the screen as it is.
    if (!ConsultaDocumentos::LeerCodigo(txtTransaccion->text(), nCodigo)) return;
    DocumentoCargado doc;
    using ConsultaDocumentos::Carga;
    switch (FacturaCentral::Cargar(nCodigo, doc)) {
    case Carga::Cargado: break;
    case Carga::SinFilas:
        // Opening the screen stays silent when the invoice has no rows; an invoice already voided
        // is told even then.
        if (!bCargando)
            MsgBox(QString::fromUtf8("El número de transacción no existe o ya ha sido cerrada."), Icono::Ninguno);
        VaciarTexto();
        txtTransaccion->clear();
        AlRechazarCarga();
        return;
    case Carga::YaAnulado:
        MsgBox(kYaAnulado, Icono::Informacion);
        VaciarTexto();
        txtTransaccion->clear();
        AlRechazarCarga();
        return;
    default: AlRechazarCarga(); return;
    }
    // These fields must be set before MuestraTransaccion, which takes the date and the lines from
    // the form and not as arguments.
    tipo = doc.tipo;
    dFechaOper = doc.dFechaOper;
    aLineas = doc.aLineas;
    nLineas = aLineas.size();
    RecordarCargado(nCodigo);
    CapturaTipoCambio();
    MuestraTransaccion();
}

void frmAnulaTransaccionSQL::MuestraTransaccion() {
    qint64 nCodigo = 0;
    ConsultaDocumentos::LeerCodigo(txtTransaccion->text(), nCodigo);
    // ArmarTicketAnulacion expects the invoice's row to have been read already when
    // bFacturaCentral is set, so this call has to come first.
    if (!FacturaCentral::LeerFactura(nCodigo)) {
        AlRechazarCarga();
        return;
    }
    DatosAnulacion d;
    d.bFacturaCentral = true;
    d.nCodigo = nCodigo;
    d.tipo = TipoOperacion::Efectivo;  // an invoice shows its total as a sale in cash does
    d.dFechaOper = dFechaOper;
    d.aLineas = aLineas;
    d.sSerie = txtSerie->text();
    d.sNumero = txtNumero->text();
    // The ticket starts empty, unlike the base form's, so nothing of an earlier invoice carries
    // over.
    TicketAnulacion t;
    if (!ArmarTicketAnulacion(d, t)) {
        AlRechazarCarga();
        return;
    }
    GuardarTicket(t);
}

void frmAnulaTransaccionSQL::cmdAnular_Click() {
    if (!cmdAnular->isEnabled() || !CargadoVigente()) return;
    FacturaAnular f;
    f.nCodigo = m_nCodigoCargado;
    f.sSerie = m_sSerieCargada;
    f.sNumero = m_sNumeroCargado;
    f.ticket = m_ticket;
    AnulacionFactura anulacion(f);
    anulacion.Autorizar = [this](QString& sSupervisor) {
        return PedirAutorizacion(*this, this, QString(), &sSupervisor);
    };
    // What the void did is told once it is over (and its ticket printed).
    const Desenlace d = anulacion.Anular();
    Mostrar(d);
    // Any outcome but a cancel, even a failed one, forgets the code, so the invoice must be loaded
    // again before another attempt.
    if (d.fin == Desenlace::Fin::Cancelado) return;
    cmdAnular->setEnabled(false);
    m_nCodigoCargado = 0;
}
