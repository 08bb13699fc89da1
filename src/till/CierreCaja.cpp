#include "till/CierreCaja.h"

#include <QVariant>
#include <QWidget>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/FinPrograma.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Puntero.h"
#include "reports/shift/ReporteX1Z1.h"
#include "reports/shift/ReporteXZ.h"
#include "sync/DetalleZ1.h"
#include "sync/Sincronizacion.h"
#include "till/PasosCierre.h"
#include "till/VentanaCaja.h"
#include "till/frmCuadre.h"
#include "ui/Avisos.h"
#include "ui/frmAutorizarOperacion.h"

namespace {

CierreCaja::Reinicio g_reinicio;

// Stores the closing state; a failure is told and ends the sequence where
// it stands.
bool GuardarEstado(int nEstado) {
    const Desenlace d = PasosCierre::GuardarEstado(nEstado);
    if (!d.Grabado()) Mostrar(d);
    return d.Grabado();
}

// A step whose database failed (its notice held): told once, what failed
// and where the closing stopped; no printer is blamed. False.
bool Detenido(const QString& sPaso, const QString& sAviso) {
    MsgBox(QString::fromUtf8("El cierre de caja se detuvo en ") + sPaso + ": " + sAviso +
               QString::fromUtf8(" Cuando se resuelva, vuelva a elegir \"Reporte Z\": el cierre continuará desde "
                                 "ese paso."),
           Icono::Exclamacion);
    return false;
}

// The closing's steps from the stored state up to its Z: the Z1 detail, the
// Z1 and the Z, each paper printed (a Z recorded and not yet printed
// first). False when the closing stopped (the cashier was told); nEstado
// is the state reached.
bool PapelesDelCierre(VentanaCaja& principal, int& nEstado) {
    // The paper of the closing's Z is its record: one that never printed
    // (the station stopped between its recording and its paper, or the
    // printer failed) keeps the closing at this step until it prints.
    auto zSinImprimir = [&principal] {
        // The Z recorded left the till closed: "Reporte Z" stays to go on.
        principal.CierreInterrumpido();
        MsgBox(QString::fromUtf8("El cierre de caja se detuvo en el Reporte Z, que no se imprimió. Revise la "
                                 "impresora principal y vuelva a elegir \"Reporte Z\": el cierre continuará "
                                 "imprimiendo el Reporte Z."),
               Icono::Exclamacion);
        return false;
    };
    if (nEstado == 4 || nEstado == 5) {
        AvisosBDRetenidos avisos;
        const Desenlace z = ImprimirZPendiente(principal);
        Mostrar(z);
        if (!z.Grabado()) {
            if (avisos.Aviso().isEmpty()) return zSinImprimir();
            principal.CierreInterrumpido();
            return Detenido("el Reporte Z", avisos.Aviso());
        }
        avisos.Entregar();
    }
    if (nEstado == 0 || nEstado == 6) {
        if (!GuardarEstado(1)) return false;
        nEstado = 1;
    }
    if (nEstado == 1) {
        // The advance-sale documents left pending are finished first, when
        // the head office answers, so the period's operations are counted
        // as it holds them (one that cannot be finished now is named in the
        // closing's last words). Each finished prints its ticket: told.
        PunteroEspera();
        Sincronizacion::CompletarDocumentosPendientes([](const QString& texto, bool bHecho) {
            if (bHecho) MsgBox(texto, Icono::Informacion);
        });
        PunteroNormal();
        // What an earlier closing counted of the rows still open here (a
        // local database put back from a copy) is closed first, so this
        // closing counts only the rest. The start-up, which needs the head
        // office, closed it already: one away now leaves nothing unknown.
        {
            AvisosBDRetenidos avisos;
            CerrarContadas();
            // Recorded with state 2; what the head office cannot take now
            // stays owed and goes with the synchronisation.
            if (!GrabarDetalleZ1(2)) {
                if (!avisos.Aviso().isEmpty()) return Detenido("el detalle Z1", avisos.Aviso());
                MsgBox(QString::fromUtf8("No se pudo grabar el detalle Z1 del cierre en la base de datos local. "
                                         "Vuelva a elegir \"Reporte Z\" para continuar el cierre."),
                       Icono::Informacion);
                return false;
            }
            avisos.Entregar();
        }
        nEstado = 2;
        PunteroEspera();
        EntregarDetallesZ1();
        PunteroNormal();
    }
    if (nEstado == 2) {
        // A resumed Z1 finds its closing summary: printed again, stored once.
        // Its paper is the closing's record of the Z1: one that did not print
        // keeps the closing at this step, to be printed when it resumes.
        principal.CerrarHabilitado() = false;
        {
            AvisosBDRetenidos avisos;
            const Desenlace z1 = ReporteZ1Cierre(principal);
            Mostrar(z1);
            if (!z1.Grabado()) {
                if (!avisos.Aviso().isEmpty()) return Detenido("el Reporte Z1", avisos.Aviso());
                MsgBox(QString::fromUtf8("El cierre de caja se detuvo en el Reporte Z1, que no se imprimió. Revise "
                                         "la impresora alterna y vuelva a elegir \"Reporte Z\": el cierre "
                                         "continuará imprimiendo el Reporte Z1."),
                       Icono::Exclamacion);
                return false;
            }
            avisos.Entregar();
        }
        if (!GuardarEstado(3)) return false;
        nEstado = 3;
    }
    if (nEstado == 3) {
        // State 4 goes with the Z's counters, so a recorded Z is not run
        // again: one whose paper failed is printed when the closing resumes.
        // A Z that printed was recorded, state 4 with it: nothing is left to
        // store here.
        {
            AvisosBDRetenidos avisos;
            const Desenlace z = ReporteZCierre(principal, PasosCierre::GuardarEstadoDeLaZ);
            Mostrar(z);
            if (!z.Grabado()) {
                if (avisos.Aviso().isEmpty()) return zSinImprimir();
                principal.CierreInterrumpido();
                return Detenido("el Reporte Z", avisos.Aviso());
            }
            avisos.Entregar();
        }
        nEstado = 4;
    }
    return true;
}

}  // namespace

namespace CierreCaja {
void UsarReinicio(Reinicio f) { g_reinicio = std::move(f); }
}  // namespace CierreCaja

bool AutorizarSupervisor(VentanaCaja& principal, const QString& sMotivo) {
    return PedirAutorizacion(principal, principal.Ventana(), sMotivo);
}

void PrepararOperacion(VentanaCaja& principal) {
    principal.bAcceso = false;
    principal.IntentoReporte() = 0;
    if (nTipoCambio == 0) principal.CapturaTipoCambio();
}

void ReporteXAutorizado(VentanaCaja& principal, const QString& sMotivo) {
    if (AutorizarSupervisor(principal, sMotivo))
        principal.ReportesEspeciales(TipoOperacion::ReporteX, "X", true, false);
}

bool BlanqueaTransacciones(VentanaCaja& principal) {
    PunteroEspera();
    if (const Desenlace d = PasosCierre::CerrarOperaciones(); !d.Grabado()) {
        PunteroNormal();
        Mostrar(d);
        return false;
    }

    // The closing's upload closes this till's pending Z1 headers (another
    // till's closing is its own); a head office that cannot be reached does
    // not keep the till from closing: the next synchronisation closes them.
    // All done only when nothing is owed: else what stays owed, and when it
    // goes.
    const QString palabras = SincronizarCierreCaja();
    principal.HabilitarBotonesCaja(false);
    PunteroNormal();
    MsgBox(palabras, palabras == QString::fromUtf8(kCierreCompleto) ? Icono::Ninguno : Icono::Informacion);
    return true;
}

void CierreDeCaja(VentanaCaja& principal) {
    if (MsgBox(QString::fromUtf8("Esta Operación Cerrará Caja") + QChar(13) + " Desea Continuar?", Icono::Pregunta,
               Botones::SiNo, "Confirmar Cierre de Caja", 2) != Respuesta::Si)
        return;
    if (!AutorizarSupervisor(principal)) return;
    if (!principal.VerificaOperaciones()) return;
    // The reconciliation stores state 5 with its lines; closed any other
    // way, the closing stays at that step.
    ContinuarCierre(principal, [&principal] { return frmCuadre::CuadreDelCierre(principal.Ventana()); });
}

bool ContinuarCierre(VentanaCaja& principal, const std::function<bool()>& cuadre) {
    int nEstado = 0;
    {
        AvisosBDRetenidos avisos;
        if (!PasosCierre::LeerEstado(nEstado)) {
            // Nothing done yet: what failed, and that nothing changed.
            MsgBox(QString::fromUtf8("No se pudo empezar el cierre de caja: ") + avisos.Aviso() +
                       QString::fromUtf8(" No se cambió nada; cuando se resuelva, vuelva a elegir \"Reporte Z\"."),
                   Icono::Exclamacion);
            return false;
        }
    }

    // The closing's papers, up to the Z, are one step the supervisor asked
    // for: it reaches the head office itself, and what it met on the way
    // (the head office away, or back) is told after its last paper.
    bool bPapeles = false;
    {
        const PasoPedido paso;
        bPapeles = PapelesDelCierre(principal, nEstado);
    }
    MostrarAvisosDebidos();
    if (!bPapeles) return false;
    if (nEstado == 4) {
        if (!cuadre()) return false;
        nEstado = 5;
    }
    if (nEstado == 5) {
        if (!BlanqueaTransacciones(principal)) return false;
        principal.ProcesoCaja(false);
    }
    return true;
}

QString SiguienteTurno(const QString& sTurnoActual) {
    return ("00" + QString::number(sTurnoActual.trimmed().toInt() + 1)).right(2);
}

void CambioTurno(VentanaCaja& principal) {
    // The X report, with its own authorisation, told apart from the first.
    PrepararOperacion(principal);
    ReporteXAutorizado(principal, QString::fromUtf8("Cambio de turno: antes de pasar al turno siguiente se imprime "
                                                    "el Reporte X del turno ") +
                                      sTurno + ", que necesita su propia autorización.");

    const QString sAnterior = sTurno;
    const QString sNuevo = SiguienteTurno(sTurno);
    if (const Desenlace d = PasosCierre::GuardarTurno(sNuevo, sAnterior); !d.Grabado()) {
        Mostrar(d);
        return;
    }
    sTurno = sNuevo;

    Mostrar(SincronizarCambioTurno());
    principal.Ventana()->hide();
    if (g_reinicio) g_reinicio();
    else ReiniciarPrograma();
}
