#include "advance_sales/RegistroVentaFutura.h"

#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/GrabacionLiquidacion.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/frmCajaFacturacionPagos.h"
#include "core/Pantallas.h"

void RegistrarPantallasVentaFutura() {
    Pantallas::Registrar("frmCajaFacturacionPagos", [](QWidget* padre) { frmCajaFacturacionPagos::Abrir(padre); });
}

void CompletarPendientesVentaFutura() {
    RegistrarEnvioFacturaVentaFutura();
    RegistrarEnvioPagoAdelantado();
    RegistrarEnvioLiquidacion();
    GrabacionCentralLocal::CompletarPendientes(true);
}
