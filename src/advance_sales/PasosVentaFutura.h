#pragma once
// The steps the advance-sale recordings (GrabacionFacturaVentaFutura,
// GrabacionPagoAdelantado, GrabacionNotaConsumo, GrabacionLiquidacion) have
// in common: the head office reached or the cashier told, the supervisor for
// lines with a percentage, the next operation code, the numbering row put
// back when the document is not stored, the station's OperacionParalela row,
// the head office's look-up by the station's key, and the ticket's closing
// data. Each recording keeps only what is its own.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

#include "core/BaseDatos.h"
#include "core/Desenlace.h"
#include "core/Documento.h"
#include "core/TipoOperacion.h"
#include "motor/Venta.h"

class FilasMemoria;
struct ContadorAnterior;

namespace PasosVentaFutura {

// The steps below never open a box: a step that stops the recording adds
// its reason to the recording's Desenlace (the form shows it once the
// recording is over) and returns false or null.

// The supervisor's authorisation asked when some line carries a percentage;
// an earlier one does not count. True when the recording may go on: no
// percentage (*bAcceso false), or authorised (*bAcceso true, *sSupervisor
// the supervisor's name). False when it was not given: `sRechazo` is added
// to `d`. (The refusal with the database's failure and the head office's
// connection are Desenlace::NoGrabado and GrabacionCentralLocal::Central.)
bool AutorizarPorcentaje(bool bConPorcentaje, const std::function<bool(QString&)>& Autorizar, const QString& sRechazo,
                         bool* bAcceso, QString* sSupervisor, Desenlace& d);

// The statement that puts the numbering row of a document type
// (FilaNumeracion) back as it was before a number was taken: deleted when the
// numbering created it, else its series and number (and with bConOperacion
// its operation and user) restored; only while the number taken is still the
// row's last, so that run later (a pending document refused) it never gives
// a number twice.
Sentencia DeshacerNumeracion(const Documento& doc, const ContadorAnterior& anterior, TipoDocumento tipo,
                             bool bConOperacion = false);

// The lines of a workspace's product grid (invoice, consumption note) on the
// engine, as the grid reads them (LineaDeFila), for a recording: every line
// must hold a product and at least one unit, and there must be one. False,
// with the reason in `d`, otherwise: "La cantidad de <the line> <sRegla>", or
// "Debe registrar un artìculo.".
bool LineasGrilla(const FilasMemoria* f, const QString& sRegla, QVector<DetalleVenta>& lineas, Desenlace& d);

// One row of the station's OperacionParalela; the till, the shift and the
// user are the station's own.
struct FilaOperacionParalela {
    // The operation and the document it records.
    FilaOperacionParalela(qint64 nOperCode, TipoOperacion tipo, const QString& sFecha, const QString& sTarjeta,
                          const Documento& doc)
        : cOperCode(nOperCode),
          cOperTipo(tipo),
          dOperFech(sFecha),
          nTarjNumb(sTarjeta),
          cDocSerie(doc.sSerie),
          cDocCodigo(doc.nNumero),
          cDocTipo(DocumentoDe(tipo, false).value()) {}
    qint64 cOperCode = 0;
    TipoOperacion cOperTipo;  // N/C, PADE, PADV or LIQPAD
    QString dOperFech;        // as the station stores dates (FechaBD)
    QString nTarjNumb;        // eight digits; a null text stores NULL
    int nMoneda = 0;          // 1 soles, 2 dollars, 0 none
    Soles nMontoSoles;
    Dolares nMontoDolares;
    Soles nEfectivoSoles, nVueltoSoles;
    QString sGlosa = QStringLiteral("");
    QString cEstado = QStringLiteral("1");  // '1' valid, '2' liquidated
    QString cFlagSincronizacion = QStringLiteral("0");
    qint64 cOperCodeRela = 0;  // the invoice's sale code
    Dolares nEfectivoDolares, nVueltoDolares;
    QString cDocSerie;
    qint64 cDocCodigo = 0;
    TipoDocumento cDocTipo;  // the document the kind issues
    // The document's amounts, and the cash taken and change given for it.
    void Montos(Soles soles, Dolares dolares) {
        nMontoSoles = soles;
        nMontoDolares = dolares;
    }
    void Caja(Soles efectivoSoles, Dolares efectivoDolares, Soles vueltoSoles = Soles(),
              Dolares vueltoDolares = Dolares()) {
        nEfectivoSoles = efectivoSoles;
        nEfectivoDolares = efectivoDolares;
        nVueltoSoles = vueltoSoles;
        nVueltoDolares = vueltoDolares;
    }
};
// Inserts the row; with `deshacer` the statement that removes it again is
// added there. False on failure (told by the database object).
bool InsertarOperacionParalela(const FilaOperacionParalela& fila, QList<Sentencia>* deshacer = nullptr);

// The head office's look-up of a document by the station's key, for
// EnvioCentral::Buscar: `sql` takes the till and the local code and gives
// the head office's own key of the document in its first column; further
// columns are what the head office decided of it (its number), written as
// text into the content's fields of the same names.
std::function<bool(Conexion& central, const QString& sCaja, qint64 nCodigo, bool* existe, QString* sClave,
                   QJsonObject* contenido)>
BuscarPorClaveLocal(const QString& sql);

// The closing lines' data every advance-sale ticket carries.
struct PieTicket {
    QDateTime dFecha;
    bool bAcceso = false;
    QString sSupervisor;
    QString sUsuario, sCaja, sTurno;
    QString sVersion;      // "1.2.3"
    QString sCorrelativo;  // six digits, or "" when it could not be taken
};
// A ticket's closing data, with the station's user, till, shift and version.
void LlenarPie(PieTicket& pie, const QDateTime& dFecha, bool bAcceso, const QString& sSupervisor,
               const QString& sCorrelativo);

// The opening of the account tickets (payment, liquidation, consumption
// note): card, name or factura lines, the ticket-number line and the
// centred label, added to the ticket text `texto`, with the pending block
// `bloque` left empty.
struct AperturaTicketCuenta {
    QString sTarjeta;  // eight digits or empty
    bool bFactura = false;
    QString sRuc, sNombre, txtNombres;
    Documento documento;
    QString sSerieImpresora1, sSerieImpresora2;  // NS: the first for a factura
    QString sEtiqueta;                           // "PADE", "PADV", "LIQPAD", "N/C"
};
void AbrirTicketCuenta(QString& texto, QString& bloque, const AperturaTicketCuenta& a);
// The opening's data as a recording has it: the factura lines when there is
// a RUC, the station's printer serials.
void LlenarAperturaCuenta(AperturaTicketCuenta& a, const QString& sTarjeta, const QString& sRuc, const QString& sNombre,
                          const QString& txtNombres, const Documento& doc);
// The opening's number line: " TK NRO: PA1-000007".
QString LineaNumeroTicketCuenta(const Documento& doc);
// The closing lines of the account tickets: date, supervisor when
// authorised, user, till, shift, version and print correlative.
QString LineasCierreTicketCuenta(const PieTicket& pie);

// How the messages name a document: "PADE 005-000007".
QString Descripcion(const QString& sEtiqueta, const Documento& doc);

}  // namespace PasosVentaFutura
