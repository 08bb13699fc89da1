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

Desenlace SincronizarFecha(const PedirFecha& pedirFecha) {
    // The button shows only for this user, and the procedure checks it too.
    if (sUsuario.trimmed().toLower() != "admin" || sPerfilUsuario.trimmed() != "1")
        return Desenlace::No().Avisar(
            Icono::Exclamacion, QString::fromUtf8("Sólo el usuario admin puede volver a enviar un día a la central."));
    // The supervisor asked and waits: the head office is tried now (even
    // just after a failed attempt); one away is told now, also when its
    // outage was told before, with the closing papers it owes. What the
    // re-send meets is told after its own message.
    const PasoPedido paso;
    if (!CentralMantenida(false)) {
        const ReenvioDia::Resultado r = ReenvioDia::SinCentral();
        return Desenlace::No().Avisar(r.icono, r.mensaje);
    }
    const std::optional<QString> respuesta = pedirFecha ? pedirFecha() : std::nullopt;
    const QString texto = respuesta ? respuesta->trimmed() : QString();
    const QDate dia = ReenvioDia::LeerFecha(texto);
    if (!dia.isValid()) return Desenlace::No().Avisar(Icono::Critico, "La fecha debe tener el formato dd/mm/yyyy");
    ReenvioDia::Resultado r;
    {
        Espera espera;
        r = ReenvioDia::Reenviar(dia, texto);
    }
    Desenlace d{r.fin == ReenvioDia::Resultado::Fin::Enviado ? Desenlace::Fin::Grabado : Desenlace::Fin::NoGrabado, {}};
    return d.Avisar(r.icono, r.mensaje);
}
