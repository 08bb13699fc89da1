#include "motor/FilaGuardada.h"

#include "core/Globales.h"
#include "motor/Venta.h"

namespace MotorVenta {

FilaGuardada FilaGuardada::DeColumnas(const QVariant& cantidad, const QVariant& precio, const QVariant& dscto,
                                      const QVariant& servicio) {
    FilaGuardada f;
    f.nMilesimas = Milesimas(cantidad.toDouble());
    f.nPrecio = Soles::DeColumna(precio);
    f.nDscto = Dinero::Porcentaje::DeColumna(dscto);
    f.nServicio = Dinero::Porcentaje::DeColumna(servicio);
    return f;
}

Soles ImporteFila(const FilaGuardada& f) {
    if (f.nMilesimas % 1000 == 0) {
        DetalleVenta d;
        d.nPrecio = f.nPrecio;
        d.nCantidad = int(f.nMilesimas / 1000);
        d.nDscto = f.nDscto;
        return d.Importe();
    }
    // price x quantity to the ten-thousandth of a céntimo, then its
    // percentage, rounded once.
    const auto bruto = Dinero::MontoFino<Dinero::MonedaSoles>::Unidades(
        f.nPrecio.centimos() * f.nMilesimas * (Dinero::MontoFino<Dinero::MonedaSoles>::kPorCentimo / 1000));
    return Dinero::ParteFina(bruto, Dinero::Porcentaje::Centesimas(10000) + f.nDscto).Redondeado();
}

ImportesLinea ImportesFila(const FilaGuardada& f, Dinero::Porcentaje igv) {
    ImportesLinea r;
    r.nImporte = ImporteFila(f);
    const Dinero::Porcentaje dentro = igv + f.nServicio;
    r.nIGV = Dinero::Parte(r.nImporte, igv, dentro);
    r.nServicio = Dinero::Parte(r.nImporte, f.nServicio, dentro);
    return r;
}

Dinero::Porcentaje IgvEstacion() { return Dinero::Porcentaje::DeFraccion(nIGV); }

}  // namespace MotorVenta
