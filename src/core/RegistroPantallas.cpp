// The list of the station's screens that other screens open by name.
// Each subsystem adds the screens it builds here.
#include "core/Pantallas.h"

// Station core: splash and about windows.
#include "core/frmAcercaDe.h"
#include "core/frmSplash.h"

void Pantallas::RegistrarTodas() {
    // Station core: the splash keeps the start-up waiting about one second;
    // the about window is modal.
    Registrar("frmSplash", [](QWidget*) { frmSplash::Mostrar(1000); });
    Registrar("frmAcercaDe", [](QWidget* padre) {
        frmAcercaDe dlg(padre);
        dlg.exec();
    });
}
