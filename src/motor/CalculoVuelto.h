#pragma once
// The quick register's change ("Pago en Efectivo"), on the texts of its
// boxes: what the cashier sees is what the rules read and write, each box
// read by the one reader of a typed amount and the dollars kept converted
// once (motor/Pago.h). Plain class: the dialog's window holds one, tests
// drive it without a window. "Aceptar" hands back one payment value.

#include <QString>

#include "core/Dinero.h"
#include "motor/Pago.h"

class CalculoVuelto {
public:
    // The sale's total and the day's rate: the dollar boxes are worth their
    // soles by the one conversion (core/Dinero.h), the dollars kept (cash
    // less change) converted once.
    CalculoVuelto(Soles iTotalVenta, Dinero::TipoCambio nTipoCambio);

    // Box texts.
    QString txtTotal, txtTotalDolares;
    QString txtEfectivo, txtEfectivoDolares, txtVueltoDolares, txtVuelto;
    // Markers: the soles cash "0" while it follows the calculation, "1" once
    // the cashier left its box; the dollar boxes "1" only while the
    // recalculation started by leaving them runs.
    QString tagEfectivo = "0", tagEfectivoDolares = "0", tagVueltoDolares = "0";

    // The recalculation ("Calcular" and leaving any editable box). Nothing is
    // worked out while a box holds what it cannot take (CajasLegibles): a
    // refused value moves no figure.
    void Calcular();
    // Leaving each editable box.
    void SalirEfectivo();
    void SalirEfectivoDolares();
    void SalirVueltoDolares();

    // The boxes the cashier types into.
    enum class Caja { Efectivo, EfectivoDolares, VueltoDolares };
    static QString NombreCaja(Caja caja);
    // Leaving a box as the dialog does: the box left, then the others, must
    // hold an amount (CajaValida; the soles cash may hold the calculation's
    // negative figure with bCalculada), and the dollar change must agree with
    // the dollar cash (MotivoVueltoDolares). Then the box's step runs and the
    // result is empty. Otherwise nothing is worked out: the message, naming
    // the box to mend (in *mala), is returned, untold.
    QString SalirDe(Caja caja, bool bCalculada, Caja* mala = nullptr);
    // A change in dollars comes out of the dollars received: it stays below
    // them (none without them). The message naming the box left (sCaja, the
    // dollar change with bVuelto, else the dollar cash) when it does not;
    // empty when it does, or when either box holds no amount.
    static QString MotivoVueltoDolares(const QString& sEfectivoDolares, const QString& sVueltoDolares,
                                       const QString& sCaja, bool bVuelto);
    // Whether the boxes can be worked out from: each holds an amount (or is
    // empty) and the dollar change agrees.
    bool CajasLegibles() const;

    // The check and hand-back of "Aceptar": the message, untold, when a cash
    // box holds no amount within the bound (MotivoCaja), an amount is below 0
    // or the cash received passes the bound; otherwise an empty text and the
    // payment in `pago` (cash, at the day's rate). The dialog tells it.
    QString Aceptar();
    Pago pago;

    // A cash box of a payment: empty, or an amount read by LeerMontoCaja
    // (no exponent, separators only in their places, whole cents) up to the
    // one bound of an amount, Formato::kMontoMaximo. A sign passes only with
    // bSigno: the boxes the calculation has written again may hold a
    // negative figure, which the check of negative amounts tells; what the
    // cashier typed never does. The message naming the box, empty when the
    // box is valid; nothing is told here.
    static QString MotivoCaja(const QString& texto, const QString& sCaja, bool bSigno = false);
    // The cash received, soles plus dollars at the rate, within the bound:
    // the message when it is not, else empty.
    static QString MotivoRecibido(Soles nSoles, Dolares nDolares, Dinero::TipoCambio nTipoCambio);
    // MotivoCaja on the three boxes the cashier types, and the dollar change
    // against the dollar cash: the first message, empty when all hold. The
    // dollar boxes hold only what the cashier typed; the soles cash holds
    // the calculation's figure, which may be negative, until the cashier has
    // left its box (EfectivoTecleado).
    QString MotivoCajas() const;
    // Whether the soles cash is the cashier's figure.
    bool EfectivoTecleado() const { return tagEfectivo.trimmed() == "1"; }
    template <class M>
    static QString Formatear(Dinero::Monto<M> monto) {
        return Dinero::Texto(monto);
    }

private:
    Dinero::TipoCambio m_nTipoCambio;
};
