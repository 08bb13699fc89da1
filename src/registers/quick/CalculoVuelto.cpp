#include "registers/quick/CalculoVuelto.h"

#include "core/Entorno.h"
#include "core/Formato.h"

CalculoVuelto::CalculoVuelto(double iTotalVenta, double nTipoCambio) : m_nTipoCambio(nTipoCambio) {
    txtTotal = Formatear(iTotalVenta);
    txtTotalDolares = Formatear(iTotalVenta / nTipoCambio);
    txtEfectivo = Formatear(Monto(txtTotal));
    txtEfectivoDolares = Formatear(0);
    txtVuelto = Formatear(0);
    txtVueltoDolares = Formatear(0);
    tagEfectivo = "0";
}

double CalculoVuelto::Monto(const QString& texto) { return LeerImporte(texto); }

QString CalculoVuelto::Formatear(double monto) { return FormatoNumero(monto, Formato::kMiles); }

QString CalculoVuelto::MotivoCaja(const QString& texto, const QString& sCaja, bool bSigno) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return QString();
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
    if (nSoles + nDolares * nTipoCambio <= Formato::kMontoMaximo) return true;
    MsgBox(MensajeMontoExcedido(QString::fromUtf8("Efectivo recibido")), Icono::Ninguno);
    return false;
}

bool CalculoVuelto::CajasValidas() const {
    return CajaValida(txtEfectivo, QString::fromUtf8("Efectivo(S/.)"), !EfectivoTecleado()) &&
           CajaValida(txtEfectivoDolares, QString::fromUtf8("Efectivo(U$)")) &&
           CajaValida(txtVueltoDolares, QString::fromUtf8("Vuelto(U$)"));
}

void CalculoVuelto::Calcular() {
    const double R = m_nTipoCambio;
    auto T = [this] { return Monto(txtTotal); };
    auto ES = [this] { return Monto(txtEfectivo); };
    auto ED = [this] { return Monto(txtEfectivoDolares); };
    auto VD = [this] { return Monto(txtVueltoDolares); };
    auto VS = [this] { return Monto(txtVuelto); };

    for (QString* caja : {&txtEfectivo, &txtEfectivoDolares, &txtVueltoDolares})
        if (caja->trimmed().isEmpty()) *caja = "0.00";
    if (VD() >= ED()) txtVueltoDolares = "0.00";
    if (T() <= (ED() - VD()) * R) txtEfectivo = "0.00";
    if (tagEfectivo.trimmed() == "0") {
        txtEfectivo = Formatear(T() - ED() * R + VD() * R + VS());
    } else if (tagEfectivoDolares.trimmed() == "1" || tagVueltoDolares.trimmed() == "1") {
        if (T() <= ES() - VS() && txtEfectivoDolares == "0.00") txtVueltoDolares = "0.00";
    }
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
    tagEfectivo = "1";
    Calcular();
}

void CalculoVuelto::SalirEfectivoDolares() {
    txtVuelto = "0.00";
    tagEfectivoDolares = "1";
    Calcular();
    tagEfectivoDolares = "0";
}

void CalculoVuelto::SalirVueltoDolares() {
    tagVueltoDolares = "1";
    txtVuelto = "0.00";
    Calcular();
    tagVueltoDolares = "0";
}

bool CalculoVuelto::Aceptar() {
    if (!CajasValidas()) return false;
    if (Monto(txtEfectivo) < 0 || Monto(txtEfectivoDolares) < 0 || Monto(txtVuelto) < 0 ||
        Monto(txtVueltoDolares) < 0) {
        MsgBox("No pueden existir montos negativos", Icono::Ninguno, Botones::Aceptar);
        return false;
    }
    if (!RecibidoValido(Monto(txtEfectivo), Monto(txtEfectivoDolares), m_nTipoCambio)) return false;
    if (Monto(txtEfectivo) <= 0 && Monto(txtEfectivoDolares) <= 0) txtEfectivo = txtTotal;
    iEfectivo = RedondearComercial(Monto(txtEfectivo), 2);
    iEfectivoDolares = RedondearComercial(Monto(txtEfectivoDolares), 2);
    iVuelto = RedondearComercial(Monto(txtVuelto), 2);
    iVueltoDolares = RedondearComercial(Monto(txtVueltoDolares), 2);
    return true;
}
