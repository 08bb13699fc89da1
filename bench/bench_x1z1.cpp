// The X-1 and Z1 reports over a shift of 20,000 operation rows (sales, their
// payments, consumption orders and notes, advance payments of both kinds),
// with the head office on the loopback PostgreSQL, printed as files to a port
// that is a file, without the pause between blocks: each report must take
// under 100 ms and at most twice its floor.
// The floor is the same report written bare by hand on the sqlite3 C API and
// libpq, on connections opened beforehand, with the station's durability
// (synchronous FULL on its write-ahead log): its marker row (committed); the
// period, the rate of the first dollar sale's day, the header lines; the
// period's rows of Operacion read once, every figure the paper shows added up
// in whole céntimos (each line's amount, IGV and service by the engine's rule
// for a stored line); the consumption orders' and notes' lines, the product
// listings, the advance payments of both kinds with the head office's voided
// payments, the liquidated ones, the drawer, the voided orders; for the Z1
// its block; the appendix with the head office's advance-sale invoices; the
// Z1's number; the lines formatted; the print correlative, for the Z1 in one
// transaction with the closing summary, its detail, what the summary counts
// (its keys and the lines' parts, read by their statements and packed) and
// the counters; the Z1's paper marked sent and printed (each committed)
// around the blocks written to their print file, the day's copy and the port,
// a file. The first run of each compares the floor's paper (the moment's
// lines aside) and rows with the report's. Before each, the shift's pages are
// read into its connection's cache (untimed).
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <unordered_set>
#include <vector>

#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "PisoEscrito.h"
#include "SqliteDirecto.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Dinero.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/NativoSqlite.h"
#include "core/ResumenContado.h"
#include "core/Version.h"
#include "motor/FilaGuardada.h"
#include "reports/shift/ReporteX1Z1.h"
#include "reports/shift/ReporteXZ.h"

namespace {

constexpr int kFilasVenta = 18000;
constexpr int kFilasAdelantadas = 2000;

void Poblar() {
    TransaccionLocal t;
    for (int p = 1; p <= 200; ++p)
        for (const char* almacen : {"01", "02"})
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, "
                                    "cCodCatalogo, nProdPrecUnit) VALUES (?, ?, ?, ?, ?, ?)",
                                    {almacen, p, QString("PRODUCTO %1").arg(p), QString("PROD %1").arg(p),
                                     QString("C%1").arg(p, 4, 10, QChar('0')), 1.5 * p}));
    for (int i = 1; i <= kFilasVenta; ++i) {
        const int ticket = (i + 2) / 3;
        const bool pago = i % 3 == 0;
        const bool anulada = ticket % 50 == 0;
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, cProdCode, "
                      "nProdCant, nProdPrecUnit, nDscto, nServicio, nMontoSoles, nMontoDolares, nVueltoDolares, "
                      "cEmisor, cOperFlagAnula, cOperCodeAnula, cTurnoCodi, cCajaCodi, dOperFech) "
                      "VALUES (?, ?, ?, 'B001', ?, ?, ?, ?, 0, 10, ?, ?, 0, ?, ?, 0, '1', '05', '2026-12-12 09:00:00')",
                      {ticket, i % 97 == 0 ? 5 : 1 + i % 2, i % 5 ? "02" : "01", ticket, pago ? 0 : 1 + i % 200,
                       pago ? 1 : 1 + i % 4, pago ? 0.0 : 2.5, pago ? 30.0 : 0.0, i % 7 == 0 ? 5.0 : 0.0,
                       i % 11 == 0 ? "VI" : "", anulada ? 1 : 0}));
    }
    // Consumption orders (20) and notes (21) with their products, advance
    // payments (22 PADE, 23 PADV), some liquidated, some voided.
    for (int i = 1; i <= kFilasAdelantadas; ++i) {
        const int tipo = 20 + i % 4;
        const bool liquidada = i % 5 == 0;
        const bool anulada = i % 37 == 0;
        const int moneda = i % 6 == 0 ? 2 : 1;
        const char* docTipo = tipo == 20 ? "10" : tipo == 21 ? "11" : tipo == 22 ? "12" : "13";
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cDocTipo, cDocSerie, cDocCodigo, "
                      "nMoneda, nMontoSoles, nMontoDolares, nEfectivoSoles, nEfectivoDolares, sGlosa, nTarjNumb, "
                      "cUserDesc, cTurnoCodi, cCajaCodi, cOperCodeRela, cOperCodeAnul, cOperFlagAbierto, dOperFech) "
                      "VALUES (?, ?, ?, ?, 'P001', ?, ?, ?, ?, 50, 5, 'GLOSA', '', 'cajero', '1', '05', ?, ?, ?, "
                      "'2026-12-12 10:00:00')",
                      {i, tipo, liquidada ? "2" : "1", docTipo, i, moneda, 50.0, moneda == 2 ? 15.0 : 0.0,
                       liquidada ? i - 4 : 0, anulada ? i + 1 : 0, liquidada ? 0 : 1}));
        if (tipo == 20 || tipo == 21)
            for (int l = 0; l < 3; ++l)
                objDBAdmin.EjecutarSentencia(
                    cnnLocal, Sentencia("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, "
                                        "nProdCant, nProdPrecUnit, nDscto) VALUES (?, '01', ?, 2, 10, 5)",
                                        {i, 1 + (i + l) % 200}));
    }
    objDBAdmin.EjecutarSentencia(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
    objDBAdmin.EjecutarSentencia(cnnLocal,
                                 "UPDATE CONFIGURACION SET cOperId = 0, cOperIdP = 0, nImporApertSol = 100, "
                                 "nImporApertDol = 10");
    t.Confirmar();
}

// The head office's payments: the advance payments of the shift among those
// of other tills and days, one in nine voided.
bool PoblarCentral(const QString& cadena) {
    Conexion c;
    if (!objDBAdmin.AbrirBD(c, cadena) || !c.IniciarTransaccion()) return false;
    bool ok = true;
    for (int i = 1; ok && i <= 20000; i += 500) {
        QStringList filas;
        QVariantList valores;
        for (int j = i; j < i + 500; ++j) {
            filas << "(?, ?, '02', 'B001', ?, 1, '01', '20261212', 50, 'N', ?, ?, ?)";
            valores << (j % 4 ? "P001" : "P002") << QString("%1").arg(j / 2 + 1, 8, 10, QChar('0')) << j
                    << (j % 9 == 0 ? QVariant(QDateTime(QDate(2026, 12, 12), QTime(11, 0))) : QVariant())
                    << QString("C%1").arg(j % 7) << j;
        }
        ok = objDBAdmin.EjecutarSentencia(
            c, Sentencia("INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, "
                         "FormaPago, FechaPago, Monto, Moneda, FechaAnulacion, cCodCaja, cCodOperLocal) VALUES " +
                             filas.join(", "),
                         valores));
    }
    ok = ok && c.ConfirmarTransaccion();
    objDBAdmin.CerrarBD(c);
    return ok;
}

// The closing summary and counters of the previous Z1, undone so that each
// measured Z1 stores its own.
void DeshacerZ1() {
    TransaccionLocal t;
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM CabeceraZContada");
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM DetalleZ");
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM CabeceraZ");
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM _Tmp WHERE prn = 2");
    objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE _Tmp1 SET idz = 0, Imac = 0 WHERE prn = 2");
    t.Confirmar();
}

// ---- the floor: the X-1 or Z1 written bare by hand ------------------------

using Medicion::PisoEscrito;
using Medicion::SqliteDirecto;

QString Imp(Soles s) { return Dinero::Texto(s, QStringLiteral("###,###,##0.00")); }
QString Imp(Dolares s) { return Dinero::Texto(s, QStringLiteral("###,###,##0.00")); }
QString Imp(double n) { return FormatoNumero(n, QStringLiteral("###,###,##0.00")); }
QString Derecha(int ancho, const QString& t) { return (QString(ancho, ' ') + t).right(ancho); }
QString Cuenta(qint64 n) { return Derecha(27, "000000" + QString::number(n) + "   "); }
QString Ajustada(const QString& t, int n) { return TextoImprimible(t.left(n)).leftJustified(n, ' '); }
QString Producto(const QString& catalogo, const QString& descripcion, double cantidad) {
    return Ajustada(catalogo, 10) + " " + Ajustada(descripcion, 17) + " " + Derecha(10, Imp(std::round(cantidad)));
}
QString TotalCuenta(double n) { return "TOTAL     " + Derecha(29, "*" + Imp(n)); }
QString Seguida(const QString& marca, const QString& importe) {
    return QString(12, ' ') + Derecha(27, marca + importe);
}

// A stored line read from `c` on: quantity, price, percentage and, when
// bServicio, the service percentage.
MotorVenta::FilaGuardada Linea(sqlite3_stmt* q, int c, bool bServicio) {
    return {MotorVenta::FilaGuardada::Milesimas(sqlite3_column_double(q, c)),
            Soles::DeDecimal(sqlite3_column_double(q, c + 1)),
            Dinero::Porcentaje::DeDecimal(sqlite3_column_double(q, c + 2)),
            bServicio ? Dinero::Porcentaje::DeDecimal(sqlite3_column_double(q, c + 3)) : Dinero::Porcentaje()};
}

// What the X-1 and Z1 add up over the period's rows of Operacion.
struct SumasX1Z1 {
    double items = 0;
    Soles ventas, voucher, voucherEfectivo, voucherLiquidacion, nulos;
    Soles igv[2], servicio[2];  // facturas [0], boletas [1]
    std::unordered_set<qint64> tickets, vouchers, nulosTk;
    bool hayTicket = false, hayRango[2] = {false, false};
    qint64 primero = 0, ultimo = 0, rango[2][2] = {{0, 0}, {0, 0}};
    qint64 lineas[2] = {0, 0};  // boletas [0], facturas [1]
    Soles montos[2];
};

// The period's rows: code, kind, document, number, product, the line
// (quantity, price, discount, service), soles, price again for the card
// liquidation, card issuer, void flag, voided code, whether the row is of
// the shift reported, whether it is a product's void row.
constexpr const char* kFilas =
    "SELECT o.cOperCode, o.cOperTipo, o.cDocTipo, o.cDocCodigo, o.cProdCode, o.nProdCant, o.nProdPrecUnit, o.nDscto, "
    "o.nServicio, o.nMontoSoles, o.cEmisor, o.cOperFlagAnula, o.cOperCodeAnula, ?1 IS NULL OR o.cTurnoCodi = ?1, "
    "CASE WHEN o.cOperFlagAnula = 1 AND o.cProdCode <> 0 AND o.cOperCodeAnula <> 0 AND o.cOperCodeAnula < "
    "o.cOperCode THEN NOT EXISTS (SELECT 1 FROM Operacion v WHERE v.cOperCodeAnula = o.cOperCode AND "
    "v.cOperFlagAnula = 1 AND v.cOperCode > o.cOperCode) ELSE 0 END FROM Operacion o WHERE o.cOperId > ?2 AND "
    "o.cOperFlagAbierto = 1";

bool SumarFilas(sqlite3_stmt* q, bool bZ, const MotorVenta::Tasas& tasa, SumasX1Z1& s) {
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        const qint64 codigo = sqlite3_column_int64(q, 0);
        const int tipo = sqlite3_column_int(q, 1);
        const QByteArrayView doc(reinterpret_cast<const char*>(sqlite3_column_text(q, 2)), sqlite3_column_bytes(q, 2));
        const bool factura = doc == "01", boleta = doc == "02", documento = factura || boleta;
        const bool conProducto = sqlite3_column_type(q, 4) != SQLITE_NULL && sqlite3_column_int64(q, 4) != 0;
        const bool noAnulada = sqlite3_column_int(q, 11) == 0;
        const bool venta = tipo >= 1 && tipo <= 3;
        const bool vendida = conProducto && venta && noAnulada;
        const MotorVenta::FilaGuardada linea = Linea(q, 5, true);
        const Soles importe = MotorVenta::ImporteFila(linea);
        if (!sqlite3_column_int(q, 13)) continue;
        if (vendida) {
            s.items += sqlite3_column_double(q, 5);
            s.ventas += importe;
        }
        if (noAnulada) {
            const QByteArrayView emisor(reinterpret_cast<const char*>(sqlite3_column_text(q, 10)),
                                        sqlite3_column_bytes(q, 10));
            bool conTexto = false;
            for (char c : emisor) conTexto = conTexto || c != ' ';
            if (tipo == 2 && sqlite3_column_int64(q, 12) == 0) s.voucher += importe;
            if (tipo == 1 && conTexto) s.voucherEfectivo += Soles::DeDecimal(sqlite3_column_double(q, 9));
            if (tipo == 2 && doc == "14")
                s.voucherLiquidacion +=
                    Soles::DeDecimal(sqlite3_column_double(q, 9)) + Soles::DeDecimal(sqlite3_column_double(q, 6));
            if (documento) s.tickets.insert(codigo);
            if (!emisor.isEmpty() || tipo == 2) s.vouchers.insert(codigo);
            if (conProducto && documento) {
                const MotorVenta::ImportesLinea l = MotorVenta::ImportesFila(linea, tasa);
                s.igv[factura ? 0 : 1] += l.nIGV;
                s.servicio[factura ? 0 : 1] += l.nServicio;
            }
        }
        if (sqlite3_column_int(q, 14)) {
            s.nulos += importe;
            s.nulosTk.insert(codigo);
        }
        if (bZ && documento) {
            if (tipo >= 1 && tipo <= 5) {
                const qint64 n = sqlite3_column_int64(q, 3);
                s.primero = s.hayTicket ? std::min(s.primero, n) : n;
                s.ultimo = s.hayTicket ? std::max(s.ultimo, n) : n;
                s.hayTicket = true;
                const int i = boleta ? 0 : 1;
                s.rango[i][0] = s.hayRango[i] ? std::min(s.rango[i][0], n) : n;
                s.rango[i][1] = s.hayRango[i] ? std::max(s.rango[i][1], n) : n;
                s.hayRango[i] = true;
            }
            if (vendida) {
                ++s.lineas[boleta ? 0 : 1];
                s.montos[boleta ? 0 : 1] += importe;
            }
        }
    }
    PisoEscrito::Soltar(q);
    return rc == SQLITE_DONE;
}

// One advance payment's list line and its amount in its currency.
struct Pago {
    QString texto;
    Soles soles;
    Dolares dolares;
};
// Columns from `c`: card number, gloss, soles, dollars, currency.
Pago PagoDe(sqlite3_stmt* q, int tarjeta, int glosa, int soles, int dolares, int moneda) {
    const bool bDolares = sqlite3_column_int(q, moneda) == 2;
    Pago p;
    if (bDolares) p.dolares = Dolares::DeDecimal(sqlite3_column_double(q, dolares));
    else p.soles = Soles::DeDecimal(sqlite3_column_double(q, soles));
    QString g = PisoEscrito::Texto(q, glosa);
    g.remove("\r\n");
    const QString importe = bDolares ? Imp(p.dolares) : Imp(p.soles);
    const int ancho = std::max(8, int(importe.size()));
    p.texto = Ajustada(g, std::max(0, 18 - (ancho - 8))) + " " +
              Ajustada(sqlite3_column_type(q, tarjeta) == SQLITE_NULL ? QString() : PisoEscrito::Texto(q, tarjeta), 8) +
              (bDolares ? " US$" : " S/.") + Derecha(ancho, importe);
    return p;
}

class ReporteX1Z1Desnudo {
public:
    bool Abrir(const QString& base, const QString& central, const QString& puertoPg, const QString& carpeta) {
        m_carpeta = carpeta;
        m_puerto = carpeta + "/papel-piso.prn";
        return m_piso.AbrirLocal(base) && (m_central = m_piso.AbrirPg(central, puertoPg));
    }
    SqliteDirecto& Local() { return m_piso.Local(); }

    bool Hacer(bool bZ, QByteArray* papel) {
        SqliteDirecto& local = m_piso.Local();
        const QString caja = "05", turno = "1", usuario = "cajero";
        const QVariant deTurno = bZ ? QVariant() : QVariant(turno);
        // The marker row, before anything is read.
        const QDateTime ahora = QDateTime::currentDateTime();
        const QString minuto = ahora.toString("yyyy-MM-dd HH:mm:00");
        if (!local.Ejecutar(Sentencia("INSERT INTO Operacion (cOperCode, cUserDesc, dOperFech, cOperTipo, cCajaCodi, "
                                      "cTurnoCodi) VALUES (?, ?, ?, ?, ?, ?)",
                                      {m_piso.Entero("SELECT MAX(cOperCode) FROM Operacion") + 1, usuario, minuto,
                                       bZ ? 11 : 10, caja, turno})))
            return m_piso.FalloLocal();
        const qint64 idZ = m_piso.Entero("SELECT MAX(IdZ) FROM CabeceraZ") + 1;
        // The period: past the last closing's marks, the rows still open.
        qint64 marca = 0, marcaP = 0;
        if (sqlite3_stmt* q = m_piso.Leer("SELECT cOperId, cOperIdP FROM Configuracion")) {
            if (sqlite3_step(q) == SQLITE_ROW) {
                marca = sqlite3_column_int64(q, 0);
                marcaP = sqlite3_column_int64(q, 1);
            }
            PisoEscrito::Soltar(q);
        }
        // The rate of the first dollar sale's day.
        QDate diaCambio = ahora.date();
        if (sqlite3_stmt* q = m_piso.Leer("SELECT MIN(dOperFech) FROM Operacion o WHERE o.nMontoDolares > 0 AND "
                                          "o.cOperFlagAnula = 0 AND o.cOperId > ? AND o.cOperFlagAbierto = 1",
                                          {marca})) {
            if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_type(q, 0) != SQLITE_NULL)
                diaCambio = QDate::fromString(PisoEscrito::Texto(q, 0).left(10), "yyyy-MM-dd");
            PisoEscrito::Soltar(q);
        }
        double cambio = 0;
        if (sqlite3_stmt* q =
                m_piso.Leer("SELECT nTipoCambMont FROM Tipo_Cambio WHERE date(dTipoCambFech) = ?", {diaCambio})) {
            if (sqlite3_step(q) == SQLITE_ROW) cambio = sqlite3_column_double(q, 0);
            PisoEscrito::Soltar(q);
        }

        Medicion::PapelDesnudo p;
        const QString regla(39, '='), simple(39, '-'), letra = bZ ? "Z" : "X";
        if (sqlite3_stmt* q = m_piso.Leer("SELECT sCabeDescripcion FROM CABECERA_IMPRESION ORDER BY cCabeLinea")) {
            while (sqlite3_step(q) == SQLITE_ROW) {
                const QString l = PisoEscrito::Texto(q, 0);
                if (!l.trimmed().isEmpty()) p.Linea(Centrada(l, kCentradoReporte));
            }
            PisoEscrito::Soltar(q);
        }
        p.Linea("\r\n" + FormatoFecha(ahora, "dd/mm/yyyy hh:mm (ddd)") + " NS:" + TextoImprimible(sNroSerieImpresora1));

        // The period's rows, once.
        const MotorVenta::Tasas tasa{Dinero::Porcentaje::DeDecimal(18), {}};
        SumasX1Z1 s;
        sqlite3_stmt* filas = m_piso.Leer(kFilas, {deTurno, marca});
        if (!filas || !SumarFilas(filas, bZ, tasa, s)) return PisoEscrito::Fallo("pasada", local.Error());

        // The lines of the advance-sale operations that match.
        const auto lineas = [&](const char* sql, std::initializer_list<QVariant> v, double& items, Soles& monto) {
            if (sqlite3_stmt* q = m_piso.Leer(sql, v)) {
                while (sqlite3_step(q) == SQLITE_ROW) {
                    items += sqlite3_column_double(q, 0);
                    monto += MotorVenta::ImporteFila(Linea(q, 0, false));
                }
                PisoEscrito::Soltar(q);
            }
        };
        double itemsOC = 0;
        Soles montoOC;
        lineas(
            "SELECT p.nProdCant, p.nProdPrecUnit, p.nDscto FROM OperacionParalelaProducto p, OperacionParalela o "
            "WHERE p.cOperCode = o.cOperCode AND o.cOperCodeAnul = 0 AND o.cEstado = '1' AND o.cOperTipo = 20 AND "
            "o.cOperCode > ?1 AND o.cOperFlagAbierto = 1 AND (?2 IS NULL OR o.cTurnoCodi = ?2)",
            {marcaP, deTurno}, itemsOC, montoOC);
        const double items = std::round(s.items) + std::round(itemsOC);
        const Soles montoTotal = s.ventas + montoOC;

        // 01: sales and O/C, their products.
        p.Linea(regla);
        p.Linea(letra + "1 CHECK                             01");
        p.Linea(regla);
        p.Linea(TotalCuenta(items));
        p.Linea(QString(10, ' ') + Derecha(29, "*" + Imp(montoTotal)));
        p.Linea(regla);
        struct Detalle {
            qint64 codigo;
            QString descripcion;
            double cantidad;
        };
        std::vector<Detalle> detalle;
        if (sqlite3_stmt* q = m_piso.Leer(
                "SELECT t.cProdCode, SUM(t.Cant), MAX(p.cCodCatalogo), MAX(p.sProdDesc) FROM (SELECT o.cProdCode AS "
                "cProdCode, SUM(o.nProdCant) AS Cant FROM Operacion o WHERE o.cProdCode <> 0 AND o.cOperFlagAnula = 0 "
                "AND o.cOperId > ?1 AND o.cOperFlagAbierto = 1 GROUP BY o.cProdCode UNION ALL SELECT d.cProdCode, "
                "SUM(d.nProdCant) FROM OperacionParalelaProducto d, OperacionParalela o WHERE d.cOperCode = "
                "o.cOperCode AND d.cProdCode <> 0 AND o.cOperCodeAnul = 0 AND o.cEstado = '1' AND o.cOperTipo IN (20, "
                "21) AND o.cOperCode > ?2 AND o.cOperFlagAbierto = 1 GROUP BY d.cProdCode) t, (SELECT cProdCode, "
                "MAX(sProdDesc) AS sProdDesc, MAX(cCodCatalogo) AS cCodCatalogo FROM Producto GROUP BY cProdCode) p "
                "WHERE t.cProdCode = p.cProdCode GROUP BY t.cProdCode ORDER BY 3, 1",
                {marca, marcaP})) {
            QStringList l;
            while (sqlite3_step(q) == SQLITE_ROW) {
                const double cantidad = sqlite3_column_double(q, 1);
                l << Producto(PisoEscrito::Texto(q, 2), PisoEscrito::Texto(q, 3), cantidad);
                detalle.push_back({sqlite3_column_int64(q, 0), PisoEscrito::Texto(q, 3), cantidad});
            }
            PisoEscrito::Soltar(q);
            ListaProductos(p, l);
        }

        // The consumption notes not yet liquidated.
        double itemsNC = 0;
        Soles montoNC;
        lineas(
            "SELECT p.nProdCant, p.nProdPrecUnit, p.nDscto FROM OperacionParalelaProducto p, OperacionParalela o "
            "WHERE p.cOperCode = o.cOperCode AND o.cOperCodeAnul = 0 AND o.cOperCode > ? AND o.cOperFlagAbierto = "
            "1 AND o.cEstado = '1' AND o.cOperTipo = 21",
            {marcaP}, itemsNC, montoNC);
        if (itemsNC > 0) {
            p.Linea(letra + "1 CHECK NC S/LIQUIDAR                ");
            p.Linea(regla);
            p.Linea(TotalCuenta(itemsNC));
            p.Linea(QString(10, ' ') + Derecha(29, "*" + Imp(montoNC)));
            p.Linea(regla);
            if (sqlite3_stmt* q = m_piso.Leer(
                    "SELECT p.cCodCatalogo, p.sProdDesc, t.Cantidad FROM (SELECT d.cProdCode AS cProdCode, "
                    "SUM(d.nProdCant) AS Cantidad FROM OperacionParalelaProducto d, OperacionParalela o WHERE "
                    "d.cOperCode = o.cOperCode AND d.cProdCode <> 0 AND o.cOperCode > ? AND o.cOperFlagAbierto = 1 AND "
                    "o.cOperCodeAnul = 0 AND o.cEstado = '1' AND o.cOperTipo = 21 GROUP BY d.cProdCode) t, (SELECT "
                    "cProdCode, MAX(sProdDesc) AS sProdDesc, MAX(cCodCatalogo) AS cCodCatalogo FROM Producto GROUP BY "
                    "cProdCode) p WHERE t.cProdCode = p.cProdCode ORDER BY 2, t.cProdCode",
                    {marcaP})) {
                QStringList l;
                while (sqlite3_step(q) == SQLITE_ROW)
                    l << Producto(PisoEscrito::Texto(q, 0), PisoEscrito::Texto(q, 1), sqlite3_column_double(q, 2));
                PisoEscrito::Soltar(q);
                ListaProductos(p, l);
            }
        }

        // 02 to 09: the advance payments, PADE then PADV.
        Adelanto adelantos[2];
        const char* const titulos[2][4] = {
            {"1 CHECK PADE                        02", "1 CHECK PADE LIQ  Dia               03",
             "1 CHECK PADE LIQ                    04", "1 CHECK PADE ANULADOS               05"},
            {"1 CHECK PADV                        06", "1 CHECK PADV LIQ Dia                07",
             "1 CHECK PADV LIQ                    08", "1 CHECK PADV ANULADOS               09"}};
        for (int k = 0; k < 2; ++k) {
            Adelanto& a = adelantos[k];
            const int tipo = 22 + k;
            if (!Pagos(p, letra + titulos[k][0], tipo, marcaP, deTurno, a)) return false;
            Liquidados(p, letra + titulos[k][1], tipo, marcaP, deTurno, false, a.liqDia);
            Liquidados(p, letra + titulos[k][2], tipo, marcaP, deTurno, true, a.liq);
            Resumen(p, letra + titulos[k][3], a.iAnulados, a.nAnulados);
            if (a.iAnulados > 0) {
                p.Linea("Glosa              Tarjeta     Importe ");
                p.Linea(simple);
                p.Linea(a.sAnulados);
                p.Linea(regla);
            }
        }

        // 10: transactions.
        const Soles voucher = s.voucher - s.voucherEfectivo + s.voucherLiquidacion;
        const auto solesDolares = [&](const QString& titulo, qint64 n, Soles so, Dolares d, bool parentesis) {
            p.Linea(titulo + Cuenta(n));
            p.Linea(parentesis ? QString(12, ' ') + Derecha(27, "S/. *(" + Imp(so) + ")") : Seguida("S/. *", Imp(so)));
            p.Linea(parentesis ? QString(12, ' ') + Derecha(27, "US$ *(" + Imp(d) + ")") : Seguida("US$ *", Imp(d)));
        };
        p.Linea(regla);
        p.Linea(letra + "1 CHECK  TOTAL TRANSACCIONES       10");
        p.Linea(regla);
        if (!s.tickets.empty()) {
            p.Linea("TICKET      " + Cuenta(qint64(s.tickets.size())));
            p.Linea(Seguida("*", Imp(s.ventas)));
        }
        const char* const nombres[2] = {"PADE", "PADV"};
        for (int k = 0; k < 2; ++k) {
            const Adelanto& a = adelantos[k];
            if (a.cuenta != 0)
                solesDolares(QString(nombres[k]) + "        ", a.cuenta, a.soles - a.anuladosSoles,
                             a.dolares - a.anuladosDolares, false);
            if (!a.liq.suma.EsCero())
                solesDolares(QString(nombres[k]) + " LIQ    ", a.liq.cuenta, a.liq.soles, a.liq.dolares, true);
        }
        if (itemsOC != 0) {
            p.Linea("O/C         " + Cuenta(qint64(std::round(itemsOC))));
            p.Linea(Seguida("*", Imp(montoOC)) + "\r\n");
        }
        p.Linea(simple);
        if (!s.vouchers.empty()) {
            p.Linea("VOUCHER VTA " + Cuenta(qint64(s.vouchers.size())));
            p.Linea(Seguida("*", Imp(voucher)));
        }
        for (int k = 0; k < 2; ++k)
            if (!adelantos[k].liqDia.suma.EsCero())
                solesDolares(QString(nombres[k]) + QString::fromUtf8(" LQ Día "), adelantos[k].liqDia.cuenta,
                             adelantos[k].liqDia.soles, adelantos[k].liqDia.dolares, false);
        // The drawer of the whole period.
        Soles cobradoSoles, retiros, adelantoSoles, aperturaSoles;
        Dolares cobradoDolares, adelantoDolares, aperturaDolares;
        qint64 nRetiros = 0;
        if (sqlite3_stmt* q = m_piso.Leer(
                "SELECT SUM(CASE WHEN o.cOperTipo = 1 AND o.cDocTipo IN ('01', '02', '10', '14') AND o.cOperFlagAnula "
                "= 0 AND o.cProdCode = 0 THEN o.nMontoSoles + o.nProdPrecUnit END), SUM(CASE WHEN o.cOperTipo = 1 AND "
                "o.cDocTipo IN ('01', '02', '10', '14') AND o.cOperFlagAnula = 0 THEN o.nMontoDolares - "
                "o.nVueltoDolares END), SUM(CASE WHEN o.cOperTipo = 5 AND o.cOperFlagAnula = 0 THEN o.nProdPrecUnit "
                "END), SUM(CASE WHEN o.cOperTipo = 5 AND o.cOperFlagAnula = 0 THEN 1 ELSE 0 END) FROM Operacion o "
                "WHERE o.cOperTipo IN (1, 5) AND o.cOperId > ? AND o.cOperFlagAbierto = 1",
                {marca})) {
            if (sqlite3_step(q) == SQLITE_ROW) {
                cobradoSoles = Soles::DeDecimal(sqlite3_column_double(q, 0));
                cobradoDolares = Dolares::DeDecimal(sqlite3_column_double(q, 1));
                retiros = Soles::DeDecimal(sqlite3_column_double(q, 2));
                nRetiros = sqlite3_column_int64(q, 3);
            }
            PisoEscrito::Soltar(q);
        }
        if (sqlite3_stmt* q = m_piso.Leer(
                "SELECT SUM(CASE WHEN o.nMoneda = 2 THEN NULL ELSE o.nEfectivoSoles END), SUM(CASE WHEN o.nMoneda = 2 "
                "THEN o.nEfectivoDolares END) FROM OperacionParalela o WHERE o.cOperTipo = 22 AND o.cEstado IN ('1', "
                "'2') AND o.cOperCodeAnul = 0 AND o.cOperCode > ? AND o.cOperFlagAbierto = 1",
                {marcaP})) {
            if (sqlite3_step(q) == SQLITE_ROW) {
                adelantoSoles = Soles::DeDecimal(sqlite3_column_double(q, 0));
                adelantoDolares = Dolares::DeDecimal(sqlite3_column_double(q, 1));
            }
            PisoEscrito::Soltar(q);
        }
        if (sqlite3_stmt* q = m_piso.Leer("SELECT nImporApertSol, nImporApertDol FROM Configuracion")) {
            if (sqlite3_step(q) == SQLITE_ROW) {
                aperturaSoles = Soles::DeDecimal(sqlite3_column_double(q, 0));
                aperturaDolares = Dolares::DeDecimal(sqlite3_column_double(q, 1));
            }
            PisoEscrito::Soltar(q);
        }
        if (retiros > Soles()) {
            p.Linea("RECAUDACION " + Derecha(29, "000000" + QString::number(nRetiros) + "   ") + "   ");
            p.Linea(QString(10, ' ') + Derecha(29, "(" + Imp(retiros) + ")"));
        }

        // 11: totals.
        const Adelanto &pade = adelantos[0], &padv = adelantos[1];
        p.Linea(regla);
        p.Linea(letra + "1 CHECK  TOTALES                    11");
        p.Linea(regla);
        const Soles cajaSoles = cobradoSoles + adelantoSoles + aperturaSoles - retiros;
        const Dolares cajaDolares = cobradoDolares + adelantoDolares + aperturaDolares;
        if (aperturaSoles > Soles()) p.Linea("APERT.  S/  " + Derecha(27, "*" + Imp(aperturaSoles)));
        if (aperturaDolares > Dolares()) p.Linea("APERT. US$  " + Derecha(27, "*" + Imp(aperturaDolares)));
        if (!cajaSoles.EsCero()) {
            p.Linea(simple);
            p.Linea("CASH-DRW S/." + Derecha(27, "*" + Imp(cajaSoles - pade.anuladosSoles)));
        }
        if (!cajaDolares.EsCero())
            p.Linea("CASH-DRW$(TC S/." + Derecha(5, QString::number(cambio, 'g', 15)) + ")" +
                    Derecha(17, "*" + Imp(cajaDolares - pade.anuladosDolares)));
        if (!s.vouchers.empty()) p.Linea("VOUCHER     " + Derecha(27, "*" + Imp(voucher)));
        if (!(padv.soles + padv.liqDia.soles).EsCero())
            p.Linea("PADEV S/.   " + Derecha(27, "*" + Imp(padv.soles - padv.anuladosSoles + padv.liqDia.soles)));
        if (!(padv.dolares + padv.liqDia.dolares).EsCero())
            p.Linea("PADEV US$   " + Derecha(27, "*" + Imp(padv.dolares - padv.anuladosDolares + padv.liqDia.dolares)));
        if (sqlite3_stmt* q =
                m_piso.Leer("SELECT SUM(o.nMontoSoles), COUNT(*) FROM OperacionParalela o WHERE o.cOperCodeAnul <> 0 "
                            "AND o.cDocTipo = '10' AND o.cOperCode > ? AND o.cOperFlagAbierto = 1",
                            {marcaP})) {
            if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_int64(q, 1) != 0) {
                p.Linea("NULOS  OC   " + Cuenta(sqlite3_column_int64(q, 1)) + "   ");
                p.Linea(Seguida("*-", Imp(Soles::DeDecimal(sqlite3_column_double(q, 0)))));
            }
            PisoEscrito::Soltar(q);
        }
        if (!s.nulosTk.empty()) {
            p.Linea("NULOS  TK   " + Cuenta(qint64(s.nulosTk.size())) + "   ");
            p.Linea(Seguida("*", Imp(s.nulos)));
        }
        p.Linea(QString());

        // The Z1's block.
        if (bZ) {
            const QString fecha = QString(6, ' ') + FormatoFecha(QDateTime::currentDateTime(), "dd/mm/yyyy (ddd)");
            p.Linea(regla);
            p.Linea("TICKETS ");
            p.Linea(regla);
            p.Linea(fecha);
            p.Linea("RANGO [ " + (s.hayTicket ? QString::number(s.primero) : QString()) + "  ---  " +
                    (s.hayTicket ? QString::number(s.ultimo) : QString()) + " ]");
            for (int i = 0; i < 2; ++i) {
                p.Linea(regla);
                p.Linea(regla);
                p.Linea(i ? "TICKETS -- FACTURA TOTAL TRANSACC." : "TICKETS -- BOLETA TOTAL TRANSACC.");
                p.Linea(regla);
                p.Linea(fecha);
                p.Linea("TICKET      " + Cuenta(s.lineas[i]));
                p.Linea(Seguida("*", Imp(s.montos[i])));
            }
            p.Linea(regla);
            p.Linea(regla);
            p.Linea("NOTAS DE CONSUMO X VENTA FUTURA ");
            p.Linea(regla);
            p.Linea(fecha);
            if (sqlite3_stmt* q = m_piso.Leer(
                    "SELECT p.cCodCatalogo, p.sProdDescCrta, SUM(t.Cant) FROM (SELECT d.cProdCode AS cProdCode, "
                    "SUM(d.nProdCant) AS Cant FROM OperacionParalela o INNER JOIN OperacionParalelaProducto d ON "
                    "o.cOperCode = d.cOperCode WHERE o.cDocTipo = '11' AND o.cOperCodeAnul = 0 AND o.cOperCode > ? AND "
                    "o.cOperFlagAbierto = 1 GROUP BY d.cProdCode) t INNER JOIN (SELECT cProdCode, MAX(sProdDescCrta) "
                    "AS sProdDescCrta, MAX(cCodCatalogo) AS cCodCatalogo FROM Producto GROUP BY cProdCode) p ON "
                    "t.cProdCode = p.cProdCode GROUP BY p.cCodCatalogo, p.sProdDescCrta ORDER BY 1, 2",
                    {marcaP})) {
                QStringList l;
                while (sqlite3_step(q) == SQLITE_ROW)
                    l << Producto(PisoEscrito::Texto(q, 0), PisoEscrito::Texto(q, 1), sqlite3_column_double(q, 2));
                PisoEscrito::Soltar(q);
                ListaProductos(p, l);
            }
        }

        // The appendix: the IGV and service the documents printed, with the
        // head office's advance-sale invoices of this till's series.
        Soles igvCentral[2];
        PGresult* r = PQexecParams(m_central,
                                   "SELECT TipoDoc, SUM(igv) FROM VENTA01 WHERE cSerieDoc = $1 OR cSerieDoc = $2 GROUP "
                                   "BY TipoDoc",
                                   2, nullptr, kSeries, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            PQclear(r);
            return PisoEscrito::Fallo("VENTA01", QString::fromUtf8(PQerrorMessage(m_central)));
        }
        for (int i = 0; i < PQntuples(r); ++i) {
            const QByteArray t = PQgetvalue(r, i, 0);
            if (t == "01" || t == "02")
                igvCentral[t == "01" ? 0 : 1] = Soles::DeColumna(QString::fromLatin1(PQgetvalue(r, i, 1)));
        }
        PQclear(r);
        const auto total = [&](const QString& titulo, Soles x) {
            p.Linea(regla);
            p.Linea(titulo);
            p.Linea(regla);
            p.Linea(" TOTAL    " + Derecha(29, "*" + Imp(x)));
        };
        total("        IGV FACTURA        ", igvCentral[0] + s.igv[0]);
        total("        IGV BOLETA         ", s.igv[1] + igvCentral[1]);
        total("        TOTAL IGV          ", igvCentral[0] + s.igv[0] + s.igv[1] + igvCentral[1]);
        total("     SERVICIOS ( 10 % )       ", s.servicio[0] + s.servicio[1]);
        p.Linea(regla);
        Soles servicioOC;
        if (sqlite3_stmt* q = m_piso.Leer(
                "SELECT p.nProdCant, p.nProdPrecUnit, p.nDscto, p.nServicio FROM OperacionParalelaProducto p INNER "
                "JOIN OperacionParalela o ON p.cOperCode = o.cOperCode WHERE o.cOperTipo = 20 AND p.cProdCode <> 0 AND "
                "o.cOperCodeAnul = 0 AND o.cOperCode > ?1 AND o.cOperFlagAbierto = 1 AND (?2 IS NULL OR o.cTurnoCodi "
                "= ?2)",
                {marcaP, deTurno})) {
            while (sqlite3_step(q) == SQLITE_ROW)
                servicioOC += MotorVenta::ImportesFila(Linea(q, 0, true), tasa).nServicio;
            PisoEscrito::Soltar(q);
        }
        total("     SERV PARALELO( 10 % )       ", servicioOC);
        p.Linea(regla);
        p.Linea(QString());
        p.Linea(" " + usuario + " " + FormatoFecha(QDateTime::currentDateTime(), "hh:nn") + " ");

        // The Z1's number: past this till's counter and the head office's
        // latest Z1 of it; the summary this period already has, if any.
        QString codigo;
        Soles acumulado;
        qint64 numeroZ = 1;
        if (bZ) {
            qint64 idz = 0, maxid = 0;
            if (sqlite3_stmt* q = m_piso.Leer("SELECT idz, maxid, Imac FROM _Tmp1 WHERE prn = 2")) {
                if (sqlite3_step(q) == SQLITE_ROW) {
                    idz = sqlite3_column_int64(q, 0);
                    maxid = sqlite3_column_type(q, 1) == SQLITE_NULL ? 0 : sqlite3_column_int64(q, 1);
                    acumulado = Soles::DeDecimal(sqlite3_column_double(q, 2));
                }
                PisoEscrito::Soltar(q);
            }
            r = PQexecParams(m_central,
                             "SELECT CodigoRep, nClaveEnvio FROM CabeceraZ WHERE Caja = $1 AND COALESCE(CodigoRep, "
                             "'') <> '' ORDER BY IdZ DESC LIMIT 1",
                             1, nullptr, kCaja, nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                PQclear(r);
                return PisoEscrito::Fallo("CabeceraZ", QString::fromUtf8(PQerrorMessage(m_central)));
            }
            if (PQntuples(r) > 0 &&
                (PQgetisnull(r, 0, 1) || m_piso.Entero("SELECT COUNT(*) FROM CabeceraZ WHERE nClaveEnvio = ?",
                                                       {QByteArray(PQgetvalue(r, 0, 1)).toLongLong()}) == 0))
                idz = std::max(idz, QByteArray(PQgetvalue(r, 0, 0)).right(6).toLongLong());
            PQclear(r);
            numeroZ = maxid && idz + 1 > maxid ? 1 : idz + 1;
            codigo = QString::fromUtf8("Código Rep. Z1: ") + QString("%1").arg(numeroZ, 6, 10, QChar('0'));
            if (sqlite3_stmt* q = m_piso.Leer("SELECT CodigoRep FROM CabeceraZ WHERE Caja = ? AND cOperIdIni = ? AND "
                                              "cOperIdPIni = ? ORDER BY IdZ DESC",
                                              {caja, marca, marcaP})) {
                if (sqlite3_step(q) == SQLITE_ROW) return PisoEscrito::Fallo("resumen", "ya grabado");
                PisoEscrito::Soltar(q);
            }
            p.Linea(codigo);
            p.Linea("Total acumulado: *" + Imp(acumulado + montoTotal));
        }
        p.Linea("CAJA: " + caja + "   TURNO: " + turno);
        p.Linea(TextoVersion());

        // The correlative; for the Z1 in one transaction with the closing
        // summary and its counters, before the paper.
        if (bZ && !local.Sql("BEGIN")) return m_piso.FalloLocal();
        qint64 correlativo = 1;
        if (sqlite3_stmt* q = m_piso.Leer("SELECT idct + 1, maxid FROM _tmp1 WHERE prn = 2")) {
            if (sqlite3_step(q) == SQLITE_ROW) {
                if (sqlite3_column_type(q, 0) != SQLITE_NULL) correlativo = sqlite3_column_int64(q, 0);
                if (sqlite3_column_type(q, 1) != SQLITE_NULL && correlativo > sqlite3_column_int64(q, 1))
                    correlativo = 1;
            }
            PisoEscrito::Soltar(q);
        }
        bool ok = local.Ejecutar(Sentencia("UPDATE _tmp1 SET idct = ? WHERE prn = 2", {correlativo}));
        p.Linea("Correlativo: " + QString("%1").arg(correlativo, 6, 10, QChar('0')));
        const qint64 fin = m_piso.Entero("SELECT MAX(cOperId) FROM Operacion");
        const qint64 finP = m_piso.Entero("SELECT MAX(cOperCode) FROM OperacionParalela");
        qint64 filaZ = 0;
        if (bZ && ok) {
            const auto rangoTexto = [&](int i) {
                return s.hayRango[i] ? "RANGO [ " + QString::number(s.rango[i][0]) + "  ---  " +
                                           QString::number(s.rango[i][1]) + " ]"
                                     : QString("");
            };
            ok = local.Ejecutar(Sentencia(
                "INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, RangoTKFAC, "
                "CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?)",
                {idZ, caja, items, montoTotal.Valor(), ahora.date(), rangoTexto(0), rangoTexto(1), codigo, marca, fin,
                 marcaP, finP}));
            for (size_t i = 0; ok && i < detalle.size(); ++i)
                ok = local.Ejecutar(Sentencia(
                    "INSERT INTO DetalleZ (IdZ, Caja, nItem, CodProd, DscProd, Cantidad) "
                    "VALUES (?, ?, ?, ?, ?, ?)",
                    {idZ, caja, qint64(i + 1), detalle[i].codigo, detalle[i].descripcion, detalle[i].cantidad}));
            QByteArray claves, aportes;
            ok = ok && Contado(marca, marcaP, claves, aportes);
            // Under the summary's key (none without its row: a failure).
            ok = ok &&
                 local.Ejecutar(Sentencia("INSERT INTO CabeceraZContada (nClaveResumen, bClaves, bAportes) SELECT "
                                          "nClaveEnvio, ?, ? FROM CabeceraZ WHERE IdZ = ? AND Caja = ? AND nClaveEnvio "
                                          "IS NOT NULL",
                                          {claves, aportes, idZ, caja})) &&
                 sqlite3_changes(local.db()) == 1;
            ok = ok &&
                 local.Ejecutar(Sentencia("UPDATE _Tmp1 SET idz = ?, Imac = COALESCE(Imac, 0) + ? WHERE prn = 2",
                                          {numeroZ, montoTotal.Valor()})) &&
                 local.Ejecutar(Sentencia("INSERT INTO _Tmp (idz, tvd, fec, prn, bImpreso) VALUES (?, ?, ?, 2, 0)",
                                          {numeroZ, montoTotal.Valor(), minuto}));
            filaZ = sqlite3_last_insert_rowid(local.db());
            ok = ok && local.Sql("COMMIT");
        }
        if (!ok) return m_piso.FalloLocal();

        // The paper: the Z1 marked sent, each block to its print file, the
        // day's copy and the port; the Z1 marked printed.
        if (bZ && !local.Ejecutar(Sentencia("UPDATE _Tmp SET bImpreso = 2 WHERE rowid = ?", {filaZ})))
            return m_piso.FalloLocal();
        QByteArray todo;
        const QStringList& bloques = p.Bloques();
        for (int i = 0; i < bloques.size(); ++i) {
            QByteArray datos;
            if (i == 0) datos += "\x1b@\r\n";
            datos += AWindows1252(bloques[i]) + "\r\n";
            if (i == bloques.size() - 1)
                datos += QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n") + QByteArray("\x1d\x56\x01", 3) + "\r\n";
            if (!PisoEscrito::Papel(m_carpeta + "/piso-RptX1OZ1.prn", datos, false) ||
                !PisoEscrito::Papel(m_carpeta + "/piso-RptX1OZ1_dia.prn", datos, i > 0) ||
                !PisoEscrito::Papel(m_puerto, datos))
                return PisoEscrito::Fallo("papel", m_carpeta);
            todo += datos;
        }
        if (bZ && !local.Ejecutar(Sentencia("UPDATE _Tmp SET bImpreso = 1 WHERE rowid = ?", {filaZ})))
            return m_piso.FalloLocal();
        if (papel) *papel = todo;
        return true;
    }

private:
    struct Liquidado {
        Soles suma, soles;
        Dolares dolares;
        qint64 cuenta = 0;
    };
    struct Adelanto {
        Soles suma, soles, anuladosSoles, nAnulados;
        Dolares dolares, anuladosDolares;
        qint64 cuenta = 0, iAnulados = 0;
        QString sAnulados;
        Liquidado liq, liqDia;
    };
    static constexpr const char* kSeries[2] = {"B05", "F05"};
    static constexpr const char* kCaja[1] = {"05"};

    static void ListaProductos(Medicion::PapelDesnudo& p, const QStringList& l) {
        if (l.isEmpty()) return;
        p.Linea("Producto" + QString(24, ' ') + "Cant.  ");
        p.Linea(QString(39, '-'));
        for (const QString& x : l) p.Linea(x);
        p.Linea(QString(39, '='));
    }
    static void Resumen(Medicion::PapelDesnudo& p, const QString& titulo, qint64 cuenta, Soles suma) {
        p.Linea(titulo);
        p.Linea(QString(39, '='));
        p.Linea(TotalCuenta(double(cuenta)));
        p.Linea(QString(10, ' ') + Derecha(29, "S/. *" + Imp(suma)));
        p.Linea(QString(39, '='));
    }
    // A section's list lines; `cuando` runs before each line.
    template <class F>
    static void Lista(Medicion::PapelDesnudo& p, sqlite3_stmt* q, int columnas[5], Soles& soles, Dolares& dolares,
                      F cuando) {
        bool primera = true;
        while (sqlite3_step(q) == SQLITE_ROW) {
            if (primera) {
                p.Linea("Glosa              Tarjeta     Importe ");
                p.Linea(QString(39, '-'));
                primera = false;
            }
            const Pago l = PagoDe(q, columnas[0], columnas[1], columnas[2], columnas[3], columnas[4]);
            cuando(q, l);
            p.Linea(l.texto);
            soles += l.soles;
            dolares += l.dolares;
        }
        if (!primera) p.Linea(QString(39, '='));
        PisoEscrito::Soltar(q);
    }

    // Sections 02 and 06: the valid payments of a kind, those voided at the
    // head office told apart.
    bool Pagos(Medicion::PapelDesnudo& p, const QString& titulo, int tipo, qint64 marcaP, const QVariant& turno,
               Adelanto& a) {
        if (sqlite3_stmt* q = m_piso.Leer("SELECT SUM(o.nMontoSoles), COUNT(*) FROM OperacionParalela o WHERE "
                                          "o.cOperTipo = ?1 AND o.cEstado IN ('1') AND o.cOperCodeAnul = 0 AND "
                                          "o.cOperCode > ?2 AND o.cOperFlagAbierto = 1 AND (?3 IS NULL OR "
                                          "o.cTurnoCodi = ?3)",
                                          {tipo, marcaP, turno})) {
            if (sqlite3_step(q) == SQLITE_ROW) {
                a.suma = Soles::DeDecimal(sqlite3_column_double(q, 0));
                a.cuenta = sqlite3_column_int64(q, 1);
            }
            PisoEscrito::Soltar(q);
        }
        Resumen(p, titulo, a.cuenta, a.suma);
        // The head office's voided payments among the series listed.
        sqlite3_stmt* q = m_piso.Leer(
            "SELECT o.nTarjNumb, CASE WHEN u.sUserDesc IS NULL THEN o.cUserDesc ELSE COALESCE(u.sUserName, '') || ' ' "
            "|| COALESCE(u.sUserApel, '') END, o.nMontoSoles, o.nMontoDolares, o.nMoneda, o.cDocCodigo, o.cDocSerie "
            "FROM OperacionParalela o LEFT JOIN Usuario u ON o.cUserDesc = u.sUserDesc WHERE o.cOperTipo = ?1 AND "
            "o.cEstado IN ('1') AND o.cOperCodeAnul = 0 AND o.cOperCode > ?2 AND o.cOperFlagAbierto = 1 AND (?3 IS "
            "NULL OR o.cTurnoCodi = ?3) ORDER BY o.cOperCode",
            {tipo, marcaP, turno});
        if (!q) return false;
        QSet<QByteArray> series;
        while (sqlite3_step(q) == SQLITE_ROW)
            series << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(q, 6)), sqlite3_column_bytes(q, 6));
        sqlite3_reset(q);
        QSet<QByteArray> anulados;
        if (!series.isEmpty()) {
            QByteArray sql =
                "SELECT cSerieDocPago, NroDocPago FROM PAGOS WHERE FechaAnulacion IS NOT NULL AND "
                "cSerieDocPago IN (";
            std::vector<const char*> valores;
            const QList<QByteArray> lista = series.values();
            for (int i = 0; i < lista.size(); ++i) {
                sql += (i ? ", $" : "$") + QByteArray::number(i + 1);
                valores.push_back(lista[i].constData());
            }
            sql += ")";
            PGresult* r = PQexecParams(m_central, sql.constData(), int(valores.size()), nullptr, valores.data(),
                                       nullptr, nullptr, 0);
            if (PQresultStatus(r) == PGRES_TUPLES_OK)
                for (int i = 0; i < PQntuples(r); ++i) {
                    bool ok = false;
                    const qint64 n = QByteArray(PQgetvalue(r, i, 1)).toLongLong(&ok);
                    if (ok) anulados << QByteArray(PQgetvalue(r, i, 0)) + "|" + QByteArray::number(n);
                }
            PQclear(r);
        }
        int columnas[5] = {0, 1, 2, 3, 4};
        Lista(p, q, columnas, a.soles, a.dolares, [&](sqlite3_stmt* f, const Pago& l) {
            const QByteArray clave =
                QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(f, 6)), sqlite3_column_bytes(f, 6)) + "|" +
                QByteArray::number(sqlite3_column_int64(f, 5));
            if (sqlite3_column_type(f, 5) == SQLITE_NULL || !anulados.contains(clave)) return;
            ++a.iAnulados;
            a.nAnulados += Soles::DeDecimal(sqlite3_column_double(f, 2));
            a.anuladosSoles += l.soles;
            a.anuladosDolares += l.dolares;
            a.sAnulados += l.texto + "\r\n";
        });
        return true;
    }

    // Sections 03/07 (liquidated in the period) and 04/08 (liquidated in the
    // period, taken before it).
    void Liquidados(Medicion::PapelDesnudo& p, const QString& titulo, int tipo, qint64 marcaP, const QVariant& turno,
                    bool bAnterior, Liquidado& l) {
        const char* resumen =
            bAnterior
                ? "SELECT SUM(nMontoSoles), COUNT(*) FROM OperacionParalela WHERE cOperTipo = ?1 AND "
                  "cOperFlagAbierto = 0 AND cEstado IN ('2') AND cOperCodeRela IN (SELECT o.cOperCode FROM "
                  "OperacionParalela o WHERE o.cOperCodeAnul = 0 AND o.cOperCode > ?2 AND o.cOperFlagAbierto = 1) "
                  "AND cOperCodeAnul = 0 AND (?3 IS NULL OR cTurnoCodi = ?3)"
                : "SELECT SUM(o.nMontoSoles), COUNT(*) FROM OperacionParalela o WHERE o.cOperTipo = ?1 AND "
                  "o.cEstado IN ('2') AND o.cOperCode > ?2 AND o.cOperFlagAbierto = 1 AND o.cOperCodeAnul = 0 "
                  "AND (?3 IS NULL OR o.cTurnoCodi = ?3)";
        const char* lista =
            bAnterior ? "SELECT nTarjNumb, sGlosa, nMontoSoles, nMontoDolares, nMoneda FROM OperacionParalela WHERE "
                        "cOperTipo = ?1 AND cOperFlagAbierto = 0 AND cEstado IN ('2') AND cOperCodeRela IN (SELECT "
                        "o.cOperCode FROM OperacionParalela o WHERE o.cOperCodeAnul = 0 AND o.cOperCode > ?2 AND "
                        "o.cOperFlagAbierto = 1) AND cOperCodeAnul = 0 AND (?3 IS NULL OR cTurnoCodi = ?3) ORDER BY "
                        "cOperCode"
                      : "SELECT o.nTarjNumb, o.sGlosa, o.nMontoSoles, o.nMontoDolares, o.nMoneda FROM "
                        "OperacionParalela o WHERE o.cOperTipo = ?1 AND o.cEstado IN ('2') AND o.cOperCode > ?2 AND "
                        "o.cOperFlagAbierto = 1 AND o.cOperCodeAnul = 0 AND (?3 IS NULL OR o.cTurnoCodi = ?3) ORDER "
                        "BY o.cOperCode";
        if (sqlite3_stmt* q = m_piso.Leer(resumen, {tipo, marcaP, turno})) {
            if (sqlite3_step(q) == SQLITE_ROW) {
                l.suma = Soles::DeDecimal(sqlite3_column_double(q, 0));
                l.cuenta = sqlite3_column_int64(q, 1);
            }
            PisoEscrito::Soltar(q);
        }
        Resumen(p, titulo, l.cuenta, l.suma);
        int columnas[5] = {0, 1, 2, 3, 4};
        if (sqlite3_stmt* q = m_piso.Leer(lista, {tipo, marcaP, turno}))
            Lista(p, q, columnas, l.soles, l.dolares, [](sqlite3_stmt*, const Pago&) {});
    }

    // What the closing summary counts: the key of each code of the period's
    // rows and each sale line's part, then the consumption lines' and the
    // advance-sale operations', packed.
    bool Contado(qint64 marca, qint64 marcaP, QByteArray& claves, QByteArray& aportes) {
        std::vector<qint64> c;
        std::vector<ResumenContado::Aporte> a;
        const auto leer = [&](sqlite3_stmt* q, bool bAportes) {
            if (!q) return false;
            int rc;
            while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
                if (sqlite3_column_type(q, 0) == SQLITE_NULL) continue;
                const qint64 clave = sqlite3_column_int64(q, 0);
                c.push_back(clave);
                if (!bAportes) continue;
                ResumenContado::Aporte x;
                x.clave = clave;
                x.bProducto = sqlite3_column_type(q, 1) != SQLITE_NULL;
                x.producto = x.bProducto ? sqlite3_column_int64(q, 1) : 0;
                const double cantidad = sqlite3_column_double(q, 4);
                x.cantidad = sqlite3_column_int(q, 2) ? cantidad : 0.0;
                const bool venta = sqlite3_column_int(q, 3) != 0;
                x.items = venta ? cantidad : 0.0;
                if (venta)
                    x.monto = MotorVenta::ImporteFila({MotorVenta::FilaGuardada::Milesimas(cantidad),
                                                       Soles::DeDecimal(sqlite3_column_double(q, 5)),
                                                       Dinero::Porcentaje::DeDecimal(sqlite3_column_double(q, 6)),
                                                       {}});
                a.push_back(x);
            }
            PisoEscrito::Soltar(q);
            return rc == SQLITE_DONE;
        };
        const bool ok =
            leer(m_piso.Leer("SELECT (SELECT MIN(v.nClaveEnvio) FROM Operacion v WHERE v.cOperCode = o.cOperCode), "
                             "CASE WHEN EXISTS (SELECT 1 FROM Producto p WHERE p.cProdCode = o.cProdCode) THEN "
                             "o.cProdCode END, 1, CASE WHEN o.cOperTipo IN (1, 2, 3) THEN 1 ELSE 0 END, o.nProdCant, "
                             "o.nProdPrecUnit, o.nDscto FROM Operacion o WHERE o.cProdCode <> 0 AND o.cOperFlagAnula = "
                             "0 AND o.cOperId > ? AND o.cOperFlagAbierto = 1",
                             {marca}),
                 true) &&
            leer(m_piso.Leer("SELECT (SELECT MIN(v.nClaveEnvio) FROM Operacion v WHERE v.cOperCode = o.cOperCode) "
                             "FROM Operacion o WHERE o.cOperId > ? AND o.cOperFlagAbierto = 1 GROUP BY o.cOperCode",
                             {marca}),
                 false) &&
            leer(m_piso.Leer("SELECT o.nClaveEnvio, CASE WHEN d.cProdCode <> 0 AND EXISTS (SELECT 1 FROM Producto p "
                             "WHERE p.cProdCode = d.cProdCode) THEN d.cProdCode END, CASE WHEN d.cProdCode <> 0 THEN 1 "
                             "ELSE 0 END, CASE WHEN o.cOperTipo = 20 THEN 1 ELSE 0 END, d.nProdCant, d.nProdPrecUnit, "
                             "d.nDscto FROM OperacionParalelaProducto d JOIN OperacionParalela o ON d.cOperCode = "
                             "o.cOperCode WHERE o.cOperCodeAnul = 0 AND o.cEstado = '1' AND o.cOperTipo IN (20, 21) "
                             "AND o.cOperCode > ? AND o.cOperFlagAbierto = 1",
                             {marcaP}),
                 true) &&
            leer(m_piso.Leer("SELECT o.nClaveEnvio FROM OperacionParalela o WHERE o.cOperCode > ? AND "
                             "o.cOperFlagAbierto = 1",
                             {marcaP}),
                 false);
        if (!ok) return PisoEscrito::Fallo("resumen", m_piso.Local().Error());
        claves = ResumenContado::EmpacarClaves(std::move(c));
        aportes = ResumenContado::EmpacarAportes(a);
        return true;
    }

    PisoEscrito m_piso;
    PGconn* m_central = nullptr;
    QString m_carpeta, m_puerto;
};

// The shift's pages read into a connection's cache (untimed), so the report
// and its floor each start from a warm cache, whatever the other wrote.
void Calentar(sqlite3* db) {
    Medicion::Calentar(
        db, {"SELECT SUM(length(cEmisor)) FROM Operacion", "SELECT SUM(length(sGlosa)) FROM OperacionParalela"});
}

// A paper with its lines of the moment masked: the date and user lines, the
// Z1 block's dates, the correlative.
QByteArray SinMomento(const QByteArray& papel) {
    QList<QByteArray> lineas = papel.split('\n');
    for (QByteArray& l : lineas)
        if (l.contains(" NS:") || l.startsWith(" cajero ") || l.startsWith("Correlativo:") ||
            (l.startsWith("      ") && l.contains(" (")))
            l = "-";
    return lineas.join('\n');
}

// What a report left in the station's file, the moment's values aside: its
// marker row and, for the Z1, its closing summary, detail, what the summary
// counts (the lines' parts in any order; the keys, which hold every marker
// row's, by their number to `claves`), the counters and its stored paper's
// state.
QStringList Rastro(sqlite3* db, bool bZ, qint64* claves) {
    QStringList r;
    const auto leer = [&](const char* sql) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
        while (q && sqlite3_step(q) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(q); ++c) r << PisoEscrito::Texto(q, c);
        sqlite3_finalize(q);
    };
    leer(
        "SELECT cOperTipo, cUserDesc, cCajaCodi, cTurnoCodi, cProdCode IS NULL FROM Operacion ORDER BY cOperID DESC "
        "LIMIT 1");
    if (!bZ) return r;
    leer(
        "SELECT IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, RangoTKFAC, CodigoRep, cOperIdIni, "
        "cOperIdPIni, cOperIdPFin, nClaveEnvio IS NOT NULL FROM CabeceraZ");
    leer("SELECT IdZ, Caja, nItem, CodProd, DscProd, Cantidad FROM DetalleZ ORDER BY nItem");
    leer("SELECT idz, Imac FROM _Tmp1 WHERE prn = 2");
    leer("SELECT idz, tvd, prn, bImpreso FROM _Tmp WHERE prn = 2");
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT bAportes, length(bClaves) FROM CabeceraZContada", -1, &q, nullptr);
    while (q && sqlite3_step(q) == SQLITE_ROW) {
        const QByteArray b(static_cast<const char*>(sqlite3_column_blob(q, 0)), sqlite3_column_bytes(q, 0));
        QList<QByteArray> partes;
        for (int i = 0; i + 41 <= b.size(); i += 41) partes << b.mid(i, 41);
        std::sort(partes.begin(), partes.end());
        r << QString::fromLatin1(partes.join().toHex());
        *claves = sqlite3_column_int64(q, 1) / 8;
    }
    sqlite3_finalize(q);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    Medicion::CentralPg central;
    if (!Medicion::UsarCentral(estacion, central)) return 2;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    Poblar();
    if (!PoblarCentral(sConnectStringLogistica)) {
        std::fprintf(stderr, "central: %s\n", qPrintable(objDBAdmin.UltimoError()));
        return 2;
    }

    // The floor's own connections, opened beforehand: the station's file
    // (its settings) and the head office's database.
    const QString carpeta = estacion.Carpeta();
    ReporteX1Z1Desnudo desnudo;
    if (!desnudo.Abrir(QDir(carpeta).filePath("VelqaPos.db"),
                       sConnectStringLogistica.section("Initial Catalog=", 1).section(';', 0, 0),
                       qEnvironmentVariable("VELQAPOS_PG_PORT"), carpeta))
        return 2;
    sqlite3* propia = NativoSqlite::Manejador(cnnLocal.db());
    const QString puerto = estacion.impresoras.PuertoImpresora("ALTERNA");
    bool bien = true;
    for (const bool bZ : {false, true}) {
        bool impreso = true, repetido = true, igual = true;
        EstadoReportes ctx;
        QByteArray papel;
        auto Reporte = [&]() {
            const qint64 antes = QFileInfo(puerto).size();
            impreso =
                (bZ ? ReporteZ1Cierre(ctx) : ReportesEspeciales1(ctx, TipoOperacion::ReporteX, "X", true, false)) &&
                impreso;
            QFile f(puerto);
            if (f.open(QIODevice::ReadOnly) && f.seek(antes)) papel = f.readAll();
        };
        // Before each run: the previous Z1's summary and counters undone,
        // the cache of the connection about to run warmed.
        auto AntesReporte = [&](int) {
            if (bZ) DeshacerZ1();
            Calentar(propia);
        };
        auto AntesPiso = [&](int) {
            if (bZ) DeshacerZ1();
            Calentar(desnudo.Local().db());
        };
        // The same effect, checked once: the same paper and the same rows.
        AntesReporte(0);
        Reporte();
        qint64 claves = 0, clavesPiso = 0;
        const QStringList rastro = Rastro(desnudo.Local().db(), bZ, &claves);
        AntesPiso(0);
        QByteArray papelPiso;
        repetido = desnudo.Hacer(bZ, &papelPiso);
        const QStringList rastroPiso = Rastro(desnudo.Local().db(), bZ, &clavesPiso);
        // The floor's summary also holds the key of the report's marker row.
        if (SinMomento(papel) != SinMomento(papelPiso) || rastro != rastroPiso || (bZ && clavesPiso != claves + 1)) {
            igual = false;
            // Kept where VELQAPOS_COMPARAR names, the station's folder going.
            const QString donde = qEnvironmentVariable("VELQAPOS_COMPARAR", carpeta);
            QFile a(QDir(donde).filePath(bZ ? "z1-reporte.prn" : "x1-reporte.prn")),
                b(QDir(donde).filePath(bZ ? "z1-piso.prn" : "x1-piso.prn"));
            if (a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly)) {
                a.write(SinMomento(papel) + "\n" + rastro.join("\n").toUtf8());
                b.write(SinMomento(papelPiso) + "\n" + rastroPiso.join("\n").toUtf8());
            }
            std::printf("  el piso no hizo lo mismo; papeles y filas en %s\n", qPrintable(donde));
        }
        const Medicion::Medida suPiso = Medicion::Medir(
            15, [&](int) { repetido = desnudo.Hacer(bZ, nullptr) && repetido; }, 1, AntesPiso);
        const Medicion::Medida reporte = Medicion::Medir(
            15, [&](int) { Reporte(); }, 1, AntesReporte);
        bien =
            Medicion::Informar(bZ ? "Z1 (20.000 filas, central PostgreSQL)" : "X-1 (20.000 filas, central PostgreSQL)",
                               reporte, suPiso, 2.0, 100) &&
            bien;
        if (!impreso) {
            std::printf("  el reporte no se imprimió\n");
            bien = false;
        }
        if (!repetido) {
            std::printf("  el piso no se hizo entero\n");
            bien = false;
        }
        bien = bien && igual;
    }
    Recordset rs;
    objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT COUNT(*) FROM DetalleZ", rs);
    std::printf("filas del resumen Z1: %s\n", qPrintable(rs[0].toString()));
    return bien ? 0 : 1;
}
