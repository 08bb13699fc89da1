#include "till/RegistroCaja.h"

#include "core/Pantallas.h"
#include "till/frmCuadre.h"

void RegistrarPantallasCaja() {
    // From the Operaciones menu and the toolbar: the menu mode, never stored.
    Pantallas::Registrar("frmCuadre", [](QWidget* padre) {
        frmCuadre f(padre);
        f.Inicio(2);
        f.exec();
    });
}
