// The load day of many tills against one head office and one customer
// database on PostgreSQL (bench_cajas, and the suite's sync_test_cajas with
// fewer tills): the shared rows made, N station processes (estacion_carga)
// started, a few killed (SIGKILL) part-way and started again, every till's
// last closing released at one moment, and at the end the books compared.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <memory>
#include <vector>

#include "core/BaseDatos.h"
#include "core/ProcedimientosCentral.h"
#include "ProcesoNuevo.h"

namespace Carga {

struct Dia {
    QString programa;        // estacion_carga
    QString carpeta;         // one folder per till under it
    QString central, clientes;  // connection strings (PostgreSQL)
    int cajas = 4;
    int pasos = 60;
    int facturas = 6;        // shared invoices 900-000001..
    double totalFactura = 300;  // each one's total (soles; dollars at 3.50)
    int pagos = 13;          // payments on account in a hundred steps
    int tarjetas = 2000;     // the customer database's card customers
    double pausa = 0;        // each till's mean pause before a step (ms; 0: flat out)
    QSet<int> matar;         // tills (1..) killed once part-way
    quint32 semilla = 45;
};

struct Resultado {
    QStringList fallas;      // what did not hold (empty: the books agree)
    double segundos = 0;     // the whole day
    double cierreMs = 0;     // the last closings, all released at once: to the end of the last one
    qint64 entregas = 0;     // documents delivered: tickets, payments, points, Z1, advance-sale documents
    std::vector<double> tarjeta, pago, cierre;  // ms of each
    QMap<QString, std::vector<double>> pasos;   // every timed step by kind (the three above too)
    int reintentos = 0;      // head-office transactions run again
    int muestrasEspera = 0;  // samples of the server's locks that found a wait
    int muestras = 0;
    QMap<QString, int> esperas;  // what the server's busy sessions waited on, per sample
    QMap<QString, int> esperasCierre;  // the same once the last closings were released
    qint64 bloqueos = 0;     // deadlocks the server found
    QMap<QString, int> mensajes;  // what the cashiers read, digits as '#', and how often
};

// How a station writes a line of its synchronisation window among its
// messages.
inline const QString kLineaVentana = QStringLiteral("[sincronización] ");

inline QString Caja(int i) { return QString("%1").arg(i, 3, 10, QChar('0')); }

// The card number of the pool's customer n.
inline QString Tarjeta(int n) { return QString("%1").arg(n, 8, 10, QChar('0')); }

// The products every station sells (codes 11..16, 1.50 a unit apiece).
constexpr int kProductos = 6;

inline QVariant Valor(Conexion& c, const QString& sql, const QVariantList& v = {}) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(c, Sentencia(sql, v), rs, false) || rs.Eof()) return QVariant();
    return rs[0];
}

inline bool Hacer(Conexion& c, const QString& sql, const QVariantList& v = {}) {
    return objDBAdmin.EjecutarSentencia(c, Sentencia(sql, v), false);
}

// The shared rows: the invoices the tills pay, the card customers, the
// head office's catalogue of the stations' products and what an
// advance-sale invoice reads there (credit type, detracción parameters).
inline bool Preparar(const Dia& d, QString* error) {
    Conexion l, c;
    bool ok = objDBAdmin.AbrirBD(l, d.central) && objDBAdmin.AbrirBD(c, d.clientes);
    for (int n = 1; ok && n <= d.facturas; ++n)
        ok = Hacer(l, "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta, TotVtaUSD, "
                      "cCodMoneda, nTipoCambio) VALUES (?, '01', '900', ?, '900', ?, ?, 'N', 3.5)",
                 {n, QString("%1").arg(n, 6, 10, QChar('0')), d.totalFactura,
                  std::round(d.totalFactura / 3.5 * 100) / 100});
    ok = ok && Hacer(l, "INSERT INTO TipoCredito (cCodTipoCredito, vDscTipoCredito) VALUES ('01', 'COLEGIOS')") &&
         Hacer(l, "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES ('DETRS', 700, NULL)") &&
         Hacer(l, "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES ('DETRP', 10, NULL)") &&
         Hacer(l, "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES ('CTABN', NULL, '00-123-456789')");
    for (int p = 1; ok && p <= kProductos; ++p) {
        const QString codigo = QString("%1").arg(10 + p, 6, 10, QChar('0'));
        ok = Hacer(l, "INSERT INTO Articulo (cCodArtic, vDscartic, cCodCatal, vDscartCt, bSwActivo, cFlagCanje, "
                      "nPtosxItem, nFlagServ, bFlagDetracc, bFlagVenta, bFlagDesc) VALUES (?, ?, ?, ?, 1, 0, 0, 0, 0, "
                      "1, 0)",
                   {codigo, QString("PRODUCTO %1").arg(p), "01." + codigo, QString("PRODUCTO %1").arg(p)}) &&
             Hacer(l, "INSERT INTO ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew) VALUES (?, 1, ?)",
                   {codigo, 1.5 * p});
    }
    ok = ok && Hacer(c, "INSERT INTO Transaccion (cTranCode, sTranDesc) VALUES (1, 'COMPRA')");
    // The card customers, in a few statements however many.
    for (int desde = 1; ok && desde <= d.tarjetas; desde += 500) {
        const int hasta = std::min(d.tarjetas, desde + 499);
        ok = Hacer(c, "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, nTickCant, "
                      "cTranCode) SELECT k, 1, 'CLIENTE', CAST(k AS VARCHAR(10)), 1, 0, 0, 1 FROM "
                      "generate_series(CAST(? AS INTEGER), CAST(? AS INTEGER)) k",
                   {desde, hasta}) &&
             Hacer(c, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal, dCaduDate) SELECT k, "
                      "LPAD(CAST(k AS VARCHAR(10)), 8, '0'), 1, 1, '2099-12-31' FROM "
                      "generate_series(CAST(? AS INTEGER), CAST(? AS INTEGER)) k",
                   {desde, hasta});
    }
    if (!ok) *error = objDBAdmin.UltimoError();
    objDBAdmin.CerrarBD(l);
    objDBAdmin.CerrarBD(c);
    return ok;
}

inline int Lineas(const QString& archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

inline QStringList LeerLineas(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// What tills working at the same moment may give away to a cashier and
// must not: the server's deadlock or serialization failure (told as the
// database being busy), a number another till took first. (The suite also
// checks every message for driver text and SQL.)
inline QString Concurrencia(const QString& m) {
    for (const char* w : {"deadlock", "serializ", "interbloqueo", "ocupada por otro programa o por otra caja",
                          "ya fue grabado en la central por otra caja", "could not serialize", "40001", "40P01"})
        if (m.contains(QLatin1String(w), Qt::CaseInsensitive)) return QString::fromLatin1(w);
    return QString();
}

// Runs the day; false when a station failed on its own (r.fallas says why).
inline bool Correr(const Dia& d, Resultado& r) {
    QDir().mkpath(d.carpeta);
    QFile::remove(QDir(d.carpeta).filePath("cerrar"));
    QFile::remove(QDir(d.carpeta).filePath("salir"));
    auto carpeta = [&](int i) { return QDir(d.carpeta).filePath("caja" + Caja(i)); };
    auto argumentos = [&](int i) {
        return QStringList{carpeta(i), Caja(i), QString::number(d.semilla * 1000 + i), QString::number(d.pasos),
                           d.central, d.clientes, QString::number(d.facturas), QString::number(d.pagos),
                           QString::number(d.tarjetas), QString::number(d.pausa)};
    };
    std::vector<std::unique_ptr<QProcess>> p(d.cajas + 1);
    auto iniciar = [&](int i) {
        p[i] = std::make_unique<QProcess>();
        p[i]->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p[i]->setStandardOutputFile(QProcess::nullDevice());
        p[i]->start(d.programa, argumentos(i));
        return p[i]->waitForStarted(10000);
    };
    Conexion obs;
    const bool observar = objDBAdmin.AbrirBD(obs, d.central);
    const qint64 bloqueosAntes = observar ? Valor(obs, "SELECT deadlocks FROM pg_stat_database WHERE datname = "
                                                       "current_database()").toLongLong()
                                          : 0;
    QElapsedTimer dia;
    dia.start();
    for (int i = 1; i <= d.cajas; ++i)
        if (!iniciar(i)) {
            r.fallas << "no se inició la caja " + Caja(i);
            return false;
        }
    QSet<int> porMatar = d.matar;
    double liberadoEn = 0;
    bool liberado = false, salir = false;
    const qint64 limiteMs = 20 * 60 * 1000;
    for (;;) {
        bool vivas = false;
        for (int i = 1; i <= d.cajas; ++i) {
            if (p[i]->state() == QProcess::NotRunning) continue;
            vivas = true;
            // Killed once, a third of the way, and started again.
            if (porMatar.contains(i) && Lineas(QDir(carpeta(i)).filePath("pasos")) >= d.pasos / 3) {
                porMatar.remove(i);
                ::kill(p[i]->processId(), SIGKILL);
                p[i]->waitForFinished(10000);
                if (!iniciar(i)) {
                    r.fallas << "no se reinició la caja " + Caja(i);
                    return false;
                }
            }
        }
        if (!vivas) break;
        if (!liberado) {
            int listas = 0;
            for (int i = 1; i <= d.cajas; ++i) listas += QFileInfo::exists(QDir(carpeta(i)).filePath("lista"));
            if (listas == d.cajas) {
                QFile f(QDir(d.carpeta).filePath("cerrar"));
                f.open(QIODevice::WriteOnly);
                liberadoEn = Medicion::RelojMonotono();
                liberado = true;
            }
        } else if (!salir) {
            // Every till closed: from the release to the end of the last
            // closing, as the tills noted it; then they may end.
            double ultima = 0;
            int cerradas = 0;
            for (int i = 1; i <= d.cajas; ++i) {
                const QStringList l = LeerLineas(QDir(carpeta(i)).filePath("cerrada"));
                if (l.isEmpty()) continue;
                ++cerradas;
                ultima = std::max(ultima, l.last().toDouble());
            }
            if (cerradas == d.cajas) {
                r.cierreMs = ultima - liberadoEn;
                QFile f(QDir(d.carpeta).filePath("salir"));
                f.open(QIODevice::WriteOnly);
                salir = true;
            }
        }
        if (observar) {
            ++r.muestras;
            if (Valor(obs, "SELECT COUNT(*) FROM pg_locks WHERE NOT granted").toInt() > 0) ++r.muestrasEspera;
            // What the tills' busy sessions wait on (a lock, with its
            // table, the disk, the log), or "CPU" when they run.
            Recordset rs;
            if (objDBAdmin.EjecutarConsulta(
                    obs,
                    "SELECT COALESCE(a.wait_event_type || ':' || a.wait_event, 'CPU') || COALESCE(' ' || "
                    "(SELECT MIN(COALESCE(c.relname, 'otra base ' || CAST(l.relation AS TEXT))) FROM pg_locks l LEFT "
                    "JOIN pg_class c ON c.oid = l.relation AND l.database = (SELECT oid FROM pg_database WHERE "
                    "datname = current_database()) WHERE l.pid = a.pid AND NOT l.granted), '') || ' ' || a.datname "
                    "FROM pg_stat_activity a WHERE a.state = 'active' AND a.pid <> "
                    "pg_backend_pid() AND a.backend_type = 'client backend'",
                    rs, false))
                for (; !rs.Eof(); rs.MoveNext()) ++(liberado ? r.esperasCierre : r.esperas)[rs[0].toString()];
        }
        if (dia.elapsed() > limiteMs) {
            r.fallas << "el día no terminó a tiempo";
            for (int i = 1; i <= d.cajas; ++i) p[i]->kill();
            return false;
        }
        QThread::msleep(20);
        for (int i = 1; i <= d.cajas; ++i) p[i]->waitForFinished(0);
    }
    r.segundos = dia.nsecsElapsed() / 1e9;
    if (observar) {
        r.bloqueos = Valor(obs, "SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()")
                         .toLongLong() -
                     bloqueosAntes;
        objDBAdmin.CerrarBD(obs);
    }
    for (int i = 1; i <= d.cajas; ++i) {
        if (p[i]->exitStatus() != QProcess::NormalExit || p[i]->exitCode() != 0)
            r.fallas << "la caja " + Caja(i) + " terminó con el código " + QString::number(p[i]->exitCode());
        for (const QString& l : LeerLineas(QDir(carpeta(i)).filePath("tiempos"))) {
            const QString tipo = l.section(' ', 0, 0);
            const double ms = l.section(' ', 1).toDouble();
            r.pasos[tipo].push_back(ms);
            if (tipo == "tarjeta") r.tarjeta.push_back(ms);
            else if (tipo == "pago") r.pago.push_back(ms);
            else if (tipo == "cierre") r.cierre.push_back(ms);
        }
        for (const QString& l : LeerLineas(QDir(carpeta(i)).filePath("fin"))) r.reintentos += l.toInt();
    }
    return r.fallas.isEmpty();
}

// The books of the head office against the stations', per till and in
// total; what differs goes to r.fallas.
inline void Comparar(const Dia& d, Resultado& r) {
    Conexion l, c;
    if (!objDBAdmin.AbrirBD(l, d.central) || !objDBAdmin.AbrirBD(c, d.clientes)) {
        r.fallas << "no abren las bases centrales";
        return;
    }
    auto igual = [&](const QString& que, double a, double b) {
        if (std::abs(a - b) > 0.005) r.fallas << QString("%1: estación %2, central %3").arg(que).arg(a).arg(b);
    };
    QHash<QString, double> puntosClientes;
    QHash<QString, double> pagadoDocumento;    // "tipo/serie/número": what the tills paid on it
    QHash<qint64, double> consumidoDocumento;  // sale code: what the tills' notes took of it
    double total = 0, totalCentral = 0;
    for (int i = 1; i <= d.cajas; ++i) {
        const QString caja = Caja(i);
        Conexion e;
        if (!objDBAdmin.AbrirBD(e, CadenaConexionLocal(QDir(d.carpeta).filePath("caja" + caja + "/VelqaPos.db")))) {
            r.fallas << "no abre la base de la caja " + caja;
            continue;
        }
        const QString columnas = "cOperCode, cProdCode, nProdCant, nProdPrecUnit, cFlagSincronizacion, "
                                 "cOperFlagAnula, cOperCodeAnula, cDocTipo, cDocSerie, cDocCodigo";
        const QString lineas = "(SELECT " + columnas + " FROM Operacion UNION ALL SELECT " + columnas +
                               " FROM Operacion_Historico) o WHERE cProdCode <> 0";
        const QString columnasParalelas = "cOperCode, cOperTipo, nMontoSoles, cOperCodeRela, cEstado, cDocTipo, "
                                          "cOperCodeAnul";
        const QString todasParalelas = "(SELECT " + columnasParalelas + " FROM OperacionParalela UNION ALL SELECT " +
                                       columnasParalelas + " FROM OperacionParalela_Historico) o";
        const QString paralelas = todasParalelas + " WHERE cOperTipo IN (22, 23)";
        // Tickets, their lines and totals.
        igual("tickets de la caja " + caja, Valor(e, "SELECT COUNT(DISTINCT cOperCode) FROM " + lineas).toDouble(),
              Valor(l, "SELECT COUNT(DISTINCT cOperCode) FROM Operacion WHERE cCajaCodi = ? AND cProdCode <> 0",
                    {caja})
                  .toDouble());
        const double importe = Valor(e, "SELECT COALESCE(SUM(ROUND(nProdCant * nProdPrecUnit, 2)), 0) FROM " + lineas)
                                   .toDouble();
        const double importeCentral =
            Valor(l, "SELECT COALESCE(SUM(ROUND(nProdCant * nProdPrecUnit, 2)), 0) FROM Operacion WHERE cCajaCodi = ? "
                     "AND cProdCode <> 0",
                  {caja})
                .toDouble();
        igual("total vendido de la caja " + caja, importe, importeCentral);
        total += importe;
        totalCentral += importeCentral;
        const double cantidad = Valor(e, "SELECT COALESCE(SUM(nProdCant), 0) FROM " + lineas).toDouble();
        igual("cantidades de la caja " + caja,
              cantidad, Valor(l, "SELECT COALESCE(SUM(nProdCant), 0) FROM Operacion WHERE cCajaCodi = ? AND "
                                 "cProdCode <> 0", {caja}).toDouble());
        // Z1 quantities: every line counted once by the closings' details,
        // the sales' (a voided sale and its void cancel out) and the
        // consumption notes' products.
        const double cantidadNotas =
            Valor(e, "SELECT COALESCE(SUM(d.nProdCant), 0) FROM (SELECT cOperCode, cProdCode, nProdCant FROM "
                     "OperacionParalelaProducto UNION ALL SELECT cOperCode, cProdCode, nProdCant FROM "
                     "OperacionParalelaProductoHist) d JOIN " + todasParalelas + " ON d.cOperCode = o.cOperCode "
                     "WHERE d.cProdCode <> 0 AND o.cDocTipo = '11' AND COALESCE(o.cOperCodeAnul, 0) = 0")
                .toDouble();
        igual("cantidades Z1 de la caja " + caja, cantidad + cantidadNotas,
              Valor(l, "SELECT COALESCE(SUM(nProdCant), 0) FROM TDETALLEZ1 WHERE cCajaCodi = ?", {caja}).toDouble());
        // Voids: the rows voiding a sale and the sales voided.
        igual("anulaciones de la caja " + caja,
              Valor(e, "SELECT COUNT(DISTINCT cOperCode) FROM " + lineas + " AND COALESCE(cOperCodeAnula, 0) <> 0")
                  .toDouble(),
              Valor(l, "SELECT COUNT(DISTINCT cOperCode) FROM Operacion WHERE cCajaCodi = ? AND cProdCode <> 0 AND "
                       "COALESCE(cOperCodeAnula, 0) <> 0",
                    {caja})
                  .toDouble());
        igual("ventas anuladas de la caja " + caja,
              Valor(e, "SELECT COUNT(DISTINCT cOperCode) FROM " + lineas +
                           " AND cOperFlagAnula = 1 AND COALESCE(cOperCodeAnula, 0) = 0")
                  .toDouble(),
              Valor(l, "SELECT COUNT(DISTINCT cOperCode) FROM Operacion WHERE cCajaCodi = ? AND cProdCode <> 0 AND "
                       "cOperFlagAnula = 1 AND COALESCE(cOperCodeAnula, 0) = 0",
                    {caja})
                  .toDouble());
        // Advance-sale invoices: those the station holds done, the head
        // office's of the till.
        igual("facturas de venta futura de la caja " + caja,
              Valor(e, "SELECT COUNT(*) FROM GrabacionCentral WHERE cTipo = 'FACTURA' AND cEstado = 'C'").toDouble(),
              Valor(l, "SELECT COUNT(*) FROM Venta01 WHERE cCodCaja = ?", {caja}).toDouble());
        // Consumption notes and liquidations: the station's operations and
        // the head office's copy of them.
        for (const auto& [tipo, nombre] : {std::pair{21, "notas de consumo"}, std::pair{24, "liquidaciones"}}) {
            igual(QString(nombre) + " de la caja " + caja,
                  Valor(e, "SELECT COUNT(*) FROM " + todasParalelas + " WHERE cOperTipo = ?", {tipo}).toDouble(),
                  Valor(l, "SELECT COUNT(*) FROM OperacionParalela WHERE cCajaCodi = ? AND cOperTipo = ?", {caja, tipo})
                      .toDouble());
            igual(QString("importe de ") + nombre + " de la caja " + caja,
                  Valor(e, "SELECT COALESCE(SUM(nMontoSoles), 0) FROM " + todasParalelas + " WHERE cOperTipo = ?",
                        {tipo})
                      .toDouble(),
                  Valor(l, "SELECT COALESCE(SUM(nMontoSoles), 0) FROM OperacionParalela WHERE cCajaCodi = ? AND "
                           "cOperTipo = ?",
                        {caja, tipo})
                      .toDouble());
        }
        igual("facturas liquidadas de la caja " + caja,
              Valor(e, "SELECT COUNT(DISTINCT cOperCodeRela) FROM " + todasParalelas + " WHERE cOperTipo = 24")
                  .toDouble(),
              Valor(l, "SELECT COUNT(*) FROM Venta01 WHERE cCodCaja = ? AND bLiquidado = 1", {caja}).toDouble());
        // What the station recorded on each invoice: its payments (as it
        // sent them) and its consumption notes.
        Recordset rp;
        if (objDBAdmin.EjecutarConsulta(e, "SELECT sContenido FROM GrabacionCentral WHERE cTipo = 'PAGO' AND "
                                           "cEstado = 'C'", rp, false))
            for (; !rp.Eof(); rp.MoveNext()) {
                const QJsonObject o = QJsonDocument::fromJson(rp[0].toString().toUtf8()).object();
                pagadoDocumento[o["TipoDoc"].toString() + "/" + o["cSerieDoc"].toString() + "/" +
                                QString::number(o["NroDoc"].toString().toInt())] += o["Monto"].toDouble();
            }
        Recordset rn;
        if (objDBAdmin.EjecutarConsulta(e, "SELECT cOperCodeRela, SUM(nMontoSoles) FROM " + todasParalelas +
                                               " WHERE cOperTipo = 21 GROUP BY cOperCodeRela", rn, false))
            for (; !rn.Eof(); rn.MoveNext()) consumidoDocumento[rn[0].toLongLong()] += rn[1].toDouble();
        // Payments on account: the station's operations, the head office's
        // payments and its copy of the operations.
        igual("pagos a cuenta de la caja " + caja, Valor(e, "SELECT COUNT(*) FROM " + paralelas).toDouble(),
              Valor(l, "SELECT COUNT(*) FROM Pagos WHERE cCodCaja = ? AND FechaAnulacion IS NULL", {caja}).toDouble());
        const double pagado = Valor(e, "SELECT COALESCE(SUM(nMontoSoles), 0) FROM " + paralelas).toDouble();
        igual("importe pagado a cuenta en la caja " + caja, pagado,
              Valor(l, "SELECT COALESCE(SUM(Monto), 0) FROM Pagos WHERE cCodCaja = ? AND FechaAnulacion IS NULL",
                    {caja})
                  .toDouble());
        igual("operaciones a cuenta subidas de la caja " + caja, pagado,
              Valor(l, "SELECT COALESCE(SUM(nMontoSoles), 0) FROM OperacionParalela WHERE cCajaCodi = ? AND "
                       "cOperTipo IN (22, 23)",
                    {caja})
                  .toDouble());
        // Points: what the till gave, less the points its voids took back.
        const QString puntos = "(SELECT a.cClieCode, a.nPuntCant FROM Acumulacion_Punto a WHERE NOT EXISTS (SELECT 1 "
                               "FROM Extorno_Punto x WHERE x.cDocTipo = a.cDocTipo AND x.cDocSerie = a.cDocSerie AND "
                               "x.cDocCodigo = a.cDocCodigo)) p";
        igual("puntos de la caja " + caja,
              Valor(e, "SELECT COALESCE(SUM(nPuntCant), 0) FROM " + puntos).toDouble(),
              Valor(c, "SELECT COALESCE(SUM(nPuntCant), 0) FROM Acumulacion_Punto WHERE cCajaCodi = ?", {caja})
                  .toDouble());
        Recordset rs;
        if (objDBAdmin.EjecutarConsulta(e, "SELECT cClieCode, SUM(nPuntCant) AS n FROM " + puntos + " GROUP BY "
                                           "cClieCode", rs, false))
            for (; !rs.Eof(); rs.MoveNext()) puntosClientes[rs[0].toString()] += rs[1].toDouble();
        // Nothing owed.
        const int debe = Valor(e, "SELECT (SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'P') + "
                                  "(SELECT COUNT(*) FROM " + lineas + " AND COALESCE(cFlagSincronizacion, '0') <> '1') + "
                                  "(SELECT COUNT(*) FROM OperacionParalela WHERE COALESCE(cFlagSincronizacion, "
                                  "'0') <> '1') + "
                                  "(SELECT COUNT(*) FROM EnvioZ1 WHERE cSincroFlag = 0) + "
                                  "(SELECT COUNT(*) FROM CabeceraZ WHERE bFlagSincro = 0) + "
                                  "(SELECT COUNT(*) FROM Anulacion_Pago WHERE cSincroFlag = 0) + "
                                  "(SELECT COUNT(*) FROM Extorno_Punto WHERE cSincroFlag = 0) + "
                                  "(SELECT COUNT(*) FROM Acumulacion_Punto WHERE COALESCE(cSincroFlag, 0) = 0)")
                             .toInt();
        if (debe != 0) r.fallas << QString("la caja %1 aún debe %2 filas a las centrales").arg(caja).arg(debe);
        // Numbers: one document per number within the till's series (the
        // rows voiding a sale carry none).
        const int repetidos = Valor(e, "SELECT COUNT(*) FROM (SELECT cDocTipo, cDocSerie, cDocCodigo FROM " + lineas +
                                       " AND COALESCE(cOperCodeAnula, 0) = 0 GROUP BY cDocTipo, cDocSerie, "
                                       "cDocCodigo HAVING COUNT(DISTINCT cOperCode) > 1) x")
                                  .toInt();
        if (repetidos != 0) r.fallas << QString("la caja %1 repitió %2 números").arg(caja).arg(repetidos);
        for (const QString& m : LeerLineas(QDir(d.carpeta).filePath("caja" + caja + "/mensajes"))) {
            if (!Concurrencia(m).isEmpty()) r.fallas << "la caja " + caja + " mostró: " + m;
            QString forma = m;
            ++r.mensajes[forma.replace(QRegularExpression("[0-9]"), "#")];
        }
        objDBAdmin.CerrarBD(e);
    }
    igual("total vendido de todas las cajas", total, totalCentral);
    // Each customer's points balance: what the tills gave.
    Recordset rs;
    if (objDBAdmin.EjecutarConsulta(c, "SELECT cClieCode, nPuntCant FROM Cliente ORDER BY cClieCode", rs, false))
        for (; !rs.Eof(); rs.MoveNext())
            igual("puntos del cliente " + rs[0].toString(), puntosClientes.value(rs[0].toString()), rs[1].toDouble());
    // Each invoice's balance as the head office computes it is its total
    // less what the tills paid on it (nothing once it is liquidated), and
    // what it holds of the notes is what the tills recorded; nothing
    // consumed beyond the invoice.
    Recordset rv;
    if (objDBAdmin.EjecutarConsulta(l, "SELECT cCodVta, TipoDoc, cSerieDoc, NroDoc, TotVta, COALESCE(bLiquidado, 0) "
                                       "FROM Venta01 ORDER BY cCodVta", rv, false))
        for (; !rv.Eof(); rv.MoveNext()) {
            const qint64 codigo = rv[0].toLongLong();
            const QString doc = rv[1].toString() + "/" + rv[2].toString() + "/" + QString::number(rv[3].toInt());
            bool vigente = false;
            double saldo = 0, saldoUSD = 0;
            if (!ProcedimientosCentral::SaldoDocumento(l, rv[1].toString(), rv[2].toString(), rv[3].toInt(),
                                                       &vigente, &saldo, &saldoUSD)) {
                r.fallas << "no se leyó el saldo del documento " + doc;
                continue;
            }
            igual("saldo del documento " + doc,
                  rv[5].toInt() == 1 ? 0.0 : rv[4].toDouble() - pagadoDocumento.value(doc), saldo);
            const double consumido =
                Valor(l, "SELECT COALESCE(SUM(nMontoSoles), 0) FROM OperacionParalela WHERE cOperTipo = 21 AND "
                         "cOperCodeRela = ?",
                      {codigo})
                    .toDouble();
            igual("consumido del documento " + doc, consumidoDocumento.value(codigo), consumido);
            if (consumido > rv[4].toDouble() + 0.005)
                r.fallas << QString("el documento %1 se consumió de más: %2 de %3").arg(doc).arg(consumido).arg(
                                rv[4].toDouble());
        }
    // No invoice overpaid; no payment number twice in its series.
    const int sobrepagadas =
        Valor(l, "SELECT COUNT(*) FROM Venta01 v WHERE v.TotVta + 0.001 < (SELECT COALESCE(SUM(p.Monto), 0) FROM Pagos "
                 "p WHERE p.TipoDoc = v.TipoDoc AND p.cSerieDoc = v.cSerieDoc AND p.NroDoc = v.NroDoc AND "
                 "p.FechaAnulacion IS NULL)")
            .toInt();
    if (sobrepagadas != 0) r.fallas << QString("%1 facturas pagadas de más").arg(sobrepagadas);
    const int pagosRepetidos = Valor(l, "SELECT COUNT(*) FROM (SELECT cSerieDocPago, NroDocPago FROM Pagos GROUP BY "
                                        "cSerieDocPago, NroDocPago HAVING COUNT(*) > 1) x")
                                   .toInt();
    if (pagosRepetidos != 0) r.fallas << QString("%1 números de pago repetidos").arg(pagosRepetidos);
    const int boletasRepetidas =
        Valor(l, "SELECT COUNT(*) FROM (SELECT cCajaCodi, cDocTipo, cDocSerie, cDocCodigo FROM Operacion WHERE "
                 "COALESCE(cOperCodeAnula, 0) = 0 GROUP BY cCajaCodi, cDocTipo, cDocSerie, cDocCodigo HAVING "
                 "COUNT(DISTINCT cOperCode) > 1) x")
            .toInt();
    if (boletasRepetidas != 0) r.fallas << QString("%1 números repetidos en la central").arg(boletasRepetidas);
    r.entregas = Valor(l, "SELECT (SELECT COUNT(DISTINCT cCajaCodi || '-' || cOperCode) FROM Operacion) + "
                          "(SELECT COUNT(*) FROM Pagos) + (SELECT COUNT(*) FROM TCABECERAZ1) + "
                          "(SELECT COUNT(*) FROM Venta01) + (SELECT COUNT(*) FROM OperacionParalela WHERE "
                          "cOperTipo NOT IN (22, 23))")
                     .toLongLong() +
                 Valor(c, "SELECT COUNT(*) FROM Acumulacion_Punto").toLongLong();
    objDBAdmin.CerrarBD(l);
    objDBAdmin.CerrarBD(c);
}

// The p-th percentile (0..100) of a list of times.
inline double Percentil(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * (v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace Carga
