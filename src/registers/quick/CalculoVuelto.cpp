/*
 * Works out cash and change for a sale paid in soles, dollars or both, reading and writing the
 * amounts as box texts. Leaving a box goes through SalirDe, which checks the three editable boxes
 * and only then marks the box left and runs Calcular. Calcular derives the soles cash until the
 * cashier has typed it, and the soles change after that. Aceptar repeats the checks with messages
 * and turns the texts into rounded amounts. The tags carry the state between these calls, so they
 * must be set before Calcular runs.
 */
#include "registers/quick/CalculoVuelto.h"

#include "core/Entorno.h"
#include "core/Formato.h"

// The rate is a divisor and must not be zero. A sale of 100 at a rate of 4 starts with 25 as the
// dollar total, 100 as soles cash and no change.
CalculoVuelto::CalculoVuelto(double iTotalVenta, double nTipoCambio) : m_nTipoCambio(nTipoCambio) {
    txtTotal = Formatear(iTotalVenta);
    txtTotalDolares = Formatear(iTotalVenta / nTipoCambio);
    // Read back from the total's text, so the cash starts equal to the rounded figure on screen
    // and not to the raw double.
    txtEfectivo = Formatear(Monto(txtTotal));
    txtEfectivoDolares = Formatear(0);
    txtVuelto = Formatear(0);
    txtVueltoDolares = Formatear(0);
    tagEfectivo = "0";
}

double CalculoVuelto::Monto(const QString& texto) { return LeerImporte(texto); }

QString CalculoVuelto::Formatear(double monto) { return FormatoNumero(monto, Formato::kMiles); }

// Gives the reason a text is refused, or an empty string when it passes; a blank box passes. The
// amount read is dropped, because the callers here need just the message.
QString CalculoVuelto::MotivoCaja(const QString& texto, const QString& sCaja, bool bSigno) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return QString();
    // Removes a single leading minus, so "-5.00" is checked as "5.00" while "--5" still reaches
    // the reader with a sign.
    if (bSigno && t.startsWith('-')) t.remove(0, 1);
    double v = 0;
    QString sMensaje;
    LeerMontoCaja(t, sCaja, &v, &sMensaje);
    return sMensaje;
}

bool CalculoVuelto::CajaValida(const QString& texto, const QString& sCaja, bool bSigno) {
    const QString sMensaje = MotivoCaja(texto, sCaja, bSigno);
    if (sMensaje.isEmpty()) return true;
    MsgBox(sMensaje, Icono::Ninguno);
    return false;
}

bool CalculoVuelto::RecibidoValido(double nSoles, double nDolares, double nTipoCambio) {
    // Both currencies are added in soles: 50 soles and 10 dollars at 4 count as 90.
    if (nSoles + nDolares * nTipoCambio <= Formato::kMontoMaximo) return true;
    MsgBox(MensajeMontoExcedido(QString::fromUtf8("Efectivo recibido")), Icono::Ninguno);
    return false;
}

bool CalculoVuelto::CajasValidas() const {
    // A sign is let through in the soles cash just while it is calculated, as Calcular can bring
    // it below zero. The checks stop at the first bad box, so the cashier gets one message.
    if (!CajaValida(txtEfectivo, NombreCaja(Caja::Efectivo), !EfectivoTecleado()) ||
        !CajaValida(txtEfectivoDolares, NombreCaja(Caja::EfectivoDolares)) ||
        !CajaValida(txtVueltoDolares, NombreCaja(Caja::VueltoDolares)))
        return false;
    const QString sMensaje =
        MotivoVueltoDolares(txtEfectivoDolares, txtVueltoDolares, NombreCaja(Caja::VueltoDolares), true);
    if (sMensaje.isEmpty()) return true;
    MsgBox(sMensaje, Icono::Ninguno);
    return false;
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
    // An unreadable amount gives no reason here, because the check of its own box reports it.
    if (!MotivoCaja(sEfectivoDolares, sCaja).isEmpty() || !MotivoCaja(sVueltoDolares, sCaja).isEmpty())
        return QString();
    const double recibido = RedondearComercial(Monto(sEfectivoDolares), 2);
    const double vuelto = RedondearComercial(Monto(sVueltoDolares), 2);
    // Equal amounts are refused too: with 20 dollars received, a change of 20 gives a reason and
    // 19.99 passes. No dollar change passes whatever was received.
    if (vuelto <= 0 || vuelto < recibido) return QString();
    return bVuelto ? sCaja + QString::fromUtf8(
                                 ": el vuelto en dólares debe ser menor que el efectivo recibido en "
                                 "dólares (U$ %1).")
                                 .arg(Formatear(recibido))
                   : sCaja + QString::fromUtf8(
                                 ": el efectivo en dólares debe ser mayor que el vuelto en dólares "
                                 "(U$ %1).")
                                 .arg(Formatear(vuelto));
}

// The same conditions as CajasValidas without message boxes, so that a recalculation can be
// skipped silently. The empty name does no harm, since only the presence of a reason is tested.
bool CalculoVuelto::CajasLegibles() const {
    return MotivoCaja(txtEfectivo, NombreCaja(Caja::Efectivo), !EfectivoTecleado()).isEmpty() &&
           MotivoCaja(txtEfectivoDolares, NombreCaja(Caja::EfectivoDolares)).isEmpty() &&
           MotivoCaja(txtVueltoDolares, NombreCaja(Caja::VueltoDolares)).isEmpty() &&
           MotivoVueltoDolares(txtEfectivoDolares, txtVueltoDolares, QString(), true).isEmpty();
}

// Returns the first reason found and recalculates nothing in that case; an empty result means the
// recalculation was called. The pointer mala may be null and is written only together with a
// reason.
QString CalculoVuelto::SalirDe(Caja caja, bool bCalculada, Caja* mala) {
    auto texto = [this](Caja c) -> const QString& {
        return c == Caja::Efectivo ? txtEfectivo : c == Caja::EfectivoDolares ? txtEfectivoDolares : txtVueltoDolares;
    };
    // The box left first, then the others in their order.
    QList<Caja> orden{caja};
    for (Caja c : {Caja::Efectivo, Caja::EfectivoDolares, Caja::VueltoDolares})
        if (c != caja) orden << c;
    for (Caja c : orden) {
        // For the box being left the caller says whether its text is calculated, because
        // SalirEfectivo changes the tag only after these checks. When another box is left, the tag
        // decides.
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

void CalculoVuelto::Calcular() {
    if (!CajasLegibles()) return;
    const double R = m_nTipoCambio;
    // These read the texts anew at each use, since the steps below rewrite the boxes and later
    // steps must see the new values.
    auto T = [this] { return Monto(txtTotal); };
    auto ES = [this] { return Monto(txtEfectivo); };
    auto ED = [this] { return Monto(txtEfectivoDolares); };
    auto VD = [this] { return Monto(txtVueltoDolares); };
    auto VS = [this] { return Monto(txtVuelto); };

    // Blanks become zeros first, so the later comparisons and sums work on written amounts.
    for (QString* caja : {&txtEfectivo, &txtEfectivoDolares, &txtVueltoDolares})
        if (caja->trimmed().isEmpty()) *caja = "0.00";
    if (VD() >= ED()) txtVueltoDolares = "0.00";
    // Once the dollars kept cover the sale, no soles are needed: 30 dollars at 4 are 120 against a
    // total of 100.
    if (T() <= (ED() - VD()) * R) txtEfectivo = "0.00";
    if (tagEfectivo.trimmed() == "0") {
        // The soles cash fills what the dollars leave open. For a total of 100 at 4, with 10
        // dollars received and 2 returned, it is 100 - 40 + 8 = 68.
        txtEfectivo = Formatear(T() - ED() * R + VD() * R + VS());
    } else if (tagEfectivoDolares.trimmed() == "1" || tagVueltoDolares.trimmed() == "1") {
        if (T() <= ES() - VS() && txtEfectivoDolares == "0.00") txtVueltoDolares = "0.00";
    }
    // With typed cash the difference shows up here: 70 soles and 10 dollars at 4 against 100 leave
    // a change of 10.
    txtVuelto = Formatear(ES() + (ED() - VD()) * R - T());
    txtEfectivo = Formatear(ES());
    txtEfectivoDolares = Formatear(ED());
    txtVueltoDolares = Formatear(VD());
    if (tagEfectivo == "0" && tagVueltoDolares == "1" && VS() < 0) {
        txtEfectivo = Formatear(-VS());
        txtVuelto = "0.00";
    }
    tagVueltoDolares = "0";
    tagEfectivoDolares = "0";
}

void CalculoVuelto::SalirEfectivo() {
    // Set before Calcular so that the typed amount is not overwritten. No method here sets it back
    // to "0", so the cash stays as typed in later recalculations.
    tagEfectivo = "1";
    Calcular();
}

void CalculoVuelto::SalirEfectivoDolares() {
    // Calcular adds the old change to a calculated cash, so a leftover 5 would turn a cash of 60
    // into 65.
    txtVuelto = "0.00";
    tagEfectivoDolares = "1";
    Calcular();
    // Calcular clears this tag at its end, but returns early when a box is unreadable; the reset
    // here covers that case.
    tagEfectivoDolares = "0";
}

void CalculoVuelto::SalirVueltoDolares() {
    tagVueltoDolares = "1";
    txtVuelto = "0.00";
    Calcular();
    tagVueltoDolares = "0";
}

bool CalculoVuelto::Aceptar() {
    // The checks run before any field is written, so a refusal leaves the four amounts as they
    // were.
    if (!CajasValidas()) return false;
    if (Monto(txtEfectivo) < 0 || Monto(txtEfectivoDolares) < 0 || Monto(txtVuelto) < 0 ||
        Monto(txtVueltoDolares) < 0) {
        MsgBox("No pueden existir montos negativos", Icono::Ninguno, Botones::Aceptar);
        return false;
    }
    if (!RecibidoValido(Monto(txtEfectivo), Monto(txtEfectivoDolares), m_nTipoCambio)) return false;
    // With nothing received in either currency, for example after the boxes were emptied without a
    // recalculation, the sale counts as paid exactly in soles.
    if (Monto(txtEfectivo) <= 0 && Monto(txtEfectivoDolares) <= 0) txtEfectivo = txtTotal;
    iEfectivo = RedondearComercial(Monto(txtEfectivo), 2);
    iEfectivoDolares = RedondearComercial(Monto(txtEfectivoDolares), 2);
    iVuelto = RedondearComercial(Monto(txtVuelto), 2);
    iVueltoDolares = RedondearComercial(Monto(txtVueltoDolares), 2);
    return true;
}
