#include "reports/shift/CifrasXZ.h"

#include <sqlite3.h>
#include <QByteArrayView>
#include <QSqlError>
#include <QThread>
#include <cmath>
#include <limits>
#include <map>
#include <thread>
#include <unordered_set>
#include <vector>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/ImportesOperacion.h"
#include "core/NativoSqlite.h"
#include "motor/FilaGuardada.h"
#include "reports/shift/PasadaOperacion.h"

namespace {

// ---- the pass -----------------------------------------------------------------

using namespace PasadaOperacion;

// The figures of ConsultasCifrasXZ, filter by filter, added up on rows of
// the pass.
struct Acumulado {
    SumaCantidad items;
    Soles ventas, tarjeta, tarjetaEnEfectivo, tarjetaLiquidacion, nulos, retiros, efectivoSoles;
    Dolares efectivoDolares;
    Distintos tickets, ticketsVoucher, ticketsNulos;
    qint64 nRetiros = 0;
    Extremo primerDolar{false}, primerTicket{false}, ultimoTicket{true};
    qint64 lineas[2] = {0, 0};  // boletas [0] and facturas [1]
    Soles montos[2];
    SumasApendice apendice;
    std::map<qint64, SumaCantidad> productos;

    void Fila(const Consulta& q, bool bZ, const MotorVenta::Tasas& r);
    // The figures of the rows that follow these.
    void Unir(const Acumulado& o);
};

void Acumulado::Fila(const Consulta& q, bool bZ, const MotorVenta::Tasas& r) {
    const FilaOperacion fila(q);
    const QByteArrayView docTipo = fila.docTipo;
    const bool boleta = fila.boleta, factura = fila.factura, boletaOFactura = boleta || factura;
    const double tipo = fila.tipo;
    const bool noAnulada = fila.noAnulada;
    const Celda producto = q.Columna(kProducto);
    const double nProducto = fila.nProducto;
    const bool conProducto = fila.conProducto;
    const bool lineaVendida = fila.lineaVendida;
    const double nCantidad = fila.nCantidad;
    const Soles bruto = fila.importe;

    if (fila.enTurno) {
        if (lineaVendida) {
            items.Agregar(nCantidad);
            ventas += bruto;
        }
        if (Es(tipo, TipoOperacion::Tarjeta) && noAnulada) tarjeta += bruto;
        if (noAnulada) {
            const QByteArrayView emisor = q.Columna(kEmisor).Bytes();
            if (Es(tipo, TipoOperacion::Efectivo) && boletaOFactura && ConTexto(emisor))
                tarjetaEnEfectivo += SolesDe(q.Columna(kSoles));
            if (Es(tipo, TipoOperacion::Tarjeta) && EsTipo(docTipo, TipoDocumento::LiquidacionPagos))
                tarjetaLiquidacion += SolesMas(q.Columna(kSoles), q.Columna(kPrecio));
            if (boletaOFactura) tickets.Agregar(q.Columna(kCodigo));
            if (!emisor.isEmpty() || Es(tipo, TipoOperacion::Tarjeta)) ticketsVoucher.Agregar(q.Columna(kCodigo));
            if (conProducto && boletaOFactura) apendice.Agregar(factura, fila.Importes(r));
            if (producto.TipoValor() == NativoSqlite::Tipo::Entero) productos[producto.Entero()].Agregar(nCantidad);
        }
        if (q.Columna(kAnulacion).Entero() != 0) {
            nulos += bruto;
            ticketsNulos.Agregar(q.Columna(kCodigo));
        }
        if (bZ && boletaOFactura) {
            if (EsTicket(tipo)) {
                primerTicket.Agregar(q.Columna(kDocCodigo));
                ultimoTicket.Agregar(q.Columna(kDocCodigo));
            }
            if (lineaVendida) {
                const int i = boleta ? 0 : 1;
                ++lineas[i];
                montos[i] += bruto;
            }
        }
    }
    // The cash of every shift of the period.
    if (Es(tipo, TipoOperacion::Retiro) && noAnulada && Comparable(q.Columna(kCodigoAnula)) == 0) {
        retiros += bruto;
        ++nRetiros;
    }
    const Celda dolares = q.Columna(kDolares);
    if (Es(tipo, {TipoOperacion::Efectivo, TipoOperacion::Liquidacion}) && boletaOFactura && noAnulada) {
        efectivoDolares += DolaresMenos(dolares, q.Columna(kVueltoDolares));
        if (nProducto == 0) efectivoSoles += SolesMas(q.Columna(kSoles), q.Columna(kPrecio));
    }
    // nMontoDolares > 0: a text is more than any number.
    if (noAnulada && !dolares.EsNulo() && (!dolares.EsNumero() || dolares.Real() > 0))
        primerDolar.Agregar(q.Columna(kFecha));
}

void Acumulado::Unir(const Acumulado& o) {
    items.Unir(o.items);
    for (auto [a, b] : {std::pair{&ventas, &o.ventas},
                        {&tarjeta, &o.tarjeta},
                        {&tarjetaEnEfectivo, &o.tarjetaEnEfectivo},
                        {&tarjetaLiquidacion, &o.tarjetaLiquidacion},
                        {&nulos, &o.nulos},
                        {&retiros, &o.retiros},
                        {&efectivoSoles, &o.efectivoSoles},
                        {&montos[0], &o.montos[0]},
                        {&montos[1], &o.montos[1]}})
        *a += *b;
    efectivoDolares += o.efectivoDolares;
    apendice.Unir(o.apendice);
    tickets.Unir(o.tickets);
    ticketsVoucher.Unir(o.ticketsVoucher);
    ticketsNulos.Unir(o.ticketsNulos);
    nRetiros += o.nRetiros;
    primerDolar.Unir(o.primerDolar);
    primerTicket.Unir(o.primerTicket);
    ultimoTicket.Unir(o.ultimoTicket);
    for (int i = 0; i < 2; ++i) lineas[i] += o.lineas[i];
    for (const auto& [codigo, cantidad] : o.productos) productos[codigo].Unir(cantidad);
}

// One part of the pass: its rows, its figures, and the library's text and
// statement of a failure (empty when it read to the end).
struct Parte {
    qint64 desde = 0, hasta = 0;  // row ids, both included
    Acumulado a;
    QSqlError error;
};

// Reads the rows of the statement (its values bound, then the part's range)
// into the part.
void LeerParte(sqlite3* db, const Sentencia& s, bool bZ, const MotorVenta::Tasas& r, Parte& p) {
    Consulta q(db, s.sql);
    int n = 0;
    for (const QVariant& v : s.valores) q.Enlazar(++n, v);
    q.EnlazarEntero(++n, p.desde);
    q.EnlazarEntero(++n, p.hasta);
    while (q.Paso()) p.a.Fila(q, bZ, r);
    if (q.Fallo()) p.error = q.ErrorSql();
}

// A pass over many rows is shared among threads: each reads a range of row
// ids of the period on a read-only connection of its own to the same file
// (the station's connection holds no transaction then, so they all see the
// same rows) and adds up its own figures; the parts are joined in the order
// of the rows. Fewer rows, or a transaction open, and the station's
// connection reads them all, over the same range. No range: the period has
// no row.
constexpr qint64 kFilasPorParte = 40000;
constexpr int kPartesMaximas = 4;

QVector<Parte> Partes(sqlite3* db, const Clausula& periodo, bool bSiempre) {
    QVector<Parte> partes;
    // The first and last row ids of the period, each through its index.
    const Sentencia s = ArmarConsulta("SELECT (SELECT MIN(o.cOperID) FROM Operacion o WHERE 1 = 1" + periodo.sql +
                                          "), (SELECT MAX(o.cOperID) FROM Operacion o WHERE 1 = 1" + periodo.sql + ")",
                                      periodo.valores + periodo.valores, {});
    Consulta q(db, s.sql);
    for (int i = 0; i < s.valores.size(); ++i) q.Enlazar(i + 1, s.valores[i]);
    if (!q.Paso()) {
        if (q.Fallo()) FalloPasada(q.ErrorSql(), s.sql);
        return partes;
    }
    if (q.EsNulo(0)) return partes;
    const qint64 primero = q.Entero(0), ultimo = q.Entero(1);
    const qint64 filas = ultimo - primero + 1;
    int n = 1;
    const char* archivo = sqlite3_db_filename(db, "main");
    if (archivo && *archivo && sqlite3_get_autocommit(db)) {
        const int hilos = std::min(kPartesMaximas, std::max(2, QThread::idealThreadCount()));
        n = bSiempre ? int(std::min<qint64>(hilos, filas))
                     : int(std::min<qint64>(hilos, (filas + kFilasPorParte - 1) / kFilasPorParte));
        n = std::max(1, n);
    }
    partes.resize(n);
    for (int i = 0; i < n; ++i) {
        partes[i].desde = primero + filas * i / n;
        partes[i].hasta = primero + filas * (i + 1) / n - 1;
    }
    return partes;
}

// The read-only connections of the pass's threads, kept from one report to
// the next: opening them, reading the schema and filling their page caches
// afresh for every report cost as much as the pass's own work. One per part,
// to the file of the station's connection, opened again when that
// connection is another. Only the thread that reads the figures takes them.
class Lectores {
public:
    ~Lectores() { Cerrar(); }
    // `n` connections to the file of `principal`; false (with the library's
    // text) when one cannot be opened.
    bool Tomar(sqlite3* principal, int n, std::vector<sqlite3*>& conexiones, QSqlError& error) {
        const QByteArray archivo(sqlite3_db_filename(principal, "main"));
        if (principal != m_principal || archivo != m_archivo) {
            Cerrar();
            m_principal = principal;
            m_archivo = archivo;
        }
        while (int(m_conexiones.size()) < n) {
            sqlite3* propia = nullptr;
            if (sqlite3_open_v2(archivo.constData(), &propia, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
                SQLITE_OK) {
                error = QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(propia)), QSqlError::StatementError,
                                  QString::number(sqlite3_extended_errcode(propia)));
                sqlite3_close(propia);
                return false;
            }
            sqlite3_busy_timeout(propia, 5000);
            m_conexiones.push_back(propia);
        }
        conexiones.assign(m_conexiones.begin(), m_conexiones.begin() + n);
        return true;
    }

private:
    void Cerrar() {
        for (sqlite3* c : m_conexiones) sqlite3_close(c);
        m_conexiones.clear();
    }
    sqlite3* m_principal = nullptr;
    QByteArray m_archivo;
    std::vector<sqlite3*> m_conexiones;
};

Lectores& LectoresPasada() {
    static Lectores lectores;
    return lectores;
}

void LeerPorPasada(sqlite3* db, const Clausula& periodo, const Clausula& turno, CifrasXZ& c, bool bZ, bool bEnPartes) {
    const Sentencia s = ConsultaPasadaXZ(periodo, turno);
    const MotorVenta::Tasas r = MotorVenta::TasasEstacion();
    QVector<Parte> partes = Partes(db, periodo, bEnPartes);
    if (partes.size() == 1) {
        LeerParte(db, s, bZ, r, partes[0]);
    } else if (partes.size() > 1) {
        std::vector<sqlite3*> propias;
        QSqlError error;
        if (!LectoresPasada().Tomar(db, int(partes.size()), propias, error)) FalloPasada(error, s.sql);
        std::vector<std::thread> hilos;
        for (int i = 0; i < partes.size(); ++i)
            hilos.emplace_back([&, i] { LeerParte(propias[size_t(i)], s, bZ, r, partes[i]); });
        for (std::thread& h : hilos) h.join();
    }
    for (const Parte& p : partes)
        if (p.error.isValid()) FalloPasada(p.error, s.sql);
    if (partes.isEmpty()) partes.resize(1);  // no row: every figure empty
    Acumulado& a = partes[0].a;
    for (int i = 1; i < partes.size(); ++i) a.Unir(partes[i].a);
    c.nItems = RedondearBancario(a.items.Valor(), 0);
    c.nTotalVentas = a.ventas;
    c.nTotalVoucher = a.tarjeta - a.tarjetaEnEfectivo + a.tarjetaLiquidacion;
    c.nTickets = a.tickets.Cuenta();
    c.nTicketsVoucher = a.ticketsVoucher.Cuenta();
    c.nMontoNulos = a.nulos;
    c.nTicketsNulos = a.ticketsNulos.Cuenta();
    c.nMontoRetiros = a.retiros;
    c.nRetiros = a.nRetiros;
    c.nEfectivoDolares = a.efectivoDolares;
    c.nEfectivoSoles = a.efectivoSoles;
    c.dPrimeraVentaDolares = LeerFechaBD(a.primerDolar.Resultado());
    if (bZ) {
        c.sPrimerTicket = ValidaNulo(a.primerTicket.Resultado());
        c.sUltimoTicket = ValidaNulo(a.ultimoTicket.Resultado());
        for (int i = 0; i < 2; ++i) {
            c.nLineasDocumento[i] = a.lineas[i];
            c.nMontoDocumento[i] = a.montos[i];
        }
    }
    c.apendice = a.apendice;

    // The products sold, by code, with their description: a code that no
    // warehouse row holds is left out, as the join of the query leaves it.
    const QString sqlProducto = ImportesOperacion::ProductoDeCodigo();
    Consulta p(db, sqlProducto);
    if (!p.Valida()) FalloPasada(p.ErrorSql(), sqlProducto);
    for (const auto& [codigo, cantidad] : a.productos) {
        if (cantidad.Vacia() || !(cantidad.Valor() > 0)) continue;
        p.Reiniciar();
        p.EnlazarEntero(1, codigo);
        if (p.Paso()) c.aProductos << CifrasXZ::Producto{p.Texto(1), p.Texto(0), cantidad.Valor()};
        if (p.Fallo()) FalloPasada(p.ErrorSql(), sqlProducto);
    }
}

}  // namespace

Sentencia ConsultaPasadaXZ(const Clausula& periodo, const Clausula& turno) {
    // The void-row rule looks at later rows: evaluated only on flagged ones.
    // The rows are read by their ids, through no index, whatever statistics
    // the database holds: the range bounds the read.
    const Sentencia s = ArmarConsulta(
        "SELECT o.cOperCode, o.cOperTipo, o.cDocTipo, o.cDocCodigo, o.cProdCode, o.nProdCant, o.nProdPrecUnit, "
        "o.nDscto, o.nServicio, o.nMontoSoles, o.nMontoDolares, o.nVueltoDolares, o.cEmisor, o.cOperFlagAnula, "
        "o.cOperCodeAnula, o.dOperFech, CASE WHEN 1 = 1" +
            turno.sql + " THEN 1 ELSE 0 END, CASE WHEN o.cOperFlagAnula = 1 THEN " +
            ImportesOperacion::CondicionFilaAnulacion("o") +
            " ELSE 0 END, o.nClaveEnvio, o.nIGV FROM Operacion o NOT INDEXED WHERE 1 = 1",
        turno.valores, {periodo});
    return Sentencia(s.sql + " AND o.cOperID >= ? AND o.cOperID <= ?", s.valores);
}

QList<std::pair<qint64, qint64>> PartesPasadaXZ(const Clausula& periodo) {
    QList<std::pair<qint64, qint64>> r;
    sqlite3* db = NativoSqlite::Manejador(cnnLocal.db());
    if (!db) return r;
    for (const Parte& p : Partes(db, periodo, false)) r.append({p.desde, p.hasta});
    return r;
}

void LeerCifrasXZ(const Clausula& periodo, const Clausula& turno, CifrasXZ& c, bool bZ, LecturaCifras lectura) {
    c = CifrasXZ{};
    sqlite3* db = NativoSqlite::Manejador(cnnLocal.db());
    if (!db) FalloPasada(QSqlError(), QStringLiteral("(sin conexión SQLite)"));
    LeerPorPasada(db, periodo, turno, c, bZ, lectura == LecturaCifras::PasadaEnPartes);

    Recordset rsApertura;
    ConsultaReporte(Sentencia("SELECT nImporApertSol, nImporApertDol FROM CONFIGURACION"), rsApertura, cnnLocal);
    if (!rsApertura.Eof()) {
        c.nAperturaSoles = Soles::DeColumna(rsApertura["nImporApertSol"]);
        c.nAperturaDolares = Dolares::DeColumna(rsApertura["nImporApertDol"]);
    }

    // Withdrawals never take the drawer below zero.
    if (c.nEfectivoSoles + c.nAperturaSoles < c.nMontoRetiros) c.nMontoRetiros = c.nEfectivoSoles + c.nAperturaSoles;
}
