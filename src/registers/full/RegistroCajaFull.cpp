#include "registers/full/RegistroCajaFull.h"

#include "registers/full/frmCajaRegistradoraFull.h"
#include "ui/Pantallas.h"

void RegistrarPantallasCajaFull() {
    // From the menu: Inicio, then modal. From the quick register (its
    // hand-over pending): lines taken, shown without a modal loop.
    Pantallas::Registrar("frmCajaRegistradoraFull", [](QWidget* padre) { frmCajaRegistradoraFull::Abrir(padre); });
}
