#pragma once
// Recording of an advance-sale document that the head office keeps and the
// station numbers (invoice, payment on account, ...), in three steps, each
// all or nothing:
//
// 1. A local transaction records the station's part (its numbering, its
//    print correlative) and the document as pending (table
//    GrabacionCentral), under a local code of its own, above the station's
//    highest and the head office's highest for the till.
// 2. A head-office transaction stores the document. It carries the station's
//    key (till and local code) under a unique index, and is stored only when
//    that key is not there yet: sending a document twice stores it once.
// 3. A local transaction marks the document done; then its ticket prints.
//
// A failure before the head office's commit undoes step 1 (the station's
// part is put back as it was) and the cashier is told nothing was stored.
// Step 2 alone holds anything at the head office (the rows it checks and
// writes, and a series' turn from the statement that numbers the document
// to the commit): a till writing its own part holds nothing another till
// waits for, and a till frozen in step 2 costs the others a few seconds in
// all (core/NumeracionCentral.h), told as such. A
// document left pending (the station was killed, or step 3 failed) is
// finished by CompletarPendientes, which the station runs at start-up, the
// workspace when it opens, and the synchronisation and the closing when the
// head office answers: sending it again finds its key at the head office,
// or stores it, and marks it done. So a document is never stored twice, nor
// at one end only. While it is pending, only the advance-sale operations
// its station's part wrote or changed wait for it (the upload leaves them
// out: the head office may still refuse it, and then they are put back);
// every other operation goes.
//
// Each kind of document registers what the head office does with it.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/BaseDatos.h"
#include "core/Desenlace.h"
#include "core/Documento.h"
#include "core/NumeracionCentral.h"

// A document on its way to the head office.
struct DocumentoCentral {
    QString sTipo;          // kind: selects its EnvioCentral
    qint64 nCodigo = 0;     // local code: the station's key with the till
    QJsonObject contenido;  // what the head office stores
    QString sTicket;        // printed once the document is stored
    int nImpresora = 1;
    QString sDescripcion;  // "FADE 005-000007", for the messages
    // Its kind ("FADE"), by which it is named while it is stored nowhere: the
    // number it took is on no paper, and may be another's by then. Empty:
    // named by its description (a void names the document it voids).
    QString sClase;
    // The advance-sale operations (cOperCode) the station's part writes or
    // changes, and those its completion changes: the upload keeps them
    // until the document is finished or refused.
    QList<qint64> operaciones;
};

// What the head office does with one kind of document, inside its own
// transaction on the connection given. Each returns false on failure (the
// database object has told it).
struct EnvioCentral {
    // Optional. The series, read from the content, in which the head office
    // numbers the document, every till's documents of that series sharing
    // it (a payment's number; an invoice's head-office key): Insertar takes
    // the number (the highest plus one; for a payment, the number the
    // station took while it is still free). After the look-up and the head
    // office's checks, the documents of that one series take turns from
    // Insertar to the commit, on a lock of the series' own (TurnoSerie):
    // other series, and the table's other writers, wait for none of them.
    std::function<QString(const QJsonObject& contenido)> SerieNumeracion;
    // Finds the document by the station's key; *sClave gets the head
    // office's own key of it (cCodVta of an invoice), and *contenido (when
    // given) what the head office decided of it (its number: see
    // SerieNumeracion).
    std::function<bool(Conexion& central, const QString& sCaja, qint64 nCodigo, bool* existe, QString* sClave,
                       QJsonObject* contenido)>
        Buscar;
    // Optional. The head office's own checks, inside its transaction before
    // Insertar: a document it refuses is stored nowhere; the recording
    // tells *sMotivo and a pending one is cancelled. On PostgreSQL it holds
    // the rows its answer rests on (SELECT ... FOR UPDATE) until the commit,
    // so that what another till does to them meanwhile is seen or waited
    // for. A step that must queue for its series' turn lets them go while
    // it waits and runs the checks again once the turn is its own.
    enum class Admision { Admitido, Rechazado, Fallo };
    std::function<Admision(Conexion& central, const QJsonObject& contenido, QString* sMotivo)> Admitir;
    // Stores it; *sClave gets the head office's key. Left empty, the number
    // was decided by the head office in the statement itself: after the
    // commit the document is read back as stored (Buscar), and the
    // station's rows and its ticket take that number at step 3
    // (CompletarLocal, TicketFinal).
    std::function<bool(Conexion& central, const QString& sCaja, qint64 nCodigo, const QJsonObject& contenido,
                       QString* sClave)>
        Insertar;
    // Optional. The station's writes that follow the head office's (with the
    // content as the head office stored it): they run in the local
    // transaction that marks the document done, so they are made exactly
    // once, together with that mark. False rolls that transaction back: the
    // document stays pending and the next completion tries again.
    std::function<bool(const QJsonObject& contenido)> CompletarLocal;
    // Optional: the ticket as the head office's answer leaves it (the number
    // it gave), from the ticket the station made at step 1. Stored with the
    // mark of step 3 and printed.
    std::function<QString(const QJsonObject& contenido, const QString& sTicket)> TicketFinal;
    // Optional: the document's description ("PADE PA1-000003") as the head
    // office's answer leaves it (the number it gave), from the one the
    // station made at step 1: how the cashier is told of it once stored.
    std::function<QString(const QJsonObject& contenido, const QString& sDescripcion)> DescripcionFinal;
    // Optional: runs after that commit (delivers what CompletarLocal queued);
    // returns what the cashier is to be told of it (empty: nothing), told
    // with the document's notices.
    std::function<QString()> TrasCompletar;
    // The highest local code of this kind the head office holds for the till
    // (an SQL query with one "?", the till): a new local code passes every
    // kind's highest, so a local database restored from a copy never numbers
    // a document with a code the head office holds for another.
    QString sMaximoCodigo;
};

namespace GrabacionCentralLocal {

void RegistrarEnvio(const QString& sTipo, EnvioCentral envio);

// How a recording through these steps ended: Grabado (stored at both ends,
// ticket printed), NoGrabado (nothing stored anywhere), Pendiente (the head
// office may hold it; it is finished later). Cancelado is not used here.
using Resultado = Desenlace::Fin;

// Step 1's content: runs inside the first local transaction with the
// document's local code already set. It writes the station's part, adds to
// `deshacer` the statements that put that part back as it was, and fills the
// document. False stops the recording: nothing is stored, and `motivo` holds
// what the cashier is to be told (the database's failure in it, if any);
// what it holds when it goes on (a number corrected) is told first whatever
// the end.
// Those statements are kept with the pending document: they put the part
// back when step 2 fails, and when the head office refuses the document at a
// later completion; so each must still be right then (a counter is put back
// only while the number taken is still its last).
using ParteLocal = std::function<bool(DocumentoCentral& doc, QList<Sentencia>& deshacer, Desenlace& motivo)>;

// The database's failure `todo` held over a whole recording
// (Desenlace::ConFallo: in the one notice of what was not stored, else
// first, unless a notice tells it already); a station stopped has told why
// itself.
Desenlace ConFalloRetenido(Desenlace d, const AvisosBDRetenidos& todo);

// The head office's connection a recording keeps; null when it cannot be
// reached, and then `motivo` is not stored, in one notice: `sNoGrabado`
// ("No se grabó el pago."; empty: nothing) and why the head office cannot
// be reached (the outage told there, not again on its own).
Conexion* Central(const QString& sNoGrabado, Desenlace& motivo);

// Runs the three steps on the head-office connection `central` (open; the
// recording keeps it). When stored, *sClave receives the head office's key
// and *contenido the content as the head office stored it. Opens no box:
// how it ended and every notice, in the order the cashier is to read them
// (the database's failures and a paper that did not print among them), are
// returned for the form to show once the recording is over.
Desenlace Grabar(const QString& sTipo, Conexion& central, const ParteLocal& parteLocal, QString* sClave = nullptr,
                 QJsonObject* contenido = nullptr);

// What a recording through these steps gives its workspace: how it ended
// and what to tell (shown by the form: Mostrar), the document's number and
// its ticket, and the supervisor's authorisation (asked, with Autorizar, for
// a line with a percentage: true when granted, with the supervisor's name;
// empty: refused).
struct DocumentoGrabado {
    std::function<bool(QString& sSupervisor)> Autorizar;
    Desenlace desenlace;
    Documento documento;   // as numbered, then as the head office stored it
    QString sTexto;        // the ticket
    bool bAcceso = false;  // authorised
    QString sSupervisor;

    Resultado resultado() const { return desenlace.fin; }
    // A run begins: nothing stored yet. `sError`, the tab's checks run
    // again, becomes the notice when it is not empty (false: the run stops).
    bool Empezar(const QString& sError);
    // The supervisor's authorisation, asked (Autorizar) only when some line
    // carries a percentage; an earlier one does not count. True when the
    // recording may go on: no percentage (bAcceso false), or authorised
    // (bAcceso, sSupervisor). False when refused: the notice is `sRechazo`.
    bool AutorizarPorcentaje(bool bConPorcentaje, const QString& sRechazo);
};

// Finishes the documents left pending, oldest first; returns how many were
// finished. Stops at the first one the head office cannot take. What the
// cashier is to be told goes to `avisos`, in order: each document finished
// (with bAvisar), by the number it was given and printed with, each one the
// head office refused (cancelled here), a paper that did not print, the head
// office's failure when bAvisar.
int CompletarPendientes(bool bAvisar, Desenlace& avisos);
// The same for a run that keeps its own lines (the synchronisation's
// window): each document finished (bHecho), and where the completion
// stopped and why (the head office's failure held), go to `linea`; a
// document the head office refuses (cancelled here) and a paper that did
// not print go to `avisos` all the same.
using LineaCompletado = std::function<void(const QString& sTexto, bool bHecho)>;
int CompletarPendientes(const LineaCompletado& linea, Desenlace& avisos);

// The documents still pending (tests, the closing).
int Pendientes();

// Head-office transactions run again in this process because the server
// refused them for a serialization failure or a deadlock (load figures).
int Reintentos();

// Takes the turn of one numbering series at the head office in the step
// `paso`, held until its transaction ends: a takers' lock of that series
// alone (kind and series make its key), so that two stations never read the
// same highest number of the series, while other series and the table's
// other writers go on. A SQLite head office is written by one transaction at
// a time already. Waited for only as long as the step's wait lasts. False
// when the statement failed (the database object told it;
// paso.EsperaAgotada(): the wait ran out).
bool TurnoSerie(PasoNumeracion& paso, const QString& sTipo, const QString& sSerie);
// The key of that lock on PostgreSQL (pg_advisory_xact_lock), the same in
// every station: kind and series hashed.
qint64 ClaveTurnoSerie(const QString& sTipo, const QString& sSerie);

}  // namespace GrabacionCentralLocal
