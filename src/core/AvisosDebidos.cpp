/*
 * Holds one process-wide queue of notices in the order they became owed: Deber adds or rewords one
 * and signals the registered callback, Tomar hands them all over and empties it, and Paso counts
 * nested steps.
 */
#include "core/AvisosDebidos.h"

namespace {
struct Entrada {
    QString sClave;  // empty: a notice no one words anew or takes back
    Desenlace::Aviso aviso;
};
QList<Entrada> g_debidos;
std::function<void()> g_alDeber;
int g_pasos = 0;

// Deber gets here even while a Paso lives, so the callback has to ask EnCurso itself before
// showing anything.
void Avisar() {
    if (g_alDeber) g_alDeber();
}

// An empty key would match the first keyless notice, so keyed callers need a non-empty one.
qsizetype Posicion(const QString& sClave) {
    for (qsizetype i = 0; i < g_debidos.size(); ++i)
        if (g_debidos[i].sClave == sClave) return i;
    return -1;
}
}  // namespace

void AvisosDebidos::Deber(Icono icono, const QString& sTexto, const QString& sTitulo) {
    if (sTexto.isEmpty()) return;
    g_debidos.append(Entrada{QString(), Desenlace::Aviso{icono, sTexto, sTitulo}});
    Avisar();
}

void AvisosDebidos::Deber(const QString& sClave, Icono icono, const QString& sTexto) {
    if (sTexto.isEmpty()) return;
    const Desenlace::Aviso aviso{icono, sTexto, QString()};
    if (const qsizetype i = Posicion(sClave); i >= 0) g_debidos[i].aviso = aviso;
    else g_debidos.append(Entrada{sClave, aviso});
    Avisar();
}

bool AvisosDebidos::Debido(const QString& sClave) { return Posicion(sClave) >= 0; }

bool AvisosDebidos::Retirar(const QString& sClave) {
    const qsizetype i = Posicion(sClave);
    if (i < 0) return false;
    g_debidos.removeAt(i);
    return true;
}

QList<Desenlace::Aviso> AvisosDebidos::Tomar() {
    QList<Desenlace::Aviso> r;
    for (const auto& d : std::as_const(g_debidos)) r.append(d.aviso);
    g_debidos.clear();
    return r;
}

bool AvisosDebidos::Hay() { return !g_debidos.isEmpty(); }

void AvisosDebidos::AlDeber(std::function<void()> aviso) { g_alDeber = std::move(aviso); }

void AvisosDebidos::Olvidar() { g_debidos.clear(); }

AvisosDebidos::Paso::Paso() { ++g_pasos; }
AvisosDebidos::Paso::~Paso() {
    // The count drops first, so EnCurso is already false when the callback runs; with two nested
    // steps, 2 to 1 stays silent and 1 to 0 signals.
    if (--g_pasos == 0 && Hay()) Avisar();
}
bool AvisosDebidos::Paso::EnCurso() { return g_pasos > 0; }
