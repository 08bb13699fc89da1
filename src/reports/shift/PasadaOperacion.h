#pragma once
// What a report's pass over the rows of Operacion is made of (the X and Z
// figures, CifrasXZ, and the X-1 and Z1 figures, CifrasX1Z1): the columns of
// the pass (ConsultaPasadaXZ), their cells read as SQL reads them, and the
// figures added up row by row as SQL's aggregates add them up, so that a
// pass gives the very figures of the aggregate queries that define it.

#include <sqlite3.h>
#include <QByteArray>
#include <QByteArrayView>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/ImportesOperacion.h"
#include "core/NativoSqlite.h"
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
    kClave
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

// TRIM(column) <> '': some character besides blanks (NULL: none).
inline bool ConTexto(QByteArrayView t) {
    for (char ch : t)
        if (ch != ' ') return true;
    return false;
}

// A sum as SUM() adds its values up: empty ones skipped; before version
// 3.43 the library adds them plainly, from it on with its correction of the
// rounding (Kahan-Babuska-Neumaier), so the pass gives the same figure to
// the last digit. Empty, it reads as 0, as the report reads a NULL sum.
class Suma {
public:
    void Agregar(double v) {
        if (std::isnan(v)) return;
        m_vacia = false;
        if (!Compensada()) {
            m_suma += v;
            return;
        }
        const double t = m_suma + v;
        m_error += std::fabs(m_suma) > std::fabs(v) ? (m_suma - t) + v : (v - t) + m_suma;
        m_suma = t;
    }
    // A part's sum added to this one.
    void Unir(const Suma& o) {
        if (!o.Vacia()) Agregar(o.Bruta());
    }
    bool Vacia() const { return m_vacia; }
    // The sum as the library hands it.
    double Bruta() const { return m_suma + m_error; }
    // The sum as a report reads a figure of a query (NumeroCampo: through
    // its text, 15 significant digits).
    double Valor() const { return NumeroCampo(QVariant(Bruta())); }

private:
    static bool Compensada() {
        static const bool b = sqlite3_libversion_number() >= 3043000;
        return b;
    }
    double m_suma = 0, m_error = 0;
    bool m_vacia = true;
};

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
// kind and marks, and the line's figures.
struct FilaOperacion {
    explicit FilaOperacion(const Consulta& q)
        : docTipo(q.Columna(kDocTipo).Bytes()),
          boleta(docTipo == "02"),
          factura(docTipo == "01"),
          tipo(Comparable(q.Columna(kTipo))),
          noAnulada(Comparable(q.Columna(kFlagAnula)) == 0),
          nProducto(Comparable(q.Columna(kProducto))),
          // cProdCode <> 0: a text is not 0.
          conProducto(!q.Columna(kProducto).EsNulo() && !(nProducto == 0)),
          lineaVendida(conProducto && (tipo == 1 || tipo == 2 || tipo == 3) && noAnulada),
          nCantidad(Numero(q.Columna(kCantidad))),
          nPrecio(Numero(q.Columna(kPrecio))),
          bruto(ImportesOperacion::Importe(nCantidad, nPrecio, NumeroOCero(q.Columna(kDscto)))),
          enTurno(q.Columna(kEnTurno).Entero() != 0) {}
    QByteArrayView docTipo;
    bool boleta, factura;
    double tipo;
    bool noAnulada;
    double nProducto;
    bool conProducto, lineaVendida;
    double nCantidad, nPrecio, bruto;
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
