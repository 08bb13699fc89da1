#include "sync/SincronizarFecha.h"

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/Puntero.h"

namespace {

// The busy pointer for the whole re-send.
struct Espera {
    Espera() { PunteroEspera(); }
    ~Espera() { PunteroNormal(); }
};

}  // namespace

void SincronizarFecha(frmPrincipal& /*principal*/) {
    // The button shows only for this user, and the procedure checks it too.
    if (sUsuario.trimmed().toLower() != "admin" || sPerfilUsuario.trimmed() != "1") {
        MsgBox(QString::fromUtf8("Sólo el usuario admin puede volver a enviar un día a la central."),
               Icono::Exclamacion);
        return;
    }
    // The supervisor asked and waits: a head office away is told now, also
    // when its outage was told before.
    if (!CentralMantenida(false)) {
        MsgBox(QString::fromUtf8("No se puede reenviar un día de la caja ") + sCaja +
                   QString::fromUtf8(": la base de datos central no responde. No se envió nada; vuelva a "
                                     "intentarlo cuando responda."),
               Icono::Exclamacion);
        return;
    }
    bool aceptado = false;
    const QString texto = InputBox("Ingrese una fecha", "Fecha de Sincronizacion", "19/07/1979", &aceptado).trimmed();
    const QDate dia = ReenvioDia::LeerFecha(texto);
    if (!dia.isValid()) {
        MsgBox("La fecha debe tener el formato dd/mm/yyyy", Icono::Critico);
        return;
    }
    ReenvioDia::Resultado r;
    {
        Espera espera;
        r = ReenvioDia::Reenviar(dia, texto);
    }
    MsgBox(r.mensaje, r.icono);
}
