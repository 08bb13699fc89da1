#pragma once
// Operation codes and document numbering of the registers.
//
// A recording takes, in this order: the next operation code
// (SiguienteCodigoOperacion), the series and next number of its document
// (TomarNumeroDocumento, Config_Documento), the check of that number against
// the highest numbers already stored (VerificarNumeroDocumento, once, inside
// the recording's transaction), and records the number and the operation
// code (RegistrarDocumento).
//
// Every function returning bool returns false when the recording must stop:
// a database's failure is the database object's (held by the recording, or
// owed). Nothing here opens a box: the check of a number returns what the
// recording tells (RevisionNumero), and the recording's form shows it.

#include <QString>
#include <QVariant>
#include <optional>

#include "core/BaseDatos.h"
#include "core/Desenlace.h"
#include "core/Documento.h"
#include "core/TipoOperacion.h"

// What the check of a document's number found. bBien: the number is
// checked (raised or not) and the recording may go on; otherwise sMotivo
// says why not, for the cashier (empty when the database object told it).
// sAviso: the number was raised, and this tells the cashier which one the
// document takes ("Ocurrio un error en la numeración, se asignará el
// 124 al documento ").
struct RevisionNumero {
    bool bBien = true;
    QString sAviso;
    QString sMotivo;
    explicit operator bool() const { return bBien; }
};
// What a check found, added to a recording's outcome (told by its form once
// the recording is over): the correction, told only if the document is
// stored, and the reason it stops (Desenlace::Rechazar: the failure's one
// notice). True when the recording may go on.
bool AvisarRevision(const RevisionNumero& r, Desenlace& d);

// Next operation code: highest cOperCode plus one (1 on an empty table), of
// OperacionParalela for its kinds (O/C to LIQPAD), else of Operacion
// (core/TopeNumeracion.h). A code past the bound is refused with its reason
// in *sMotivo, untold.
bool SiguienteCodigoOperacion(TipoOperacion tipo, int& nCodigo, QString* sMotivo);

// The next document of a type (its type, series and number) from
// Config_Documento. Writes nothing: a type whose numbering row is not made
// yet (a factura's is the boletas' row), or holds what a first document that
// was not stored left behind (FilaDejada), takes number 1 in the till's own
// series (SerieInicial), and the row is made by the recording with the
// document, in its one transaction (RegistrarDocumento). bRuc: the sale
// carries a RUC (factura rules). None when the recording must stop; when the numbering
// row could not be read at all, *bLecturaFallida is set (callers with a
// fallback in the configuration use it). A row that holds no number, or
// one at the bound of the numbers (core/TopeNumeracion.h), is refused with
// its reason in *sMotivo, untold (the recording's outcome carries it); a
// database's failure is told by the database object.
std::optional<Documento> TomarNumeroDocumento(TipoDocumento tipo, bool bRuc, QString* sMotivo,
                                              bool* bLecturaFallida = nullptr);

// Compares the document's number with the highest number issued in its
// series: facturas and boletas at the head office (Venta01 of this till) and
// at the station (MaximoDocumentoLocal); advance documents at the station when bConParalela
// (first check only). A number below it becomes that number plus one: the
// correction is appended to sLog and written to the log file
// Error_Full_1<type><old number>.log of the work folder, and the result says
// so. Run before the recording advances its numbering row.
RevisionNumero VerificarNumeroDocumento(Documento& doc, QString& sLog, bool bConParalela);

// Whether a numbering row, as read (its series, number and note), is one a
// first document that was not stored left behind: it still holds the series
// it was made with in place of the till's own (ConSerieDeCreacion,
// core/TipoDocumento.h), no number (0 or Null), and no document is stored
// in that series. It counts as not made: the next document takes the till's
// own series, and its recording writes the row. False when the stored
// documents could not be read (the database object's failure).
bool FilaDejada(TipoDocumento fila, const QString& sSerie, const QVariant& nDocCodigo, const QString& sObservacion,
                bool* bDejada);

// Stores series and number in the numbering row of the document's type (the
// boletas' row for a factura), making the row when it is not there (operation
// code 0, no user, noted "Primer Registro"): run inside the recording's
// transaction, the row is made with the document or not at all.
bool RegistrarNumeroDocumento(const Documento& doc);

// Stores the operation code and the user (sUsuario) in the row of the
// document type itself, and the number too when one is given; a missing
// row changes nothing (a factura's own row, '01').
bool RegistrarOperacionDocumento(TipoDocumento tipo, qint64 nCodigo, std::optional<qint64> nNumero = std::nullopt);

// Both of the above for one document: series and number in its numbering
// row (made when it is not there), operation code and user in the row of
// its type; one statement when they are the same row (every type but the
// factura).
bool RegistrarDocumento(const Documento& doc, qint64 nCodigo);

// ---- pieces of the check, for recordings with their own variant ----------

// Highest factura or boleta number of this till (sCaja) in series sSerie at
// the head office (MaximoFacturasCentral: its advance-sale invoices; the
// till's tickets are the station's own), on the station's kept head-office
// connection (CentralMantenida). False when the head office cannot be
// reached, its query fails (its message has been shown) or it has none (0).
bool MaximoVentaCentral(const QString& sSerie, qint64& nMaximo, bool bMensajeConexion = false);

// The highest number this till has issued in a series of the numbering of a
// document type, as the station knows it whether or not the head office
// answers (a series the till was moved to on purpose goes on from its own
// numbers, not from those of the series it left):
// its numbering row in Config_Documento (the number last taken), and the
// documents stored: facturas and boletas in Operacion and the advance-sale
// invoices recorded (GrabacionCentral, those the head office did not
// refuse), an advance type in OperacionParalela. 0 when none. Every check
// of a number counts from here, so none goes below a number already
// printed; it is read before the recording advances the row.
bool MaximoDocumentoLocal(TipoDocumento tipo, const QString& sSerie, qint64& nMaximo);

// The correction itself: when nMaximo is above 0 and nMaximo + 1 differs
// from the document's number, the number becomes nMaximo + 1, the log text grows by both
// numbers and the time, the file <prefix><type><old number>.log of the work
// folder is written anew with it, and the numbering message is returned to be
// told. With nMaximo from MaximoDocumentoLocal (and the head office's) a
// number is only ever raised, and the message given only when it was. A
// number past 999,999 is written with all its digits (core/Documento.h).
// bNumeroNuevo: the file name and the "Codigo generado" line carry the new
// number instead of the old one (the quick register's head-office check).
// Every numbering ends here: a number past the bound of the numbers
// (core/TopeNumeracion.h), corrected or not, is refused with its reason.
RevisionNumero CorregirNumeroDocumento(Documento& doc, qint64 nMaximo, QString& sLog,
                                       const QString& sPrefijoLog = QStringLiteral("Error_Full_1"),
                                       bool bNumeroNuevo = false);
