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
    };

    Fin fin = Fin::NoGrabado;
    QList<Aviso> avisos;

    bool Grabado() const { return fin == Fin::Grabado; }
    // Adds a notice; returns *this so a refusal reads as one line:
    //   return Desenlace::No().Avisar(Icono::Exclamacion, "...");
    Desenlace& Avisar(Icono icono, const QString& sTexto, const QString& sTitulo = QString());
    // The notices' texts joined by blank lines (tests, logs).
    QString Texto() const;

    static Desenlace Si() { return Desenlace{Fin::Grabado, {}}; }
    static Desenlace No() { return Desenlace{Fin::NoGrabado, {}}; }
    static Desenlace Cancelar() { return Desenlace{Fin::Cancelado, {}}; }
};
