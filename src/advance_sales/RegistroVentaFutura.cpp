/*
 * Makes the advance-sale screens available by name and finishes documents left pending at the head
 * office. Both completion functions take the same path: register the kinds of sending, run the
 * completion with an empty Desenlace that gathers its notices, show them and return the count.
 */
#include "advance_sales/RegistroVentaFutura.h"

#include "advance_sales/AnulacionCtaCte.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/GrabacionLiquidacion.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/frmAnularTransaccionCtaCte.h"
#include "advance_sales/frmCajaFacturacionPagos.h"
#include "advance_sales/frmConsCtaCteCliente.h"
#include "ui/Avisos.h"
#include "ui/Pantallas.h"

void RegistrarPantallasVentaFutura() {
    Pantallas::Registrar("frmCajaFacturacionPagos", [](QWidget* padre) { frmCajaFacturacionPagos::Abrir(padre); });
    Pantallas::Registrar("frmAnularTransaccionCtaCte",
                         [](QWidget* padre) { frmAnularTransaccionCtaCte::Abrir(padre); });
    Pantallas::Registrar("frmConsCtaCteCliente", [](QWidget* padre) { frmConsCtaCteCliente::Abrir(padre); });
}

namespace {
// Every kind the completion may meet.
void RegistrarEnvios() {
    RegistrarEnvioFacturaVentaFutura();
    RegistrarEnvioPagoAdelantado();
    RegistrarEnvioLiquidacion();
    AnulacionCtaCte::RegistrarEnvioAnulacionCtaCte();
}
}  // namespace

int CompletarPendientesVentaFutura(bool bAvisar) {
    // Registration goes ahead of the run, which looks for the kinds while it works through the
    // pending documents.
    RegistrarEnvios();
    Desenlace avisos;
    const int n = GrabacionCentralLocal::CompletarPendientes(bAvisar, avisos);
    // Shown once the run has returned, so a box does not interrupt it between documents.
    Mostrar(avisos);
    return n;
}

int CompletarPendientesVentaFutura(const std::function<void(const QString& sTexto, bool bHecho)>& linea) {
    RegistrarEnvios();
    Desenlace avisos;
    const int n = GrabacionCentralLocal::CompletarPendientes(linea, avisos);
    Mostrar(avisos);
    return n;
}
