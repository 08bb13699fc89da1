#pragma once
// What a report's pass over the rows of Operacion is made of (the X and Z
// figures, CifrasXZ, and the X-1 and Z1 figures, CifrasX1Z1): the columns of
// the pass (ConsultaPasadaXZ), their cells read as SQL reads them, and the
// figures added up row by row on the money type: each line as the engine
// reads a stored row, so a report adds what its documents printed.

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "core/BaseDatos.h"
#include "core/Dinero.h"
#include "core/Entorno.h"
#include "core/NativoSqlite.h"
#include "core/TipoDocumento.h"
#include "core/TipoOperacion.h"
#include "motor/FilaGuardada.h"
#include "reports/shift/BufferReporte.h"
#include "reports/shift/LineasReporte.h"

namespace PasadaOperacion {

// The columns of the pass, in the order of ConsultaPasadaXZ.
enum Columna {
    kCodigo,
    kTipo,
    kDocTipo,
    kDocCodigo,
    kProducto,
    kCantidad,
    kPrecio,
    kDscto,
    kServicio,
    kSoles,
    kDolares,
    kVueltoDolares,
    kEmisor,
    kFlagAnula,
    kCodigoAnula,
    kFecha,
    kEnTurno,
    kAnulacion,
    kClave,
    kIGV
};

using NativoSqlite::Celda;
using NativoSqlite::Consulta;
constexpr double kVacio = std::numeric_limits<double>::quiet_NaN();

// A column in arithmetic: NULL is an empty value (NaN, which every sum
// skips, as SUM() skips NULL); COALESCE(column, 0) reads it as 0.
inline double Numero(const Celda& v) { return v.EsNulo() ? kVacio : v.Real(); }
inline double NumeroOCero(const Celda& v) { return v.EsNulo() ? 0.0 : v.Real(); }
// A column compared with numbers: the number, or NaN (which equals nothing)
// for NULL and text.
inline double Comparable(const Celda& v) { return v.EsNumero() ? v.Real() : kVacio; }
// A stored kind of operation (cOperTipo, as Comparable reads it) against
// the named ones.
inline bool Es(double tipo, TipoOperacion t) { return tipo == double(int(t)); }
inline bool Es(double tipo, std::initializer_list<TipoOperacion> tipos) {
    for (TipoOperacion t : tipos)
        if (Es(tipo, t)) return true;
    return false;
}
// A sale's kind: cash, card or the settling of a liquidation.
inline bool EsVenta(double tipo) {
    return Es(tipo, {TipoOperacion::Efectivo, TipoOperacion::Tarjeta, TipoOperacion::Liquidacion});
}
// A ticket's row: a sale's kinds, a product void or a withdrawal.
inline bool EsTicket(double tipo) {
    return EsVenta(tipo) || Es(tipo, {TipoOperacion::AnulaProducto, TipoOperacion::Retiro});
}

// TRIM(column) <> '': some character besides blanks (NULL: none).
inline bool ConTexto(QByteArrayView t) {
    for (char ch : t)
        if (ch != ' ') return true;
    return false;
}

// A quantity column added up (items, a product's units): whole numbers,
// exact in a double. Empty, it reads as 0.
class SumaCantidad {
public:
    void Agregar(double v) {
        if (std::isnan(v)) return;
        m_vacia = false;
        m_suma += v;
    }
    void Unir(const SumaCantidad& o) {
        if (!o.m_vacia) Agregar(o.m_suma);
    }
    bool Vacia() const { return m_vacia; }
    double Valor() const { return m_suma; }

private:
    double m_suma = 0;
    bool m_vacia = true;
};

// An amount column read onto the money type, as Monto::DeColumna reads a
// column's value (NULL is 0; an INTEGER 5 is 500 céntimos; a REAL is the
// decimal it stands for; a text its figure).
template <class M>
Dinero::Monto<M> MontoDe(const Celda& v) {
    switch (v.TipoValor()) {
    case NativoSqlite::Tipo::Nulo: return {};
    case NativoSqlite::Tipo::Entero: return Dinero::Monto<M>::Centimos(v.Entero() * 100);
    case NativoSqlite::Tipo::Real: return Dinero::Monto<M>::DeDecimal(v.Real());
    default: return Dinero::Monto<M>::DeColumna(QString::fromUtf8(v.Bytes().data(), v.Bytes().size()));
    }
}
inline Soles SolesDe(const Celda& v) { return MontoDe<Dinero::MonedaSoles>(v); }
inline Dolares DolaresDe(const Celda& v) { return MontoDe<Dinero::MonedaDolares>(v); }
// Two amount columns added or taken one from the other, as SQL does it: a
// NULL in either leaves nothing to add (0).
inline Soles SolesMas(const Celda& a, const Celda& b) {
    return a.EsNulo() || b.EsNulo() ? Soles() : SolesDe(a) + SolesDe(b);
}
inline Dolares DolaresMenos(const Celda& a, const Celda& b) {
    return a.EsNulo() || b.EsNulo() ? Dolares() : DolaresDe(a) - DolaresDe(b);
}
// A percentage column (nDscto, nServicio), read the same way.
inline Dinero::Porcentaje PorcentajeDe(const Celda& v) { return Dinero::Porcentaje::Centesimas(SolesDe(v).centimos()); }

// COUNT(DISTINCT column) over a whole-number column; the rows of a ticket
// come one after another, so a repeat of the last value is not looked up.
class Distintos {
public:
    void Agregar(const Celda& valor) {
        if (valor.EsNulo()) return;
        const qint64 v = valor.Entero();
        if (m_hay && v == m_ultimo) return;
        m_valores.insert(v);
        m_ultimo = v;
        m_hay = true;
    }
    void Unir(const Distintos& o) { m_valores.insert(o.m_valores.begin(), o.m_valores.end()); }
    qint64 Cuenta() const { return qint64(m_valores.size()); }

private:
    std::unordered_set<qint64> m_valores;
    qint64 m_ultimo = 0;
    bool m_hay = false;
};

// MIN(column) or MAX(column) as SQL orders the values: NULL skipped,
// numbers before text, text by its bytes.
class Extremo {
public:
    explicit Extremo(bool bMayor) : m_mayor(bMayor) {}
    void Agregar(const Celda& valor) {
        if (valor.EsNulo()) return;
        Dato v;
        v.numero = valor.EsNumero();
        if (v.numero) {
            v.entero = valor.TipoValor() == NativoSqlite::Tipo::Entero;
            v.n = valor.Entero();
            v.r = valor.Real();
        } else {
            v.texto = valor.Bytes().toByteArray();
        }
        Tomar(v);
    }
    void Unir(const Extremo& o) {
        if (o.m_hay) Tomar(o.m_valor);
    }
    // The value as the query hands it: NULL when there was none.
    QVariant Resultado() const {
        if (!m_hay) return QVariant();
        if (!m_valor.numero) return QString::fromUtf8(m_valor.texto);
        return m_valor.entero ? QVariant(m_valor.n) : QVariant(m_valor.r);
    }

private:
    struct Dato {
        bool numero = false, entero = false;
        qint64 n = 0;
        double r = 0;
        QByteArray texto;
    };
    void Tomar(const Dato& v) {
        if (!m_hay || (m_mayor ? Menor(m_valor, v) : Menor(v, m_valor))) m_valor = v;
        m_hay = true;
    }
    static bool Menor(const Dato& a, const Dato& b) {
        if (a.numero != b.numero) return a.numero;
        if (!a.numero) return a.texto < b.texto;
        return a.entero && b.entero ? a.n < b.n : a.r < b.r;
    }
    bool m_mayor;
    bool m_hay = false;
    Dato m_valor;
};

// What both passes read of every row alike: the document's kind, the sale's
// kind and marks, and the line as the engine reads a stored row
// (motor/FilaGuardada.h): its amount to the cent, its IGV and service when
// asked.
struct FilaOperacion {
    explicit FilaOperacion(const Consulta& q)
        : docTipo(q.Columna(kDocTipo).Bytes()),
          boleta(EsTipo(docTipo, TipoDocumento::Boleta)),
          factura(EsTipo(docTipo, TipoDocumento::Factura)),
          tipo(Comparable(q.Columna(kTipo))),
          noAnulada(Comparable(q.Columna(kFlagAnula)) == 0),
          nProducto(Comparable(q.Columna(kProducto))),
          // cProdCode <> 0: a text is not 0.
          conProducto(!q.Columna(kProducto).EsNulo() && !(nProducto == 0)),
          lineaVendida(conProducto && EsVenta(tipo) && noAnulada),
          nCantidad(Numero(q.Columna(kCantidad))),
          nPrecio(SolesDe(q.Columna(kPrecio))),
          linea{MotorVenta::FilaGuardada::Milesimas(NumeroOCero(q.Columna(kCantidad))), nPrecio,
                PorcentajeDe(q.Columna(kDscto)), PorcentajeDe(q.Columna(kServicio)),
                q.Columna(kIGV).EsNulo() ? std::nullopt : std::optional(PorcentajeDe(q.Columna(kIGV)))},
          importe(MotorVenta::ImporteFila(linea)),
          enTurno(q.Columna(kEnTurno).Entero() != 0) {}
    // The line's IGV and service: at the IGV it was sold at, else the rate
    // given.
    MotorVenta::ImportesLinea Importes(const MotorVenta::Tasas& tasas) const {
        return MotorVenta::ImportesFila(linea, tasas);
    }
    QByteArrayView docTipo;
    bool boleta, factura;
    double tipo;
    bool noAnulada;
    double nProducto;
    bool conProducto, lineaVendida;
    double nCantidad;  // NaN: none
    Soles nPrecio;
    MotorVenta::FilaGuardada linea;
    Soles importe;
    bool enTurno;
};

// A failed read of the pass (the library's text): it and the statement go
// to the error log, the cashier is told as the database object tells any
// failed read, and the attempt ends.
[[noreturn]] inline void FalloPasada(const QSqlError& error, const QString& sql) {
    objDBAdmin.AvisarFallo(cnnLocal, error, sql, false);
    throw ErrorReporte(QString());
}

}  // namespace PasadaOperacion
