#pragma once
// The advance-sale workspace ("Modulo de Venta Futura"): invoices on credit
// to firms and schools (tab 0), payments on account (tab 1), consumption
// notes (tab 2) and liquidations (tab 3).
//
//   frmCajaFacturacionPagos::Abrir(padre);   // modal, from "Venta Futura" > "Operaciones"
//
// Each tab is a class of its own with its controls, its checks and its call
// to its recording (PestanaFactura, PestanaPagos, PestanaNotaConsumo,
// PestanaLiquidacion); the window puts them together and keeps what is the
// window's: the lists they load, the function keys, the supervisor's
// authorisation and the question on closing with unsaved data.

#include <QDialog>

#include "advance_sales/PestanaFactura.h"
#include "advance_sales/PestanaLiquidacion.h"
#include "advance_sales/PestanaNotaConsumo.h"
#include "advance_sales/PestanaPagos.h"
#include "advance_sales/PestanasVentaFutura.h"
#include "ui/frmAutorizarOperacion.h"

class QPushButton;
class QTabWidget;

class frmCajaFacturacionPagos : public QDialog,
                                public VentanaVentaFutura,
                                public ReceptorAutorizacion,
                                public PestanaFactura,
                                public PestanaPagos,
                                public PestanaNotaConsumo,
                                public PestanaLiquidacion {
    Q_OBJECT
public:
    explicit frmCajaFacturacionPagos(QWidget* parent = nullptr);
    ~frmCajaFacturacionPagos() override;

    // Builds the window and shows it modally.
    static void Abrir(QWidget* padre);
    // The window while it is open.
    static frmCajaFacturacionPagos* Actual();

    QTabWidget* SSTab1;
    // The grids' buttons: 2 the invoice's, 0 the consumption note's.
    QPushButton* CmdAddArt[3] = {nullptr, nullptr, nullptr};
    QPushButton* CmdDelArt[3] = {nullptr, nullptr, nullptr};

    void Form_Load();
    void CargarListas();
    void cmdSalir_Click();
    // True when some tab holds what the cashier typed or picked and did not
    // save: a customer, a RUC or lines of the invoice, a document or an
    // amount to pay, a note's invoice or lines, a liquidation's operations.
    bool HayDatosSinGrabar() const;
    // Closing with unsaved data (Esc, the close box, "&Salir") asks first.
    void reject() override;

    // VentanaVentaFutura
    QWidget* Ventana() override { return this; }
    bool AutorizarSupervisor(QString& supervisor) override;
    void OlvidarAutorizacion() override { bAcceso = false; }
    void CargarReglaPuntos() override;
    // ReceptorAutorizacion
    QLineEdit* CajaSupervisor() override { return txtsupervisor; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // Each time the window becomes active on tab 0 the focus goes to the
    // card box, unless the invoice grid has it.
    void changeEvent(QEvent* e) override;

private:
    // The function keys, before the control that has the focus gets them.
    void Form_KeyDown(int tecla, Qt::KeyboardModifiers modificadores);
};
