#include "core/Desenlace.h"

#include "core/BaseDatos.h"

Desenlace& Desenlace::Avisar(Icono icono, const QString& sTexto, const QString& sTitulo) {
    if (!sTexto.isEmpty()) avisos.append(Aviso{icono, sTexto, sTitulo});
    return *this;
}

QString Desenlace::Texto() const {
    QStringList textos;
    for (const Aviso& a : avisos) textos << a.sTexto;
    return textos.join(QStringLiteral("\n\n"));
}

namespace {
QList<Desenlace::Aviso> g_debidos;
std::function<void()> g_alDeber;
int g_pasos = 0;
std::function<void()> g_antesDeCaja;
}  // namespace

void AvisosDebidos::AlMostrarCaja(std::function<void()> f) { g_antesDeCaja = std::move(f); }
void AvisosDebidos::AntesDeUnaCaja() {
    if (g_antesDeCaja && Hay()) g_antesDeCaja();
}

void AvisosDebidos::Deber(Icono icono, const QString& sTexto, const QString& sTitulo) {
    if (sTexto.isEmpty()) return;
    g_debidos.append(Desenlace::Aviso{icono, sTexto, sTitulo});
    Avisar();
}

QList<Desenlace::Aviso> AvisosDebidos::Tomar() {
    QList<Desenlace::Aviso> r;
    r.swap(g_debidos);
    r += TomarAvisosCaidas();
    return r;
}

bool AvisosDebidos::Hay() { return !g_debidos.isEmpty() || HayAvisosCaidas(); }

void AvisosDebidos::AlDeber(std::function<void()> aviso) { g_alDeber = std::move(aviso); }

void AvisosDebidos::Avisar() {
    if (g_alDeber) g_alDeber();
}

void AvisosDebidos::Olvidar() { g_debidos.clear(); }

AvisosDebidos::Paso::Paso() { ++g_pasos; }
AvisosDebidos::Paso::~Paso() {
    if (--g_pasos == 0 && Hay()) Avisar();
}
bool AvisosDebidos::Paso::EnCurso() { return g_pasos > 0; }
