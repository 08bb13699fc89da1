#include "registers/full/TotalesVentaFull.h"

#include <cmath>

#include "core/Formato.h"
#include "core/Globales.h"
#include "motor/CalculoVuelto.h"
#include "registers/full/FilasVentaFull.h"

double TotalesVentaFull::Monto(const QString& texto) { return LeerImporte(texto); }

QString TotalesVentaFull::Formatear(double monto) { return FormatoNumero(monto, Formato::kDosDecimales); }

QString TotalesVentaFull::FormatearTexto(const QString& texto) {
    bool ok = false;
    const double v = LeerImporte(texto.trimmed(), &ok);
    return ok && !texto.trimmed().isEmpty() ? Formatear(v) : texto;
}

void TotalesVentaFull::CajasVacias() {
    for (QString* caja : {&txtEfectivoSoles, &txtEfectivoDolares, &txtVueltoDolares})
        if (caja->trimmed().isEmpty()) *caja = "0.00";
    // What is no amount stays as typed: the recording tells it.
    txtVueltoDolares = FormatearTexto(txtVueltoDolares);
}

void TotalesVentaFull::FijarSoles(const QString& texto) {
    // Rewriting the box with its own text is no change: a cash amount typed
    // in soles survives the recomputations that run before it is read.
    if (texto == txtSoles) return;
    txtSoles = texto;
    ProponeEfectivo();
}

void TotalesVentaFull::FijarDolares(double soles) {
    if (nTipoCambio == 0) return;
    txtDolares = Formatear(std::fabs(soles / nTipoCambio));
}

void TotalesVentaFull::CalculaTotales(FilasVentaFull& filas) {
    if (iTipoVenta == 8) {
        CalculaVuelto();
        return;
    }
    // A service percentage that is not a number gives no service.
    bool servicioNumerico = false;
    const double s = LeerPorcentaje(sPorcServ, &servicioNumerico);
    const bool conServicio =
        servicioNumerico && (iTipoVenta == 1 || iTipoVenta == 2 || iTipoVenta == 4 || iTipoVenta == 5);
    double T = 0;
    for (int i = 0; i < filas.Filas(); ++i) {
        auto texto = [&](int col, const char* defecto) {
            QString t = filas.TieneValor(i, col) ? filas.Texto(i, col) : QString(defecto);
            if (t.isEmpty()) t = "0.00";
            return t.remove(',');
        };
        const QString qt = texto(FilasVentaFull::ColCantidad, "1.00");
        const QString pt = texto(FilasVentaFull::ColPrecio, "0.00");
        const QString dt = texto(FilasVentaFull::ColPorcentaje, "0.00");
        bool qok = false, pok = false;
        const double q = LeerImporte(qt, &qok);
        const double p = LeerImporte(pt, &pok);
        if (!qok || !pok) continue;
        const double d = Monto(dt);
        const double f = filas.Texto(i, FilasVentaFull::ColServicio) == "SI" ? 1 : 0;
        const double r = conServicio ? f * s / 100 : 0;
        const double a = q * d / 100 * p;
        const double L = filas.Texto(i, FilasVentaFull::ColSigno) == "+" ? q * p + a : q * p - a;
        filas.Fijar(i, FilasVentaFull::ColSubTotal, Formatear(L));
        filas.Fijar(i, FilasVentaFull::ColServ, Formatear(L / (1 + nIGV + r) * r));
        filas.Fijar(i, FilasVentaFull::ColIgv, Formatear(L / (1 + nIGV + r) * nIGV));
        T += L;
    }
    FijarSoles(Formatear(std::fabs(T)));
    FijarDolares(T);
    CalculaVuelto();
}

bool TotalesVentaFull::CajasLegibles() const {
    return CalculoVuelto::MotivoCaja(txtEfectivoSoles, QString(), tagEfectivo != "1").isEmpty() &&
           CalculoVuelto::MotivoCaja(txtEfectivoDolares, QString()).isEmpty() &&
           CalculoVuelto::MotivoCaja(txtVueltoDolares, QString()).isEmpty() &&
           CalculoVuelto::MotivoVueltoDolares(txtEfectivoDolares, txtVueltoDolares, QString(), true).isEmpty();
}

void TotalesVentaFull::CalculaVuelto() {
    const double R = nTipoCambio;
    CajasVacias();
    if (!CajasLegibles()) return;
    // Dollars that cover the sale leave nothing to pay in soles.
    if (Monto(txtSoles) <= (Monto(txtEfectivoDolares) - Monto(txtVueltoDolares)) * R) txtEfectivoSoles = "0.00";
    if (CalculaCaja() && tagEfectivo.isEmpty()) {
        const double P =
            Monto(txtSoles) - R * Monto(txtEfectivoDolares) + R * Monto(txtVueltoDolares) + Monto(txtVueltoSoles);
        const QString propuesta = Formatear(P);
        txtEfectivoSoles = Monto(propuesta) < 0 ? QStringLiteral("0.00") : propuesta;
    }
    CalculaVueltoSoles();
}

void TotalesVentaFull::ProponeEfectivo() {
    const double R = nTipoCambio;
    CajasVacias();
    if (!CalculaCaja() || !CajasLegibles()) return;
    txtEfectivoSoles = Formatear(Monto(txtSoles) - R * Monto(txtEfectivoDolares) + R * Monto(txtVueltoDolares));
    txtVueltoSoles = "0.00";
}

void TotalesVentaFull::CalculaVueltoSoles() {
    const double R = nTipoCambio;
    CajasVacias();
    if (!CalculaCaja() || !CajasLegibles()) return;
    txtVueltoSoles = Formatear(Monto(txtEfectivoSoles) + R * Monto(txtEfectivoDolares) - R * Monto(txtVueltoDolares) -
                               Monto(txtSoles));
}

void TotalesVentaFull::SalirEfectivoSoles() {
    txtEfectivoSoles = FormatearTexto(txtEfectivoSoles);
    CalculaVueltoSoles();
    CalculaVuelto();
}

void TotalesVentaFull::SalirEfectivoDolares() {
    txtEfectivoDolares = FormatearTexto(txtEfectivoDolares);
    CalculaVuelto();
}

void TotalesVentaFull::SalirVueltoDolares() { CalculaVuelto(); }
