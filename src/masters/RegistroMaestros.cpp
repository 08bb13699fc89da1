/*
 * Ties each screen name to a function that builds the matching dialog and runs it modally, so a
 * screen can be opened by its name and a parent widget alone.
 */
#include "masters/RegistroMaestros.h"

#include "masters/FrmTablas.h"
#include "masters/frmCabeceraImpresionLista.h"
#include "masters/frmConfNumeracion.h"
#include "masters/frmConfigAlmacen.h"
#include "masters/frmConfiguraImpresora.h"
#include "masters/frmDepurarTablas.h"
#include "masters/frmParametros.h"
#include "masters/frmProductoLista.h"
#include "masters/frmTipoCambio.h"
#include "masters/frmTipoCambioLista.h"
#include "masters/frmUsuarioLista.h"
#include "ui/Pantallas.h"

namespace {
// Works for any class built from a parent widget alone and having exec(); a dialog that needs a
// field set first takes its own lambda, as frmTipoCambio does below.
template <class Lista>
void AbrirModal(QWidget* padre) {
    // A local object: each opening starts from a new dialog, destroyed on return, so no pointer to
    // it may outlive the call.
    Lista f(padre);
    // Blocks until the dialog closes; its result is dropped, so the opener cannot learn here
    // whether the user accepted.
    f.exec();
}
}  // namespace

// The names are plain text the compiler does not check against the classes: renaming a class
// leaves its key as it was.
void RegistrarPantallasMaestros() {
    Pantallas::Registrar("frmProductoLista", &AbrirModal<frmProductoLista>);
    Pantallas::Registrar("frmTipoCambioLista", &AbrirModal<frmTipoCambioLista>);
    Pantallas::Registrar("frmCabeceraImpresionLista", &AbrirModal<frmCabeceraImpresionLista>);
    Pantallas::Registrar("frmUsuarioLista", &AbrirModal<frmUsuarioLista>);
    Pantallas::Registrar("frmConfiguraImpresora", &AbrirModal<frmConfiguraImpresora>);
    Pantallas::Registrar("frmConfNumeracion", &AbrirModal<frmConfNumeracion>);
    Pantallas::Registrar("frmConfigAlmacen", &AbrirModal<frmConfigAlmacen>);
    Pantallas::Registrar("frmParametros", &AbrirModal<frmParametros>);
    Pantallas::Registrar("frmDepurarTablas", &AbrirModal<frmDepurarTablas>);
    Pantallas::Registrar("FrmTablas", &AbrirModal<FrmTablas>);
    // The day's rate on its own, as a new rate (the till asks for it when
    // the day has none).
    Pantallas::Registrar("frmTipoCambio", [](QWidget* padre) {
        frmTipoCambio f(padre);
        // Set before exec(), which returns only once the dialog has closed.
        f.iEditar = 0;
        f.exec();
    });
}
