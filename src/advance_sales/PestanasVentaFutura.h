#pragma once
// What the four tabs of the advance-sale workspace (invoice, payments on
// account, consumption notes, liquidations) share: the window they sit in as
// they see it, and the small helpers that build their controls.
//
// Each tab is a class of its own (PestanaFactura, PestanaPagos,
// PestanaNotaConsumo, PestanaLiquidacion) with its controls, its checks and
// its call to its recording; frmCajaFacturacionPagos puts the four together.

#include <QString>

#include "core/Desenlace.h"
#include "core/Documento.h"

// The controls the tabs are made of.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QWidget;
class Recordset;
// The tabs.
class PestanaFactura;
class PestanaLiquidacion;
class PestanaNotaConsumo;
class PestanaPagos;

// The workspace as its tabs see it.
class VentanaVentaFutura {
public:
    // True while the search dialog is on screen: keys and the card look-up wait.
    bool bBusquedaVisible = false;

    // The window: the parent of the dialogs a tab opens.
    virtual QWidget* Ventana() = 0;
    // The supervisor's authorisation a recording asks for: true when given,
    // with the supervisor's name in `supervisor`.
    virtual bool AutorizarSupervisor(QString& supervisor) = 0;
    // The authorisation given is not carried over to the next recording.
    virtual void OlvidarAutorizacion() = 0;
    // The points rule read again, the authorisation forgotten.
    virtual void CargarReglaPuntos() = 0;

protected:
    ~VentanaVentaFutura() = default;
};

namespace VentaFutura {

// An amount as the tabs show it: "1234.50".
QString DosDecimales(double v);

template <class W>
W* Nombrar(W* w, const QString& nombre) {
    w->setObjectName(nombre);
    return w;
}

// A read-only, right-aligned total box showing "0.00".
QLineEdit* CajaTotal(QWidget* padre, const QString& nombre);
// A date box with its calendar, typed as dd/MM/yyyy.
QDateEdit* CajaFecha(QWidget* padre, const QString& nombre);
// A hidden box (values the recordings read that the cashier does not type).
QLineEdit* CajaOculta(QWidget* padre, const QString& nombre);
// Fills a list from a query: the bound code in the item's data, the shown
// text its description.
void LlenarLista(QComboBox* lista, const Recordset& rs);
// The list's bound code; empty with nothing chosen.
QString CodigoElegido(const QComboBox* lista);
// The outcome a tab shows: a document stored also says so, after its other
// notices ("Se grabó la factura 005-000001."); what the recording left owed
// (an outage met on the way) comes after it (Mostrar).
Desenlace ConAvisoGrabado(Desenlace d, const QString& sQue, const Documento& documento);

}  // namespace VentaFutura
