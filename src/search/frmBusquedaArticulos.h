#pragma once
// The search dialog the sale screens share: products, customers, advance
// payments and liquidations. The caller sets frmPadre and pOpcion, calls
// Inicio and shows the dialog modally; a chosen row is handed to frmPadre.
//
//   frmBusquedaArticulos dlg(this);
//   dlg.frmPadre = this;          // a ReceptorBusqueda
//   dlg.pOpcion = "Producto";
//   dlg.Inicio();
//   dlg.exec();
//
// Customer searches on a card open through BuscarClientes, so the dialog
// opens with the card's customers listed.

#include <QDialog>
#include <QString>

#include "search/ReceptorBusqueda.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

class frmBusquedaArticulos : public QDialog {
    Q_OBJECT
public:
    explicit frmBusquedaArticulos(QWidget* parent = nullptr);

    ReceptorBusqueda* frmPadre = nullptr;  // the calling form
    QString pOpcion;                       // the mode

    // The customer search on a card (the sale screens' F2 and the card on
    // file for two customers): modal, with `tarjeta`'s customers listed; the
    // one chosen goes to `receptor`. While it is on screen *bVisible (when
    // given) is true, so the caller's keys and look-ups wait.
    static void BuscarClientes(QWidget* padre, ReceptorBusqueda* receptor, const QString& tarjeta,
                               bool* bVisible = nullptr);

    // Prepares the dialog for the mode before it is shown.
    void Inicio();

    // Searches from page 1 with the text anywhere in the fields.
    void cmdBuscar_Click();
    // Page buttons: 0 "<<", 1 "<", 2 ">", 3 ">>".
    void cmdPaginado_Click(int Index);
    // Hands the selected row to the caller and closes; nothing when the list
    // is empty.
    void cmdSeleccionar_Click();
    void cmdSalir_Click();

    // Page shown (from 1), pages of the last result (0 when none), and
    // whether the typed text must begin the product fields (1) or may stand
    // anywhere (0).
    int iPaginaActual = 1;
    int iTotalPaginas = 0;
    int iBuscarInicio = 0;

    // ---- controls ----
    QLabel* lblTexto;
    QLineEdit* txtBuscar;
    QPushButton* cmdBuscar;
    QTreeWidget* lvwListado;
    QPushButton* cmdPaginado[4];
    QLineEdit* txtNroPagina;
    QPushButton* cmdSeleccionar;
    QPushButton* cmdSalir;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The opening is the full register's advance-payment search during a
    // PADE or PADV sale: no row can be chosen.
    bool SeleccionBloqueada() const;
    void InicializarColumnas();
    // bHastaElFinal: every matching product counted (for the last page).
    void LlenarListado(bool bHastaElFinal = false);
    void ActualizarPaginado();
    void txtBuscar_Change();
    // While the cashier does nothing, the products found so far by a text
    // anywhere (up to the page shown) are counted on to the last.
    QTimer* m_contar;
    void ContarResto();
};
