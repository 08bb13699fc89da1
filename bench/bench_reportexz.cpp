// The X and Z reports over a shift of 20,000, 200,000 and 1,000,000
// operation rows, printed as files to a port that is a file, without the
// pause between blocks: each report must take at most twice its floor, and
// under 100 ms at 20,000 rows (a shift's usual size; the floor alone takes
// longer than that at the larger sizes).
// The floor is the same report written bare by hand on the sqlite3 C API,
// on connections opened beforehand, with the station's durability
// (synchronous FULL on its write-ahead log): its marker row (committed); the
// period's rows read once, a long shift in up to four ranges of row ids at
// once on connections of their own, every figure the paper shows added up
// in whole céntimos and plain integers (each line's amount, IGV and service
// by the rule for a stored line, support/CifrasDesnudas.h); the opening, the rate of the first dollar sale's
// day, the products' descriptions, the header lines; the head office's IGV
// of the till's advance-sale invoices; for the Z its number; the lines
// formatted; in one transaction the print correlative and the shift code,
// for the Z its counters, its paper kept and the closing summary's code;
// the Z's paper marked sent and printed (each committed) around the blocks
// written to their print file, the day's copy and the port, a file. What it
// shares with the station is the version number the paper prints. The
// first run of each compares the floor's paper (the moment's lines aside)
// and rows with the report's. Before each, the shift's pages are read into
// its connection's cache (untimed): the other's commit would leave it cold,
// for one more than the other. Beside the wall time, the CPU time of all the
// threads and the process's peak resident memory during the report and
// during its floor. Each size runs twice: without statistics in the
// database and after ANALYZE.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include "CifrasDesnudas.h"
#include "Medicion.h"
#include "PisoEscrito.h"
#include "PlanesConsulta.h"
#include "Recursos.h"
#include "SinMensajes.h"
#include "SqliteDirecto.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/NativoSqlite.h"
#include "core/Version.h"
#include "reports/shift/ReporteXZ.h"

namespace {

// Rows `desde`..`hasta` of the shift: tickets of three rows (two product
// lines and a payment), cash and card, boletas and facturas, one ticket in
// fifty voided, some dollars; all of shift 1 and still open.
bool Poblar(Medicion::SqliteDirecto& bd, int desde, int hasta) {
    if (!bd.Sql("BEGIN")) return false;
    if (desde == 1) {
        for (int p = 1; p <= 200; ++p) {
            const QByteArray sql = QString(
                                       "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, cCodCatalogo, "
                                       "nProdPrecUnit) VALUES ('01', %1, 'PRODUCTO %1', 'C%1', %2)")
                                       .arg(p)
                                       .arg(1.5 * p)
                                       .toUtf8();
            if (!bd.Sql(sql.constData())) return false;
        }
        if (!bd.Sql("INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)")) return false;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(bd.db(),
                           "INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, cProdCode, "
                           "nProdCant, nProdPrecUnit, nDscto, nServicio, nMontoSoles, nMontoDolares, nVueltoDolares, "
                           "cEmisor, cOperFlagAnula, cOperCodeAnula, cTurnoCodi, dOperFech) "
                           "VALUES (?, ?, ?, 'B001', ?, ?, ?, ?, 0, 10, ?, ?, 0, '', ?, 0, '1', '2026-12-12 09:00:00')",
                           -1, &st, nullptr) != SQLITE_OK)
        return false;
    bool ok = true;
    for (int i = desde; ok && i <= hasta; ++i) {
        const int ticket = (i + 2) / 3;
        const bool pago = i % 3 == 0;
        sqlite3_bind_int(st, 1, ticket);
        sqlite3_bind_int(st, 2, 1 + i % 2);
        sqlite3_bind_text(st, 3, i % 5 ? "02" : "01", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 4, ticket);
        sqlite3_bind_int(st, 5, pago ? 0 : 1 + i % 200);
        sqlite3_bind_int(st, 6, pago ? 1 : 1 + i % 4);
        sqlite3_bind_double(st, 7, pago ? 0.0 : 2.5);
        sqlite3_bind_double(st, 8, pago ? 30.0 : 0.0);
        sqlite3_bind_double(st, 9, i % 7 == 0 ? 5.0 : 0.0);
        sqlite3_bind_int(st, 10, ticket % 50 == 0 ? 1 : 0);
        ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_reset(st) == SQLITE_OK;
    }
    sqlite3_finalize(st);
    return ok && bd.Sql("COMMIT");
}

// ---- the floor: the X or Z written bare by hand ---------------------------

using Medicion::Centimos;

// A stored line's amount as the document printed it (quantity, price and
// percentage from column `cantidad` on), in whole céntimos.
qint64 Linea(sqlite3_stmt* q, int cantidad) {
    return Medicion::ImporteLinea(sqlite3_column_double(q, cantidad), sqlite3_column_double(q, cantidad + 1),
                                  sqlite3_column_double(q, cantidad + 2));
}

// What the X and Z add up over the shift's rows, one range of rows at a time.
struct SumasXZ {
    qint64 items = 0, retiros = 0, lineas[2] = {0, 0};
    qint64 ventas = 0, tarjeta = 0, tarjetaEnEfectivo = 0, tarjetaLiquidacion = 0, nulos = 0, montoRetiros = 0,
           efectivoSoles = 0, montos[2] = {0, 0};
    qint64 igv[2] = {0, 0}, servicio[2] = {0, 0};  // facturas [0], boletas [1]
    qint64 efectivoDolares = 0;
    std::unordered_set<qint64> tickets, vouchers, anulados;
    std::map<qint64, qint64> productos;
    qint64 primerTicket = std::numeric_limits<qint64>::max(), ultimoTicket = std::numeric_limits<qint64>::min();
    QByteArray primerDolar;

    void Unir(const SumasXZ& o) {
        items += o.items;
        retiros += o.retiros;
        for (int i = 0; i < 2; ++i) {
            lineas[i] += o.lineas[i];
            montos[i] += o.montos[i];
            igv[i] += o.igv[i];
            servicio[i] += o.servicio[i];
        }
        ventas += o.ventas;
        tarjeta += o.tarjeta;
        tarjetaEnEfectivo += o.tarjetaEnEfectivo;
        tarjetaLiquidacion += o.tarjetaLiquidacion;
        nulos += o.nulos;
        montoRetiros += o.montoRetiros;
        efectivoSoles += o.efectivoSoles;
        efectivoDolares += o.efectivoDolares;
        tickets.insert(o.tickets.begin(), o.tickets.end());
        vouchers.insert(o.vouchers.begin(), o.vouchers.end());
        anulados.insert(o.anulados.begin(), o.anulados.end());
        for (const auto& [p, n] : o.productos) productos[p] += n;
        primerTicket = std::min(primerTicket, o.primerTicket);
        ultimoTicket = std::max(ultimoTicket, o.ultimoTicket);
        if (!o.primerDolar.isEmpty() && (primerDolar.isEmpty() || o.primerDolar < primerDolar))
            primerDolar = o.primerDolar;
    }
};

// The rows of the period between two row ids: code, kind, document, number,
// product, the line (quantity, price, discount, service), soles, dollars,
// dollar change, card issuer, void flag, voided code, date, whether the row
// is of the shift reported, whether it is a product's void row (flagged,
// voiding an earlier row of a product, and itself not voided later: looked
// up only for a flagged row, as a CASE, which SQLite does not evaluate
// further than needed, unlike an AND in a result column). The
// rows are walked by their ids (the open rows' index kept out of it: the
// range already holds them).
constexpr const char* kFilasTurno =
    "SELECT o.cOperCode, o.cOperTipo, o.cDocTipo, o.cDocCodigo, o.cProdCode, o.nProdCant, o.nProdPrecUnit, o.nDscto, "
    "o.nServicio, o.nMontoSoles, o.nMontoDolares, o.nVueltoDolares, o.cEmisor, o.cOperFlagAnula, o.cOperCodeAnula, "
    "o.dOperFech, ? IS NULL OR o.cTurnoCodi = ?, CASE WHEN o.cOperFlagAnula = 1 AND o.cProdCode <> 0 AND "
    "o.cOperCodeAnula <> 0 AND o.cOperCodeAnula < o.cOperCode THEN NOT EXISTS (SELECT 1 FROM Operacion v WHERE "
    "v.cOperCodeAnula = o.cOperCode AND v.cOperFlagAnula = 1 AND v.cOperCode > o.cOperCode) ELSE 0 END FROM "
    "Operacion o WHERE o.cOperID BETWEEN "
    "? AND ? AND +o.cOperFlagAbierto = 1 AND o.cOperID > ?";

bool SumarFilas(sqlite3_stmt* q, const QVariant& turno, qint64 desde, qint64 hasta, qint64 marca, bool bZ, qint64 tasa,
                SumasXZ& s) {
    Medicion::SqliteDirecto::Enlazar(q, 1, turno);
    Medicion::SqliteDirecto::Enlazar(q, 2, turno);
    sqlite3_bind_int64(q, 3, desde);
    sqlite3_bind_int64(q, 4, hasta);
    sqlite3_bind_int64(q, 5, marca);
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        const qint64 codigo = sqlite3_column_int64(q, 0);
        const int tipo = sqlite3_column_int(q, 1);
        const QByteArrayView doc(reinterpret_cast<const char*>(sqlite3_column_text(q, 2)), sqlite3_column_bytes(q, 2));
        const bool factura = doc == "01", boleta = doc == "02", documento = factura || boleta;
        const qint64 producto = sqlite3_column_int64(q, 4);
        const bool noAnulada = sqlite3_column_int(q, 13) == 0;
        const bool venta = tipo >= 1 && tipo <= 3;
        const bool vendida = producto != 0 && venta && noAnulada;
        const qint64 importe = Linea(q, 5);
        const qint64 soles = Centimos(sqlite3_column_double(q, 9));
        const qint64 precio = Centimos(sqlite3_column_double(q, 6));
        if (sqlite3_column_int(q, 16)) {
            if (vendida) {
                s.items += sqlite3_column_int64(q, 5);
                s.ventas += importe;
            }
            if (noAnulada) {
                const QByteArray emisor(reinterpret_cast<const char*>(sqlite3_column_text(q, 12)),
                                        sqlite3_column_bytes(q, 12));
                if (tipo == 2) s.tarjeta += importe;
                if (tipo == 1 && documento && !emisor.trimmed().isEmpty()) s.tarjetaEnEfectivo += soles;
                if (tipo == 2 && doc == "14") s.tarjetaLiquidacion += soles + precio;
                if (documento) s.tickets.insert(codigo);
                if (!emisor.isEmpty() || tipo == 2) s.vouchers.insert(codigo);
                if (producto != 0 && documento) {
                    // The IGV and the service inside it, at the row's
                    // service percentage.
                    const qint64 servicio = Centimos(sqlite3_column_double(q, 8));
                    s.igv[factura ? 0 : 1] += Medicion::ParteDentro(importe, tasa, tasa + servicio);
                    s.servicio[factura ? 0 : 1] += Medicion::ParteDentro(importe, servicio, tasa + servicio);
                }
                s.productos[producto] += sqlite3_column_int64(q, 5);
            }
            if (sqlite3_column_int(q, 17)) {
                s.nulos += importe;
                s.anulados.insert(codigo);
            }
            if (bZ && documento) {
                if (tipo >= 1 && tipo <= 5) {
                    s.primerTicket = std::min(s.primerTicket, sqlite3_column_int64(q, 3));
                    s.ultimoTicket = std::max(s.ultimoTicket, sqlite3_column_int64(q, 3));
                }
                if (vendida) {
                    ++s.lineas[boleta ? 0 : 1];
                    s.montos[boleta ? 0 : 1] += importe;
                }
            }
        }
        // The drawer's cash, every shift of the period.
        if (tipo == 5 && noAnulada && sqlite3_column_int64(q, 14) == 0) {
            s.montoRetiros += importe;
            ++s.retiros;
        }
        const qint64 dolares = Centimos(sqlite3_column_double(q, 10));
        if ((tipo == 1 || tipo == 3) && documento && noAnulada) {
            s.efectivoDolares += dolares - Centimos(sqlite3_column_double(q, 11));
            if (producto == 0) s.efectivoSoles += soles + precio;
        }
        if (noAnulada && dolares > 0) {
            const QByteArray fecha(reinterpret_cast<const char*>(sqlite3_column_text(q, 15)),
                                   sqlite3_column_bytes(q, 15));
            if (s.primerDolar.isEmpty() || fecha < s.primerDolar) s.primerDolar = fecha;
        }
    }
    Medicion::PisoEscrito::Soltar(q);
    return rc == SQLITE_DONE;
}

QString Imp(qint64 centimos) { return Medicion::TextoImporte(centimos); }
QString Campo(int ancho, const QString& marca, const QString& importe) {
    return Medicion::Derecha(ancho, marca + importe);
}
QString Cuenta(qint64 n) { return Medicion::Derecha(27, "000000" + QString::number(n) + "   "); }
QString Seguida(qint64 s) { return QString(12, ' ') + Campo(27, "*", Imp(s)); }
using Medicion::Ajustada;
// A date as the paper prints it, with the weekday.
QString Fecha(const QDateTime& t, bool hora) {
    return t.toString(hora ? "dd/MM/yyyy HH:mm" : "dd/MM/yyyy") + " (" + Medicion::DiaCorto(t.date()) + ")";
}

class ReporteXZDesnudo {
public:
    ~ReporteXZDesnudo() {
        for (sqlite3_stmt* q : std::as_const(m_deCentral)) sqlite3_finalize(q);
    }
    // `serie`: the printer's serial the paper names.
    bool Abrir(const QString& base, const QString& central, const QString& carpeta, const QString& serie) {
        m_carpeta = carpeta;
        m_serie = serie;
        if (!m_piso.AbrirLocal(base) || !m_central.Abrir(central)) return false;
        for (Medicion::SqliteDirecto& l : m_lectores)
            if (!l.Abrir(base)) return false;
        return true;
    }
    Medicion::SqliteDirecto& Local() { return m_piso.Local(); }

    // The report; its paper's bytes to `papel` too.
    bool Hacer(bool bZ, QByteArray* papel) {
        using Medicion::PisoEscrito;
        Medicion::SqliteDirecto& local = m_piso.Local();
        const QString caja = "05", turno = "1", usuario = "cajero";
        // The marker row, before anything is read.
        const QDateTime ahora = QDateTime::currentDateTime();
        const QString minuto = ahora.toString("yyyy-MM-dd HH:mm:00");
        if (!local.Ejecutar(Sentencia("INSERT INTO Operacion (cOperCode, cUserDesc, dOperFech, cOperTipo, cCajaCodi, "
                                      "cTurnoCodi) VALUES (?, ?, ?, ?, ?, ?)",
                                      {m_piso.Entero("SELECT COALESCE(MAX(cOperCode), 0) FROM Operacion") + 1, usuario,
                                       minuto, bZ ? 11 : 10, caja, turno})))
            return m_piso.FalloLocal();
        // The period: the rows still open, past the last closing's mark.
        const qint64 marca = m_piso.Entero("SELECT COALESCE(CAST(cOperId AS INTEGER), 0) FROM Configuracion");
        qint64 primero = 0, ultimo = -1;
        if (sqlite3_stmt* q = m_piso.Leer("SELECT (SELECT MIN(cOperID) FROM Operacion WHERE cOperFlagAbierto = 1 AND "
                                          "cOperID > ?1), (SELECT MAX(cOperID) FROM Operacion WHERE cOperFlagAbierto "
                                          "= 1 AND cOperID > ?1)",
                                          {marca})) {
            if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_type(q, 0) != SQLITE_NULL) {
                primero = sqlite3_column_int64(q, 0);
                ultimo = sqlite3_column_int64(q, 1);
            }
            PisoEscrito::Soltar(q);
        }
        // The rows added up: a long shift in up to four ranges at once, each
        // on a connection of its own.
        const qint64 filas = ultimo - primero + 1;
        const int partes = int(std::max<qint64>(1, std::min<qint64>(4, (filas + 39999) / 40000)));
        const QVariant deTurno = bZ ? QVariant() : QVariant(turno);
        const qint64 tasa = 1800;
        auto sumas = std::vector<SumasXZ>(size_t(partes));
        std::vector<char> bien(size_t(partes), 0);
        const auto parte = [&](int i, sqlite3* db, Medicion::PisoEscrito* piso) {
            sqlite3_stmt* q = nullptr;
            if (piso) q = piso->Leer(kFilasTurno);
            else sqlite3_prepare_v2(db, kFilasTurno, -1, &q, nullptr);
            bien[size_t(i)] =
                q && SumarFilas(q, deTurno, primero + filas * i / partes, primero + filas * (i + 1) / partes - 1, marca,
                                bZ, tasa, sumas[size_t(i)]);
            if (!piso) sqlite3_finalize(q);
        };
        if (filas <= 0) {
            bien[0] = 1;
        } else if (partes == 1) {
            parte(0, nullptr, &m_piso);
        } else {
            std::vector<std::thread> hilos;
            for (int i = 0; i < partes; ++i)
                hilos.emplace_back([&, i] { parte(i, m_lectores[size_t(i)].db(), nullptr); });
            for (std::thread& h : hilos) h.join();
        }
        for (int i = 0; i < partes; ++i) {
            if (!bien[size_t(i)]) return PisoEscrito::Fallo("pasada", local.Error());
            if (i) sumas[0].Unir(sumas[size_t(i)]);
        }
        const SumasXZ& s = sumas[0];
        // The opening, the withdrawals held to the cash, the rate of the
        // first dollar sale's day.
        qint64 aperturaSoles = 0, aperturaDolares = 0;
        if (sqlite3_stmt* q = m_piso.Leer("SELECT nImporApertSol, nImporApertDol FROM Configuracion")) {
            if (sqlite3_step(q) == SQLITE_ROW) {
                aperturaSoles = Centimos(sqlite3_column_double(q, 0));
                aperturaDolares = Centimos(sqlite3_column_double(q, 1));
            }
            PisoEscrito::Soltar(q);
        }
        const qint64 retiros = std::min(s.montoRetiros, s.efectivoSoles + aperturaSoles);
        const QDate diaCambio = s.primerDolar.isEmpty()
                                    ? ahora.date()
                                    : QDate::fromString(QString::fromLatin1(s.primerDolar.left(10)), "yyyy-MM-dd");
        double cambio = 0;
        if (sqlite3_stmt* q =
                m_piso.Leer("SELECT nTipoCambMont FROM Tipo_Cambio WHERE date(dTipoCambFech) = ?", {diaCambio})) {
            if (sqlite3_step(q) == SQLITE_ROW) cambio = sqlite3_column_double(q, 0);
            PisoEscrito::Soltar(q);
        }
        // The head office's advance-sale invoices of the till's series: the
        // IGV they printed.
        qint64 igvCentral[2] = {0, 0};
        if (sqlite3_stmt* q = Central("SELECT TipoDoc, SUM(Igv) FROM Venta01 WHERE TipoDoc IN ('01', '02') AND "
                                      "cSerieDoc IN (?, ?) GROUP BY TipoDoc")) {
            Medicion::SqliteDirecto::Enlazar(q, 1, "B05");
            Medicion::SqliteDirecto::Enlazar(q, 2, "F05");
            while (sqlite3_step(q) == SQLITE_ROW) {
                const QByteArray t(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
                if (t == "01" || t == "02") igvCentral[t == "01" ? 0 : 1] = Centimos(sqlite3_column_double(q, 1));
            }
            PisoEscrito::Soltar(q);
        }

        // The paper.
        Medicion::PapelDesnudo p;
        const QString regla(39, '='), simple(39, '-'), letra = bZ ? "Z" : "X";
        if (sqlite3_stmt* q = m_piso.Leer("SELECT sCabeDescripcion FROM CABECERA_IMPRESION ORDER BY cCabeLinea")) {
            while (sqlite3_step(q) == SQLITE_ROW) {
                const QString l = Medicion::Imprimible(PisoEscrito::Texto(q, 0).trimmed());
                if (!l.trimmed().isEmpty()) p.Linea(Medicion::Centrada(l, 40, 18));
            }
            PisoEscrito::Soltar(q);
        }
        p.Linea("\r\n" + Fecha(ahora, true) + " NS:" + Medicion::Imprimible(m_serie));
        p.Linea(regla);
        p.Linea(letra + "  CHECK                             01");
        p.Linea(regla);
        p.Linea("TOTAL     " + Campo(29, "*", Imp(s.items * 100)));
        p.Linea(QString(10, ' ') + Campo(29, "*", Imp(s.ventas)));
        p.Linea(regla);
        QStringList productos;
        if (sqlite3_stmt* q = m_piso.Leer("SELECT sProdDescCrta, cCodCatalogo FROM Producto WHERE cProdCode = ? "
                                          "LIMIT 1")) {
            for (const auto& [codigo, cantidad] : s.productos) {
                if (cantidad <= 0) continue;
                sqlite3_bind_int64(q, 1, codigo);
                if (sqlite3_step(q) == SQLITE_ROW)
                    productos << Ajustada(PisoEscrito::Texto(q, 1), 10) + " " + Ajustada(PisoEscrito::Texto(q, 0), 17) +
                                     " " + Medicion::Derecha(10, Imp(cantidad * 100));
                PisoEscrito::Soltar(q);
            }
        }
        if (!productos.isEmpty()) {
            p.Linea("Producto" + QString(24, ' ') + "Cant.  ");
            p.Linea(simple);
            for (const QString& l : std::as_const(productos)) p.Linea(l);
            p.Linea(regla);
        }
        p.Linea(regla);
        p.Linea(letra + "  CHECK  TOTAL TRANSACCIONES        02");
        p.Linea(regla);
        if (!s.tickets.empty()) {
            p.Linea("TICKET      " + Cuenta(qint64(s.tickets.size())));
            p.Linea(Seguida(s.ventas));
        }
        p.Linea(regla);
        const qint64 voucher = s.tarjeta - s.tarjetaEnEfectivo + s.tarjetaLiquidacion;
        if (!s.vouchers.empty()) {
            p.Linea("VOUCHER VTA " + Cuenta(qint64(s.vouchers.size())));
            p.Linea(Seguida(voucher));
        }
        if (retiros > 0) {
            p.Linea("RECAUDACION " + Cuenta(s.retiros));
            p.Linea(QString(12, ' ') + (QString(27, ' ') + "(" + Imp(retiros) + ")").right(27));
        }
        p.Linea(regla);
        p.Linea(letra + "  CHECK  TOTALES                    03");
        p.Linea(regla);
        if (aperturaSoles > 0) p.Linea("APERT.    S/" + Campo(27, "*", Imp(aperturaSoles)));
        if (aperturaDolares > 0) p.Linea("APERT.     $" + Campo(27, "*", Imp(aperturaDolares)));
        const qint64 cajaSoles = s.efectivoSoles + aperturaSoles - retiros;
        const qint64 cajaDolares = s.efectivoDolares + aperturaDolares;
        if (cajaSoles != 0) {
            p.Linea(simple);
            p.Linea("CASH-DRW S/." + Campo(27, "*", Imp(cajaSoles)));
        }
        if (cajaDolares != 0)
            p.Linea("CASH-DRW$(TC S/." + (QString(5, ' ') + QString::number(cambio, 'g', 15)).right(5) + ")" +
                    (QString(17, ' ') + "*" + Imp(cajaDolares)).right(17));
        if (!s.vouchers.empty()) p.Linea("VOUCHER     " + Campo(27, "*", Imp(voucher)));
        if (!s.anulados.empty()) {
            p.Linea("NULOS  TK   " + Cuenta(qint64(s.anulados.size())));
            p.Linea(Seguida(s.nulos));
        }
        p.Linea(QString());
        if (bZ) {
            const QString fecha = QString(6, ' ') + Fecha(ahora, false);
            const bool hay = s.primerTicket <= s.ultimoTicket;
            p.Linea(regla);
            p.Linea("TICKETS ");
            p.Linea(regla);
            p.Linea(fecha);
            p.Linea("RANGO [ " + (hay ? QString::number(s.primerTicket) : QString()) + "  ---  " +
                    (hay ? QString::number(s.ultimoTicket) : QString()) + " ]");
            p.Linea(regla);
            for (int i = 0; i < 2; ++i) {
                p.Linea(regla);
                p.Linea(i ? "TICKETS -- FACTURA TOTAL TRANSACC." : "TICKETS -- BOLETA TOTAL TRANSACC.");
                p.Linea(regla);
                p.Linea(fecha);
                p.Linea("TICKET      " + Cuenta(s.lineas[i]));
                p.Linea(Seguida(s.montos[i]));
                p.Linea(regla);
            }
        }
        const auto total = [&](qint64 x) { p.Linea(" TOTAL    " + Campo(29, "*", Imp(x))); };
        for (const auto& [titulo, monto] :
             {std::pair<QString, qint64>{"        IGV FACTURA        ", igvCentral[0] + s.igv[0]},
              {"        IGV BOLETA         ", s.igv[1] + igvCentral[1]},
              {"        TOTAL IGV          ", igvCentral[0] + s.igv[0] + s.igv[1] + igvCentral[1]},
              {"     SERVICIOS ( 10 % )       ", s.servicio[0] + s.servicio[1]}}) {
            p.Linea(regla);
            p.Linea(titulo);
            p.Linea(regla);
            total(monto);
        }
        p.Linea(regla);
        p.Linea(QString());
        p.Linea(" " + usuario + " " + ahora.toString("HH:mm") + " ");
        // The Z's number: past this till's counter and the head office's
        // latest Z of it.
        qint64 numeroZ = 1;
        qint64 acumulado = 0;
        if (bZ) {
            const PisoEscrito::ContadorZ contador = m_piso.LeerContadorZ(1);
            qint64 idz = contador.ultimo;
            const qint64 maxid = contador.limite;
            acumulado = contador.acumulado;
            if (sqlite3_stmt* q = Central("SELECT CodigoRepZ FROM CabeceraZ WHERE Caja = ? AND COALESCE(CodigoRepZ, "
                                          "'') <> '' ORDER BY IdZ DESC LIMIT 1")) {
                Medicion::SqliteDirecto::Enlazar(q, 1, caja);
                if (sqlite3_step(q) == SQLITE_ROW) idz = std::max(idz, PisoEscrito::Texto(q, 0).right(6).toLongLong());
                PisoEscrito::Soltar(q);
            }
            numeroZ = maxid && idz + 1 > maxid ? 1 : idz + 1;
            p.Linea("Código Rep. Z: " + QString("%1").arg(numeroZ, 6, 10, QChar('0')));
            p.Linea("Total acumulado: *" + Imp(acumulado + s.ventas));
        }
        p.Linea("CAJA: " + caja + "   TURNO: " + turno);
        p.Linea(QString::fromUtf8("Versión ") + NumeroVersion());

        // Stored before the paper, in one transaction: the correlative, the
        // shift code; for the Z its number, accumulated total, paper and
        // the closing summary's code.
        if (!local.Sql("BEGIN")) return m_piso.FalloLocal();
        const qint64 correlativo = m_piso.Correlativo(1);
        p.Linea("Correlativo: " + QString("%1").arg(correlativo, 6, 10, QChar('0')));
        bool ok = correlativo != 0 &&
                  local.Ejecutar(Sentencia("UPDATE Configuracion SET cCodiTurno = ?", {bZ ? QString() : turno}));
        qint64 filaZ = 0;
        if (ok && bZ) {
            ok = local.Ejecutar(Sentencia("UPDATE _Tmp1 SET idz = ?, Imac = COALESCE(Imac, 0) + ? WHERE prn = 1",
                                          {numeroZ, double(s.ventas) / 100})) &&
                 local.Ejecutar(Sentencia(
                     "INSERT INTO _Tmp (idz, tvd, fec, prn, sPapel, bImpreso) VALUES (?, ?, ?, 1, "
                     "?, 0)",
                     {numeroZ, double(s.ventas) / 100, minuto,
                      QString::fromUtf8(
                          QJsonDocument(QJsonArray::fromStringList(p.Bloques())).toJson(QJsonDocument::Compact))}));
            filaZ = sqlite3_last_insert_rowid(local.db());
            ok = ok && local.Ejecutar(Sentencia("UPDATE CabeceraZ SET CodigoRepZ = ? WHERE IdZ = (SELECT MAX(IdZ) FROM "
                                                "CabeceraZ) AND CodigoRepZ IS NULL AND COALESCE(bFlagSincro, 0) = 0",
                                                {"Código Rep. Z: " + QString("%1").arg(numeroZ, 6, 10, QChar('0'))}));
        }
        if (!ok || !local.Sql("COMMIT")) return m_piso.FalloLocal();

        // The paper, the Z's marked sent and printed around it.
        return m_piso.ImprimirCierre(filaZ, p.Bloques(), m_carpeta + "/piso-RptXOZ.prn",
                                     m_carpeta + "/piso-RptXOZ_dia.prn", m_carpeta + "/papel-piso.prn", papel);
    }

private:
    sqlite3_stmt* Central(const char* sql) {
        sqlite3_stmt*& q = m_deCentral[sql];
        if (!q) sqlite3_prepare_v3(m_central.db(), sql, -1, SQLITE_PREPARE_PERSISTENT, &q, nullptr);
        return q;
    }
    Medicion::PisoEscrito m_piso;
    Medicion::SqliteDirecto m_central;
    std::vector<Medicion::SqliteDirecto> m_lectores = std::vector<Medicion::SqliteDirecto>(4);
    QHash<const char*, sqlite3_stmt*> m_deCentral;
    QString m_carpeta, m_serie;
};

// The bytes the last report appended to the port.
QByteArray Papel(const QString& puerto, qint64 desde) {
    QFile f(puerto);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(desde)) return QByteArray();
    return f.readAll();
}

struct Tiempos {
    std::vector<double> pared, cpu;
    double memoria = 0;  // peak resident of its runs, MB
    void Agregar(double p, double c) {
        pared.push_back(p);
        cpu.push_back(c);
    }
};

// The shift's pages read into a connection's cache (untimed), so the report
// and its floor each start from a warm cache, whatever the other wrote.
void Calentar(sqlite3* db) { Medicion::Calentar(db, {"SELECT SUM(length(cEmisor)) FROM Operacion"}); }

// A paper with its lines of the moment masked: the date and user lines, the
// correlative, the Z's code and accumulated total.
QByteArray SinMomento(const QByteArray& papel) {
    QList<QByteArray> lineas = papel.split('\n');
    for (QByteArray& l : lineas)
        if (l.contains(" NS:") || l.startsWith(" cajero ") || l.startsWith("Correlativo:") ||
            l.startsWith("C\xf3"
                         "digo Rep. Z") ||
            l.startsWith("Total acumulado"))
            l = "-";
    return lineas.join('\n');
}

// What a report left in the station's file, the moment's values aside: its
// marker row and, for the Z, its stored paper's state and total.
QStringList Rastro(Medicion::SqliteDirecto& bd, bool bZ) {
    QStringList r;
    const auto leer = [&](const char* sql) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(bd.db(), sql, -1, &q, nullptr);
        while (q && sqlite3_step(q) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(q); ++c) r << Medicion::PisoEscrito::Texto(q, c);
        sqlite3_finalize(q);
    };
    leer(
        "SELECT cOperTipo, cUserDesc, cCajaCodi, cTurnoCodi, cProdCode IS NULL FROM Operacion ORDER BY cOperID DESC "
        "LIMIT 1");
    leer("SELECT COALESCE(cCodiTurno, '') FROM Configuracion");
    if (bZ) leer("SELECT tvd, bImpreso, prn FROM _Tmp ORDER BY rowid DESC LIMIT 1");
    return r;
}

// "X, 20000 filas": the report's line against the whole-job floor (the goal),
// its CPU time beside.
bool Informar(const QString& nombre, int filas, const Tiempos& reporte, const Tiempos& piso) {
    const QByteArray n = nombre.toUtf8();
    bool bien = Medicion::Informar(n.constData(), Medicion::Resumir(reporte.pared), Medicion::Resumir(piso.pared), 2.0,
                                   filas <= 20000 ? 100 : 0);
    const Medicion::Medida rc = Medicion::Resumir(reporte.cpu), pc = Medicion::Resumir(piso.cpu);
    std::printf(
        "  CPU de todos sus hilos: mediana %.3f ms (piso %.3f ms) | %.2fx; memoria pico del proceso %.1f MB "
        "(piso %.1f MB)\n",
        rc.mediana, pc.mediana, pc.mediana > 0 ? rc.mediana / pc.mediana : 0, reporte.memoria, piso.memoria);
    return bien;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("VELQAPOS_HOME", dir.path().toLocal8Bit());
    qputenv("VELQAPOS_TEMP", dir.path().toLocal8Bit());
    Medicion::SinMensajes mensajes;
    Entorno::UsarMensajes(&mensajes);
    const QString base = QDir(dir.path()).filePath("VelqaPos.db");
    const QString central = QDir(dir.path()).filePath("Logistica.db");
    QString error;
    if (!Esquema::CrearBaseSQLite(base, Esquema::kLocal, &error) ||
        !Esquema::CrearBaseSQLite(central, Esquema::kLogistica, &error) ||
        !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base))) {
        std::fprintf(stderr, "bases: %s\n", qPrintable(error));
        return 2;
    }
    Medicion::SqliteDirecto piso;
    if (!piso.Abrir(base)) {
        std::fprintf(stderr, "piso: %s\n", qPrintable(piso.Error()));
        return 2;
    }
    // The floor's own connections, opened beforehand: the station's file
    // (its settings) and one per thread of the pass, the head office's.
    ReporteXZDesnudo desnudo;
    if (!desnudo.Abrir(base, central, dir.path(), sNroSerieImpresora1)) return 2;
    sConnectStringLogistica = "Driver=QSQLITE;Initial Catalog=" + central;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    sImpresora = "";
    nFlagCortaPapel = 1;
    const QString puerto = QDir(dir.path()).filePath("puerto.prn");
    objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE CONFIGURACION SET PuertoPrinter = ?", {puerto}));
    Impresoras::UsarPausa([](int) {});

    bool bien = true;
    int hechas = 0;
    for (const int filas : {20000, 200000, 1000000}) {
        if (!Poblar(piso, hechas + 1, filas)) {
            std::fprintf(stderr, "poblar: %s\n", qPrintable(piso.Error()));
            return 2;
        }
        hechas = filas;
        const int veces = filas > 500000 ? 5 : filas > 100000 ? 9 : 21;
        for (const bool bEstadisticas : {false, true}) {
            // The statistics ANALYZE gathers over the shift, or none.
            piso.Sql(bEstadisticas ? "ANALYZE" : "DROP TABLE IF EXISTS sqlite_stat1");
            desnudo.Local().Sql("ANALYZE sqlite_schema");
            objDBAdmin.EjecutarSentencia(cnnLocal, "ANALYZE sqlite_schema");
            for (const bool bZ : {false, true}) {
                // The X of the current shift; the Z of the closing, the whole
                // period. (A Z empties the shift code; each run sets it again.)
                sTurno = "1";
                Tiempos reporte, suPiso;
                bool impreso = true, repetido = true, igual = true;
                // The first run of each is not measured; the three are
                // measured in turn.
                QStringList sentencias;  // the report's, as its first run ran them
                for (int i = -1; i < veces; ++i) {
                    sTurno = "1";
                    EstadoReportes ctx;
                    ctx.nIntentoReporte = bZ ? 1 : 0;
                    const qint64 antes = QFileInfo(puerto).size();
                    Calentar(NativoSqlite::Manejador(cnnLocal.db()));
                    Medicion::ReiniciarPicoMemoria();
                    std::optional<PlanesConsulta::Registro> registro;
                    if (i < 0) registro.emplace();
                    QElapsedTimer r;
                    double cpu = Medicion::CpuMs();
                    r.start();
                    impreso = ReportesEspeciales(ctx, bZ ? TipoOperacion::ReporteZ : TipoOperacion::ReporteX,
                                                 bZ ? "Z" : "X", !bZ, false)
                                  .Grabado() &&
                              impreso;
                    const double reporteMs = r.nsecsElapsed() / 1e6, reporteCpu = Medicion::CpuMs() - cpu;
                    if (registro) sentencias = registro->Sentencias();
                    registro.reset();
                    reporte.memoria = std::max(reporte.memoria, Medicion::PicoMemoriaMb());
                    const QByteArray papel = Papel(puerto, antes);
                    const QStringList rastro = Rastro(desnudo.Local(), bZ);
                    // Its floor: the same report written bare.
                    sTurno = "1";
                    QByteArray papelPiso;
                    Calentar(desnudo.Local().db());
                    Medicion::ReiniciarPicoMemoria();
                    cpu = Medicion::CpuMs();
                    r.restart();
                    repetido = desnudo.Hacer(bZ, &papelPiso) && repetido;
                    const double pisoMs = r.nsecsElapsed() / 1e6, pisoCpu = Medicion::CpuMs() - cpu;
                    suPiso.memoria = std::max(suPiso.memoria, Medicion::PicoMemoriaMb());
                    // The same effect, checked on the first run: the same
                    // paper and the same rows left.
                    if (i < 0) {
                        const QStringList rastroPiso = Rastro(desnudo.Local(), bZ);
                        if (SinMomento(papel) != SinMomento(papelPiso) || rastro != rastroPiso) {
                            igual = false;
                            QFile a(QDir(dir.path()).filePath("comparar-reporte.prn")),
                                b(QDir(dir.path()).filePath("comparar-piso.prn"));
                            if (a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly)) {
                                a.write(SinMomento(papel));
                                b.write(SinMomento(papelPiso));
                            }
                            std::printf("  el piso no hizo lo mismo (%s | %s); papeles en %s\n",
                                        qPrintable(rastro.join(" ")), qPrintable(rastroPiso.join(" ")),
                                        qPrintable(dir.path()));
                            if (qEnvironmentVariableIsSet("VELQAPOS_GUARDAR")) dir.setAutoRemove(false);
                        }
                    }
                    if (i < 0) continue;
                    reporte.Agregar(reporteMs, reporteCpu);
                    suPiso.Agregar(pisoMs, pisoCpu);
                }
                const QString nombre = QString("%1, %2 filas%3")
                                           .arg(bZ ? "Z" : "X")
                                           .arg(filas)
                                           .arg(bEstadisticas ? QString::fromUtf8(", con estadísticas") : QString());
                if (!impreso || !repetido || !igual) {
                    std::printf("%s: %s\n", qPrintable(nombre),
                                !impreso    ? "SIN IMPRIMIR"
                                : !repetido ? "piso sin hacer"
                                            : "el piso no hizo lo mismo");
                    bien = false;
                }
                bien = Informar(nombre, filas, reporte, suPiso) && bien;
                if (PlanesConsulta::Informar(qPrintable(nombre), sentencias) > 0) bien = false;
            }
        }
    }
    return bien ? 0 : 1;
}
