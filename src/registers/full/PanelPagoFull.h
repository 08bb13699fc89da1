#pragma once
// The payment of the full register: the cash in soles and dollars with its
// change, the totals in soles and dollars, and the card voucher ("&VOUCHER"
// and the voucher dialog). The rules and the figures are TotalesVentaFull's,
// on the money type: the panel is their edge, reading a box the cashier typed
// into (strictly, by TotalesVentaFull::Tomar) before each rule and showing
// the figures after it.

#include <QObject>
#include <QString>

#include "registers/full/TotalesVentaFull.h"

class QEvent;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QWidget;
class FilasVentaFull;
struct PantallaVentaFull;

class PanelPagoFull : public QObject {
    Q_OBJECT
public:
    // The totals are worked out over `filas`.
    PanelPagoFull(QWidget* ventana, FilasVentaFull& filas);

    // The frames and the voucher button, for the window's layout.
    QGroupBox* MarcoVuelto() const { return frmVuelto; }
    QGroupBox* MarcoTotal() const { return fraTotal; }
    QPushButton* BotonVoucher() const { return cmdVoucher; }

    // The sale type the rules work for.
    void FijarTipoVenta(TipoOperacion tipo);
    // The boxes read into the rules (which the window's tests may drive).
    TotalesVentaFull& Totales();
    void CalculaTotales();
    void CalculaVuelto();
    // A new sale: totals, cash and change at "0.00".
    void Reiniciar();
    // Another type chosen: cash and change at "0.00".
    void ReiniciarEfectivo();
    // Whether the cash boxes take typing.
    void AbrirEfectivoSoles(bool abierta);
    void AbrirEfectivoDolares(bool abierta);
    void MostrarEfectivo(bool mostrar);
    void MostrarTotal(bool mostrar);
    void MostrarVoucher(bool mostrar);
    // The totals of a liquidation: what the notes consumed less what was paid
    // in advance; the cash box in soles takes typing while they differ.
    void MostrarLiquidacion(Soles totalPA, Soles totalNC);
    // The typed mark of the cash box in soles forgotten.
    void OlvidarTecleo();
    // A negative change (the one in soles too unless `soloDolares`) or a
    // negative cash (the one in dollars too unless `soloSoles`).
    // False, told by the box's name and with the focus on it, when a cash
    // box holds no amount within the bound (pasted "1e16", a figure past
    // 9,999,999.99, a sign the cashier typed, "1,23", "0.001").
    bool CajasValidas();
    bool VueltoNegativo(bool soloDolares) const;
    bool EfectivoNegativo(bool soloSoles) const;
    // Totals, cash and change into what the recording reads.
    void Copiar(PantallaVentaFull& p) const;
    void EnfocarEfectivo(Qt::FocusReason razon);
    void EnfocarVueltoDolares(Qt::FocusReason razon);

    // The card voucher: issued for the sale (piEmitevoucher 1) or not.
    bool VoucherEmitido() const { return m_voucherEmitido; }
    void MarcarVoucherEmitido(bool emitido) { m_voucherEmitido = emitido; }
    // The voucher dialog over `ventana` for the sale type and advance
    // amount; an accepted one fills the cash and change in soles (given back
    // in `efectivo` and `vuelto`) and marks the voucher issued. True when
    // accepted.
    bool PedirVoucher(TipoOperacion tipoVenta, const QString& pagoAdelantado, Soles* efectivo, Soles* vuelto);
    // The voucher given up: not issued, its card payments dropped.
    void DescartarVoucher();

    // A key in the cash box in soles marks it typed (before the hot keys).
    void MarcarTecleo(QObject* objeto, QKeyEvent* k);
    // Keys and focus of the panel's boxes, after the window's hot keys; true
    // when the event is used up.
    bool Evento(QObject* objeto, QEvent* evento);

signals:
    void voucherPulsado();

private:
    // The boxes typed into since they were shown, each read strictly into
    // the figures; a box refused keeps its text (and the figures stay as they
    // were, nothing worked out) until it is mended.
    void LeerCajas();
    void MostrarCajas();
    // The box's text when it differs from the figure last shown there: the
    // cashier's own typing, to be read.
    bool Tecleada(QLineEdit* caja) const;
    TotalesVentaFull::Caja CajaDe(QLineEdit* caja) const;
    // Enter in a cash box, or the box left: its amount written as such and
    // the change worked out.
    void SalirEfectivo(QObject* caja);
    // A cash box read as CalculoVuelto::MotivoCaja reads it, with its name:
    // a sign passes only in the soles cash while it holds the calculation's
    // own figure (the cashier has typed nothing into it).
    bool CajaValida(QLineEdit* caja) const;
    QString MotivoCaja(QLineEdit* caja) const;  // the same, untold: empty when valid
    QString NombreCaja(QLineEdit* caja) const;
    // What leaving a cash box must first find: the box, then the other cash
    // boxes, each holding an amount, and the dollar change below the dollar
    // cash (CalculoVuelto::MotivoVueltoDolares). The message and, in *mala,
    // the box to mend; empty when the box may be left.
    QString RechazoAlSalir(QLineEdit* caja, QLineEdit** mala) const;
    // Leaving a cash box (Enter or the focus): false, told and with the
    // focus back on the box to mend, when RechazoAlSalir finds one.
    bool SalirValida(QLineEdit* caja);
    // The focus back on a refused box, its text selected and nothing
    // worked out on the way.
    void VolverACaja(QLineEdit* caja);

    QWidget* m_ventana;
    FilasVentaFull& m_filas;
    QGroupBox* frmVuelto;
    QLineEdit* txtEfectivoSoles;
    QLineEdit* txtEfectivoDolares;
    QLineEdit* txtVueltoSoles;
    QLineEdit* txtVueltoDolares;
    QGroupBox* fraTotal;
    QLineEdit* txtSoles;
    QLineEdit* txtDolares;
    QPushButton* cmdVoucher;
    TotalesVentaFull m_totales;
    TipoOperacion m_tipoVenta = TipoOperacion::Efectivo;
    bool m_voucherEmitido = false;
    bool m_enSalida = false;
};
