#include "core/TipoOperacion.h"

#include <QString>
#include <QStringList>

QString Marcas(std::initializer_list<TipoOperacion> tipos) {
    QStringList r;
    for (std::size_t i = 0; i < tipos.size(); ++i) r << QStringLiteral("?");
    return r.join(QStringLiteral(", "));
}

std::optional<TipoOperacion> TipoOperacionDe(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return std::nullopt;
    bool ok = false;
    const int n = valor.toString().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    // Over the kinds, every one named and no default: a kind added to
    // TipoOperacion does not build until it is read here (-Wswitch). Any
    // int is a value of the type (its base is int); one that names no kind
    // falls through.
    const TipoOperacion t = TipoOperacion(n);
    switch (t) {
    case TipoOperacion::Efectivo:
    case TipoOperacion::Tarjeta:
    case TipoOperacion::Liquidacion:
    case TipoOperacion::AnulaProducto:
    case TipoOperacion::Retiro:
    case TipoOperacion::ReporteX:
    case TipoOperacion::ReporteZ:
    case TipoOperacion::OrdenConsumo:
    case TipoOperacion::NotaConsumo:
    case TipoOperacion::PagoEfectivo:
    case TipoOperacion::PagoOtraForma:
    case TipoOperacion::LiquidacionPagos: return t;
    case TipoOperacion::Numeracion: return std::nullopt;  // a placeholder, no operation
    }
    return std::nullopt;
}

bool EsTipo(const QVariant& valor, TipoOperacion t) { return TipoOperacionDe(valor) == t; }

QString EtiquetaOperacion(TipoOperacion t) {
    switch (t) {
    case TipoOperacion::OrdenConsumo: return QStringLiteral("O/C");
    case TipoOperacion::NotaConsumo: return QStringLiteral("N/C");
    case TipoOperacion::PagoEfectivo: return QStringLiteral("PADE");
    case TipoOperacion::PagoOtraForma: return QStringLiteral("PADV");
    case TipoOperacion::LiquidacionPagos: return QStringLiteral("LIQPAD");
    case TipoOperacion::Efectivo:
    case TipoOperacion::Tarjeta:
    case TipoOperacion::Liquidacion:
    case TipoOperacion::AnulaProducto:
    case TipoOperacion::Retiro:
    case TipoOperacion::ReporteX:
    case TipoOperacion::ReporteZ:
    case TipoOperacion::Numeracion: break;
    }
    return QString();
}
