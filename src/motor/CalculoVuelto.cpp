/*
 * Works out the soles cash and the change of a cash sale directly on the texts of the boxes.
 * SalirDe checks the boxes and then runs the step of the box left, which sets that box's marker
 * and calls Calcular; Calcular reads the texts and writes the new figures back. Aceptar reads the
 * texts once more and fills pago. Texts and markers carry the state from one call to the next, so
 * each step depends on what the previous one wrote.
 */
#include "motor/CalculoVuelto.h"

#include "core/Formato.h"

namespace {

// A box's amount, as the cashier typed it or the calculation wrote it (with
// its sign); empty or no amount counts 0, never the figure its digits would
// make ("1,23" is not 123).
Soles S(const QString& texto) { return Dinero::LeerMonto<Dinero::MonedaSoles>(texto, true).value_or(Soles()); }
Dolares D(const QString& texto) { return Dinero::LeerMonto<Dinero::MonedaDolares>(texto, true).value_or(Dolares()); }

// The bound as a soles amount, so that sums in soles compare with it directly.
const Soles kMaximo = Soles::DeDecimal(Formato::kMontoMaximo);

}  // namespace

// Starts as an exact payment in soles: a total of 35.00 at a rate of 3.50 shows 10.00 in dollars,
// 35.00 as soles cash and zeros elsewhere.
CalculoVuelto::CalculoVuelto(Soles iTotalVenta, Dinero::TipoCambio nTipoCambio) : m_nTipoCambio(nTipoCambio) {
    txtTotal = Formatear(iTotalVenta);
    txtTotalDolares = Formatear(Dinero::EnDolares(iTotalVenta, nTipoCambio));
    txtEfectivo = Formatear(S(txtTotal));
    txtEfectivoDolares = Formatear(Dolares());
    txtVuelto = Formatear(Soles());
    txtVueltoDolares = Formatear(Dolares());
    tagEfectivo = "0";
}

// The message is the verdict and the value read is dropped. With bSigno one leading minus is taken
// off first, so "-40.00" is judged as "40.00".
QString CalculoVuelto::MotivoCaja(const QString& texto, const QString& sCaja, bool bSigno) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return QString();
    if (bSigno && t.startsWith('-')) t.remove(0, 1);
    double v = 0;
    QString sMensaje;
    LeerMontoCaja(t, sCaja, &v, &sMensaje);
    return sMensaje;
}

// Two boxes can each be within the bound and still pass it together, so the sum is checked apart
// from them.
QString CalculoVuelto::MotivoRecibido(Soles nSoles, Dolares nDolares, Dinero::TipoCambio nTipoCambio) {
    if (nSoles + Dinero::EnSoles(nDolares, nTipoCambio) <= kMaximo) return QString();
    return MensajeMontoExcedido(QString::fromUtf8("Efectivo recibido"));
}

QString CalculoVuelto::MotivoCajas() const {
    for (const QString& m : {MotivoCaja(txtEfectivo, NombreCaja(Caja::Efectivo), !EfectivoTecleado()),
                             MotivoCaja(txtEfectivoDolares, NombreCaja(Caja::EfectivoDolares)),
                             MotivoCaja(txtVueltoDolares, NombreCaja(Caja::VueltoDolares))})
        if (!m.isEmpty()) return m;
    return MotivoVueltoDolares(txtEfectivoDolares, txtVueltoDolares, NombreCaja(Caja::VueltoDolares), true);
}

QString CalculoVuelto::NombreCaja(Caja caja) {
    switch (caja) {
    case Caja::Efectivo: return QStringLiteral("Efectivo(S/.)");
    case Caja::EfectivoDolares: return QStringLiteral("Efectivo(U$)");
    case Caja::VueltoDolares: break;
    }
    return QStringLiteral("Vuelto(U$)");
}

QString CalculoVuelto::MotivoVueltoDolares(const QString& sEfectivoDolares, const QString& sVueltoDolares,
                                           const QString& sCaja, bool bVuelto) {
    // A box without a valid amount is reported by its own check; comparing it here would treat it
    // as 0 and give a misleading message.
    if (!MotivoCaja(sEfectivoDolares, sCaja).isEmpty() || !MotivoCaja(sVueltoDolares, sCaja).isEmpty())
        return QString();
    const Dolares recibido = D(sEfectivoDolares);
    const Dolares vuelto = D(sVueltoDolares);
    // With 20.00 received, a change of 19.99 passes and 20.00 is refused. A change of 0 passes
    // even when no dollars were received.
    if (vuelto <= Dolares() || vuelto < recibido) return QString();
    return bVuelto ? sCaja + QString::fromUtf8(
                                 ": el vuelto en dólares debe ser menor que el efectivo recibido en "
                                 "dólares (U$ %1).")
                                 .arg(Formatear(recibido))
                   : sCaja + QString::fromUtf8(
                                 ": el efectivo en dólares debe ser mayor que el vuelto en dólares "
                                 "(U$ %1).")
                                 .arg(Formatear(vuelto));
}

bool CalculoVuelto::CajasLegibles() const {
    // Only whether a message exists matters here, so the comparison of the dollar boxes gets no
    // box name.
    return MotivoCaja(txtEfectivo, NombreCaja(Caja::Efectivo), !EfectivoTecleado()).isEmpty() &&
           MotivoCaja(txtEfectivoDolares, NombreCaja(Caja::EfectivoDolares)).isEmpty() &&
           MotivoCaja(txtVueltoDolares, NombreCaja(Caja::VueltoDolares)).isEmpty() &&
           MotivoVueltoDolares(txtEfectivoDolares, txtVueltoDolares, QString(), true).isEmpty();
}

QString CalculoVuelto::SalirDe(Caja caja, bool bCalculada, Caja* mala) {
    auto texto = [this](Caja c) -> const QString& {
        return c == Caja::Efectivo ? txtEfectivo : c == Caja::EfectivoDolares ? txtEfectivoDolares : txtVueltoDolares;
    };
    // The box left first, then the others in their order.
    QList<Caja> orden{caja};
    for (Caja c : {Caja::Efectivo, Caja::EfectivoDolares, Caja::VueltoDolares})
        if (c != caja) orden << c;
    for (Caja c : orden) {
        // Only the soles cash may carry a sign. For the box being left the caller says whether the
        // figure is calculated, because the marker changes only later, in SalirEfectivo.
        const bool signo = c == Caja::Efectivo && (c == caja ? bCalculada : !EfectivoTecleado());
        const QString sMensaje = MotivoCaja(texto(c), NombreCaja(c), signo);
        if (sMensaje.isEmpty()) continue;
        if (mala) *mala = c;
        return sMensaje;
    }
    // The dollar change against the dollar cash, told on the dollar box
    // left (the dollar change when the soles cash was).
    const Caja dolar = caja == Caja::EfectivoDolares ? caja : Caja::VueltoDolares;
    const QString sMensaje =
        MotivoVueltoDolares(txtEfectivoDolares, txtVueltoDolares, NombreCaja(dolar), dolar == Caja::VueltoDolares);
    if (!sMensaje.isEmpty()) {
        if (mala) *mala = dolar;
        return sMensaje;
    }
    if (caja == Caja::Efectivo) SalirEfectivo();
    else if (caja == Caja::EfectivoDolares) SalirEfectivoDolares();
    else SalirVueltoDolares();
    return QString();
}

// Each step reads what the one before wrote, so the order counts: soles cash first, then the
// change. With a total of 100.00 at 3.50 and 20 dollars received, the dollars kept are worth
// 70.00. A soles cash that follows the calculation becomes 30.00 with no change; one typed as
// 50.00 stays, and the change is 50.00 + 70.00 - 100.00 = 20.00.
void CalculoVuelto::Calcular() {
    if (!CajasLegibles()) return;
    const Dinero::TipoCambio R = m_nTipoCambio;
    // Each read from its box when it is used.
    auto T = [this] { return S(txtTotal); };
    auto ES = [this] { return S(txtEfectivo); };
    auto VS = [this] { return S(txtVuelto); };
    // The dollars kept (cash less change) in soles, converted once.
    auto Neto = [this, R] {
        Pago p;
        p.tipoCambio = R;
        p.nEfectivoDolares = D(txtEfectivoDolares);
        p.nVueltoDolares = D(txtVueltoDolares);
        return p.DolaresEnSoles();
    };

    for (QString* caja : {&txtEfectivo, &txtEfectivoDolares, &txtVueltoDolares})
        if (caja->trimmed().isEmpty()) *caja = "0.00";
    if (D(txtVueltoDolares) >= D(txtEfectivoDolares)) txtVueltoDolares = "0.00";
    // Dollars that cover the total leave no soles to collect, so a typed figure is dropped: with
    // 40 dollars at 3.50 against 100.00, the soles cash goes to 0.00 and the change comes to
    // 40.00.
    if (T() <= Neto()) txtEfectivo = "0.00";
    if (tagEfectivo.trimmed() == "0") {
        // This can go below zero: the same 40 dollars give 100.00 - 140.00 = -40.00, which Aceptar
        // refuses.
        txtEfectivo = Formatear(T() - Neto() + VS());
    } else if (tagEfectivoDolares.trimmed() == "1" || tagVueltoDolares.trimmed() == "1") {
        if (T() <= ES() - VS() && txtEfectivoDolares == "0.00") txtVueltoDolares = "0.00";
    }
    txtVuelto = Formatear(ES() + Neto() - T());
    txtEfectivo = Formatear(ES());
    txtEfectivoDolares = Formatear(D(txtEfectivoDolares));
    txtVueltoDolares = Formatear(D(txtVueltoDolares));
    if (tagEfectivo == "0" && tagVueltoDolares == "1" && VS() < Soles()) {
        txtEfectivo = Formatear(-VS());
        txtVuelto = "0.00";
    }
    tagVueltoDolares = "0";
    tagEfectivoDolares = "0";
}

void CalculoVuelto::SalirEfectivo() {
    // Nothing here sets the marker back to "0", so from now on the soles cash stays the cashier's
    // figure.
    tagEfectivo = "1";
    Calcular();
}

void CalculoVuelto::SalirEfectivoDolares() {
    // Calcular adds the existing change to a soles cash that follows the calculation, so the old
    // change is cleared first.
    txtVuelto = "0.00";
    tagEfectivoDolares = "1";
    Calcular();
    // Calcular returns before its own reset when a box cannot be read, so the marker is cleared
    // here as well.
    tagEfectivoDolares = "0";
}

void CalculoVuelto::SalirVueltoDolares() {
    tagVueltoDolares = "1";
    txtVuelto = "0.00";
    Calcular();
    tagVueltoDolares = "0";
}

QString CalculoVuelto::Aceptar() {
    // This must come before the amounts are used: S and D read an invalid text as 0, which would
    // otherwise pass as no cash.
    if (const QString m = MotivoCajas(); !m.isEmpty()) return m;
    if (S(txtEfectivo) < Soles() || D(txtEfectivoDolares) < Dolares() || S(txtVuelto) < Soles() ||
        D(txtVueltoDolares) < Dolares())
        return QStringLiteral("No pueden existir montos negativos");
    if (const QString m = MotivoRecibido(S(txtEfectivo), D(txtEfectivoDolares), m_nTipoCambio); !m.isEmpty()) return m;
    // With no cash in either currency the sale is taken as paid exactly in soles, and the box is
    // rewritten to show it.
    if (S(txtEfectivo) <= Soles() && D(txtEfectivoDolares) <= Dolares()) txtEfectivo = txtTotal;
    // Starts from a fresh value so that nothing of an earlier acceptance remains. A refusal above
    // leaves pago as it was.
    pago = Pago();
    pago.tipo = TipoOperacion::Efectivo;
    pago.tipoCambio = m_nTipoCambio;
    pago.nEfectivoSoles = S(txtEfectivo);
    pago.nEfectivoDolares = D(txtEfectivoDolares);
    pago.nVueltoSoles = S(txtVuelto);
    pago.nVueltoDolares = D(txtVueltoDolares);
    return QString();
}
