// The list of the station's screens that other screens open by name.
// Each subsystem adds the screens it builds here.
#include "core/Pantallas.h"
#include "core/frmPrincipal.h"
#include "masters/RegistroMaestros.h"
#include "till/FrmApertura.h"

// Station core: splash and about windows.
#include "core/frmAcercaDe.h"
#include "core/frmSplash.h"

void Pantallas::RegistrarTodas() {
    // Main window and till opening
    Registrar("frmPrincipal", [](QWidget*) { frmPrincipal::Mostrar(); });
    Registrar("FrmApertura", [](QWidget* padre) { FrmApertura::Mostrar(padre); });
    // Master data
    RegistrarPantallasMaestros();
    // Station core: the splash keeps the start-up waiting about one second;
    // the about window is modal.
    Registrar("frmSplash", [](QWidget*) { frmSplash::Mostrar(1000); });
    Registrar("frmAcercaDe", [](QWidget* padre) {
        frmAcercaDe dlg(padre);
        dlg.exec();
    });
}
