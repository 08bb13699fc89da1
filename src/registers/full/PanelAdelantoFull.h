#pragma once
// The advance payments of the full register: the " Pago Adelantado " tab
// (the operation looked at, its state and gloss) and the "PAGO ADELANTADO"
// amounts of a PADE or PADV, and "Datos de Pago Adelantado", the advance
// payment a consumption note (N/C) draws on, picked in the search dialog.

#include <QObject>
#include <optional>

#include <QString>
#include <QStringList>
#include "motor/Pago.h"

class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ReceptorBusqueda;
struct PantallaVentaFull;

class PanelAdelantoFull : public QObject {
    Q_OBJECT
public:
    // The search dialog opens over `ventana` and hands its choice to
    // `receptor`, which gives it back to TomarBusqueda.
    PanelAdelantoFull(QWidget* ventana, ReceptorBusqueda& receptor);

    // The tab page and the two frames, for the window's layout.
    QWidget* Pagina() const { return m_pagina; }
    QGroupBox* MarcoPagoElegido() const { return frapade; }
    QGroupBox* MarcoImporte() const { return fraPagoAdelantado; }

    // A new sale: nothing picked, no gloss, amounts at "0.00".
    void Reiniciar();
    // Another sale type chosen: both frames hidden, nothing picked.
    void OcultarParaTipo();
    // N/C: the advance payment to pick shown.
    void MostrarPagoElegido();
    // PADE, PADV (the amounts shown) and LIQPAD (hidden): a new operation,
    // its amounts at "0.00".
    void NuevoImporte(bool mostrar);

    // The advance payment search ("ALT+&P").
    void cmdBuscaPago_Click();
    // The search dialog's choice: code, gloss, amount and currency.
    void TomarBusqueda(const QStringList& fila);
    // An N/C whose advance payment is not picked yet.
    bool FaltaPagoElegido() const;
    QString PagoAdelantado() const;
    // The amount of a payment on account as its two boxes hold it, read
    // strictly (LeerPagoAdelantado); when refused, told and the focus on
    // the box to mend.
    std::optional<Pago> LeerPago();
    // Amounts, operation and gloss into what the recording reads.
    // The operation an N/C draws on and the gloss.
    void Copiar(PantallaVentaFull& p) const;
    void EnfocarImporte(bool dolares);
    void EnfocarOperacion(Qt::FocusReason razon);
    // Whether the box takes free text (a blank there is no hot key).
    bool EscribeTexto(const QObject* objeto) const;

    // Focus of the panel's boxes; true when the event is used up.
    bool Evento(QObject* objeto, QEvent* evento);

private:
    QWidget* m_ventana;
    ReceptorBusqueda& m_receptor;
    QWidget* m_pagina;
    QLineEdit* txtTX;
    QPushButton* cmdPagoAdelantado;
    QLineEdit* txtEstado;
    QLineEdit* txtGlosa;
    QGroupBox* frapade;
    QLineEdit* txtPADE;
    QPushButton* cmdBuscaPago;
    QLineEdit* txtGlosa1;
    QLineEdit* txtimportepago;
    QLabel* Label26;
    QGroupBox* fraPagoAdelantado;
    QLineEdit* txtPagoAdelantado;
    QLineEdit* txtPADEDolares;
};
