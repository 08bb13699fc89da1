#pragma once
// The station's recording rule, shared by every recording (sale, void,
// payment, note, liquidation, report, closing step, upload):
//
// 1. All the local writes of one recording (its rows, its numbering, its
//    print correlative, its queue entries) go in one TransaccionLocal.
// 2. The paper is printed only after Confirmar() succeeded. A paper that then
//    fails to print leaves a stored recording that can be printed again; a
//    failure before the commit stores nothing, and the cashier is told so.
// 3. What must reach a central database carries a key of the station's own
//    (till plus a local code) that the central database keeps under a unique
//    index, so delivering it twice changes nothing there; the local "sent"
//    mark is made only after the central commit.
// 4. Where the head office must be written first, the station records its
//    part as pending in one local transaction, then the head office commits,
//    then a second local transaction marks it done; a pending part is
//    finished by the next delivery.
// 5. A commit the disk did not confirm (the sync of the log failed) may or
//    may not be stored: it is never told as not stored. The station says so
//    plainly and stops, recording nothing more until it is started again;
//    the next start says whether it was stored and, when it was, how its
//    paper, never printed, is printed (GrabacionIncierta).

#include "core/BaseDatos.h"
#include "core/Documento.h"

// How a delivery of queued rows to a central database went: nothing was
// owed, everything owed was taken, the database could not be reached, or a
// statement failed (the rest stays owed).
enum class Entrega { Nada, Entregado, SinConexion, Fallo };

// One local transaction, rolled back on destruction unless confirmed.
class TransaccionLocal {
public:
    explicit TransaccionLocal(Conexion& cnn);
    TransaccionLocal();  // on cnnLocal
    ~TransaccionLocal();
    TransaccionLocal(const TransaccionLocal&) = delete;
    TransaccionLocal& operator=(const TransaccionLocal&) = delete;

    // False when the transaction could not be begun: write nothing then.
    bool Abierta() const { return m_abierta; }
    // What the transaction records, as the cashier knows it ("la venta
    // B01-000123") and as it is found again (its operation code in
    // Operacion, or in OperacionParalela with bParalela), and the paper it
    // prints once stored (its text and printer, 1 main or 2 alternate):
    // named before Confirmar, so that a commit the disk leaves unknown is
    // told by its name and its paper can be printed at the next start.
    void Nombrar(const QString& sQue, bool bParalela, qlonglong nCodigo, const QString& sPapel, int nImpresora);
    // Commits; false (and rolled back) when the commit failed.
    bool Confirmar();
    // Rolls back now.
    void Deshacer();

    struct Nombre {
        QString sQue;
        bool bParalela = false;
        qlonglong nCodigo = 0;
        QString sPapel;
        int nImpresora = 1;
    };

private:
    Conexion& m_cnn;
    bool m_abierta;
    Nombre m_nombre;
};

// A transaction is open on the connection: a step that may run inside a
// caller's recording joins it rather than beginning one of its own.
bool TransaccionAbierta(const Conexion& cnn);

// A commit of the station's database that the disk did not confirm. The
// database object finds it and stops the station (clsDBAdmin::
// GrabacionLocalIncierta); this says what was being recorded.
namespace GrabacionIncierta {
// What the cashier is told: what may or may not be stored (the recording
// being committed, named by its TransaccionLocal, else "la última
// operación"), that nothing was printed, and that the station stops until it
// is started again. `sArchivoLog`: the error log holding the detail.
QString Aviso(const QString& sArchivoLog);
// A note of the recording being committed, in the station folder, for the
// next start (best effort: the disk may fail it too).
void Anotar();
// At the start-up, once the station's database is open and the printers
// read: a note left by such a stop is told (whether that recording is
// stored; when it is, its paper, which was never printed, is printed if the
// cashier says so) and removed. True when there was one.
bool AvisarAlIniciar();
}  // namespace GrabacionIncierta

// The key by which a count knows a sale's line: its document's (the least
// delivery key of the document's rows, which its lines, all recorded at once,
// always share with their period), so a count delivers one key per ticket.
// `alias`: the line's Operacion row in the query.
QString ClaveVentaContada(const QString& alias);
