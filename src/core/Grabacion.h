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
// 5. A commit the disk did not confirm (the write or sync of the log
//    failed), at the station's file or at an embedded central one, may or
//    may not be stored: it is never told as not stored. The station says so
//    plainly and stops, recording nothing more until it is started again;
//    the next start says whether it was stored and, when it was, offers its
//    paper, never printed, rebuilt from what was stored
//    (GrabacionIncierta). Conexion::Confirmar is the one judge of how a
//    commit ended.

#include "core/BaseDatos.h"
#include "core/Documento.h"

// How a delivery of queued rows to a central database went: nothing was
// owed, everything owed was taken, the database could not be reached, or a
// statement failed (the rest stays owed).
enum class Entrega { Nada, Entregado, SinConexion, Fallo };

// What a recording records, as the cashier knows it and as it is found
// again: named before its commit, so that a commit the disk leaves unknown
// is told by its name and settled at the next start.
struct NombreGrabacion {
    enum class Clase {
        Venta,      // "la venta B01-000123" (quick register)
        Operacion,  // "la operación B01-000123" (full register)
        Anulacion,  // "la anulación del documento B01-000130"
        Documento,  // "el documento PADE PA1-000001" (advance sales)
    };
    enum class Lugar {
        Operacion,          // rows of Operacion under nCodigo
        OperacionParalela,  // the row of OperacionParalela nCodigo
        GrabacionCentral,   // the document GrabacionCentral nCodigo (and its rows)
    };
    Clase clase = Clase::Venta;
    Lugar lugar = Lugar::Operacion;
    qlonglong nCodigo = 0;  // a void: the void's own operation code
    // The document (a void: the voided document; none in GrabacionCentral);
    // Clase::Documento: also its description ("PADE PA1-000001"), by which
    // it is told.
    Documento documento;
    QString sDescripcion;
    // The paper it prints once stored: only to know, if a later commit
    // fails, that it was printed. Never kept for the next start.
    QString sPapel;

    // "la venta B01-000123"
    QString Texto() const;
    // "grabada" / "grabado", as the name takes it.
    QString Grabada() const;
};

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
    // Names what the transaction records, before Confirmar.
    void Nombrar(const NombreGrabacion& nombre);
    // Commits; false (and rolled back) when the commit failed or its outcome
    // is not known (the station has stopped then: Conexion::Confirmar).
    bool Confirmar();
    // Rolls back now.
    void Deshacer();

private:
    Conexion& m_cnn;
    bool m_abierta;
    bool m_nombrada = false;
    NombreGrabacion m_nombre;
};

// A transaction is open on the connection: a step that may run inside a
// caller's recording joins it rather than beginning one of its own.
bool TransaccionAbierta(const Conexion& cnn);

// A commit that the disk did not confirm, at the station's file or at an
// embedded central one. The database object finds it and stops the station
// (clsDBAdmin::GrabacionIncierta); this says what was being recorded.
namespace GrabacionIncierta {
// A commit outside a TransaccionLocal (the head office's part of a
// document) named while this lives.
class Confirmando {
public:
    explicit Confirmando(const NombreGrabacion& nombre);
    ~Confirmando();
    Confirmando(const Confirmando&) = delete;
    Confirmando& operator=(const Confirmando&) = delete;

private:
    NombreGrabacion m_nombre;
    const NombreGrabacion* m_anterior;
};
// What the cashier is told: what may or may not be stored (the recording
// being committed, by its name; unnamed, what was recorded last and whether
// its paper was printed), that nothing of it was printed, and that the
// station stops until it is started again. `sArchivoLog`: the error log
// holding the detail; `base`: the database whose disk failed.
QString Aviso(const QString& sArchivoLog, BaseConexion base);
// A note of the recording being committed, in the station folder, for the
// next start (best effort: the disk may fail it too). It names where to
// look, never what to print.
void Anotar();
// A paper printed (core/Impresoras): when it is the paper of the last
// recording committed, that recording is told as printed if a later commit
// fails.
void Impreso(const QString& sTexto);

// The note as the next start reads it (documents/GrabacionInciertaInicio).
struct Nota {
    bool bHay = false;       // there is a note
    bool bNombrada = false;  // and it names a recording (its fields below)
    NombreGrabacion nombre;
};
Nota LeerNota();
// The note is gone (told); false when it could not be removed (logged).
bool BorrarNota();
}  // namespace GrabacionIncierta

// The key by which a count knows a sale's line: its document's (the least
// delivery key of the document's rows, which its lines, all recorded at once,
// always share with their period), so a count delivers one key per ticket.
// `alias`: the line's Operacion row in the query.
QString ClaveVentaContada(const QString& alias);
