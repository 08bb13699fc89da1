#pragma once
// Ticket texts rebuilt from a stored document's rows: the reprint's layout
// and the void screen's layout (whose four pieces also make the void
// ticket). Lines end with CR LF; tickets are 39 columns wide.

#include <QDateTime>
#include <QString>
#include <QVector>

#include "documents/ConsultaDocumentos.h"

// What the reprint rebuild reads besides the document's own row.
struct DatosReimpresion {
    bool bAlterno = false;  // advance-sale document
    qint64 nCodigo = 0;
    std::optional<TipoOperacion> tipo;
    double nTipoCambioDoc = 0;
    QVector<LineaDocumento> aLineas;
    QString idLocal;  // premises for the points balance
};

// The reprint's text; a voided document's carries the mark of its void
// (kMarcaAnulado) under its number, and no points. False when the document
// query failed (told): the outputs are then unchanged. sTarjetaPuntos is the
// document's card.
bool ArmarTicketReimpresion(const DatosReimpresion& datos, QString& sTexto, QString& sTarjetaPuntos);

// The void screen's rebuild, in four pieces, with what the points reversal
// needs.
struct TicketAnulacion {
    QString sTextoCabecera, sTextoCuerpo, sTextoTotales, sTextoDocumento;
    QString sTarjetaPuntos;
    QDateTime dFechaPuntos;
    Soles nTotalPuntos;
    QString sIdLocalPuntos;  // sales only
    // The text shown on the screen.
    QString Texto() const;
};

struct DatosAnulacion {
    bool bAlterno = false;
    qint64 nCodigo = 0;
    std::optional<TipoOperacion> tipo;
    QDateTime dFechaOper;
    QVector<LineaDocumento> aLineas;
    Soles nEfectivoDoc;
    Soles nVueltoDoc;
    QString sSerie, sNumero;  // as the boxes show them
    // An invoice of the head office: its row was read by the caller, the
    // header lines follow two blanks instead of being centred, and the
    // total line reads "TOTAL :  ".
    bool bFacturaCentral = false;
};

// False when a query failed (told); `t` is then unchanged.
bool ArmarTicketAnulacion(const DatosAnulacion& datos, TicketAnulacion& t);

// The void ticket: the rebuilt pieces framed by the title "TRANSACCION
// ANULADA", the void's user, time, supervisor, till, shift and print
// correlative (the last line, without a line end).
QString TextoTicketAnulado(const TicketAnulacion& t, const QDateTime& ahora, const QString& sSupervisor,
                           const QString& sCorrelativo);
