#pragma once
// Void of an advance-sale account document at the head office: a factura
// (FADE) or boleta (BADE) of Venta01, or a payment on account (PADE) of
// Pagos. Loading, the checks, the void itself and its ticket, as plain
// functions the void screen (frmAnularTransaccionCtaCte) and the tests call.
//
// The void goes through GrabacionCentralLocal, kind "ANULACION_CTACTE":
// 1. the station takes the main printer's correlative and keeps the void
//    (with its ticket) pending, in one local transaction;
// 2. the head office, with Venta01, Pagos and AnulacionCtaCte locked, checks
//    the document again (still valid, the one loaded, no live payments or
//    consumption notes for an invoice) and sets its FechaAnulacion, with a
//    row of AnulacionCtaCte under the station's key (till and local code): a
//    void sent twice changes nothing the second time;
// 3. in one local transaction the void is marked done and, for a payment,
//    its advance-sale operation is reversed; then the ticket prints.
// A void left half way is finished at the next opening of the workspace or
// at start-up, exactly once.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/PasosVentaFutura.h"
#include "core/BaseDatos.h"

namespace AnulacionCtaCte {

// The kinds, in the order of the type list: their index is iTipo.
enum Tipo { FADE = 0, BADE = 1, PADE = 2 };
QStringList Tipos();

// The document loaded for the void.
struct Documento {
    int iTipo = -1;
    QString sSerie;   // trimmed, as typed
    QString sNumero;  // trimmed, as typed (digits)
    qint64 nNumero = 0;
    qint64 nCodVta = 0;  // an invoice's head-office key
    // For the ticket: the amount, its currency text and the date.
    double nMonto = 0;
    QString sMoneda;  // "Soles" / "Dolares"
    QDate dFecha;
    // The grid: captions, widths in pixels and rows.
    QStringList aCaptions;
    QList<int> aAnchos;
    QVector<QVector<QVariant>> aFilas;
    bool Cargado() const { return !aFilas.isEmpty(); }
};

enum class Carga {
    Vacia,           // kind, series or number empty: the grid is emptied
    NumeroInvalido,  // "Valor de Numero no válido"
    Fallo,           // connection or query failed (told)
    NoExiste,        // "Documento no existe o no es válido"
    Cargado
};
Carga CargarDocumento(int iTipo, const QString& sSerie, const QString& sNumero, Documento& doc);

enum class Verificacion {
    Valido,
    Rechazado,    // *sMotivo: the refusal to show
    NoVerificado  // a check could not run (told): the void is refused
};
// The checks of a loaded document on a private head-office connection.
Verificacion ValidarAnulacion(const Documento& doc, QString* sMotivo);
// The same checks on a connection given, for the document described by a
// void's content (the head office's admission runs them again inside its
// transaction). They begin with the document loaded being still there and
// valid.
Verificacion Verificar(Conexion& central, const QJsonObject& c, QString* sMotivo);
QJsonObject Contenido(const Documento& doc);

// The station's own advance-sale operation of a payment: the one open or
// valid OperacionParalela row of that series and number. 0 when there is
// none, there are several, or the query failed.
qint64 BuscarDocumento(const QString& sSerie, const QString& sNumero);

// The void ticket.
// The closing data's date is the void's moment.
struct DatosTicket : PasosVentaFutura::PieTicket {
    QStringList aCabecera;
    QDate dFechaDocumento;
    QString sEtiqueta;  // "FADE", "BADE", "PADE", "PADV"
    QString sMoneda;    // "Soles" / "Dolares"
    double nMonto = 0;
    QString sSerie, sNumero;
};
QString TextoTicket(const DatosTicket& t);
// The ticket's label: the invoice's kind, or PADE / PADV by the payment's
// series.
QString Etiqueta(int iTipo, const QString& sSerie);

// The void of a loaded (and checked) document with the supervisor's name.
// Opens no box: `desenlace` says how it ended, with the head office's
// refusals and failures, for the screen to show; "Se anuló el documento!"
// is the screen's.
struct Resultado {
    Desenlace desenlace;
    GrabacionCentralLocal::Resultado resultado() const { return desenlace.fin; }
    QString sTexto;        // the ticket
    qint64 nOperCode = 0;  // the payment's local operation (0: none)
};
Resultado Anular(const Documento& doc, const QString& sSupervisor);

// Registers the kind with GrabacionCentralLocal (the completion needs it).
void RegistrarEnvioAnulacionCtaCte();

}  // namespace AnulacionCtaCte
