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
