#pragma once
// Sending one day of this till to the head office again (the main window's
// "SFecha", SincronizarFecha.h), without a window: what it does, and the
// one message that tells the supervisor how it ended.
//
// Every row goes to the head office under the station's own delivery key
// (the till and nClaveEnvio, under the head office's unique index): a row
// the head office holds under that key is brought to the station's values
// (a sale voided since, a shift closed since), one it lacks is added. Nothing
// the station does not hold is removed there: a ticket printed and delivered
// before the station's file was restored from a copy stays, and the message
// names it. The only rows taken away are the advance-sale operations the
// station holds voided under their keys (delivered before the void).
//
// A row whose customer cannot be looked up now (a card, the customer
// database away) is not sent: its head-office row stays as it was, and the
// message says how many. A row the head office refuses is logged and left
// out. All of the day goes in one head-office transaction: a head office
// that stops part-way keeps the day as it was, and the message says so. The
// station's rows are only read (what is owed stays owed); the operations
// sent that may still change here are noted (ReenvioParalela) before the
// head office commits, so that a later void reaches the head office too
// (RetirarAnuladas).
//
// The closing papers the station still owes the head office (a closing
// that could not reach it: its summary, sync/ResumenesCierre.h, and its Z1
// detail, sync/DetalleZ1.h) go with a re-send that reached it, after the
// day, as the upload sends them (a Z1 detail not while a closing is under
// way: that closing delivers its own); any the re-send could not deliver
// are named in its message, with when they go.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/Entorno.h"

namespace ReenvioDia {

// The typed date, exactly dd/mm/yyyy and a real day; invalid otherwise.
QDate LeerFecha(const QString& texto);

struct Resultado {
    enum class Fin {
        Enviado,       // committed at the head office (maybe with rows left out)
        SinCentral,    // the head office did not answer: nothing sent
        SinLocal,      // the station's database failed: nothing sent
        Interrumpido,  // the head office stopped part-way: the day as it was there
        Ocupada,       // the head office was busy with other tills' work beyond the wait: nothing sent
        Incierto,      // the commit's answer was lost: sent or not, unknown
    };
    Fin fin = Fin::Enviado;
    // Rows sent (added or brought up to date): ticket lines, advance-sale
    // operations; operations taken away (voided here since).
    int lineas = 0, operaciones = 0, retiradas = 0;
    // Not sent, left as the head office had them: their customer unknown
    // (the customer database did not answer), or refused there.
    int lineasSinCliente = 0, operacionesSinCliente = 0;
    int lineasRechazadas = 0, operacionesRechazadas = 0;
    // The documents of that day the head office holds of this till and the
    // station does not ("B01-000123"): kept there.
    QStringList conservados;
    // Closing summaries and Z1 details that were owed, delivered after the
    // day; those still owed at the end (they go with the next
    // synchronisation or closing that reaches the head office).
    int resumenes = 0, resumenesPendientes = 0;
    int detallesZ1 = 0, detallesZ1Pendientes = 0;
    // What the supervisor is told, and its icon.
    QString mensaje;
    Icono icono = Icono::Informacion;
};

// Sends the day `dia` of till sCaja (`texto`: the date as typed, for the
// message) on the kept head-office connection. Shows nothing itself.
Resultado Reenviar(const QDate& dia, const QString& texto);
// The message of a re-send the head office did not answer before the day
// was asked (`texto` empty) or read: nothing sent, the head office away (its
// outage's words, or, told before, that it still does not answer) and the
// closing papers owed, with when they go.
Resultado SinCentral(const QString& texto = QString());

// The upload's part (SubidaTurnos): the advance-sale operations a re-send
// delivered while they could still change here, voided or taken back here
// since, are taken away at the head office by their keys; those the upload
// has delivered since are no longer watched. False when the head office or
// the station's database failed (logged; they stay watched for the next
// run). *nRetiradas: the operations taken away there.
bool RetirarAnuladas(int* nRetiradas);

// Test hook: called after each document (a ticket's lines, an advance-sale
// operation with its lines) is sent, with how many went so far; a test
// stops a server there.
void UsarTrasDocumento(std::function<void(int)> alEnviar);

}  // namespace ReenvioDia
