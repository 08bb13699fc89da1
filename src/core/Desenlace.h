#pragma once
// What a recording did, as the form that asked for it tells the cashier.
//
// A recording (a sale, a void, an advance-sale document, a payment, a
// liquidation) never opens a box while it works: it returns a Desenlace
// with how it ended and each notice in the order the cashier is to read it,
// and the form shows it once the recording is over (Mostrar). So a ticket or
// a figure is never left half worked out behind a box, and tests read the
// reasons without a window.

#include <QList>
#include <QString>
#include <functional>

#include "core/Entorno.h"

struct Desenlace {
    enum class Fin {
        Grabado,    // stored (and its paper sent to the printer, unless a notice says otherwise)
        NoGrabado,  // nothing stored anywhere: the notices say why
        Pendiente,  // the station holds it and a central database may: it is finished later (told)
        Cancelado,  // the cashier stopped it before anything was stored: nothing to tell unless a notice says so
    };
    struct Aviso {
        Icono icono = Icono::Informacion;
        QString sTexto;
        QString sTitulo;  // empty: the program's title
        enum class Clase {
            Nota,     // told however the recording ends
            Motivo,   // why nothing was stored, saying so: the failure's one notice
            SiGraba,  // true only of what is stored (a number corrected for it): dropped when nothing is
        } clase = Clase::Nota;
    };

    Fin fin = Fin::NoGrabado;
    QList<Aviso> avisos;

    bool Grabado() const { return fin == Fin::Grabado; }
    // Adds a notice; returns *this so a refusal reads as one line:
    //   return Desenlace::No().Avisar(Icono::Exclamacion, "...");
    Desenlace& Avisar(Icono icono, const QString& sTexto, const QString& sTitulo = QString());
    // A notice true only once the recording is stored (the number it takes,
    // corrected): told before the others when it is, dropped when nothing is.
    Desenlace& AvisarSiGraba(Icono icono, const QString& sTexto);

    // One failure, one notice. A recording that stores nothing tells it in
    // one notice, which says what was not stored and why, and nothing after
    // it asks for a retry that cannot succeed:
    //  - Rechazar: the reason in words that say so themselves (the bound of
    //    the numbers, the head office's refusal, a repeated payment);
    //  - NoGrabado: what was not stored (`sQue`: "No se grabó el pago.") and
    //    why, when known (`sCausa`: the database's failure held, in the
    //    cashier's words). A reason told already takes the cause into its
    //    own notice, unless it tells it already, and `sQue` adds nothing.
    // Both end the outcome as not stored and drop what was only true of a
    // stored document (AvisarSiGraba); every layer of a recording may call
    // them, the innermost reason standing.
    Desenlace& Rechazar(Icono icono, const QString& sMotivo);
    Desenlace& NoGrabado(const QString& sQue, const QString& sCausa = QString(), Icono icono = Icono::Informacion);
    // The failure the database object held over a recording (empty:
    // none): when nothing was stored, told in the failure's one notice
    // (NoGrabado); otherwise first, on its own, unless a notice tells it.
    Desenlace& ConFallo(const QString& sFallo);
    // The notices' texts joined by blank lines (tests, logs).
    QString Texto() const;

    static Desenlace Si() { return Desenlace{Fin::Grabado, {}}; }
    static Desenlace No() { return Desenlace{Fin::NoGrabado, {}}; }
    static Desenlace Cancelar() { return Desenlace{Fin::Cancelado, {}}; }
};

// What the cashier is owed that no outcome carries: a room below the forms
// (the database object and the keeper of the central databases' outages,
// the printers) met something the cashier is to know while no step held it
// for its own notice (a read that failed under a window, an outage that
// began or ended, a paper that did not print outside a recording). Nothing
// here opens a box: the form or window that called the room shows what is
// owed once its step is over (ui/Avisos.h: after a recording's own notices
// and its paper; else as soon as the window's step has returned).
namespace AvisosDebidos {
// A notice owed (an empty text owes nothing); an empty title is the
// program's.
void Deber(Icono icono, const QString& sTexto, const QString& sTitulo = QString());
// Takes every notice owed, in order: the rooms' own, then the outages'
// starts and ends the outage keeper owes (TomarAvisosCaidas).
QList<Desenlace::Aviso> Tomar();
// Whether anything is owed (the outages' included).
bool Hay();
// The form side's call whenever something becomes owed (it shows it once
// the window's step is over); empty: none.
void AlDeber(std::function<void()> aviso);
// Something became owed: the form side hears of it (the outage keeper's
// call too).
void Avisar();
// A notice box (one button) is about to show: what is owed is its cause, and
// the form side shows it first (not while it shows a step's notices, nor
// while a step is under way); empty: none. MsgBox calls it.
void AlMostrarCaja(std::function<void()> f);
void AntesDeUnaCaja();
// Drops everything owed (a fresh process: tests).
void Olvidar();
// A step under way whose window tells what it met once it ends (a
// synchronisation's run, whose window turns the event loop as it goes):
// nothing owed is shown while one lives; when the last one ends, the form
// side hears of what is owed.
class Paso {
public:
    Paso();
    ~Paso();
    Paso(const Paso&) = delete;
    Paso& operator=(const Paso&) = delete;
    static bool EnCurso();
};
}  // namespace AvisosDebidos
