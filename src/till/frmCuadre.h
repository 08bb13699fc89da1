#pragma once
// "Cuadre del Día": the till reconciliation. Inicio(1) prepares it for the
// closing (its button "&Cerrar Caja" stores and prints the reconciliation),
// any other mode for the Operaciones menu (button "Cerrar", nothing stored).
// The caller then shows it modally.

#include <QDialog>
#include <QVector>

#include "till/CuadreCaja.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

class frmCuadre : public QDialog {
    Q_OBJECT
public:
    explicit frmCuadre(QWidget* parent = nullptr);
    ~frmCuadre() override;

    // Opens the reconciliation of the closing (mode 1, closing at state 4)
    // modally: true when its lines were stored with the closing's state 5
    // (the printouts follow the commit). Closed any other way, nothing is
    // stored and the closing stays at its reconciliation step.
    static bool CuadreDelCierre(QWidget* padre);

    // Prepares the window for the mode: both cash sets and the products'
    // list from one reading of the open rows (CuadreCaja::Leer); what it
    // could not work out is told once, before the window opens.
    void Inicio(int modo);
    void InicializaControles();
    void LlenarListaProductos(const QVector<FilaProductoCuadre>& filas);
    void lvwProductos_Click();
    void CuadreProductosTotal();
    // A count of the products tab as typed (a whole number, 0 or more); a
    // refused one is told naming its box, which takes the focus back.
    bool CantidadValida(QLineEdit* caja);
    void CuadreCajaTotal();  // the shortage of both sets
    // Stores (closing at state 4 only) and prints; see CuadreDelCierre.
    void Imprimir();

    int iModo = 2;
    bool bCuadreGrabado = false;  // the reconciliation of the closing was stored

    QTabWidget* SSTab1;
    QPushButton* Command1;
    // Product tab.
    QGroupBox* fraSalida;
    QGroupBox* fraDetalle;
    QTreeWidget* lvwProductos;
    QLineEdit* txtProductosNombre;
    QLineEdit* txtProductosID;
    QLineEdit* txtProductosII;
    QLineEdit* txtProductosT;
    QLineEdit* txtProductosIF;
    QLineEdit* txtProductosFS;
    QLabel* lblProductosID;
    QPushButton* cmdCuadraProductos;
    // Cash tab: index 0 the set shown, 1 the hidden set.
    QVector<QGroupBox*> fraCaja;
    QVector<QLineEdit*> txtVoucher, txtVoucherDolares, txtPagos, txtapersoles, txtaperdolares, txtCash, txtCashDolares,
        txtCashDRW, txtCashDRWDolares, txtCaja, txtCajaDolares, txtFALTSOB, txtFALTSOBDolares;
    QLineEdit* txtEntregado;
    QLabel* lblEntregado;

public slots:
    void cmdCuadraProductos_Click();
    void Command1_Click();
    void reject() override;

private:
    // The counted cash of a box (and its hidden twin) taken where it is
    // typed, or by "Cerrar Caja": shown with thousands and two decimals, the
    // shortage worked out. False, told naming the box, when it holds no
    // amount.
    bool CajaContada_Responder(QVector<QLineEdit*>& cajas);
    JuegoCuadre Juego(int i) const;
    void MostrarJuego(int i, const JuegoCuadre& j);
    QWidget* CrearTabProductos();
    QWidget* CrearTabCaja();
    bool m_cerrando = false;  // closed by its own button
};
