#include "loyalty/RegistroClientes.h"

#include "loyalty/frmCliente.h"
#include "ui/Pantallas.h"

void RegistrarPantallasClientes() {
    // The new-customer button of the advance-sale workspace: always a new
    // customer, shown modally.
    Pantallas::Registrar("frmCliente", [](QWidget* padre) {
        frmCliente f(padre);
        f.exec();
    });
}
