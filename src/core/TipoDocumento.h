#pragma once
// The type of a document the station issues, as the rows store it: cDocTipo
// of Operacion, OperacionParalela and the Z1 detail, the numbering row's
// cTipoDoc (Config_Documento), TipoDoc of the head office's invoices and
// payments (Venta01, Pagos). One name for each stored code, and this file the
// one place that knows the codes: code compares names, SQL binds a name's code
// as a parameter (Valor), as the kinds of operation are bound
// (core/TipoOperacion.h).
//
// Which document an operation issues is said here once (DocumentoDe): a sale
// (cash, card, the settling of a liquidation) a factura when it carries a
// RUC and a boleta otherwise; each advance-sale operation its own document;
// the other kinds none.

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <initializer_list>
#include <optional>

#include "core/TipoOperacion.h"

enum class TipoDocumento {
    Factura,          // "01": a sale to a firm, with its RUC
    Boleta,           // "02": a sale to a person
    OrdenConsumo,     // "10": O/C
    NotaConsumo,      // "11": N/C
    PagoEfectivo,     // "12": PADE, a payment on account in cash
    PagoOtraForma,    // "13": PADV, a payment on account by any other form
    LiquidacionPagos  // "14": LIQPAD, a liquidation
};

// The code a row stores for the type ("01", "02", "10"... "14"): the one
// table of the codes.
constexpr const char* CodigoLatin1(TipoDocumento t) {
    switch (t) {
    case TipoDocumento::Factura: return "01";
    case TipoDocumento::Boleta: return "02";
    case TipoDocumento::OrdenConsumo: return "10";
    case TipoDocumento::NotaConsumo: return "11";
    case TipoDocumento::PagoEfectivo: return "12";
    case TipoDocumento::PagoOtraForma: return "13";
    case TipoDocumento::LiquidacionPagos: break;
    }
    return "14";
}
inline QString Codigo(TipoDocumento t) { return QString::fromLatin1(CodigoLatin1(t)); }
// The value bound for a type in SQL: "cDocTipo = ?" with Valor(TipoDocumento::Boleta).
inline QVariant Valor(TipoDocumento t) { return QVariant(Codigo(t)); }
// Several types, for "cDocTipo IN (?, ?)" (Marcas gives the "?, ?").
QVariantList Valores(std::initializer_list<TipoDocumento> tipos);
QString Marcas(std::initializer_list<TipoDocumento> tipos);
// The codes as SQL text ("'01', '02'"), only where a statement must repeat a
// partial index's own condition for the index to serve it (the head office's
// Venta01 numbers, schema/logistica.sql): everywhere else the type is bound.
QString CodigosEnTexto(std::initializer_list<TipoDocumento> tipos);

// A stored type (a column's value, blanks around it ignored); none when the
// value is no type's code.
std::optional<TipoDocumento> TipoDocumentoDe(const QVariant& valor);
// Whether a stored value is that type.
bool EsTipo(const QVariant& valor, TipoDocumento t);
// The same on a column's bytes as stored, compared whole (the reports' pass
// over the rows, reports/shift/PasadaOperacion.h).
inline bool EsTipo(QByteArrayView codigo, TipoDocumento t) { return codigo == CodigoLatin1(t); }

// The document an operation of that kind issues: a sale's (cash, card, a
// liquidation's settling) is a factura with a RUC, a boleta without; each
// advance-sale operation (O/C to LIQPAD) has its own; none for a kind that
// issues no document (a product void's line, a withdrawal, a report's
// marker, a numbering placeholder). Every kind is named, none falls to a
// default: a new kind does not build until it is named here.
std::optional<TipoDocumento> DocumentoDe(TipoOperacion t, bool bRuc);

// The numbering row of Config_Documento a type takes its number from:
// facturas share the boletas' row; every other type has its own.
constexpr TipoDocumento FilaNumeracion(TipoDocumento t) {
    return t == TipoDocumento::Factura ? TipoDocumento::Boleta : t;
}

// The series a till prints on the first document of a numbering row it
// does not have yet (or that holds no number issued yet): facturas and
// boletas the till's own, "0" and the last two characters of its code
// ("005" for till 05, "007" for till 7); O/C, N/C, PADE, PADV and LIQPAD
// their fixed series (OC1, NC1, PA1, PV1, LQ1).
QString SerieInicial(TipoDocumento t, const QString& sCaja);

// The note a numbering row is made with on first use (its observacion).
inline const QString kPrimerRegistro = QStringLiteral("Primer Registro");

// Whether a numbering row (of type `fila`, as stored: its series and its
// note) still holds the series it was made with in place of the till's
// own: the boletas' row made on first use ("Primer Registro") with "B01",
// which the first document's own series was to replace. Earlier versions
// made that row in a statement of its own, before the document's
// recording: a first document that was not stored left it so, and the
// documents after it took B01 instead of the till's series. Every other
// row is made with its own series already.
bool ConSerieDeCreacion(TipoDocumento fila, const QString& sSerie, const QString& sObservacion, const QString& sCaja);

// The two documents of a sale: factura and boleta. Every type named: a new
// one does not build until it says which it is.
constexpr bool EsDocumentoVenta(TipoDocumento t) {
    switch (t) {
    case TipoDocumento::Factura:
    case TipoDocumento::Boleta: return true;
    case TipoDocumento::OrdenConsumo:
    case TipoDocumento::NotaConsumo:
    case TipoDocumento::PagoEfectivo:
    case TipoDocumento::PagoOtraForma:
    case TipoDocumento::LiquidacionPagos: break;
    }
    return false;
}
// The advance-sale documents: O/C, N/C, PADE, PADV, LIQPAD.
constexpr bool EsDocumentoAdelanto(TipoDocumento t) { return !EsDocumentoVenta(t); }
