#include "registers/full/frmCajaRegistradoraFull.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Pantallas.h"
#include "core/Puntero.h"
#include "core/Utilidades.h"
#include "registers/full/ControlesCajaFull.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "registers/quick/FrmCajaVoucher.h"
#include "search/ListaProductosBusqueda.h"
#include "registers/quick/frmCajaRegistradora.h"

namespace {

const char* const kMensajeFecha =
    "La fecha del sistema no puede ser posterior a al ultima operacion realizada...Verifique!!";

frmCajaRegistradoraFull* gActual = nullptr;

}  // namespace

using CajaFull::AbrirCaja;

frmCajaRegistradoraFull* frmCajaRegistradoraFull::Actual() { return gActual; }

frmCajaRegistradoraFull::frmCajaRegistradoraFull(QWidget* parent) : QDialog(parent) {
    gActual = this;
    ConstruirPantalla();
    Form_Load();
}

frmCajaRegistradoraFull::~frmCajaRegistradoraFull() {
    qApp->removeEventFilter(this);
    if (gActual == this) gActual = nullptr;
}

void frmCajaRegistradoraFull::Abrir(QWidget* padre) {
    TraspasoCajaFull t = TomarTraspasoCajaFull();
    // One register on screen at a time.
    if (gActual) {
        frmCajaRegistradoraFull* anterior = gActual;
        gActual = nullptr;
        anterior->hide();
        anterior->deleteLater();
    }
    if (t.bDesdeCajaRapida) {
        auto* f = new frmCajaRegistradoraFull(padre);
        f->setAttribute(Qt::WA_DeleteOnClose);
        if (f->bFinPrograma) {
            f->deleteLater();
            return;
        }
        f->TomarTraspaso(t);
        f->CalculaTotales();
        f->Inicio();
        f->show();
        return;
    }
    frmCajaRegistradoraFull f(padre);
    if (f.bFinPrograma) return;
    f.Inicio();
    f.m_modal = true;
    f.exec();
}

void frmCajaRegistradoraFull::TomarTraspaso(const TraspasoCajaFull& t) {
    bSincronizaPantalla = t.bSincronizaPantalla;
    if (!t.bSincronizaPantalla) return;
    nProducto = t.nProducto;
    txtTarjeta->setText(t.txtTarjeta);
    txtNombres->setText(t.txtNombres);
    iTipoVenta = t.iTipoVenta;
    m_totales.iTipoVenta = iTipoVenta;
    gfax->TomarFilasRapida(t.gfax);
}

TotalesVentaFull& frmCajaRegistradoraFull::Totales() {
    LeerCajas();
    return m_totales;
}

// ---- loading and reset ----------------------------------------------------------

void frmCajaRegistradoraFull::Form_Load() {
    if (!frmCajaRegistradora::ValidarFecha()) {
        TerminarPorFecha(kMensajeFecha);
        return;
    }
    for (int i = 0; i < 2; ++i)
        objListAdmin.InicializarLista(lvwTX[i], TitulosLista(i), AnchosLista(i), AlineacionesLista(i), 3);
    if (!bSincronizaPantalla) gfax->Reiniciar();
    // DFlag "S": discounts and surcharges are offered (the percentage column
    // shows and takes typing); otherwise the column is hidden.
    TDBGrid1->setColumnHidden(FilasVentaFull::ColPorcentaje, sDFlag.toUpper() != "S");
    ListaProductosBusqueda::Local().Precargar(cnnLocal);  // the search dialog's list, in the background
}

void frmCajaRegistradoraFull::LlenarTipoVenta() {
    m_mostrando = true;
    cboTipoVenta->clear();
    cboTipoVenta->addItems({"EFECTIVO", "VOUCHER", "O/C", "N/C", "PADE", "PADV", "LIQPAD", "ANULAR TRANSACCION",
                            "RECAUDACION - PAGO"});
    cboTipoVenta->setCurrentIndex(-1);
    cboTipoVenta->setEnabled(true);
    m_mostrando = false;
}

void frmCajaRegistradoraFull::Inicio() {
    CursorEspera ocupado;
    // The follow-up of a liquidation ends here: no later O/C links to it.
    if (bLiquidaNC) LimpiarLiquidacion();
    bLiquidaNC = false;
    bAcceso = false;
    txtsupervisor->clear();
    lvwTX[0]->clear();
    lvwTX[1]->clear();
    bVoucherAceptado = false;
    LlenarTipoVenta();
    LlenarComboLocal();
    lblLocal->setVisible(true);
    dcbLocal->setVisible(true);
    txtTC->setText(QString::number(nTipoCambio, 'g', 15));
    gfax->PermitirEdicion(true);
    CmdAddArt->setVisible(true);
    CmdDelArt->setVisible(true);
    if (bSincronizaPantalla) {
        m_mostrando = true;
        cboTipoVenta->setCurrentIndex(1);
        m_mostrando = false;
        cboTipoVenta_Click();
        MostrarGrilla();
        bSincronizaPantalla = false;
    } else {
        txtTarjeta->clear();
        txtNombres->clear();
        for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoSoles, txtVueltoDolares, txtSoles,
                             txtDolares})
            FijarCaja(c, "0.00");
        m_mostrando = true;
        cboTipoVenta->setCurrentIndex(0);
        m_mostrando = false;
        cboTipoVenta_Click();
        // A voucher accepted with a liquidation pays the sale that follows.
        if (!(iTipoVenta == 1 && piEmitevoucher == 1)) DescartarVoucher();
    }
    txtCajero->setText(sUsuario);
    txtCaja->setText(sCaja);
    txtTurno->setText(sTurno);
    txtPagoAdelantado->setText("0.00");
    txtimportepago->setText("0.00");
    for (QLineEdit* c : {txtPADE, txtGlosa1, txtGlosa, txtTX, txtRUC, txtLocal}) c->clear();
    dcbLocal_SetBoundValue(-1);
    CargarReglaPuntos();
}

void frmCajaRegistradoraFull::LimpiarLiquidacion() {
    for (QLineEdit* c : {txtLiq, txtliqpade, txtliqefectivosoles, txtliqefectivodolares, txtliqvueltosoles,
                         ttxliqvueltodolares})
        c->clear();
}

void frmCajaRegistradoraFull::MostrarGrilla() {
    TDBGrid1->setModel(gfax);
    TDBGrid1->viewport()->update();
}

// ---- sale types ---------------------------------------------------------------------

void frmCajaRegistradoraFull::cboTipoVenta_Click() {
    const int pos = cboTipoVenta->currentIndex();
    if (pos < 0) return;
    int t = pos + 1;
    if (bLiquidaNC && t == 2) t = 3;
    if (t >= 3) ++t;
    iTipoVenta = t;
    LeerCajas();
    m_totales.iTipoVenta = t;
    if (bLiquidaNC) return;

    for (QLineEdit* c : {txtEfectivoSoles, txtEfectivoDolares, txtVueltoSoles, txtVueltoDolares})
        FijarCaja(c, "0.00");
    SSTab1->setTabVisible(0, true);
    SSTab1->setTabEnabled(0, true);
    for (int i = 1; i <= 2; ++i) {
        SSTab1->setTabVisible(i, false);
        SSTab1->setTabEnabled(i, false);
    }
    fraPagoAdelantado->setVisible(false);
    txtPADE->clear();
    txtimportepago->setText("0.00");
    txtGlosa1->clear();
    txtTX->clear();
    txtGlosa->clear();
    frapade->setVisible(false);
    fraTotal->setVisible(true);
    SSTab1->setCurrentIndex(0);
    if (t == 1 || t == 2) {
        txtRUC->setEnabled(true);
    } else {
        txtRUC->clear();
        txtRUC->setEnabled(false);
    }
    cmdVoucher->setVisible(false);

    switch (t) {
    case 1:
    case 4:
        frmVuelto->setVisible(true);
        AbrirCaja(txtEfectivoSoles, true);
        AbrirCaja(txtEfectivoDolares, true);
        if (t == 1) {
            CalculaTotales();
            MostrarGrilla();
        }
        break;
    case 2: frmVuelto->setVisible(false); break;
    case 5:
        AbrirCaja(txtEfectivoSoles, true);
        AbrirCaja(txtEfectivoDolares, false);
        frapade->setVisible(true);
        CalculaTotales();
        MostrarGrilla();
        frmVuelto->setVisible(false);
        break;
    case 6:
    case 7:
        frmVuelto->setVisible(false);
        fraPagoAdelantado->setVisible(true);
        txtTX->clear();
        txtGlosa->clear();
        txtPagoAdelantado->setText("0.00");
        txtPADEDolares->setText("0.00");
        SSTab1->setTabVisible(1, true);
        SSTab1->setTabEnabled(1, true);
        SSTab1->setCurrentIndex(1);
        SSTab1->setTabVisible(0, false);
        SSTab1->setTabEnabled(0, false);
        fraTotal->setVisible(false);
        break;
    case 8:
        frmVuelto->setVisible(true);
        fraPagoAdelantado->setVisible(false);
        txtTX->clear();
        txtGlosa->clear();
        txtPagoAdelantado->setText("0.00");
        txtPADEDolares->setText("0.00");
        cmdVoucher->setVisible(true);
        SSTab1->setTabVisible(2, true);
        SSTab1->setTabEnabled(2, true);
        SSTab1->setCurrentIndex(2);
        SSTab1->setTabVisible(0, false);
        SSTab1->setTabEnabled(0, false);
        fraTotal->setVisible(true);
        AbrirCaja(txtEfectivoDolares, true);
        break;
    case 9:
    case 10:
        Pantallas::Abrir(t == 9 ? "frmAnulaTransaccion" : "frmPago", this);
        m_mostrando = true;
        cboTipoVenta->setCurrentIndex(0);
        m_mostrando = false;
        cboTipoVenta_Click();
        return;
    default: break;
    }
    TDBGrid1->setEnabled(SSTab1->isTabVisible(0) && SSTab1->isTabEnabled(0));
}

// ---- buttons ---------------------------------------------------------------------------

void frmCajaRegistradoraFull::TerminarPorFecha(const QString& mensaje) {
    MsgBox(mensaje, Icono::Informacion, Botones::Aceptar, "Mensaje");
    bFinPrograma = true;
    if (isVisible()) reject();
    if (frmCajaRegistradora::FinalizarPrograma) frmCajaRegistradora::FinalizarPrograma();
}

bool frmCajaRegistradoraFull::FechaValidaEnBoton() {
    if (frmCajaRegistradora::ValidarFecha()) return true;
    TerminarPorFecha(QString(kMensajeFecha) + "\n" + "El sistema se cerrara!!!");
    return false;
}

void frmCajaRegistradoraFull::DescartarVoucher() {
    piEmitevoucher = 0;
    rsPagoTarjeta.reset();
    bVoucherAceptado = false;
}

void frmCajaRegistradoraFull::Cerrar() {
    DescartarVoucher();
    if (m_modal) done(QDialog::Rejected);
    else close();
}

bool frmCajaRegistradoraFull::PreguntaLiquidacion() {
    return MsgBox(QString::fromUtf8("Debe Emitir un documento de venta para la Liquidación") + "\n" +
                      "Se emitirá una Boleta de Venta " + "\n" + "Desea continuar?",
                  Icono::Pregunta, Botones::SiNo, QString::fromUtf8("Liquidación")) == Respuesta::Si;
}

void frmCajaRegistradoraFull::cmdTecla_Click(int Index) {
    if (!FechaValidaEnBoton()) return;
    if ((Index == 0 || Index == 3) && bLiquidaNC) {
        if (!PreguntaLiquidacion()) return;
        m_mostrando = true;
        cboTipoVenta->setCurrentIndex(0);
        m_mostrando = false;
        cboTipoVenta_Click();
        if (Index == 0) GrabarVentaFull();
        else Guardar();
        return;
    }
    switch (Index) {
    case 0:
        DescartarVoucher();
        gfax->Reiniciar();
        MostrarGrilla();
        Inicio();
        break;
    case 1: cmdCambio_Click(); return;
    case 2: Guardar(); break;
    case 3: Cerrar(); return;
    case 4: Pantallas::Abrir("frmReimpresion", this); break;
    default: break;
    }
    txtEfectivoSoles->setProperty("Tag", QString());
}

void frmCajaRegistradoraFull::PedirVoucher() {
    FrmCajaVoucher dlg(this);
    dlg.iTipoVenta = iTipoVenta;
    dlg.sSoles = txtSoles->text();
    dlg.sDolares = txtDolares->text();
    dlg.sPagoAdelantado = txtPagoAdelantado->text();
    dlg.exec();
    if (!bVoucherAceptado) return;
    txtEfectivoSoles->setText(dlg.sEfectivoSoles);
    txtVueltoSoles->setText(dlg.sVueltoSoles);
    txtliqefectivosoles->setText(dlg.sEfectivoSoles);
    txtliqvueltosoles->setText(dlg.sVueltoSoles);
    piEmitevoucher = 1;
}

void frmCajaRegistradoraFull::Guardar() {
    bVoucherAceptado = false;
    if (iTipoVenta == 2 || iTipoVenta == 7) {
        if (piEmitevoucher != 1) PedirVoucher();
        else bVoucherAceptado = true;
    } else {
        bVoucherAceptado = true;
    }
    if (!bVoucherAceptado) return;
    if (!ValidarVenta()) return;
    GrabarVentaFull();
    piEmitevoucher = 0;
    rsPagoTarjeta.reset();
    bVoucherAceptado = false;
}

void frmCajaRegistradoraFull::cmdVoucher_Click() {
    piEmitevoucher = 0;
    PedirVoucher();
    if (!bVoucherAceptado) return;
    if (ValidarVenta()) GrabarVentaFull();
}

void frmCajaRegistradoraFull::cmdCambio_Click() {
    if (!cmdCambio->isEnabled()) return;
    // Nothing of the pending sale goes to the quick register; it opens once
    // this screen's own event loop (if any) has ended, so switching back and
    // forth never piles modal loops up.
    QPointer<QWidget> padre = parentWidget();
    Cerrar();
    QTimer::singleShot(0, qApp, [padre] { Pantallas::Abrir("frmCajaRegistradora", padre.data()); });
}

void frmCajaRegistradoraFull::closeEvent(QCloseEvent* e) {
    DescartarVoucher();
    QDialog::closeEvent(e);
}
