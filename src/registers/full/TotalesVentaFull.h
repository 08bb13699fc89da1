#pragma once
// Totals, cash and change of the full register, on the texts of its boxes:
// what the cashier sees is what the rules read and write. Plain class: the
// form holds one and copies its texts to and from the boxes; tests drive it
// without a window.
//
// CalculaTotales works out each row's amount, service and IGV and the sale
// total; CalculaVuelto proposes the cash in soles (while it was not typed)
// and works out the change; ProponeEfectivo runs when the total changes;
// CalculaVueltoSoles works out the change in soles.

#include <QString>

class FilasVentaFull;

class TotalesVentaFull {
public:
    // Box texts.
    QString txtSoles = "0.00", txtDolares = "0.00";
    QString txtEfectivoSoles = "0.00", txtEfectivoDolares = "0.00";
    QString txtVueltoSoles = "0.00", txtVueltoDolares = "0.00";
    // The typed mark of the cash box in soles: "1" once a key was pressed
    // there, empty otherwise.
    QString tagEfectivo;
    // The sale type (1 EFECTIVO, 2 VOUCHER, 4 O/C, 5 N/C, 6 PADE, 7 PADV,
    // 8 LIQPAD).
    int iTipoVenta = 1;

    // The rows' amounts and the totals, then the change.
    void CalculaTotales(FilasVentaFull& filas);
    void CalculaVuelto();
    void ProponeEfectivo();
    void CalculaVueltoSoles();
    // Writes the total in soles; a different text proposes the cash anew.
    void FijarSoles(const QString& texto);
    // Writes the total in dollars from an amount in soles; while there is no
    // rate the box keeps its text.
    void FijarDolares(double soles);

    // Leaving the boxes (their text rewritten as an amount first).
    void SalirEfectivoSoles();
    void SalirEfectivoDolares();
    void SalirVueltoDolares();

    // A box's text as an amount: "," removed, blanks skipped, the leading
    // number (none: 0).
    static double Monto(const QString& texto);
    // An amount in the pattern "0.00"; a text that is not a number unchanged.
    static QString Formatear(double monto);
    static QString FormatearTexto(const QString& texto);

    // Whether the cash boxes can be worked out from: each holds an amount
    // (or nothing; the soles cash may hold the calculation's own negative
    // figure while untyped) and the dollar change stays below the dollar
    // cash. While one cannot, nothing is worked out: a refused value moves
    // no figure, and none is replaced.
    bool CajasLegibles() const;

private:
    bool CalculaCaja() const { return iTipoVenta == 1 || iTipoVenta == 4 || iTipoVenta == 8; }
    void CajasVacias();
};
