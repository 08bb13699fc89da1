#include "motor/Venta.h"

#include "core/Formato.h"

Soles DetalleVenta::Importe() const {
    const Soles bruto = nPrecio * nCantidad;
    return nDscto.EsCero() ? bruto : Dinero::ConPorcentaje(bruto, nDscto).Redondeado();
}

namespace MotorVenta {

ImportesVenta Calcular(const QVector<DetalleVenta>& aDetalle, int nLineas, Dinero::Porcentaje igv,
                       Dinero::Porcentaje servicio) {
    ImportesVenta r;
    for (int i = 1; i <= nLineas && i < aDetalle.size(); ++i) {
        const DetalleVenta& d = aDetalle[i];
        const Soles importe = d.Importe();
        const Dinero::Porcentaje s = d.sServicio == QLatin1String("SI") ? servicio : Dinero::Porcentaje();
        r.nVenta += importe;
        r.nItems += d.nCantidad;
        r.nIGV += Dinero::Parte(importe, igv, igv + s);
        r.nServicio += Dinero::Parte(importe, s, igv + s);
    }
    r.nValorVenta = r.nVenta - r.nIGV - r.nServicio;
    return r;
}

Soles Total(const QVector<DetalleVenta>& aDetalle, int nLineas) {
    Soles total;
    for (int i = 1; i <= nLineas && i < aDetalle.size(); ++i) total += aDetalle[i].Importe();
    return total;
}

Soles MontoMaximo() { return Soles::DeDecimal(Formato::kMontoMaximo); }

}  // namespace MotorVenta
