// The advance-sale item grid of 200 lines recomputed after an edit (a typed
// quantity stored through the grid's row store): at most 16 ms, one frame.
#include <QCoreApplication>

#include "Medicion.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "core/Globales.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    nIGV = 0.18;
    sPorcServ = "10";
    nTipoCambio = 3.35;
    ModeloGrillaVentaFutura filas;
    GrillaVentaFutura grilla(&filas);
    grilla.Pitido = [] {};
    for (int i = 0; i < 200; ++i) {
        const int f = grilla.AgregarLinea();
        filas.FijarCelda(f, colCodigo, QString("%1").arg(i + 1, 6, 10, QChar('0')));
        filas.FijarCelda(f, colCantidad, "1.00");
        filas.FijarCelda(f, colPrecio, QString::number(1.5 + i, 'f', 2));
        filas.FijarCelda(f, colSigno, i % 2 ? "+" : "-");
        filas.FijarCelda(f, colPorcentaje, i % 7 ? "0.00" : "5.00");
        filas.FijarCelda(f, colMarcaServicio, i % 3 ? "NO" : "SI");
    }
    grilla.CalculaTotales();
    // A quantity typed on a line: the check, the store and the totals.
    const auto edicion = Medicion::Medir(200, [&](int v) {
        const int n = v < 0 ? 0 : v;
        filas.setData(filas.index(n % 200, colCantidad), QString::number(1 + n % 5));
    });
    return Medicion::InformarTiempo("grilla de 200 lineas recalculada", edicion, 16.0) ? 0 : 1;
}
