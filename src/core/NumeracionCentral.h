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
// holds its series' turn from the statement that numbers it to its commit.
// Tills queueing for a turn wait their turn; another till that holds it and
// lets it go no more (stopped or frozen half way) costs this one a few
// seconds at most, in all, and is told as such. A queue that goes on longer
// than the whole wait is told as the head office busy, never as a till
// holding the turn.

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include "core/BaseDatos.h"
#include "core/Documento.h"

// The factura or boleta of till `sCaja` in series `sSerie` with the highest
// number in the head office's Venta01: its type, series and number (none:
// number 0). False when the query failed (told when bMensaje).
bool MaximoFacturasCentral(Conexion& cnn, const QString& sCaja, const QString& sSerie, Documento& maximo,
                           bool bMensaje = true);
// The same for every series of the till at once (the start-up's recovery):
// each series and type with its highest number, and how many of its numbers
// are no whole number (a text or a fraction put there by hand), which no
// highest can be read past. False when the query failed (not told).
struct MaximoSerieCentral {
    Documento maximo;
    qint64 nNoEnteros = 0;
};
bool MaximosFacturasCentral(Conexion& cnn, const QString& sCaja, QList<MaximoSerieCentral>& maximos);

// For the error log: how many values of `columna` in the head office's
// `tabla` of till `sCaja` (its column `columnaCaja`) are no whole number (a
// text or a fraction put there by hand); `sSiFalla` when the count itself
// could not be read. Not told.
QString NoEnterosCentral(Conexion& cnn, const QString& tabla, const QString& columnaCaja, const QString& columna,
                         const QString& sCaja, const QString& sSiFalla);

// What the cashier is told when another till holds a numbering turn beyond
// the wait (after "No se grabó el documento ...: ").
extern const char* const kTurnoNumeracionTomado;
// The same on an embedded head office (a SQLite file), whose write lock is
// held with no progress by a writer the station cannot name (another
// program, or a till stopped inside a write): the file busy, no till named.
extern const char* const kCentralOcupada;
// What the cashier is told when the till queued its whole wait behind other
// tills that took their turns one after another (the head office busy, no
// till holding a turn).
extern const char* const kColaNumeracionLarga;

// The waits of one recording's numbering steps at the head office, however
// many times the step is run again: they end kEsperaMaximaMs after the
// step's creation, or, while the step waits for its series' turn, that long
// after the turn last passed from one till to another (a queue that moves
// is waited for, within kEsperaCentralSQLiteMs in all). A step takes its
// turn last, right before the statement that numbers it: a till holds a
// turn only for that statement and its commit (one that had to queue for
// it checks again, with the turn, the rows it let go while it queued). The
// waits are the server's own: each till waits in the server's queue, and
// gets the turn as soon as it is let go.
class PasoNumeracion {
public:
    static constexpr int kEsperaMaximaMs = 5000;

    explicit PasoNumeracion(Conexion& central);

    // Begins the step's transaction. On a SQLite head office, written by one
    // transaction at a time, the file's write lock is the turn of every
    // series: taken here (core/EsperaCentral.h, the same bound).
    bool Iniciar();
    // Takes the turn of one series (its key, the same in every station),
    // held until the transaction ends; on SQLite the write lock already is.
    // False when it failed (told) or the wait ran out (EsperaAgotada).
    bool TomarTurno(qint64 nClave);
    // Takes that turn only when it is free at once (*bLibre); waits for
    // nothing. False when the statement failed (told).
    bool TomarTurnoSiLibre(qint64 nClave, bool* bLibre);
    // Before a statement of the step that may wait for a lock another till
    // holds: the server gives it up once the wait left is over.
    bool Acotar();
    // The wait is over: nothing more is tried.
    bool Agotado() const { return m_plazo.hasExpired(); }
    // The last failure on the connection was a wait for another till that
    // ran out (a turn held by the same till all along, a row another till's
    // step holds, the file's write lock): told with kTurnoNumeracionTomado,
    // not as an outage.
    bool EsperaAgotada() const;
    // Why the wait ran out, in the cashier's words (after "No se grabó el
    // documento ...: "): kColaNumeracionLarga when the turn passed from till
    // to till all along (the whole bound waited behind live tills), else
    // kTurnoNumeracionTomado (kCentralOcupada on SQLite, whose holder is
    // none of the turns); empty when it did not run out.
    QString TextoEspera() const;

private:
    // The last failure was a lock of another session waited for in vain.
    bool EsperaDeOtraCaja() const;
    // A whole bound of a statement again (within kEsperaCentralSQLiteMs in
    // all): when the queue moved, and when the turn came after a wait.
    void ReiniciarPlazo();
    // Which transaction holds the turn of that key now (empty: none).
    QString Tenedor(qint64 nClave);

    Conexion& m_central;
    QDeadlineTimer m_plazo;
    QElapsedTimer m_total;
    bool m_agotada = false;
    // The step's bound was cut by the whole one (kEsperaCentralSQLiteMs),
    // and the wait ran out there, behind a queue that moved.
    bool m_recortado = false;
    bool m_colaLarga = false;
};
