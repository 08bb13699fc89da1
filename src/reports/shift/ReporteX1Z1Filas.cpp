#include "reports/shift/ReporteX1Z1Filas.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/BaseDatos.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/ImportesOperacion.h"
#include "core/NativoSqlite.h"
#include "core/PuntoFallo.h"

namespace ReporteX1Z1Filas {

namespace {

using NativoSqlite::Consulta;
using NativoSqlite::Tipo;

const QString kResumen = QStringLiteral("(SELECT nClaveEnvio FROM CabeceraZ WHERE IdZ = ? AND Caja = ?)");
const QString kInsertar =
    QStringLiteral("INSERT INTO CabeceraZFila (nClaveResumen, nClaveEnvio, CodProd, nCantidad, nItems, nMonto) ");
// A sale line the summary lists.
const QString kLineaVenta = QStringLiteral("o.cProdCode <> 0 AND o.cOperFlagAnula = 0");
const QString kProductoLocal = QStringLiteral("EXISTS (SELECT 1 FROM Producto p WHERE p.cProdCode = o.cProdCode)");

// What a sale line adds after its product: its quantity, and for a sale
// (types 1 to 3) its items and its amount.
QString ColumnasVenta() {
    return "o.nProdCant, CASE WHEN o.cOperTipo IN (1, 2, 3) THEN o.nProdCant ELSE 0 END, CASE WHEN o.cOperTipo IN "
           "(1, 2, 3) THEN " +
           ImportesOperacion::Importe("o") + " ELSE 0 END";
}

// A value read, kept to be written as it was read.
struct Valor {
    Tipo tipo = Tipo::Nulo;
    qint64 entero = 0;
    double real = 0;
    QString texto;
};

// False for a binary value (written only by the statements).
bool Tomar(const Consulta& q, int col, Valor& v) {
    v.tipo = q.Columna(col).TipoValor();
    switch (v.tipo) {
    case Tipo::Entero: v.entero = q.Entero(col); return true;
    case Tipo::Real: v.real = q.Real(col); return true;
    case Tipo::Texto: v.texto = q.Texto(col); return true;
    case Tipo::Nulo: return true;
    case Tipo::Binario: break;
    }
    return false;
}

void Enlazar(Consulta& q, int pos, const Valor& v) {
    switch (v.tipo) {
    case Tipo::Entero: return q.EnlazarEntero(pos, v.entero);
    case Tipo::Real: return q.EnlazarReal(pos, v.real);
    case Tipo::Texto: return q.EnlazarTexto(pos, v.texto);
    case Tipo::Nulo:
    case Tipo::Binario: break;
    }
    q.EnlazarNulo(pos);
}

// A row of CabeceraZFila, its columns in the statements' order.
using Fila = std::array<Valor, 6>;

// Rows written a batch to a statement (a statement per row costs more than
// the row); false on a failure, told by the database object.
bool EscribirFilas(sqlite3* db, const std::vector<Fila>& filas) {
    constexpr size_t kLote = 100;
    std::unique_ptr<Consulta> lote, resto;
    auto Sql = [](size_t n) {
        QStringList v;
        for (size_t i = 0; i < n; ++i) v << QStringLiteral("(?, ?, ?, ?, ?, ?)");
        return kInsertar + "VALUES " + v.join(", ");
    };
    for (size_t i = 0; i < filas.size(); i += kLote) {
        const size_t n = std::min(kLote, filas.size() - i);
        std::unique_ptr<Consulta>& q = n == kLote ? lote : resto;
        if (!q) q = std::make_unique<Consulta>(db, Sql(n));
        int pos = 0;
        for (size_t f = i; f < i + n; ++f)
            for (const Valor& v : filas[f]) Enlazar(*q, ++pos, v);
        if (!q->Valida() || !q->Ejecutar()) {
            objDBAdmin.AvisarFallo(cnnLocal, q->ErrorSql(), Sql(n), true);
            return false;
        }
        q->Reiniciar();
    }
    return true;
}

// An operation code of the period: how many of its rows the period holds and
// the smallest of their keys.
struct Codigo {
    qint64 filas = 0;
    bool bClave = false;
    qint64 clave = 0;
};

// A sale line of the period: its operation code and what it adds.
struct Linea {
    bool bCodigo = false;
    qint64 codigo = 0;
    Valor producto, cantidad, items, monto;
};

enum class Pasada { Hecha, Fallo, OtraVia };

// The rows of Operacion the summary counts, read once over the period, each
// with the key ClaveVentaContada gives: the smallest key of every row of its
// operation code. The period's own rows give it when they are all the code's
// rows (an index of codes counts them); another code is looked up. Codes
// and keys that are not whole numbers leave the rows to the statements
// (OtraVia).
class VentasPeriodo {
public:
    Pasada Leer(sqlite3* db, const Clausula& oper) {
        m_db = db;
        const QString sql = PasadaVentas(oper);
        Consulta q(db, sql);
        if (!q.Valida()) return Fallo(q, sql);
        int n = 0;
        for (const QVariant& v : oper.valores) q.Enlazar(++n, v);
        while (q.Paso()) {
            const Tipo tCodigo = q.Columna(0).TipoValor(), tClave = q.Columna(1).TipoValor();
            if ((tCodigo != Tipo::Entero && tCodigo != Tipo::Nulo) || (tClave != Tipo::Entero && tClave != Tipo::Nulo))
                return Pasada::OtraVia;
            Linea l;
            l.bCodigo = tCodigo == Tipo::Entero;
            if (l.bCodigo) {
                l.codigo = q.Entero(0);
                Codigo& c = m_codigos[l.codigo];
                ++c.filas;
                if (tClave == Tipo::Entero) {
                    const qint64 k = q.Entero(1);
                    if (!c.bClave || k < c.clave) c.clave = k;
                    c.bClave = true;
                }
            } else {
                m_bCodigoNulo = true;
            }
            if (q.Entero(2) == 0) continue;
            if (!Tomar(q, 3, l.producto) || !Tomar(q, 4, l.cantidad) || !Tomar(q, 5, l.items) || !Tomar(q, 6, l.monto))
                return Pasada::OtraVia;
            m_lineas.push_back(std::move(l));
        }
        if (q.Fallo()) return Fallo(q, sql);
        return CodigosCompletos();
    }

    // [0] the sale lines, [2] a row per operation code (ascending, the
    // missing code first), as the statements store them.
    std::vector<Fila> Lineas(const Valor& resumen) const {
        std::vector<Fila> filas;
        filas.reserve(m_lineas.size());
        for (const Linea& l : m_lineas)
            filas.push_back({resumen, Clave(l.bCodigo, l.codigo), l.producto, l.cantidad, l.items, l.monto});
        return filas;
    }
    std::vector<Fila> Codigos(const Valor& resumen) const {
        std::vector<qint64> codigos;
        codigos.reserve(m_codigos.size());
        for (const auto& c : m_codigos) codigos.push_back(c.first);
        std::sort(codigos.begin(), codigos.end());
        Valor nulo, cero;
        cero.tipo = Tipo::Entero;
        std::vector<Fila> filas;
        filas.reserve(codigos.size() + 1);
        if (m_bCodigoNulo) filas.push_back({resumen, nulo, nulo, cero, cero, cero});
        for (const qint64 c : codigos) filas.push_back({resumen, Clave(true, c), nulo, cero, cero, cero});
        return filas;
    }

private:
    Pasada Fallo(const Consulta& q, const QString& sql) {
        objDBAdmin.AvisarFallo(cnnLocal, q.ErrorSql(), sql, false);
        return Pasada::Fallo;
    }

    // A code with rows outside the period gets the smallest key of all of
    // them.
    Pasada CodigosCompletos() {
        if (m_codigos.empty()) return Pasada::Hecha;
        qint64 desde = m_codigos.begin()->first, hasta = desde;
        for (const auto& c : m_codigos) {
            desde = std::min(desde, c.first);
            hasta = std::max(hasta, c.first);
        }
        const QString sqlCuenta = kCuentaCodigos;
        const QString sqlClave = "SELECT MIN(v.nClaveEnvio) FROM Operacion v WHERE v.cOperCode = ?";
        Consulta cuenta(m_db, sqlCuenta);
        if (!cuenta.Valida()) return Fallo(cuenta, sqlCuenta);
        cuenta.EnlazarEntero(1, desde);
        cuenta.EnlazarEntero(2, hasta);
        std::vector<qint64> incompletos;
        while (cuenta.Paso()) {
            if (cuenta.Columna(0).TipoValor() != Tipo::Entero) continue;
            const auto it = m_codigos.find(cuenta.Entero(0));
            if (it != m_codigos.end() && cuenta.Entero(1) != it->second.filas) incompletos.push_back(it->first);
        }
        if (cuenta.Fallo()) return Fallo(cuenta, sqlCuenta);
        if (incompletos.empty()) return Pasada::Hecha;
        Consulta clave(m_db, sqlClave);
        if (!clave.Valida()) return Fallo(clave, sqlClave);
        for (const qint64 c : incompletos) {
            clave.EnlazarEntero(1, c);
            if (!clave.Paso()) {
                if (clave.Fallo()) return Fallo(clave, sqlClave);
                return Pasada::OtraVia;
            }
            Codigo& k = m_codigos[c];
            const Tipo t = clave.Columna(0).TipoValor();
            if (t != Tipo::Entero && t != Tipo::Nulo) return Pasada::OtraVia;
            k.bClave = t == Tipo::Entero;
            k.clave = k.bClave ? clave.Entero(0) : 0;
            clave.Reiniciar();
        }
        return Pasada::Hecha;
    }

    Valor Clave(bool bCodigo, qint64 codigo) const {
        Valor v;
        if (!bCodigo) return v;
        const auto it = m_codigos.find(codigo);
        if (it == m_codigos.end() || !it->second.bClave) return v;
        v.tipo = Tipo::Entero;
        v.entero = it->second.clave;
        return v;
    }

    sqlite3* m_db = nullptr;
    std::unordered_map<qint64, Codigo> m_codigos;
    bool m_bCodigoNulo = false;
    std::vector<Linea> m_lineas;
};

bool Escribir(const Sentencia& s) { return objDBAdmin.EjecutarSentencia(cnnLocal, s, true); }

// The rows of Operacion written from one pass; false on a failure (told).
// OtraVia: nothing written, the statements are to write them.
Pasada GrabarDePasada(sqlite3* db, const QList<Sentencia>& s, const Clausula& oper, qlonglong nIdZ,
                      const QString& sCajaRep) {
    VentasPeriodo v;
    const Pasada p = v.Leer(db, oper);
    if (p != Pasada::Hecha) return p;
    const QString sqlResumen = "SELECT nClaveEnvio FROM CabeceraZ WHERE IdZ = ? AND Caja = ?";
    Consulta r(db, sqlResumen);
    if (!r.Valida()) {
        objDBAdmin.AvisarFallo(cnnLocal, r.ErrorSql(), sqlResumen, false);
        return Pasada::Fallo;
    }
    r.EnlazarEntero(1, nIdZ);
    r.EnlazarTexto(2, sCajaRep);
    // The summary's key (none without its row: every row is then refused,
    // as the statements' are).
    Valor clave;
    if (r.Paso()) {
        if (!Tomar(r, 0, clave) || clave.tipo == Tipo::Texto) return Pasada::OtraVia;
    } else if (r.Fallo()) {
        objDBAdmin.AvisarFallo(cnnLocal, r.ErrorSql(), sqlResumen, false);
        return Pasada::Fallo;
    }
    if (!EscribirFilas(db, v.Lineas(clave))) return Pasada::Fallo;
    PuntoFallo::TrasEscritura();
    if (!Escribir(s[1])) return Pasada::Fallo;
    if (!EscribirFilas(db, v.Codigos(clave))) return Pasada::Fallo;
    PuntoFallo::TrasEscritura();
    return Escribir(s[3]) ? Pasada::Hecha : Pasada::Fallo;
}

}  // namespace

const QString kCuentaCodigos = QStringLiteral(
    "SELECT v.cOperCode, COUNT(*) FROM Operacion v WHERE v.cOperCode BETWEEN ? AND ? GROUP BY v.cOperCode");

QString PasadaVentas(const Clausula& oper) {
    return "SELECT o.cOperCode, o.nClaveEnvio, CASE WHEN " + kLineaVenta + " THEN 1 ELSE 0 END, CASE WHEN " +
           kLineaVenta + " AND " + kProductoLocal + " THEN o.cProdCode END, " + ColumnasVenta() +
           " FROM Operacion o WHERE 1 = 1 " + oper.sql;
}

QList<Sentencia> Sentencias(const Clausula& oper, const Clausula& paralela, qlonglong nIdZ, const QString& sCajaRep) {
    const QVariantList clave{nIdZ, sCajaRep};
    return {
        Sentencia(kInsertar + "SELECT " + kResumen + ", " + ClaveVentaContada("o") + ", CASE WHEN " + kProductoLocal +
                      " THEN o.cProdCode END, " + ColumnasVenta() + " FROM Operacion o WHERE " + kLineaVenta + " " +
                      oper.sql,
                  clave + oper.valores),
        Sentencia(kInsertar + "SELECT " + kResumen +
                      ", o.nClaveEnvio, CASE WHEN d.cProdCode <> 0 AND EXISTS (SELECT 1 FROM Producto p WHERE "
                      "p.cProdCode = d.cProdCode) THEN d.cProdCode END, CASE WHEN d.cProdCode <> 0 THEN d.nProdCant "
                      "ELSE 0 END, CASE WHEN o.cOperTipo = 20 THEN d.nProdCant ELSE 0 END, CASE WHEN o.cOperTipo = 20 "
                      "THEN " +
                      ImportesOperacion::Importe("d") +
                      " ELSE 0 END FROM OperacionParalelaProducto d JOIN OperacionParalela o ON d.cOperCode = "
                      "o.cOperCode WHERE o.cOperCodeAnul = 0 AND o.cEstado = '1' AND o.cOperTipo IN (20, 21) " +
                      paralela.sql,
                  clave + paralela.valores),
        Sentencia(kInsertar + "SELECT " + kResumen + ", " + ClaveVentaContada("o") +
                      ", NULL, 0, 0, 0 FROM Operacion o WHERE 1 = 1 " + oper.sql + " GROUP BY o.cOperCode",
                  clave + oper.valores),
        Sentencia(kInsertar + "SELECT " + kResumen +
                      ", o.nClaveEnvio, NULL, 0, 0, 0 FROM OperacionParalela o WHERE 1 = 1 " + paralela.sql,
                  clave + paralela.valores),
    };
}

bool Grabar(const Clausula& oper, const Clausula& paralela, qlonglong nIdZ, const QString& sCajaRep) {
    const QList<Sentencia> s = Sentencias(oper, paralela, nIdZ, sCajaRep);
    // The rows of Operacion from one pass over the period (a statement per
    // row kind would look each key up again for every row); a write the
    // tests refuse goes the statements' way, where it is refused.
    sqlite3* db = NativoSqlite::Manejador(cnnLocal.db());
    if (db && PuntoFallo::EscrituraLocalRechazada() == 0) {
        const Pasada p = GrabarDePasada(db, s, oper, nIdZ, sCajaRep);
        if (p != Pasada::OtraVia) return p == Pasada::Hecha;
    }
    for (const Sentencia& x : s)
        if (!Escribir(x)) return false;
    return true;
}

}  // namespace ReporteX1Z1Filas
