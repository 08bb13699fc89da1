#pragma once
// Totals, cash and change of the full register, on the money type: the
// sale's figures are the sale engine's (MotorVenta, over the grid's lines),
// the change is the payment's (motor/Pago.h), each worked out once from what
// the cashier typed. Plain class: the form's payment panel reads its boxes
// into it (Tomar, the one strict reading of each box, which names the box it
// refuses), runs the rules and shows the figures it holds; tests drive it
// without a window.
//
// CalculaTotales works out the lines and the sale total; CalculaVuelto
// proposes the cash in soles (while it was not typed) and works out the
// change; ProponeEfectivo runs when the total changes; CalculaVueltoSoles
// works out the change in soles. Run again with nothing typed in between,
// they move no figure.

#include <QString>

#include "core/Dinero.h"
#include "core/TipoOperacion.h"
#include "motor/Pago.h"
#include "motor/Venta.h"

class FilasVentaFull;

class TotalesVentaFull {
public:
    // The boxes of the payment band.
    enum class Caja { EfectivoSoles, EfectivoDolares, VueltoDolares };
    // Their names, as the messages name them.
    static QString NombreCaja(Caja caja);

    // What the boxes show.
    Soles nSoles;      // the sale's total
    Dolares nDolares;  // the same in dollars (kept while there is no rate)
    Soles nEfectivoSoles;
    Dolares nEfectivoDolares;
    Soles nVueltoSoles;
    Dolares nVueltoDolares;
    // The typed mark of the cash box in soles: a key was pressed there.
    bool bEfectivoTecleado = false;
    // A box holds a text its reading refused (the panel keeps it for the
    // cashier to mend): nothing is worked out meanwhile.
    bool bCajaRechazada = false;
    // The sale type (EFECTIVO Efectivo, VOUCHER Tarjeta, O/C, N/C, PADE,
    // PADV, LIQPAD).
    TipoOperacion tipo = TipoOperacion::Efectivo;
    // What the lines came to when the totals were last worked out.
    MotorVenta::ImportesVenta importes;

    // The day's rate (nTipoCambio) and the rates of the sale's lines: the
    // station's IGV and, for the sale types that carry it, its service
    // percentage (none when that setting is no number).
    static Dinero::TipoCambio Tasa();
    static MotorVenta::Venta Venta(const QVector<DetalleVenta>& lineas, TipoOperacion tipo);
    MotorVenta::Venta VentaDe(const FilasVentaFull& filas) const { return Venta(LineasDe(filas), tipo); }
    static QVector<DetalleVenta> LineasDe(const FilasVentaFull& filas);

    // The rows' amounts and the totals, then the change.
    void CalculaTotales(FilasVentaFull& filas);
    void CalculaVuelto();
    void ProponeEfectivo();
    void CalculaVueltoSoles();
    // Sets the total in soles; a different total proposes the cash anew.
    void FijarSoles(Soles total);
    // Sets the total in dollars from one in soles; while there is no rate
    // the box keeps its figure.
    void FijarDolares(Soles total);

    // The one reading of a box typed into (Dinero::LeerCaja: whole cents,
    // no sign, no exponent, no decimal comma, within the bound; an empty box
    // is 0): its figure taken and an empty text; otherwise nothing changes
    // and the message names the box.
    QString Tomar(Caja caja, const QString& texto);
    // A box typed into and left, as the cashier does: its text taken (the
    // soles cash marked typed) and its step run. The refusal's message, or
    // empty.
    QString Teclear(Caja caja, const QString& texto);
    // Leaving the boxes, once their text was taken.
    void SalirEfectivoSoles();
    void SalirEfectivoDolares();
    void SalirVueltoDolares();

    // Whether the change can be worked out: a change in dollars comes out
    // of the dollars received, below them. While it cannot, nothing is
    // worked out and no figure is replaced.
    bool CajasLegibles() const;
    // The message of a change in dollars that reaches the dollars received,
    // naming the box (the change, or the dollar cash with bEfectivo); empty
    // when it is below them.
    QString MotivoVueltoDolares(bool bEfectivo = false) const;

    // The payment the boxes hold, of the sale's kind, at the day's rate.
    Pago PagoActual() const;

    // An amount in the pattern "0.00", as the boxes show it.
    template <class M>
    static QString Formatear(Dinero::Monto<M> monto) {
        return Dinero::Texto(monto, QStringLiteral("0.00"));
    }

private:
    bool CalculaCaja() const {
        return tipo == TipoOperacion::Efectivo || tipo == TipoOperacion::OrdenConsumo ||
               tipo == TipoOperacion::LiquidacionPagos;
    }
};
