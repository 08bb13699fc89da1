// The list of the station's screens that other screens open by name.
// Each subsystem adds the screens it builds here.
#include "core/Pantallas.h"
#include "core/frmAcercaDe.h"
#include "core/frmPassword.h"
#include "core/frmPrincipal.h"
#include "core/frmSplash.h"
#include "masters/RegistroMaestros.h"
#include "advance_sales/RegistroVentaFutura.h"
#include "documents/RegistroDocumentos.h"
#include "loyalty/RegistroClientes.h"
#include "registers/full/RegistroCajaFull.h"
#include "reports/other/RegistroReportesOtros.h"
#include "reports/shift/RegistroReportesTurno.h"
#include "sync/RegistroSincronizacion.h"
#include "till/RegistroCaja.h"
#include "registers/quick/frmCajaRegistradora.h"
#include "registers/quick/frmConfiguraBotonProducto.h"
#include "registers/quick/frmPago.h"
#include "till/FrmApertura.h"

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

    // Master data
    RegistrarPantallasMaestros();

    // Quick register
    Registrar("frmCajaRegistradora", [](QWidget* padre) { frmCajaRegistradora::Abrir(padre); });
    Registrar("frmConfiguraBotonProducto", [](QWidget* padre) {
        frmConfiguraBotonProducto dlg(padre);
        dlg.exec();
    });
    Registrar("frmPago", [](QWidget* padre) {
        frmPago dlg(padre);
        dlg.exec();
    });

    // Till
    Registrar("FrmApertura", [](QWidget* padre) { FrmApertura::Mostrar(padre); });

    // Each subsystem registers its own screens.
    RegistrarPantallasCaja();
    RegistrarPantallasCajaFull();
    RegistrarPantallasClientes();
    RegistrarPantallasDocumentos();
    RegistrarPantallasReportesTurno();
    RegistrarPantallasReportesOtros();
    RegistrarPantallasSincronizacion();
    RegistrarPantallasVentaFutura();
}
