#pragma once
// Numbering of the advance-sale documents the workspace issues: the
// future-sale factura and boleta, and the consumption note. The counter is
// the Config_Documento row of the document type; each number taken from it
// is checked against the highest number already issued for the type
// (MaximoDocumentoLocal, and the head office's) and raised above it (with a
// message and a log file in the work folder) when it is not, then written
// back to the row.
//
// Facturas and boletas share one counter, the boletas' row, as the registers
// do (FilaNumeracion):
// the first document of either kind makes that row, in the till's series
// ("005" for till 05), which the next one reads. The check takes the
// highest number of both kinds of this till at the head office and locally:
// another till's documents are in another series and never raise it.
//
// Runs inside the recording's local transaction: the row's creation and
// update are undone with the rest of the recording.

#include <QString>
#include <QtGlobal>
#include <optional>

#include "core/Documento.h"

class Conexion;
struct Desenlace;

// The counter row as a numbering found it, so that a recording that does
// not go through can put it back (PasosVentaFutura::DeshacerNumeracion).
struct ContadorAnterior {
    bool bFilaNueva = false;  // the number was the row's first (the row made with it)
    QString sSerie;
    qint64 nNumero = 0;
    qint64 nOperCode = 0;
    QString sUsuario;
};

// Each numbering gives the document it numbered (type, series and number),
// none when a statement failed (the database object's failure, held by the
// recording) or a check stopped the recording; *anterior, when given, gets
// the counter row as it was. What the check tells the cashier (a number
// corrected, why it stopped) goes to the recording's outcome `avisos`,
// which its form shows: nothing here opens a box.

// The next future-sale factura or boleta, checked against
// the till's own invoices in the head office's Venta01 on `central`
// (MaximoFacturasCentral) and the local Operacion.
std::optional<Documento> NumerarFacturaVentaFutura(TipoDocumento tipo, Conexion& central, QString& sLog,
                                                   Desenlace& avisos, ContadorAnterior* anterior = nullptr);
// The same for a consumption note (series NC1), checked against the
// local OperacionParalela. bEscribir false: the row is not written (the
// note's recording writes it with its operation code, RegistrarDocumento).
std::optional<Documento> NumerarNotaConsumo(QString& sLog, Desenlace& avisos, bool bEscribir = true,
                                            ContadorAnterior* anterior = nullptr);

// The check itself: the document keeps its number, or takes the stored
// maximum plus one after the correction was logged
// (<sPrefijo><type><old number>.log) and told.
bool VerificarNumeracion(Documento& doc, qint64 nMaximo, const QString& sPrefijo, QString& sLog, Desenlace& avisos);
// A payment on account: PADE (series PA1) or PADV (PV1), checked
// against the local OperacionParalela (a disagreement is corrected and
// told), then moved past the head office's Pagos of the series, which every
// till numbers in, without a word.
std::optional<Documento> NumerarPagoAdelantado(TipoDocumento tipo, Conexion& central, QString& sLog, Desenlace& avisos,
                                               ContadorAnterior* anterior = nullptr);
// The highest payment number of a series at the head office, whichever
// till took it (0 when none). False when the query failed.
bool MaximoPagoCentral(Conexion& central, const QString& sSerie, qint64* nMaximo);
// A liquidation (series LQ1), checked against the local
// OperacionParalela; the row also keeps the liquidation's operation code and
// the cashier.
std::optional<Documento> NumerarLiquidacion(qint64 nOperCode, QString& sLog, Desenlace& avisos,
                                            ContadorAnterior* anterior = nullptr);
