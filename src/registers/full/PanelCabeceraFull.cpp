/*
 * Builds the till frame and the sale frame and gives the window small methods to fill, read and
 * lock their boxes. A type chosen by the cashier goes out as tipoElegido, which carries no row;
 * FilaTipo gives it. LlenarTipos and ElegirTipo change the same list in silence by raising
 * m_callado around the change.
 */
#include "registers/full/PanelCabeceraFull.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "registers/full/ControlesCajaFull.h"
#include "ui/Controles.h"

using namespace CajaFull;

PanelCabeceraFull::PanelCabeceraFull(QWidget* ventana) : QObject(ventana) {
    // " Datos de la Caja "
    fraCaja = new QGroupBox(" Datos de la Caja ", ventana);
    txtCajero = Caja(fraCaja, "txtCajero", 8);
    txtCaja = Caja(fraCaja, "txtCaja", 8);
    txtTurno = Caja(fraCaja, "txtTurno", 8);
    for (QLineEdit* c : {txtCajero, txtCaja, txtTurno}) SoloLectura(c);
    auto* gCaja = new QGridLayout(fraCaja);
    FilasEtiquetadas(gCaja, 0, {{"Cajero:", txtCajero}, {"Caja:", txtCaja}, {"Turno:", txtTurno}});

    // " Datos de la Venta "
    fraVenta = new QGroupBox(" Datos de la Venta ", ventana);
    txtRUC = Caja(fraVenta, "txtRUC", 11);
    cboTipoVenta = new QComboBox(fraVenta);
    cboTipoVenta->setObjectName("cboTipoVenta");
    txtTC = Caja(fraVenta, "txtTC", 8);
    SoloLectura(txtTC);
    auto* lblRUC = new QLabel("&RUC:", fraVenta);
    lblRUC->setBuddy(txtRUC);
    auto* lblTipo = new QLabel("Tip&o:", fraVenta);
    lblTipo->setBuddy(cboTipoVenta);
    auto* gVenta = new QGridLayout(fraVenta);
    gVenta->addWidget(lblRUC, 0, 0);
    gVenta->addWidget(txtRUC, 0, 1);
    gVenta->addWidget(lblTipo, 1, 0);
    gVenta->addWidget(cboTipoVenta, 1, 1);
    gVenta->addWidget(new QLabel("T.C.:", fraVenta), 2, 0);
    gVenta->addWidget(txtTC, 2, 1);

    AplicarFiltroTecla(txtRUC, {4});
    // currentIndexChanged also fires when code moves the list, so m_callado is what tells the
    // cashier's choice from the program's.
    connect(cboTipoVenta, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        if (!m_callado) emit tipoElegido();
    });
}

void PanelCabeceraFull::MostrarCaja(const QString& cajero, const QString& caja, const QString& turno) {
    txtCajero->setText(cajero);
    txtCaja->setText(caja);
    txtTurno->setText(turno);
}

// Up to 15 significant digits without trailing zeros: 3.750 shows as "3.75", and the binary
// rounding of a double stays out of sight.
void PanelCabeceraFull::MostrarTipoCambio(double tipoCambio) { txtTC->setText(QString::number(tipoCambio, 'g', 15)); }

// The flag covers the whole refill, since clearing moves the row to -1 and adding to an empty list
// selects row 0. With fila 2 the list passes through -1, 0 and 2 without a signal to the window.
// The row is set last because it must exist by then.
void PanelCabeceraFull::LlenarTipos(const QStringList& tipos, int fila) {
    m_callado = true;
    cboTipoVenta->clear();
    cboTipoVenta->addItems(tipos);
    cboTipoVenta->setCurrentIndex(fila);
    m_callado = false;
}

void PanelCabeceraFull::ElegirTipo(int fila) {
    m_callado = true;
    cboTipoVenta->setCurrentIndex(fila);
    m_callado = false;
}

int PanelCabeceraFull::FilaTipo() const { return cboTipoVenta->currentIndex(); }

void PanelCabeceraFull::HabilitarTipos(bool habilitar) { cboTipoVenta->setEnabled(habilitar); }

QString PanelCabeceraFull::RUC() const { return txtRUC->text(); }

// Opening keeps the text, so passing between two types that take a RUC does not lose it.
void PanelCabeceraFull::AbrirRUC(bool abierto) {
    if (!abierto) txtRUC->clear();
    txtRUC->setEnabled(abierto);
}

void PanelCabeceraFull::LimpiarRUC() { txtRUC->clear(); }

// With the shortcut reason Qt selects the box's whole text, so typing replaces the old RUC.
void PanelCabeceraFull::EnfocarRUC() { txtRUC->setFocus(Qt::ShortcutFocusReason); }
