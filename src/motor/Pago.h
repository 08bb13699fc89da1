#pragma once
// The payment of a sale or an advance operation, one value from the screen
// to the rows: what was received and given back in soles and in dollars,
// what each card paid, the day's rate and the kind of payment (the kind the
// rows store, core/TipoOperacion.h). The change is worked out here, once, on
// the money type, from what the cashier typed: the dollars kept (received
// less given back) are worth their soles by the one conversion, taken once;
// screen, ticket and rows show the figures this value holds.

#include <QString>
#include <QVector>

#include "core/Dinero.h"
#include "core/TipoOperacion.h"

// One card of a voucher: its code, its name as the ticket prints it and what
// it paid.
struct PagoTarjeta {
    QString sCodigo;       // the card type's code (cod_tar)
    QString sDescripcion;  // its name (descrip)
    Soles nMonto;
};

struct Pago {
    TipoOperacion tipo = TipoOperacion::Efectivo;
    Soles nEfectivoSoles;      // cash received in soles
    Dolares nEfectivoDolares;  // cash received in dollars
    Soles nVueltoSoles;        // change given in soles
    Dolares nVueltoDolares;    // change given in dollars
    QVector<PagoTarjeta> tarjetas;
    Dinero::TipoCambio tipoCambio;

    // The dollars kept (received less given back) in soles, converted once.
    Soles DolaresEnSoles() const;
    // What the cash comes to in soles: soles received, the dollars kept,
    // less the change in soles.
    Soles Neto() const;
    // What the cards paid.
    Soles Tarjetas() const;
    // Any cash received, in either currency.
    bool ConEfectivo() const { return nEfectivoSoles > Soles() || nEfectivoDolares > Dolares(); }
    // Any change given, in either currency.
    bool ConVuelto() const { return !nVueltoSoles.EsCero() || !nVueltoDolares.EsCero(); }
    // The cash received, soles and dollars at the rate (the one bound of an
    // amount applies to it).
    Soles Recibido() const { return nEfectivoSoles + Dinero::EnSoles(nEfectivoDolares, tipoCambio); }

    bool operator==(const Pago& o) const;
    bool operator!=(const Pago& o) const { return !(*this == o); }
};

// The day's rate as a paper prints it: two decimals, three when it has them
// ("3.75", "3.725", "3.999"): the rate the dollars were converted at.
QString TextoTipoCambio(Dinero::TipoCambio t);

namespace MotorPago {

// The change in soles of cash received against a total: soles received
// plus the dollars kept, less the total. Below 0 the cash does not cover it.
Soles VueltoSoles(Soles nEfectivoSoles, Dolares nEfectivoDolares, Dolares nVueltoDolares, Soles nTotal,
                  Dinero::TipoCambio t);
// What is still owed in soles once the dollars kept are counted, the change
// in soles already shown added (the full register's proposal).
Soles PorPagarSoles(Soles nTotal, Dolares nEfectivoDolares, Dolares nVueltoDolares, Soles nVueltoSoles,
                    Dinero::TipoCambio t);
// Whether a payment's cash less its change is the total, to the cent.
bool Cuadra(const Pago& p, Soles nTotal);

// A payment on account, made in one currency (its amount the cash of that
// currency in `p`), as it is credited and its row stores it: the amount in
// its own currency and its worth in the other at the payment's rate, taken
// once. US$ 5.00 at 3.999 is credited S/ 20.00 (19.995), never S/ 5.00.
struct Abono {
    bool bDolares = false;  // made in dollars
    Soles nSoles;
    Dolares nDolares;
};
Abono AbonoCuenta(const Pago& p);

}  // namespace MotorPago
