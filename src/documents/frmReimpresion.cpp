/*
 * Rebuilds the ticket of a stored document and sends the text on display to a printer. Form_Load
 * searches for the newest sale; once a document is loaded, MuestraTransaccion has its text built
 * and shown, and cmdImprimir_Click prints it. The check box for advance-sale documents decides
 * both how the ticket is built and where it is printed.
 */
#include "documents/frmReimpresion.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "documents/TicketDocumento.h"
#include "ui/Controles.h"

frmReimpresion::frmReimpresion(QWidget* parent) : FormularioDocumento(PantallaDocumento::Reimpresion, parent) {
    setObjectName("frmReimpresion");
    setWindowTitle("Imprimir");
    cmdImprimir = NuevoBoton(this, "cmdImprimir", "&Imprimir");
    QFont grande = txtNumero->font();
    grande.setPointSize(12);
    txtNumero->setFont(grande);
    txtSerie->setFont(grande);
    QFont negrita("Tahoma");
    negrita.setBold(true);
    chkAlterno->setFont(negrita);

    Disponer(cmdImprimir);

    // Each call places its second widget after its first, so the pairs have to follow the chain in
    // order.
    setTabOrder(txtNumero, txtSerie);
    setTabOrder(txtSerie, cmdBuscar);
    setTabOrder(cmdBuscar, cmdSalir);
    setTabOrder(cmdSalir, cmdImprimir);
    setTabOrder(cmdImprimir, txtTexto);
    setTabOrder(txtTexto, chkAlterno);
    txtNumero->setFocus();

    connect(cmdImprimir, &QPushButton::clicked, this, &frmReimpresion::cmdImprimir_Click);
}

void frmReimpresion::Form_Load() {
    bCargando = true;
    Busca_operacion();
    bCargando = false;
}

// A value set by the opener wins. Only a blank idLocal takes the sale's premises, and it then
// stays for the documents loaded later.
void frmReimpresion::AlHallarUltimaVenta(const DocumentoHallado& doc) {
    if (idLocal.trimmed().isEmpty() && !doc.IdLocal.isNull()) idLocal = ValidaNulo(doc.IdLocal);
}

void frmReimpresion::MuestraTransaccion() {
    DatosReimpresion d;
    d.bAlterno = chkAlterno->isChecked();
    ConsultaDocumentos::LeerCodigo(txtTransaccion->text(), d.nCodigo);
    d.tipo = tipo;
    d.nTipoCambioDoc = nTipoCambioDoc;
    d.aLineas = aLineas;
    d.idLocal = idLocal;
    QString sTexto;
    // When this fails, sTarjetaPuntos keeps its earlier value.
    if (ArmarTicketReimpresion(d, sTexto, sTarjetaPuntos)) {
        MostrarTexto(sTexto);
        return;
    }
    // Without its ticket the document cannot be printed.
    VaciarTexto();
    AlRechazarCarga();
}

void frmReimpresion::cmdImprimir_Click() {
    if (!cmdImprimir->isEnabled()) return;
    const bool bAlterna = chkAlterno->isChecked();
    // The printer must be selected before the text is sent; the route number, 2 or 1, follows the
    // same choice.
    SeleccionarImpresora(bAlterna ? sImpresoraAlterna : sImpresora);
    ImprimirSegunRuta(TextoTicket(), bAlterna ? 2 : 1, QString());
    // The button goes off after printing, so a second click does not print the ticket again.
    cmdImprimir->setEnabled(false);
}
