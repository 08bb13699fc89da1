// The list of the station's screens that other screens open by name.
// Each subsystem adds the screens it builds here.
#include "core/Pantallas.h"
#include "core/frmPrincipal.h"
#include "masters/RegistroMaestros.h"
#include "till/FrmApertura.h"

void Pantallas::RegistrarTodas() {
    // Main window and till opening
    Registrar("frmPrincipal", [](QWidget*) { frmPrincipal::Mostrar(); });
    Registrar("FrmApertura", [](QWidget* padre) { FrmApertura::Mostrar(padre); });
    // Master data
    RegistrarPantallasMaestros();
}
