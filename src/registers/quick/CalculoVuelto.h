#pragma once
// The change worked out in the cash-payment dialog, on the texts of its
// boxes: what the cashier sees is what the rules read and write. Plain
// class: the dialog's window holds one, tests drive it without a window.

#include <QString>

class CalculoVuelto {
public:
    CalculoVuelto(double iTotalVenta, double nTipoCambio);

    // Box texts.
    QString txtTotal, txtTotalDolares;
    QString txtEfectivo, txtEfectivoDolares, txtVueltoDolares, txtVuelto;
    // Markers: the soles cash "0" while it follows the calculation, "1" once
    // the cashier left its box; the dollar boxes "1" only while the
    // recalculation started by leaving them runs.
    QString tagEfectivo = "0", tagEfectivoDolares = "0", tagVueltoDolares = "0";

    // The recalculation ("Calcular" and leaving any editable box).
    void Calcular();
    // Leaving each editable box.
    void SalirEfectivo();
    void SalirEfectivoDolares();
    void SalirVueltoDolares();

    // The check and hand-back of "Aceptar": false (and the message shown)
    // when a cash box holds no amount within the bound (CajaValida), an
    // amount is below 0 or the cash received passes the bound; otherwise the
    // four amounts, rounded to two decimals, are in the fields below.
    bool Aceptar();
    double iEfectivo = 0, iEfectivoDolares = 0, iVuelto = 0, iVueltoDolares = 0;

    // A box text as an amount: "," removed, the leading number of the rest
    // (empty or no number: 0).
    static double Monto(const QString& texto);
    // A cash box of a payment as typed: empty, or an amount read strictly
    // (no exponent, separators only in their places) up to the one bound
    // of an amount, Formato::kMontoMaximo (a sign passes, for the check of
    // negative amounts). False with the range message shown, naming the box.
    static bool CajaValida(const QString& texto, const QString& sCaja);
    // The cash received, soles plus dollars at the rate, within the bound;
    // false with the message shown.
    static bool RecibidoValido(double nSoles, double nDolares, double nTipoCambio);
    // CajaValida on the three boxes the cashier types.
    bool CajasValidas() const;
    static QString Formatear(double monto);

private:
    double m_nTipoCambio;
};
