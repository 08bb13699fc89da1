#include "till/RegistroCaja.h"

#include "till/FrmApertura.h"
#include "till/frmCuadre.h"
#include "ui/Pantallas.h"

void RegistrarPantallasCaja() {
    Pantallas::Registrar("FrmApertura", [](QWidget* padre) { FrmApertura::Mostrar(padre); });
    // From the Operaciones menu and the toolbar: the menu mode, never stored.
    Pantallas::Registrar("frmCuadre", [](QWidget* padre) {
        frmCuadre f(padre);
        f.Inicio(2);
        f.exec();
    });
}
