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

#include "core/BaseDatos.h"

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
    // Commits; false (and rolled back) when the commit failed.
    bool Confirmar();
    // Rolls back now.
    void Deshacer();

private:
    Conexion& m_cnn;
    bool m_abierta;
};

// A transaction is open on the connection: a step that may run inside a
// caller's recording joins it rather than beginning one of its own.
bool TransaccionAbierta(const Conexion& cnn);

// The key by which a count knows a sale's line: its document's (the least
// delivery key of the document's rows, which its lines, all recorded at once,
// always share with their period), so a count delivers one key per ticket.
// `alias`: the line's Operacion row in the query.
QString ClaveVentaContada(const QString& alias);
