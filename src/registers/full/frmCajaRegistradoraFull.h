#pragma once
// The full register: the item grid, nine sale types, totals in soles and
// dollars, cash and change, card vouchers, the customer and card boxes, the
// linked advance operations of a liquidation, and the recording.
//
// Opened from the Operaciones menu (Inicio, then modal) and from the quick
// register (its hand-over taken, totals, Inicio, shown without a modal
// loop): frmCajaRegistradoraFull::Abrir does both, as the hand-over says.
//
// The window is made of panels, each a class of its own that owns its
// controls and offers the window a few methods and signals:
//
//   PanelCabeceraFull     " Datos de la Caja " and " Datos de la Venta "
//                         (RUC, the sale types, exchange rate)
//   PanelClienteFull      " Datos del Cliente ": card, premises, name, F2
//   PanelFilasFull        the " Artículos " tab: the item grid, add, delete,
//                         the product search (F5)
//   PanelAdelantoFull     the " Pago Adelantado " tab, the PADE/PADV amounts
//                         and the advance payment an N/C draws on
//   PanelLiquidacionFull  the liquidation tab (LIQPAD): the advance payments
//                         and notes settled, and what the liquidation leaves
//                         for the sale document that follows it
//   PanelPagoFull         cash, change, totals and the card voucher
//   GrabacionPantallaFull the checks before saving and the call to the
//                         recording, over the panels
//
// The window itself (this file pair and ...Teclas.cpp) builds and places
// the panels, arranges them for the sale type chosen, runs the buttons at
// its foot and the hot keys, hands the search dialog's choices to the panel
// that asked, and keeps the sale's state. The sale's rules live in the plain
// classes under the panels (FilasVentaFull, TotalesVentaFull,
// GrabacionVentaFull, OperacionesVinculadas).

#include <QDialog>
#include <QString>

#include "registers/quick/TraspasoCajaFull.h"
#include "search/ReceptorBusqueda.h"
#include "ui/frmAutorizarOperacion.h"

class FilasVentaFull;
class GrabacionPantallaFull;
class PanelAdelantoFull;
class PanelCabeceraFull;
class PanelClienteFull;
class PanelFilasFull;
class PanelLiquidacionFull;
class PanelPagoFull;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TotalesVentaFull;

class frmCajaRegistradoraFull : public QDialog, public ReceptorBusqueda, public ReceptorAutorizacion {
    Q_OBJECT
public:
    explicit frmCajaRegistradoraFull(QWidget* parent = nullptr);
    ~frmCajaRegistradoraFull() override;

    // Opens the register: with the quick register's hand-over pending, its
    // lines are taken and the register shows itself without a modal loop;
    // otherwise (the menu) Inicio runs and it is shown modally.
    static void Abrir(QWidget* padre);
    // The register on screen now, if any (one at a time).
    static frmCajaRegistradoraFull* Actual();

    // A new sale: every panel emptied, the type EFECTIVO (VOUCHER with the
    // quick register's lines).
    void Inicio();
    // The quick register's hand-over.
    void TomarTraspaso(const TraspasoCajaFull& t);
    void CalculaTotales();
    void CalculaVuelto();
    // The buttons at the foot: 0 "&Cancelar ", 1 "Caja &Registradora",
    // 2 "&AC/TC", 3 "&Salir", 4 "&Imprimir Tickets".
    void cmdTecla_Click(int Index);
    // A recorded liquidation's notes back in the grid for the sale document
    // that must follow it; only EFECTIVO and O/C (and VOUCHER with the
    // liquidation's voucher) are offered.
    void CargarProductosNC(int nOperCode);

    // Checks and recording (overridable for tests of the screen alone).
    virtual bool ValidarVenta();
    virtual void GrabarVentaFull();

    // What the sale is now.
    TipoOperacion TipoVenta() const { return iTipoVenta; }
    // A liquidation's sale document is to follow.
    bool LiquidaNC() const { return bLiquidaNC; }
    // The item rows and the totals' rules on the boxes' texts.
    FilasVentaFull& Filas();
    TotalesVentaFull& Totales();
    // The card voucher issued for this sale (piEmitevoucher).
    bool VoucherEmitido() const;
    void MarcarVoucherEmitido(bool emitido);
    // The premises of the card's customer (0 none).
    int IdClienteLocal() const;
    // The liquidation recorded last, while its sale document is to follow.
    QString Liquidacion() const;

    // ReceptorBusqueda
    QString NombreFormulario() const override { return "frmCajaRegistradoraFull"; }
    void SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) override;
    TipoOperacion TipoVentaReceptor() const override { return iTipoVenta; }
    // ReceptorAutorizacion: the supervisor's name goes into a hidden box.
    QLineEdit* CajaSupervisor() override { return txtsupervisor; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Builds the panels, places them and connects them.
    void ConstruirPantalla();
    void Form_Load();
    bool Form_KeyDown(QKeyEvent* e);
    bool FechaValidaEnBoton();
    void TerminarPorFecha(const QString& mensaje);
    // The nine sale types in the list, none chosen, the list enabled.
    void LlenarTipoVenta();
    // The sale type of the list's row: each panel arranged for it.
    void cboTipoVenta_Click();
    // Shows a row of the type list and arranges the panels for it.
    void ElegirTipo(int fila);
    void FijarTipoVenta(TipoOperacion tipo);
    // A tab of the tab control shown and usable, or hidden.
    void AbrirPestana(int pestana, bool abierta);
    void Guardar();  // "&AC/TC"
    void cmdVoucher_Click();
    void cmdCambio_Click();
    // The card voucher; an accepted one fills the cash and change boxes (and
    // those a liquidation leaves) and marks the voucher issued.
    void PedirVoucher();
    bool PreguntaLiquidacion();
    void DescartarVoucher();
    void Cerrar();

    PanelCabeceraFull* m_cabecera;
    PanelClienteFull* m_cliente;
    QTabWidget* SSTab1;
    PanelFilasFull* m_filas;
    PanelAdelantoFull* m_adelanto;
    PanelLiquidacionFull* m_liquidacion;
    PanelPagoFull* m_pago;
    GrabacionPantallaFull* m_grabacion;
    QPushButton* cmdCambio;
    QPushButton* cmdTecla[5];
    // Hidden: the supervisor's name an authorisation writes.
    QLineEdit* txtsupervisor;

    // The sale type (1 EFECTIVO, 2 VOUCHER, 4 O/C, 5 N/C, 6 PADE, 7 PADV,
    // 8 LIQPAD).
    TipoOperacion iTipoVenta = TipoOperacion::Efectivo;  // the sale type chosen
    // The quick register's lines are on the grid (until Inicio shows them).
    bool bSincronizaPantalla = false;
    // A recorded liquidation's sale document is to follow.
    bool bLiquidaNC = false;
    // True once a failed date check has ended the program.
    bool bFinPrograma = false;
    bool m_modal = false;
    bool m_dimensionada = false;
};
