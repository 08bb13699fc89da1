#include "motor/FilaGuardada.h"

namespace MotorVenta {

FilaGuardada FilaGuardada::DeColumnas(const QVariant& cantidad, const QVariant& precio, const QVariant& dscto,
                                      const QVariant& servicio, const QVariant& igv) {
    FilaGuardada f;
    f.nMilesimas = Milesimas(cantidad.toDouble());
    f.nPrecio = Soles::DeColumna(precio);
    f.nDscto = Dinero::Porcentaje::DeColumna(dscto);
    f.nServicio = Dinero::Porcentaje::DeColumna(servicio);
    if (!igv.isNull()) f.nIGV = Dinero::Porcentaje::DeColumna(igv);
    return f;
}

namespace {

// The row as one of the engine's lines: a whole quantity, its service flag
// from the percentage it carries.
DetalleVenta Detalle(const FilaGuardada& f) {
    DetalleVenta d;
    d.nPrecio = f.nPrecio;
    d.nCantidad = int(f.nMilesimas / 1000);
    d.nDscto = f.nDscto;
    d.servicio = f.nServicio.EsCero() ? Servicio::No : Servicio::Si;
    return d;
}

}  // namespace

Soles ImporteFila(const FilaGuardada& f) {
    if (f.nMilesimas % 1000 == 0) return Detalle(f).Importe();
    // price x quantity to the ten-thousandth of a céntimo, then its
    // percentage, rounded once.
    const auto bruto = Dinero::MontoFino<Dinero::MonedaSoles>::Unidades(
        f.nPrecio.centimos() * f.nMilesimas * (Dinero::MontoFino<Dinero::MonedaSoles>::kPorCentimo / 1000));
    return Dinero::ParteFina(bruto, Dinero::Porcentaje::Centesimas(10000) + f.nDscto).Redondeado();
}

ImportesLinea ImportesFila(const FilaGuardada& f, const Tasas& tasas) {
    Tasas deLaFila = tasas;
    deLaFila.servicio = f.nServicio;
    if (f.nIGV) deLaFila.igv = *f.nIGV;
    if (f.nMilesimas % 1000 == 0) return Linea(Detalle(f), deLaFila);
    // A fractional quantity: the engine's rule on the amount worked out above.
    DetalleVenta d = Detalle(f);
    d.nCantidad = 1;
    d.nPrecio = ImporteFila(f);
    d.nDscto = Dinero::Porcentaje();
    return Linea(d, deLaFila);
}

}  // namespace MotorVenta
