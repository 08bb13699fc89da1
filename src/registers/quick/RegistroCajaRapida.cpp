/*
 * Registers one opener per screen name; each opener receives the parent widget, and two of them
 * run a local dialog modally while the cash register goes through its own static Abrir.
 */
#include "registers/quick/RegistroCajaRapida.h"

#include "registers/quick/frmCajaRegistradora.h"
#include "registers/quick/frmConfiguraBotonProducto.h"
#include "registers/quick/frmPago.h"
#include "ui/Pantallas.h"

void RegistrarPantallasCajaRapida() {
    Pantallas::Registrar("frmCajaRegistradora", [](QWidget* padre) { frmCajaRegistradora::Abrir(padre); });
    Pantallas::Registrar("frmConfiguraBotonProducto", [](QWidget* padre) {
        frmConfiguraBotonProducto dlg(padre);
        dlg.exec();
    });
    Pantallas::Registrar("frmPago", [](QWidget* padre) {
        frmPago dlg(padre);
        dlg.exec();
    });
}
