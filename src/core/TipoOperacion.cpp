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
    switch (n) {
    case int(TipoOperacion::Efectivo):
    case int(TipoOperacion::Tarjeta):
    case int(TipoOperacion::Liquidacion):
    case int(TipoOperacion::AnulaProducto):
    case int(TipoOperacion::Retiro):
    case int(TipoOperacion::ReporteX):
    case int(TipoOperacion::ReporteZ):
    case int(TipoOperacion::OrdenConsumo):
    case int(TipoOperacion::NotaConsumo):
    case int(TipoOperacion::PagoEfectivo):
    case int(TipoOperacion::PagoOtraForma):
    case int(TipoOperacion::LiquidacionPagos): return TipoOperacion(n);
    default: return std::nullopt;
    }
}

bool EsTipo(const QVariant& valor, TipoOperacion t) { return TipoOperacionDe(valor) == t; }

QString EtiquetaOperacion(TipoOperacion t) {
    switch (t) {
    case TipoOperacion::OrdenConsumo: return QStringLiteral("O/C");
    case TipoOperacion::NotaConsumo: return QStringLiteral("N/C");
    case TipoOperacion::PagoEfectivo: return QStringLiteral("PADE");
    case TipoOperacion::PagoOtraForma: return QStringLiteral("PADV");
    case TipoOperacion::LiquidacionPagos: return QStringLiteral("LIQPAD");
    default: return QString();
    }
}
