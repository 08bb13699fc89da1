#pragma once
// The quick register: 24 product keys on F1..F12 and Shift+F1..Shift+F12,
// the function keys of the sale, the card, customer, premises and RUC boxes.
// The sale itself (lines, total, type) is the VentaRapida this window
// derives from; the look-ups are those of ClienteCajaRapida.
//
//   frmCajaRegistradora::Abrir(padre);   // modal, as the Operaciones menu does

#include <QDialog>
#include <QMap>
#include <QVector>
#include <functional>

#include "motor/Pago.h"
#include "registers/quick/VentaRapida.h"
#include "search/ReceptorBusqueda.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmCajaRegistradora : public QDialog, public VentaRapida, public ReceptorBusqueda {
    Q_OBJECT
public:
    explicit frmCajaRegistradora(QWidget* parent = nullptr);

    // Builds and shows the register modally; nothing when its loading ended
    // the program.
    static void Abrir(QWidget* padre);

    // The system-date check the register runs on loading and on every key
    // (ValidarFechaSistema; tests put their own in its place).
    static std::function<bool()> ValidarFecha;
    // Ends the program after a failed date check: quits the application's
    // event loop (tests put a recorder in its place).
    static std::function<void()> FinalizarPrograma;

    // ---- public fields other screens read or write ----
    bool bVuelto = false;    // set by the change dialog when the payment is confirmed
    ::Pago pago;             // cash received and change (change dialog)
    QString sNombreCliente;  // the card customer's surnames and names, for the ticket
    int nLocalNombre = 0;    // the premises that name was looked up at (0: none)
    // Product of each key number (1 to 24 used; 0 no product).
    QVector<int> aProductoTecla = QVector<int>(51, 0);
    // True while the customer search dialog is on screen.
    bool bBusquedaVisible = false;
    // True once a failed date check has ended the program.
    bool bFinPrograma = false;

    // ---- controls ----
    QFrame* Frame1;
    // Key buttons by number: 1..24 products, 41..46 functions (others null).
    QVector<QPushButton*> cmdTecla;
    // Key legends by number: 1..24 and 41..46 beside their buttons; 47
    // "SPACE", 48 "ALT+F4", 49 "CTRL+L", 50 "CTRL+R", 51 "ALT+N".
    QMap<int, QLabel*> lblTecla;
    QPushButton* cmdCambio;
    QPushButton* cmdSalir;
    QLabel* lblCliente;
    QLineEdit* txtTarjeta;
    QLabel* lblGuion;
    QLineEdit* txtLocal;
    QLabel* lblNombre;
    QLineEdit* txtCliente;
    QLabel* lblRUC;
    QLineEdit* txtRUC;
    QLabel* lblLocal;
    QComboBox* dcbLocal;
    QLineEdit* txtCantidad;
    QLabel* lblProducto;
    QLabel* lblSubtotal;
    QLabel* lblTotal;
    QLabel* lblTipo;

    // ---- procedures ----
    // Set-up: date check, printer, key captions, premises list, points rule.
    void Form_Load();
    // The click of a key button, and the entry of the keyboard map.
    void cmdTecla_Click(int Index);
    // Abandons the sale in progress.
    void CancelarACTC();
    // Adds a line for a product (keys 1 to 24).
    void CapturaDatosProducto(int nProdCode);
    // The quantity box taken as the last line's quantity, at Enter or
    // leaving it (ResponderEnCaja): "Sub:" and "TOT:" follow; what the box
    // cannot take is told there and then, naming it, and the line keeps
    // its quantity. False when refused.
    bool txtCantidad_Aplicar();
    // The card look-up (Enter in the card or premises box).
    void BuscarTarjeta();
    // The customer of the card box's number in a chosen premises.
    void BuscarClienteLocal(int IdLocal);
    // Fills the premises list.
    void CargarLocales();
    // The RUC check before storing.
    bool ValidarRUC();
    // The quantity box holds a quantity the last line can be sold with; the
    // cashier is told otherwise and the box gets the focus.
    bool ValidarCantidad();
    // The premises list's chosen code; -1 when nothing is chosen.
    int dcbLocal_BoundValue() const;
    void dcbLocal_SetBoundValue(int idLocal);

    // Steps of the sale built by their own screens and routines.
    virtual void GrabarVentaRapida();
    virtual void TipoVenta();
    virtual void Reimprimir();
    virtual void AnularTransaccion();
    virtual void Pago();
    virtual void cmdCambio_Click();
    virtual void MostrarBusquedaClientes();

    void cmdSalir_Click();

    // The search dialog's hand-back: the customer chosen for a card on file
    // for two customers.
    QString NombreFormulario() const override { return "frmCajaRegistradora"; }
    void SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The screen's keyboard map; true when the key was taken.
    bool Form_KeyDown(QKeyEvent* e);
    // The date check at a key; false when it ended the program.
    bool FechaValidaEnTecla();
    void TerminarPorFecha(const QString& mensaje);
    void ActualizarTotal();
    void CentrarMarco();
};
