// The list of the station's screens that other screens open by name.
// Each subsystem adds the screens it builds here.
#include "app/RegistroPantallas.h"

#include "advance_sales/RegistroVentaFutura.h"
#include "app/frmAcercaDe.h"
#include "app/frmPassword.h"
#include "app/frmPrincipal.h"
#include "app/frmSplash.h"
#include "documents/RegistroDocumentos.h"
#include "loyalty/RegistroClientes.h"
#include "masters/RegistroMaestros.h"
#include "registers/full/RegistroCajaFull.h"
#include "registers/quick/RegistroCajaRapida.h"
#include "till/RegistroCaja.h"
#include "ui/Pantallas.h"

void Pantallas::RegistrarTodas() {
    // Station core: the splash keeps the start-up waiting one second, in
    // which the sign-in form is made ready, and shows it at the end; the
    // about window is modal.
    Registrar("frmPrincipal", [](QWidget*) { frmPrincipal::Mostrar(); });
    Registrar("frmSplash", [](QWidget*) {
        frmSplash::Mostrar(frmSplash::kPausa, &frmPassword::Preparar, [] { frmPassword::Instancia()->show(); });
    });
    Registrar("frmAcercaDe", [](QWidget* padre) {
        frmAcercaDe dlg(padre);
        dlg.exec();
    });

    // Each subsystem registers its own screens.
    RegistrarPantallasMaestros();
    RegistrarPantallasCajaRapida();
    RegistrarPantallasCaja();
    RegistrarPantallasCajaFull();
    RegistrarPantallasClientes();
    RegistrarPantallasDocumentos();
    RegistrarPantallasVentaFutura();
}
