#include "sync/Sincronizacion.h"

#include "core/Globales.h"
#include "core/frmPassword.h"

void SincronizarDatos(bool /*bDiaAnterior*/) {
    frmPassword::Instancia()->hide();
    if (!objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica, true)) return;
    // The master data and the upload of closed shifts come with the
    // synchronisation screens.
}
