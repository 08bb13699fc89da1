#include "ui/Avisos.h"

#include <QCoreApplication>
#include <QTimer>

#include "core/AvanceImpresion.h"
#include "core/AvisosDebidos.h"
#include "core/Entorno.h"

namespace {

bool g_mostrando = false;  // notices are being shown now
bool g_programado = false;
int g_cajasAbiertas = 0;

void Programar(int milisegundos);

// What is owed, shown once no box, report or showing is under way.
void Revisar() {
    g_programado = false;
    if (!AvisosDebidos::Hay()) return;
    if (g_mostrando || g_cajasAbiertas > 0 || AvanceImpresion::EnCurso() || AvisosDebidos::Paso::EnCurso()) {
        // Looked at again when the box closes or the step ends; a report's
        // printing is waited for.
        if (g_cajasAbiertas == 0 && !AvisosDebidos::Paso::EnCurso()) Programar(100);
        return;
    }
    MostrarAvisosDebidos();
}

void Programar(int milisegundos) {
    if (g_programado || !QCoreApplication::instance()) return;
    g_programado = true;
    QTimer::singleShot(milisegundos, QCoreApplication::instance(), Revisar);
}

void MostrarAviso(const Desenlace::Aviso& a) { MsgBox(a.sTexto, a.icono, Botones::Aceptar, a.sTitulo); }

}  // namespace

void MostrarAvisosDebidos() {
    if (g_mostrando) return;
    g_mostrando = true;
    // A box's own event loop may leave something more owed: told too.
    for (QList<Desenlace::Aviso> debidos = AvisosDebidos::Tomar(); !debidos.isEmpty(); debidos = AvisosDebidos::Tomar())
        for (const Desenlace::Aviso& a : debidos) MostrarAviso(a);
    g_mostrando = false;
}

void Mostrar(const Desenlace& d) {
    const bool antes = g_mostrando;
    g_mostrando = true;
    for (const Desenlace::Aviso& a : d.avisos) MostrarAviso(a);
    g_mostrando = antes;
    // What is owed waits for the end of a step under way (its last paper).
    if (!antes && !AvisosDebidos::Paso::EnCurso()) MostrarAvisosDebidos();
}

void AvisosPantalla::Instalar() {
    AvisosDebidos::AlDeber([] { Programar(0); });
    // A window's notice box shows what its step left owed first (its
    // cause), unless a step's notices are being shown or a step is under
    // way.
    Entorno::AntesDeUnAviso([] {
        if (!g_mostrando && !AvisosDebidos::Paso::EnCurso() && AvisosDebidos::Hay()) MostrarAvisosDebidos();
    });
}

AvisosPantalla::CajaAbierta::CajaAbierta() { ++g_cajasAbiertas; }
AvisosPantalla::CajaAbierta::~CajaAbierta() {
    if (--g_cajasAbiertas == 0 && AvisosDebidos::Hay()) Programar(0);
}
