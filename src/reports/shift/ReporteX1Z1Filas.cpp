#include "reports/shift/ReporteX1Z1Filas.h"

#include <algorithm>
#include <unordered_map>

#include "core/BaseDatos.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/ImportesOperacion.h"
#include "core/NativoSqlite.h"

namespace ReporteX1Z1Filas {

namespace {

using NativoSqlite::Celda;
using NativoSqlite::Consulta;
using NativoSqlite::Tipo;
using ResumenContado::Aporte;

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

// A figure as SUM() takes it (NULL adds nothing).
double Cifra(const Celda& v) { return v.EsNulo() ? 0.0 : v.Real(); }

// A line's part from its columns (from `col`: product, quantity, items,
// amount), under its key.
Aporte LeerAporte(const Consulta& q, int col, qint64 clave) {
    Aporte a;
    a.clave = clave;
    a.bProducto = !q.Columna(col).EsNulo();
    a.producto = a.bProducto ? q.Columna(col).Entero() : 0;
    a.cantidad = Cifra(q.Columna(col + 1));
    a.items = Cifra(q.Columna(col + 2));
    a.monto = Cifra(q.Columna(col + 3));
    return a;
}

bool Fallo(const Consulta& q, const QString& sql) {
    objDBAdmin.AvisarFallo(cnnLocal, q.ErrorSql(), sql, false);
    return false;
}

// The rows of one of the statements: a key each (a line without one counts
// nothing), with the line's part when bAportes.
bool LeerSentencia(sqlite3* db, const Sentencia& s, bool bAportes, Contado& c) {
    Consulta q(db, s.sql);
    if (!q.Valida()) return Fallo(q, s.sql);
    int n = 0;
    for (const QVariant& v : s.valores) q.Enlazar(++n, v);
    while (q.Paso()) {
        if (q.Columna(0).EsNulo()) continue;
        const qint64 clave = q.Columna(0).Entero();
        c.claves.push_back(clave);
        if (bAportes) c.aportes.push_back(LeerAporte(q, 1, clave));
    }
    return q.Fallo() ? Fallo(q, s.sql) : true;
}

// An operation code of the period: how many of its rows the period holds and
// the smallest of their keys.
struct Codigo {
    qint64 filas = 0;
    bool bClave = false;
    qint64 clave = 0;
};

// A sale line of the period: its operation code and its part (its key
// filled in once every code's is known).
struct Linea {
    qint64 codigo = 0;
    Aporte aporte;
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
        if (!q.Valida()) return Falla(q, sql);
        int n = 0;
        for (const QVariant& v : oper.valores) q.Enlazar(++n, v);
        while (q.Paso()) {
            const Tipo tCodigo = q.Columna(0).TipoValor(), tClave = q.Columna(1).TipoValor();
            if ((tCodigo != Tipo::Entero && tCodigo != Tipo::Nulo) || (tClave != Tipo::Entero && tClave != Tipo::Nulo))
                return Pasada::OtraVia;
            // A row without a code has no key: it counts nothing.
            if (tCodigo == Tipo::Nulo) continue;
            const qint64 codigo = q.Entero(0);
            Codigo& c = m_codigos[codigo];
            ++c.filas;
            if (tClave == Tipo::Entero) {
                const qint64 k = q.Entero(1);
                if (!c.bClave || k < c.clave) c.clave = k;
                c.bClave = true;
            }
            if (q.Entero(2) != 0) m_lineas.push_back({codigo, LeerAporte(q, 3, 0)});
        }
        if (q.Fallo()) return Falla(q, sql);
        return CodigosCompletos();
    }

    // The codes' keys and the lines' parts, each line under its code's key.
    void Dar(Contado& c) const {
        c.claves.reserve(c.claves.size() + m_codigos.size());
        for (const auto& k : m_codigos)
            if (k.second.bClave) c.claves.push_back(k.second.clave);
        c.aportes.reserve(c.aportes.size() + m_lineas.size());
        for (const Linea& l : m_lineas) {
            const Codigo& k = m_codigos.at(l.codigo);
            if (!k.bClave) continue;
            c.aportes.push_back(l.aporte);
            c.aportes.back().clave = k.clave;
        }
    }

private:
    Pasada Falla(const Consulta& q, const QString& sql) {
        Fallo(q, sql);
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
        if (!cuenta.Valida()) return Falla(cuenta, sqlCuenta);
        cuenta.EnlazarEntero(1, desde);
        cuenta.EnlazarEntero(2, hasta);
        std::vector<qint64> incompletos;
        while (cuenta.Paso()) {
            if (cuenta.Columna(0).TipoValor() != Tipo::Entero) continue;
            const auto it = m_codigos.find(cuenta.Entero(0));
            if (it != m_codigos.end() && cuenta.Entero(1) != it->second.filas) incompletos.push_back(it->first);
        }
        if (cuenta.Fallo()) return Falla(cuenta, sqlCuenta);
        if (incompletos.empty()) return Pasada::Hecha;
        Consulta clave(m_db, sqlClave);
        if (!clave.Valida()) return Falla(clave, sqlClave);
        for (const qint64 c : incompletos) {
            clave.EnlazarEntero(1, c);
            if (!clave.Paso()) {
                if (clave.Fallo()) return Falla(clave, sqlClave);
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

    sqlite3* m_db = nullptr;
    std::unordered_map<qint64, Codigo> m_codigos;
    std::vector<Linea> m_lineas;
};

}  // namespace

const QString kCuentaCodigos = QStringLiteral(
    "SELECT v.cOperCode, COUNT(*) FROM Operacion v WHERE v.cOperCode BETWEEN ? AND ? GROUP BY v.cOperCode");

QString PasadaVentas(const Clausula& oper) {
    return "SELECT o.cOperCode, o.nClaveEnvio, CASE WHEN " + kLineaVenta + " THEN 1 ELSE 0 END, CASE WHEN " +
           kLineaVenta + " AND " + kProductoLocal + " THEN o.cProdCode END, " + ColumnasVenta() +
           " FROM Operacion o WHERE 1 = 1 " + oper.sql;
}

QList<Sentencia> Sentencias(const Clausula& oper, const Clausula& paralela) {
    return {
        Sentencia("SELECT " + ClaveVentaContada("o") + ", CASE WHEN " + kProductoLocal + " THEN o.cProdCode END, " +
                      ColumnasVenta() + " FROM Operacion o WHERE " + kLineaVenta + " " + oper.sql,
                  oper.valores),
        Sentencia("SELECT o.nClaveEnvio, CASE WHEN d.cProdCode <> 0 AND EXISTS (SELECT 1 FROM Producto p WHERE "
                  "p.cProdCode = d.cProdCode) THEN d.cProdCode END, CASE WHEN d.cProdCode <> 0 THEN d.nProdCant "
                  "ELSE 0 END, CASE WHEN o.cOperTipo = 20 THEN d.nProdCant ELSE 0 END, CASE WHEN o.cOperTipo = 20 "
                  "THEN " +
                      ImportesOperacion::Importe("d") +
                      " ELSE 0 END FROM OperacionParalelaProducto d JOIN OperacionParalela o ON d.cOperCode = "
                      "o.cOperCode WHERE o.cOperCodeAnul = 0 AND o.cEstado = '1' AND o.cOperTipo IN (20, 21) " +
                      paralela.sql,
                  paralela.valores),
        Sentencia(
            "SELECT " + ClaveVentaContada("o") + " FROM Operacion o WHERE 1 = 1 " + oper.sql + " GROUP BY o.cOperCode",
            oper.valores),
        Sentencia("SELECT o.nClaveEnvio FROM OperacionParalela o WHERE 1 = 1 " + paralela.sql, paralela.valores),
    };
}

bool Reunir(const Clausula& oper, const Clausula& paralela, Contado& c, bool bPasada) {
    c = Contado();
    sqlite3* db = NativoSqlite::Manejador(cnnLocal.db());
    if (!db) {
        objDBAdmin.AvisarFallo(cnnLocal, QSqlError(), QStringLiteral("(sin conexión SQLite)"), false);
        return false;
    }
    const QList<Sentencia> s = Sentencias(oper, paralela);
    bool bVentas = false;
    if (bPasada) {
        VentasPeriodo v;
        const Pasada p = v.Leer(db, oper);
        if (p == Pasada::Fallo) return false;
        if (p == Pasada::Hecha) {
            v.Dar(c);
            bVentas = true;
        }
    }
    if (!bVentas && !(LeerSentencia(db, s[0], true, c) && LeerSentencia(db, s[2], false, c))) return false;
    return LeerSentencia(db, s[1], true, c) && LeerSentencia(db, s[3], false, c);
}

bool Grabar(const Clausula& oper, const Clausula& paralela, qlonglong nIdZ, const QString& sCajaRep) {
    Contado c;
    if (!Reunir(oper, paralela, c)) return false;
    // Under the summary's key (none without its row: nothing is stored, a
    // failure).
    const QString sql =
        "INSERT INTO CabeceraZContada (nClaveResumen, bClaves, bAportes) SELECT nClaveEnvio, ?, ? "
        "FROM CabeceraZ WHERE IdZ = ? AND Caja = ? AND nClaveEnvio IS NOT NULL";
    int filas = 0;
    if (!objDBAdmin.EjecutarSentencia(cnnLocal,
                                      Sentencia(sql, {ResumenContado::EmpacarClaves(std::move(c.claves)),
                                                      ResumenContado::EmpacarAportes(c.aportes), nIdZ, sCajaRep}),
                                      true, &filas))
        return false;
    if (filas == 1) return true;
    objDBAdmin.AvisarFallo(
        cnnLocal,
        QSqlError(QString(), QStringLiteral("el resumen de cierre no está grabado o no tiene clave de envío"),
                  QSqlError::StatementError),
        sql, true);
    return false;
}

}  // namespace ReporteX1Z1Filas
