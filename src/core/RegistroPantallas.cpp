// The list of the station's screens that other screens open by name.
// Each subsystem adds the screens it builds here.
#include "core/Pantallas.h"
#include "registers/quick/frmCajaRegistradora.h"

void Pantallas::RegistrarTodas() {
    Registrar("frmCajaRegistradora", [](QWidget* padre) { frmCajaRegistradora::Abrir(padre); });
}
