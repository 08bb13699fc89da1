// A quick-register sale in memory, as the register leaves it for its
// recording (GrabacionVentaRapida).
#pragma once

#include <QList>
#include <QString>

#include "registers/quick/VentaRapida.h"

struct LineaVentaRapida {
    int nCodigo;
    QString sDescripcion;
    int nCantidad;
    double nPrecio;
    Servicio servicio = Servicio::No;
};

// A sale of the type given (VentaCash, VentaVoucher, ...) in warehouse 01,
// its total computed.
inline VentaRapida VentaRapidaEnMemoria(int iTipoVenta, const QList<LineaVentaRapida>& lineas) {
    VentaRapida v;
    v.bVentaIniciada = true;
    v.iTipoVenta = iTipoVenta;
    for (const LineaVentaRapida& l : lineas) {
        DetalleVenta d;
        d.sAlmacen = "01";
        d.nProdCode = l.nCodigo;
        d.sProdDesc = l.sDescripcion;
        d.nCantidad = l.nCantidad;
        d.nPrecio = Soles::DeDecimal(l.nPrecio);
        d.servicio = l.servicio;
        v.aDetalle << d;
    }
    v.TotalVenta();
    return v;
}
