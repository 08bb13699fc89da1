#pragma once
// The void of a stored document that no Z report has closed yet: a sale
// gets a negated copy of its product lines under a new operation code and
// its own rows flagged; an advance-sale document gets a new row marked
// "ANULACION" and its state set to voided. A liquidation linked to the
// document is released, the void ticket printed, the points taken back and
// the head office's payment records voided.
//
// Every local write of a void (rows, flags, link release, deletions, print
// correlative, the pending deliveries to the central databases) goes in one
// transaction: on any failure nothing is stored. The ticket prints after the
// commit; the central databases get their part after it, from the station's
// pending rows. The void opens no box: it returns its outcome
// (core/Desenlace.h), which the void screen shows once it is over.

#include <QString>
#include <QVector>
#include <functional>

#include "core/Desenlace.h"
#include "documents/ConsultaDocumentos.h"
#include "documents/TicketDocumento.h"

// The document loaded on the void screen.
struct DocumentoAnular {
    bool bAlterno = false;              // advance-sale document
    qint64 nCodigo = 0;                 // its cOperCode
    std::optional<TipoOperacion> tipo;  // none: nothing is voided
    std::optional<TipoDocumento> tipoDoc;
    QString cDocSerie, cDocCodigo;
    QVector<LineaDocumento> aLineas;
    TicketAnulacion ticket;
};

// True when the O/C of that operation code has no liquidation: its link is
// 0 or names a row that is not a liquidation (TipoDocumento::LiquidacionPagos).
// A failing query gives false.
bool ValidaOCSinLiquidacion(qint64 nCodigo);

class AnulacionDocumento {
public:
    explicit AnulacionDocumento(const DocumentoAnular& doc);

    // Supervisor authorisation: true when granted, with the supervisor's
    // name. Default: the authorisation dialog is not available (refused).
    std::function<bool(QString& sSupervisor)> Autorizar;
    // The confirmation asked for a sale issued for a liquidation (the void
    // screen's question). Without it, such a document is not voided.
    std::function<bool()> ConfirmarLiquidacion;

    // Runs the void. Grabado: stored and its ticket sent to the printer.
    // Cancelado: refused before anything was written (the button stays).
    // NoGrabado: stopped, nothing stored. The notices say why.
    Desenlace Anular();

    // What the run gave.
    qint64 nCodigoNuevo = 0;
    int nImpresora = 0;
    QString sSupervisor;
    QString sTexto;  // the void ticket
    bool bImpreso = false;

private:
    bool EscribirParalela(const QString& sFecha);
    bool EscribirVenta(const QString& sFecha);
    bool LiberarLiquidacion();

    DocumentoAnular m_doc;
    // Why a write refused the void, when it was no failure of the database.
    QString m_sMotivo;
};
