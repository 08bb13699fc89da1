/*
 * Gathers what a closing summary counts, document keys and line parts, and stores it packed as one
 * CabeceraZContada row. Grabar calls Reunir, which fills a Contado: rows of Operacion come from a
 * VentasContadas, either the report's own or one filled here by PasadaPropia, and the rest from
 * SQL statements. A VentasContadas has a fixed order of calls: Fila per row, Terminar, Completar,
 * then Dar. When Completar meets values it can't handle as integers, Reunir drops that route and
 * reads Operacion through the statements instead. SQL failures are reported to objDBAdmin and come
 * back as false.
 */
#include "reports/shift/ReporteX1Z1Filas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/BaseDatos.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/NativoSqlite.h"
#include "motor/FilaGuardada.h"
#include "reports/shift/PasadaOperacion.h"

namespace ReporteX1Z1Filas {

namespace {

using NativoSqlite::Celda;
using NativoSqlite::Consulta;
using NativoSqlite::Tipo;
using ResumenContado::Aporte;

// A sale line the summary lists.
const QString kLineaVenta = QStringLiteral("o.cProdCode <> 0 AND o.cOperFlagAnula = 0");
// A product that fails this test still leaves its line in the result: the CASE gives NULL instead
// of the code, so the quantity and amount count but have no product line.
const QString kProductoLocal = QStringLiteral("EXISTS (SELECT 1 FROM Producto p WHERE p.cProdCode = o.cProdCode)");

// The stored line after its flags: quantity, price, percentage.
const QString kLinea = QStringLiteral("nProdCant, %1.nProdPrecUnit, %1.nDscto");

}  // namespace

// Reads six columns from col: product or NULL, quantity flag, sale flag, quantity, price and
// percentage. The two flags are independent. A consumption note line of 3 units with a product
// gives cantidad 3, items 0 and no amount, while a consumption order line with product code 0
// gives cantidad 0 and items 3 with its amount.
Aporte AporteDeLinea(const Consulta& q, int col, qint64 clave) {
    using namespace PasadaOperacion;
    Aporte a;
    a.clave = clave;
    a.bProducto = !q.Columna(col).EsNulo();
    a.producto = a.bProducto ? q.Columna(col).Entero() : 0;
    const bool bLinea = q.Columna(col + 1).Entero() != 0, bVenta = q.Columna(col + 2).Entero() != 0;
    const double cantidad = NumeroOCero(q.Columna(col + 3));
    a.cantidad = bLinea ? cantidad : 0.0;
    a.items = bVenta ? cantidad : 0.0;
    if (bVenta)
        a.monto = MotorVenta::ImporteFila({MotorVenta::FilaGuardada::Milesimas(cantidad),
                                           SolesDe(q.Columna(col + 4)),
                                           PorcentajeDe(q.Columna(col + 5)),
                                           {}});
    return a;
}

namespace {

// Returns false in every case, so a caller can report the error and leave in one statement.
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
        if (bAportes) c.aportes.push_back(AporteDeLinea(q, 1, clave));
    }
    // Paso also returns false on an error, so only this check tells a finished read from one cut
    // short. Rows already added to c stay there; the caller must discard them on false.
    return q.Fallo() ? Fallo(q, s.sql) : true;
}

// The rows of each code the period found, counted on the index of codes
// (BETWEEN the smallest and the largest code): all of them, or one by one to
// tell the codes whose other rows lie outside the period.
const QString kCuentaTodos = QStringLiteral("SELECT COUNT(*) FROM Operacion v WHERE v.cOperCode BETWEEN ? AND ?");
const QString kCuentaCodigos = QStringLiteral(
    "SELECT v.cOperCode, COUNT(*) FROM Operacion v WHERE v.cOperCode BETWEEN ? AND ? GROUP BY v.cOperCode");

// A pass of its own over the period's rows of Operacion (PasadaVentas),
// each row read as the report's pass reads it (PasadaOperacion.h).
bool PasadaPropia(sqlite3* db, const Clausula& oper, VentasContadas& v) {
    using namespace PasadaOperacion;
    // The column numbers used in the loop follow the order of the SELECT list in PasadaVentas;
    // change both together.
    const QString sql = PasadaVentas(oper);
    Consulta q(db, sql);
    if (!q.Valida()) return Fallo(q, sql);
    int n = 0;
    for (const QVariant& x : oper.valores) q.Enlazar(++n, x);
    while (q.Paso()) {
        const double nProducto = Comparable(q.Columna(2));
        const bool bProducto = !q.Columna(2).EsNulo() && !(nProducto == 0);
        const double tipo = Comparable(q.Columna(3));
        const bool bNoAnulada = Comparable(q.Columna(4)) == 0;
        const double nCantidad = Numero(q.Columna(5));
        // The raw quantity goes in as it is, possibly NaN, while the amount is worked out from the
        // quantity with none taken as zero. The amount is computed for every row, and Fila keeps
        // it only for sale lines.
        v.Fila(q.Columna(0), q.Columna(1), q.Columna(2), bProducto && bNoAnulada, nCantidad, EsVenta(tipo),
               MotorVenta::ImporteFila({MotorVenta::FilaGuardada::Milesimas(NumeroOCero(q.Columna(5))),
                                        SolesDe(q.Columna(6)),
                                        PorcentajeDe(q.Columna(7)),
                                        {}}));
    }
    if (q.Fallo()) return Fallo(q, sql);
    // Reached only after a full read, since Completar refuses a pass that was not marked as
    // finished.
    v.Terminar();
    return true;
}

// A quantity as SUM() takes it: NaN (none) adds nothing.
double Sumable(double v) { return std::isnan(v) ? 0.0 : v; }

}  // namespace

// Counts the row under its code first, and only then looks at whether it is a line to list. Voided
// rows and rows without a product therefore still add to the row count and the smallest key, which
// CodigosCompletos and Dar rely on.
void VentasContadas::Fila(const Celda& codigo, const Celda& clave, const Celda& producto, bool bLinea, double cantidad,
                          bool bVenta, Soles monto) {
    // Once a value was found that is neither a whole number nor NULL where one is allowed, the
    // gathered data is no longer used, so later rows are skipped.
    if (m_bOtraVia) return;
    const Tipo tCodigo = codigo.TipoValor(), tClave = clave.TipoValor();
    if ((tCodigo != Tipo::Entero && tCodigo != Tipo::Nulo) || (tClave != Tipo::Entero && tClave != Tipo::Nulo)) {
        m_bOtraVia = true;
        return;
    }
    // A row without a code has no key: it counts nothing.
    if (tCodigo == Tipo::Nulo) return;
    // A ticket's rows come one after another: counted together, its code
    // is looked up once.
    const qint64 nCodigo = codigo.Entero();
    // A change of code moves the finished run into the map. With codes 7, 7, 7, 9 the first 9
    // stores three rows for code 7. Should 7 come back later, Sumar adds to its entry, so the
    // order of rows affects speed and not the result.
    if (!m_bSeguidas || nCodigo != m_nSeguidas) {
        Volcar();
        m_bSeguidas = true;
        m_nSeguidas = nCodigo;
    }
    m_seguidas.Sumar(1, tClave == Tipo::Entero, tClave == Tipo::Entero ? clave.Entero() : 0);
    if (!bLinea) return;
    if (producto.TipoValor() != Tipo::Entero) {
        m_bOtraVia = true;
        return;
    }
    Linea l;
    l.codigo = nCodigo;
    l.producto = producto.Entero();
    l.cantidad = Sumable(cantidad);
    // The quantity is kept for the product's line whatever the kind of operation; items and amount
    // are filled for sales alone.
    l.items = bVenta ? l.cantidad : 0.0;
    l.monto = bVenta ? monto : Soles();
    m_lineas.push_back(l);
    // emplace leaves an existing entry alone, so a product is listed once. The false stands until
    // ProductosLocales looks it up.
    m_productos.emplace(l.producto, false);
}

// Merges a single row or a whole run into the code. Keys 40, none and 35 leave filas at 3 and
// clave at 35; bClave tells a missing key from a key of 0.
void VentasContadas::Codigo::Sumar(qint64 nFilas, bool bConClave, qint64 nClave) {
    filas += nFilas;
    if (!bConClave) return;
    if (!bClave || nClave < clave) clave = nClave;
    bClave = true;
}

void VentasContadas::Volcar() {
    if (!m_bSeguidas) return;
    m_codigos[m_nSeguidas].Sumar(m_seguidas.filas, m_seguidas.bClave, m_seguidas.clave);
    m_seguidas = Codigo();
    m_bSeguidas = false;
}

// The last run has no following code to push it into the map, so it is flushed here before the
// pass counts as finished.
void VentasContadas::Terminar() {
    Volcar();
    m_bTerminada = true;
}

VentasContadas::Fin VentasContadas::Falla(const Consulta& q, const QString& sql) {
    Fallo(q, sql);
    return Fin::Fallo;
}

// Keys and products are settled before Dar may be called. Anything but Hecho means the data must
// not be handed out.
VentasContadas::Fin VentasContadas::Completar(sqlite3* db) {
    if (m_bOtraVia || !m_bTerminada) return Fin::OtraVia;
    const Fin f = CodigosCompletos(db);
    return f == Fin::Hecho ? ProductosLocales(db) : f;
}

// A code with rows outside the period gets the smallest key of all of them.
VentasContadas::Fin VentasContadas::CodigosCompletos(sqlite3* db) {
    if (m_codigos.empty()) return Fin::Hecho;
    qint64 desde = m_codigos.begin()->first, hasta = desde, filas = 0;
    for (const auto& c : m_codigos) {
        desde = std::min(desde, c.first);
        hasta = std::max(hasta, c.first);
        filas += c.second.filas;
    }
    {
        Consulta todos(db, kCuentaTodos);
        if (!todos.Valida()) return Falla(todos, kCuentaTodos);
        todos.EnlazarEntero(1, desde);
        todos.EnlazarEntero(2, hasta);
        if (!todos.Paso()) return Falla(todos, kCuentaTodos);
        // The rows counted in the period all lie in this range of codes, so equal totals prove
        // that no code has rows elsewhere. With 3 rows for code 100 and 2 for code 102, a table
        // count of 5 ends here. A count of 6 needs the look per code, as the extra row may belong
        // to 100, to 102 or to a code 101 outside the period.
        if (todos.Entero(0) == filas) return Fin::Hecho;
    }
    const QString sqlClave = "SELECT MIN(v.nClaveEnvio) FROM Operacion v WHERE v.cOperCode = ?";
    Consulta cuenta(db, kCuentaCodigos);
    if (!cuenta.Valida()) return Falla(cuenta, kCuentaCodigos);
    cuenta.EnlazarEntero(1, desde);
    cuenta.EnlazarEntero(2, hasta);
    std::vector<qint64> incompletos;
    while (cuenta.Paso()) {
        if (cuenta.Columna(0).TipoValor() != Tipo::Entero) continue;
        const auto it = m_codigos.find(cuenta.Entero(0));
        // Codes in the range that the period did not contain are passed over; only a known code
        // with a different row count needs its key read again.
        if (it != m_codigos.end() && cuenta.Entero(1) != it->second.filas) incompletos.push_back(it->first);
    }
    if (cuenta.Fallo()) return Falla(cuenta, kCuentaCodigos);
    if (incompletos.empty()) return Fin::Hecho;
    Consulta clave(db, sqlClave);
    if (!clave.Valida()) return Falla(clave, sqlClave);
    for (const qint64 c : incompletos) {
        clave.EnlazarEntero(1, c);
        if (!clave.Paso()) {
            if (clave.Fallo()) return Falla(clave, sqlClave);
            return Fin::OtraVia;
        }
        Codigo& k = m_codigos[c];
        const Tipo t = clave.Columna(0).TipoValor();
        if (t != Tipo::Entero && t != Tipo::Nulo) return Fin::OtraVia;
        // MIN gives NULL when none of the code's rows has a key; the code then counts nothing in
        // Dar.
        k.bClave = t == Tipo::Entero;
        k.clave = k.bClave ? clave.Entero(0) : 0;
        // The same prepared statement serves the next code, so it is reset before its parameter is
        // bound again.
        clave.Reiniciar();
    }
    return Fin::Hecho;
}

// A product has its line when the station has it (kProductoLocal), each
// product looked up once.
VentasContadas::Fin VentasContadas::ProductosLocales(sqlite3* db) {
    if (m_productos.empty()) return Fin::Hecho;
    const QString sql = QStringLiteral("SELECT 1 FROM Producto p WHERE p.cProdCode = ? LIMIT 1");
    Consulta q(db, sql);
    if (!q.Valida()) return Falla(q, sql);
    for (auto& [producto, bLocal] : m_productos) {
        q.EnlazarEntero(1, producto);
        // A row means the station has the product. No row may also mean an error, hence the check
        // that follows.
        bLocal = q.Paso();
        if (q.Fallo()) return Falla(q, sql);
        q.Reiniciar();
    }
    return Fin::Hecho;
}

// Keys are given to the lines here and not in Fila, because a later row or Completar may still
// lower a code's key. Lines of a code without a key are left out, and a product the station lacks
// leaves its quantity, items and amount in place.
void VentasContadas::Dar(Contado& c) const {
    c.claves.reserve(c.claves.size() + m_codigos.size());
    for (const auto& k : m_codigos)
        if (k.second.bClave) c.claves.push_back(k.second.clave);
    c.aportes.reserve(c.aportes.size() + m_lineas.size());
    for (const Linea& l : m_lineas) {
        const Codigo& k = m_codigos.at(l.codigo);
        if (!k.bClave) continue;
        Aporte a;
        a.clave = k.clave;
        a.bProducto = m_productos.at(l.producto);
        a.producto = a.bProducto ? l.producto : 0;
        a.cantidad = l.cantidad;
        a.items = l.items;
        a.monto = l.monto;
        c.aportes.push_back(a);
    }
}

// The period's clause is appended to WHERE 1 = 1, so it has to begin with its own AND or be empty.
QString PasadaVentas(const Clausula& oper) {
    return "SELECT o.cOperCode, o.nClaveEnvio, o.cProdCode, o.cOperTipo, o.cOperFlagAnula, o.nProdCant, "
           "o.nProdPrecUnit, o.nDscto FROM Operacion o WHERE 1 = 1 " +
           oper.sql;
}

// Values are bound by position, so each list follows the order of the marks in its text: those in
// the SELECT list come first, then the kinds in the WHERE, then the period's. Reunir picks the
// statements by index, which fixes their order too.
QList<Sentencia> Sentencias(const Clausula& oper, const Clausula& paralela) {
    // The kinds of operation bound by name, before the period's values.
    const std::initializer_list<TipoOperacion> ventas = {TipoOperacion::Efectivo, TipoOperacion::Tarjeta,
                                                         TipoOperacion::Liquidacion};
    const std::initializer_list<TipoOperacion> consumos = {TipoOperacion::OrdenConsumo, TipoOperacion::NotaConsumo};
    return {
        Sentencia("SELECT " + ClaveVentaContada("o") + ", CASE WHEN " + kProductoLocal +
                      " THEN o.cProdCode END, 1, CASE WHEN o.cOperTipo IN (" + Marcas(ventas) +
                      ") THEN 1 ELSE 0 END, o." + kLinea.arg("o") + " FROM Operacion o WHERE " + kLineaVenta + " " +
                      oper.sql,
                  Valores(ventas) + oper.valores),
        Sentencia("SELECT o.nClaveEnvio, CASE WHEN d.cProdCode <> 0 AND EXISTS (SELECT 1 FROM Producto p WHERE "
                  "p.cProdCode = d.cProdCode) THEN d.cProdCode END, CASE WHEN d.cProdCode <> 0 THEN 1 ELSE 0 END, "
                  "CASE WHEN o.cOperTipo = ? THEN 1 ELSE 0 END, d." +
                      kLinea.arg("d") +
                      " FROM OperacionParalelaProducto d JOIN OperacionParalela o ON d.cOperCode = "
                      "o.cOperCode WHERE o.cOperCodeAnul = 0 AND o.cEstado = '1' AND o.cOperTipo IN (" +
                      Marcas(consumos) + ") " + paralela.sql,
                  QVariantList{Valor(TipoOperacion::OrdenConsumo)} + Valores(consumos) + paralela.valores),
        Sentencia(
            "SELECT " + ClaveVentaContada("o") + " FROM Operacion o WHERE 1 = 1 " + oper.sql + " GROUP BY o.cOperCode",
            oper.valores),
        Sentencia("SELECT o.nClaveEnvio FROM OperacionParalela o WHERE 1 = 1 " + paralela.sql, paralela.valores),
    };
}

bool Reunir(const Clausula& oper, const Clausula& paralela, Contado& c, bool bPasada, VentasContadas* delReporte) {
    c = Contado();
    sqlite3* db = NativoSqlite::Manejador(cnnLocal.db());
    if (!db) {
        objDBAdmin.AvisarFallo(cnnLocal, QSqlError(), QStringLiteral("(sin conexión SQLite)"), false);
        return false;
    }
    const QList<Sentencia> s = Sentencias(oper, paralela);
    bool bVentas = false;
    if (bPasada) {
        VentasContadas propia;
        // The report's pass is taken only if it was finished; a missing or unfinished one is
        // replaced by a pass made here.
        VentasContadas* v = delReporte && delReporte->Terminada() ? delReporte : &propia;
        if (v == &propia && !PasadaPropia(db, oper, propia)) return false;
        const VentasContadas::Fin f = v->Completar(db);
        if (f == VentasContadas::Fin::Fallo) return false;
        if (f == VentasContadas::Fin::Hecho) {
            v->Dar(c);
            bVentas = true;
        }
    }
    // Completar does not touch c, and Dar ran only on success, so the statements start from an
    // empty result and count nothing twice. Both are needed: [0] gives the lines, [2] the keys of
    // the codes.
    if (!bVentas && !(LeerSentencia(db, s[0], true, c) && LeerSentencia(db, s[2], false, c))) return false;
    return LeerSentencia(db, s[1], true, c) && LeerSentencia(db, s[3], false, c);
}

bool Grabar(const Clausula& oper, const Clausula& paralela, qlonglong nIdZ, const QString& sCajaRep,
            VentasContadas* delReporte) {
    Contado c;
    if (!Reunir(oper, paralela, c, true, delReporte)) return false;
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
    // The INSERT takes its key from CabeceraZ, so a missing summary or one with a NULL key inserts
    // no row without any SQL error. The row count is what reveals it, and the failure is then
    // reported by hand.
    if (filas == 1) return true;
    objDBAdmin.AvisarFallo(
        cnnLocal,
        QSqlError(QString(), QStringLiteral("el resumen de cierre no está grabado o no tiene clave de envío"),
                  QSqlError::StatementError),
        sql, true);
    return false;
}

}  // namespace ReporteX1Z1Filas
