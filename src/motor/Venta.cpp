/*
 * Works out each line first and adds the rounded results, never taking IGV from a document's
 * total. Linea does one line, and Calcular sums them in order.
 */
#include "motor/Venta.h"

#include "core/Formato.h"

Soles DetalleVenta::Importe() const {
    const Soles bruto = nPrecio * nCantidad;
    return nDscto.EsCero() ? bruto : Dinero::ConPorcentaje(bruto, nDscto).Redondeado();
}

namespace MotorVenta {

ImportesLinea Linea(const DetalleVenta& d, const Tasas& tasas) {
    ImportesLinea r;
    r.nImporte = d.Importe();
    const Dinero::Porcentaje igv = tasas.igv;
    // Without the flag the service is 0 here too, so it also leaves the divisor: 118.00 at 18 %
    // holds 18.00 of IGV, as does 128.00 with 10 % service.
    const Dinero::Porcentaje s = d.ConServicio() ? tasas.servicio : Dinero::Porcentaje();
    r.nIGV = Dinero::Parte(r.nImporte, igv, igv + s);
    r.nServicio = Dinero::Parte(r.nImporte, s, igv + s);
    return r;
}

ImportesVenta Calcular(const Venta& venta) {
    ImportesVenta r;
    r.lineas.reserve(venta.lineas.size());
    for (const DetalleVenta& d : venta.lineas) {
        const ImportesLinea l = Linea(d, venta.tasas);
        r.nVenta += l.nImporte;
        r.nItems += d.nCantidad;
        r.nIGV += l.nIGV;
        r.nServicio += l.nServicio;
        r.lineas << l;
    }
    // Taken as the remainder, so the three parts add up to nVenta exactly.
    r.nValorVenta = r.nVenta - r.nIGV - r.nServicio;
    return r;
}

Soles Total(const QVector<DetalleVenta>& lineas) {
    Soles total;
    for (const DetalleVenta& d : lineas) total += d.Importe();
    return total;
}

Soles MontoMaximo() { return Soles::DeDecimal(Formato::kMontoMaximo); }

}  // namespace MotorVenta
