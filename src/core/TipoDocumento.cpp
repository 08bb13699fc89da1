/*
 * Translates document types to and from the codes kept in the database, and builds the pieces of
 * SQL that filter by them. It also decides which document an operation produces and which series a
 * till starts with. Reading a code goes through one search over a fixed table, which the type test
 * reuses; the functions keep no state between calls.
 */
#include "core/TipoDocumento.h"

#include <QStringList>

namespace {

// The types TipoDocumentoDe can recognise: one left out here would read as no type, even if Codigo
// gives it a code.
constexpr TipoDocumento kTodos[] = {TipoDocumento::Factura,         TipoDocumento::Boleta,
                                    TipoDocumento::OrdenConsumo,    TipoDocumento::NotaConsumo,
                                    TipoDocumento::PagoEfectivo,    TipoDocumento::PagoOtraForma,
                                    TipoDocumento::LiquidacionPagos};

}  // namespace

// Keeps the order given, so the values bind one by one to the marks that Marcas makes from the
// same list.
QVariantList Valores(std::initializer_list<TipoDocumento> tipos) {
    QVariantList r;
    for (TipoDocumento t : tipos) r << Valor(t);
    return r;
}

// Three types give "?, ?, ?"; an empty list gives an empty text.
QString Marcas(std::initializer_list<TipoDocumento> tipos) {
    QStringList r;
    for (std::size_t i = 0; i < tipos.size(); ++i) r << QStringLiteral("?");
    return r.join(QStringLiteral(", "));
}

// For SQL with the codes written in place, with nothing to bind. The codes are quoted as they are,
// so none may contain a quote.
QString CodigosEnTexto(std::initializer_list<TipoDocumento> tipos) {
    QStringList r;
    for (TipoDocumento t : tipos) r << QLatin1Char('\'') + Codigo(t) + QLatin1Char('\'');
    return r.join(QStringLiteral(", "));
}

// Null and unknown codes both give nullopt, so a caller cannot tell them apart by the result.
std::optional<TipoDocumento> TipoDocumentoDe(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return std::nullopt;
    // Spaces around the stored code are ignored, but upper and lower case must match.
    const QString codigo = valor.toString().trimmed();
    for (TipoDocumento t : kTodos)
        if (Codigo(t) == codigo) return t;
    return std::nullopt;
}

// An empty result equals no type, so a null or unknown value gives false for whichever type is
// asked.
bool EsTipo(const QVariant& valor, TipoDocumento t) { return TipoDocumentoDe(valor) == t; }

std::optional<TipoDocumento> DocumentoDe(TipoOperacion t, bool bRuc) {
    // Every kind named and no default: a kind added to TipoOperacion does
    // not build until it is given its document here (-Wswitch).
    switch (t) {
    case TipoOperacion::Efectivo:
    case TipoOperacion::Tarjeta:
    // bRuc matters for these three kinds only; the others have a fixed document or none.
    case TipoOperacion::Liquidacion: return bRuc ? TipoDocumento::Factura : TipoDocumento::Boleta;
    case TipoOperacion::OrdenConsumo: return TipoDocumento::OrdenConsumo;
    case TipoOperacion::NotaConsumo: return TipoDocumento::NotaConsumo;
    case TipoOperacion::PagoEfectivo: return TipoDocumento::PagoEfectivo;
    case TipoOperacion::PagoOtraForma: return TipoDocumento::PagoOtraForma;
    case TipoOperacion::LiquidacionPagos: return TipoDocumento::LiquidacionPagos;
    case TipoOperacion::AnulaProducto:
    case TipoOperacion::Retiro:
    case TipoOperacion::ReporteX:
    case TipoOperacion::ReporteZ:
    case TipoOperacion::Numeracion: return std::nullopt;
    }
    return std::nullopt;  // a value that names no kind
}

QString SerieInicial(TipoDocumento t, const QString& sCaja) {
    switch (t) {
    case TipoDocumento::Factura:
    // Pads the last two characters of the till to three: "7" gives "007", "12" gives "012" and
    // "123" gives "023".
    case TipoDocumento::Boleta: return (QStringLiteral("00") + sCaja.trimmed().right(2)).right(3);
    case TipoDocumento::OrdenConsumo: return QStringLiteral("OC1");
    case TipoDocumento::NotaConsumo: return QStringLiteral("NC1");
    case TipoDocumento::PagoEfectivo: return QStringLiteral("PA1");
    case TipoDocumento::PagoOtraForma: return QStringLiteral("PV1");
    case TipoDocumento::LiquidacionPagos: break;
    }
    return QStringLiteral("LQ1");
}

bool ConSerieDeCreacion(TipoDocumento fila, const QString& sSerie, const QString& sObservacion, const QString& sCaja) {
    static const QString kSerieCreacion = QStringLiteral("B01");
    // The series alone is not enough: a B01 row whose note is no longer kPrimerRegistro gives
    // false.
    return fila == TipoDocumento::Boleta && sSerie.trimmed() == kSerieCreacion &&
           sObservacion.trimmed() == kPrimerRegistro && SerieInicial(TipoDocumento::Boleta, sCaja) != kSerieCreacion;
}
