#pragma once
// The till's numbering as the head office holds it, and the turns in which
// tills take numbers there.
//
// The till's factura and boleta numbering beyond the station's own tickets:
// the advance-sale invoices (Venta01), which are written there first and
// kept at the station only while they wait for it, while the tickets go up
// with their closing. Every check of that numbering against the head office
// asks one query (MaximoFacturasCentral): the registers' before each number,
// and the start-up's recovery of a local database put back from a copy,
// which does not hold those invoices.
//
// A document the head office numbers (the highest of its series plus one)
// is stored in a short head-office transaction, a PasoNumeracion, that
// holds its series' turn from its start to its commit. Another till that
// holds the turn (stopped or frozen half way) costs this one a few seconds
// at most, in all, and is told as such.

#include <QDeadlineTimer>
#include <QString>

#include "core/BaseDatos.h"
#include "core/Documento.h"

// The factura or boleta of till `sCaja` with the highest number in the head
// office's Venta01: its type, series and number (none: number 0). False
// when the query failed (told when bMensaje).
bool MaximoFacturasCentral(Conexion& cnn, const QString& sCaja, Documento& maximo, bool bMensaje = true);

// What the cashier is told when another till holds a numbering turn beyond
// the wait (after "No se grabó el documento ...: ").
extern const char* const kTurnoNumeracionTomado;

// The waits of one recording's numbering steps at the head office, however
// many times the step is run again: all of them together end within
// kEsperaMaximaMs of its creation. Nothing waits for the turn while holding
// anything another till may wait for: the turn is the first thing a step
// takes, so a till frozen in its turn keeps every other till waiting for
// the turn alone, each one for its own few seconds, never one behind the
// other. Every later wait of the step (a document's row another till's step
// holds) is bounded by what is left. The waits are the server's own: each
// till waits in the server's queue, and gets the turn as soon as it is let
// go.
class PasoNumeracion {
public:
    static constexpr int kEsperaMaximaMs = 5000;

    explicit PasoNumeracion(Conexion& central);

    // Begins the step's transaction. On a SQLite head office, written by one
    // transaction at a time, the file's write lock is the turn of every
    // series: taken here, waited for only as long as is left.
    bool Iniciar();
    // Takes the turn of one series (its key, the same in every station),
    // held until the transaction ends; on SQLite the write lock already is.
    bool TomarTurno(qint64 nClave);
    // Before a statement of the step that may wait for a lock another till
    // holds: the server gives it up once the wait left is over.
    bool Acotar();
    // The wait is over: nothing more is tried.
    bool Agotado() const { return m_plazo.hasExpired(); }
    // The last failure on the connection was a wait for another till that
    // ran out (a turn, a row another till's step holds, the file's write
    // lock): told with kTurnoNumeracionTomado, not as an outage.
    bool EsperaAgotada() const;

private:
    Conexion& m_central;
    QDeadlineTimer m_plazo;
};
