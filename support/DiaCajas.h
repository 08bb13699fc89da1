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
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include "ProcesoNuevo.h"
#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/ProcedimientosCentral.h"

namespace Carga {

struct Dia {
    QString programa;           // estacion_carga
    QString carpeta;            // one folder per till under it
    QString central, clientes;  // connection strings (PostgreSQL)
    int cajas = 4;
    int pasos = 60;
    int facturas = 6;           // shared invoices 900-000001..
    double totalFactura = 300;  // each one's total (soles; dollars at 3.50)
    int pagos = 13;             // payments on account in a hundred steps
    int tarjetas = 2000;        // the customer database's card customers
    double pausa = 0;           // each till's mean pause before a step (ms; 0: flat out)
    QSet<int> matar;            // tills (1..) killed once part-way
    quint32 semilla = 45;
    // The customer database refuses every connection for this long (s, 0:
    // never), from the moment the tills are a third of the way through
    // their steps; the connections it held are cut. The last closings wait
    // for it to answer again.
    double caidaClientes = 0;
    // The same of the head office, from two thirds of the way.
    double caidaCentral = 0;
};

struct Resultado {
    QStringList fallas;   // what did not hold (empty: the books agree)
    double segundos = 0;  // the whole day
    double cierreMs = 0;  // the last closings, all released at once: to the end of the last one
    qint64 entregas = 0;  // documents delivered: tickets, payments, points, Z1, advance-sale documents
    std::vector<double> tarjeta, pago, cierre;  // ms of each
    QMap<QString, std::vector<double>> pasos;   // every timed step by kind (the three above too)
    int reintentos = 0;                         // head-office transactions run again
    int muestrasEspera = 0;                     // samples of the server's locks that found a wait
    int muestras = 0;
    QMap<QString, int> esperas;        // what the server's busy sessions waited on, per sample
    QMap<QString, int> esperasCierre;  // the same once the last closings were released
    qint64 bloqueos = 0;               // deadlocks the server found
    QMap<QString, int> mensajes;       // what the cashiers read, digits as '#', and how often
    QMap<QString, int> impresos;       // the documents of the tills' books checked, by kind
    QMap<QString, int> avisosCaida;    // each outage's notices (start, end): the most one till's run read
};

// How a station writes a line of its synchronisation window among its
// messages.
inline const QString kLineaVentana = QStringLiteral("[sincronización] ");

inline QString Caja(int i) { return QString("%1").arg(i, 3, 10, QChar('0')); }

// A till's file of where each run of its station began among its messages
// (the line count of "mensajes" at each start).
inline const QString kArranques = QStringLiteral("arranques");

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
        ok = Hacer(
            l,
            "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta, TotVtaUSD, "
            "cCodMoneda, nTipoCambio) VALUES (?, '01', '900', ?, '900', ?, ?, 'N', 3.5)",
            {n, QString("%1").arg(n, 6, 10, QChar('0')), d.totalFactura, std::round(d.totalFactura / 3.5 * 100) / 100});
    ok = ok && Hacer(l, "INSERT INTO TipoCredito (cCodTipoCredito, vDscTipoCredito) VALUES ('01', 'COLEGIOS')") &&
         Hacer(l, "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES ('DETRS', 700, NULL)") &&
         Hacer(l, "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES ('DETRP', 10, NULL)") &&
         Hacer(l, "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES ('CTABN', NULL, '00-123-456789')");
    for (int p = 1; ok && p <= kProductos; ++p) {
        const QString codigo = QString("%1").arg(10 + p, 6, 10, QChar('0'));
        ok = Hacer(l,
                   "INSERT INTO Articulo (cCodArtic, vDscartic, cCodCatal, vDscartCt, bSwActivo, cFlagCanje, "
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
        ok = Hacer(c,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, nTickCant, "
                   "cTranCode) SELECT k, 1, 'CLIENTE', CAST(k AS VARCHAR(10)), 1, 0, 0, 1 FROM "
                   "generate_series(CAST(? AS INTEGER), CAST(? AS INTEGER)) k",
                   {desde, hasta}) &&
             Hacer(c,
                   "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal, dCaduDate) SELECT k, "
                   "LPAD(CAST(k AS VARCHAR(10)), 8, '0'), 1, 1, '2099-12-31' FROM "
                   "generate_series(CAST(? AS INTEGER), CAST(? AS INTEGER)) k",
                   {desde, hasta});
    }
    if (!ok) *error = objDBAdmin.UltimoError();
    objDBAdmin.CerrarBD(l);
    objDBAdmin.CerrarBD(c);
    return ok;
}

// A till's book of what its cashier was handed (the file kLibro of its
// folder): one line per document a step printed, its number as the ticket
// printed it, the amount and the customer as the till commanded them (its
// own arithmetic, not the station's). Written after the paper: a document
// whose step a kill cut off may be missing, never one that was not printed.
inline const QString kLibro = QStringLiteral("impresos");

struct Impreso {
    QString tipo;   // venta, full, pago, factura, nota, liquidacion, anulacion
    QString serie;  // as printed ("TK NRO: serie-número"); the voided document's for a void
    qint64 numero = 0;
    double importe = -1;  // below 0: not checked
    QString cliente;      // the customer code ("0": none)
    QString Linea() const {
        return QStringList{tipo, serie, QString::number(numero), QString::number(importe, 'f', 2), cliente}.join('|');
    }
    static Impreso De(const QString& linea) {
        const QStringList c = linea.split('|');
        Impreso i;
        i.tipo = c.value(0);
        i.serie = c.value(1);
        i.numero = c.value(2).toLongLong();
        i.importe = c.value(3, "-1").toDouble();
        i.cliente = c.value(4);
        return i;
    }
};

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

// The notices of an outage a message gives (none, or one or more of
// kAvisosCaida): the server out of reach, or a connection lost under a
// statement (either starts the outage for the cashier), and the server
// answering again.
inline const char* const kAvisosCaida[] = {"caída de la central", "vuelta de la central", "caída de clientes",
                                           "vuelta de clientes"};
inline QList<int> AvisosDeCaida(const QString& m) {
    QList<int> avisos;
    const bool perdida = m.contains(QString::fromUtf8("se perdió la conexión con el servidor"));
    if (m.contains("No se pudo conectar a la BD de Logistica") || (perdida && m.contains("la base de datos central")))
        avisos << 0;
    if (m.contains(QString::fromUtf8(kVueltaCentral))) avisos << 1;
    if (m.contains("No se pudo conectar a la Base de Datos Cliente") ||
        (perdida && m.contains("la base de datos de clientes")))
        avisos << 2;
    if (m.contains(QString::fromUtf8(kVueltaClientes))) avisos << 3;
    return avisos;
}

// Each outage is told to each till once when it starts and once when it
// ends, in a message box or its synchronisation window, whatever steps meet
// it: per run of the station (a station started again tells anew), each
// notice counted; more than one of a kind is a failure. The day has one
// outage of each server at most.
inline void ContarAvisosCaidas(const Dia& d, Resultado& r) {
    for (int i = 1; i <= d.cajas; ++i) {
        const QString dir = QDir(d.carpeta).filePath("caja" + Caja(i));
        const QStringList mensajes = LeerLineas(QDir(dir).filePath("mensajes"));
        QList<int> inicios;
        for (const QString& l : LeerLineas(QDir(dir).filePath(kArranques))) inicios << l.toInt();
        inicios << int(mensajes.size());
        for (int n = 0; n + 1 < inicios.size(); ++n) {
            int cuenta[4] = {0, 0, 0, 0};
            QStringList vistos[4];
            for (int k = inicios[n]; k < inicios[n + 1] && k < mensajes.size(); ++k)
                for (int a : AvisosDeCaida(mensajes[k])) {
                    ++cuenta[a];
                    vistos[a] << mensajes[k];
                }
            for (int a = 0; a < 4; ++a) {
                int& mayor = r.avisosCaida[QString::fromUtf8(kAvisosCaida[a])];
                mayor = std::max(mayor, cuenta[a]);
                if (cuenta[a] > 1)
                    r.fallas << QString::fromUtf8("la caja %1 leyó %2 avisos de %3: %4")
                                    .arg(Caja(i))
                                    .arg(cuenta[a])
                                    .arg(QString::fromUtf8(kAvisosCaida[a]), vistos[a].join(" | "));
            }
        }
    }
}

// Runs the day; false when a station failed on its own (r.fallas says why).
inline bool Correr(const Dia& d, Resultado& r) {
    QDir().mkpath(d.carpeta);
    QFile::remove(QDir(d.carpeta).filePath("cerrar"));
    QFile::remove(QDir(d.carpeta).filePath("salir"));
    auto carpeta = [&](int i) { return QDir(d.carpeta).filePath("caja" + Caja(i)); };
    auto argumentos = [&](int i) {
        return QStringList{carpeta(i),
                           Caja(i),
                           QString::number(d.semilla * 1000 + i),
                           QString::number(d.pasos),
                           d.central,
                           d.clientes,
                           QString::number(d.facturas),
                           QString::number(d.pagos),
                           QString::number(d.tarjetas),
                           QString::number(d.pausa)};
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
    const qint64 bloqueosAntes = observar ? Valor(obs,
                                                  "SELECT deadlocks FROM pg_stat_database WHERE datname = "
                                                  "current_database()")
                                                .toLongLong()
                                          : 0;
    QElapsedTimer dia;
    dia.start();
    for (int i = 1; i <= d.cajas; ++i)
        if (!iniciar(i)) {
            r.fallas << "no se inició la caja " + Caja(i);
            return false;
        }
    // Every till started: the day begins for all of them together.
    for (int i = 1; i <= d.cajas; ++i)
        while (!QFileInfo::exists(QDir(carpeta(i)).filePath("iniciada"))) {
            if (p[i]->state() == QProcess::NotRunning || dia.elapsed() > 120 * 1000) {
                r.fallas << "no se inició la caja " + Caja(i);
                for (int k = 1; k <= d.cajas; ++k) p[k]->kill();
                return false;
            }
            p[i]->waitForFinished(5);
        }
    {
        QFile f(QDir(d.carpeta).filePath("empezar"));
        f.open(QIODevice::WriteOnly);
    }
    dia.restart();
    QSet<int> porMatar = d.matar;
    // The outages of the customer database (from a third of the way) and of
    // the head office (from two thirds), each begun and ended from a session
    // on the server's own database "postgres" (the server refuses to close a
    // database to connections from inside it); the observer's is spared.
    QString servidor = d.central;
    servidor.replace(QRegularExpression("Initial Catalog=[^;]*"), "Initial Catalog=postgres");
    struct Parada {
        QString base;
        double segundos = 0;
        int tercios = 1;  // begins once the tills did this many thirds of their steps
        enum { Antes, Caida, Vuelta } estado = Vuelta;
        QElapsedTimer caida, vuelta;
    };
    Parada paradas[2];
    paradas[0].base = d.clientes.section("Initial Catalog=", 1).section(';', 0, 0);
    paradas[0].segundos = d.caidaClientes;
    paradas[1].base = d.central.section("Initial Catalog=", 1).section(';', 0, 0);
    paradas[1].segundos = d.caidaCentral;
    paradas[1].tercios = 2;
    for (Parada& pa : paradas)
        if (pa.segundos > 0) pa.estado = Parada::Antes;
    auto admitir = [&](Parada& pa, bool si) {
        Conexion otra;
        if (!objDBAdmin.AbrirBD(otra, servidor)) r.fallas << "no se pudo abrir o cerrar la base " + pa.base;
        Hacer(otra, "ALTER DATABASE " + pa.base + (si ? " ALLOW_CONNECTIONS true" : " ALLOW_CONNECTIONS false"));
        if (!si)
            Hacer(otra,
                  "SELECT pg_terminate_backend(a.pid) FROM pg_stat_activity a WHERE a.datname = ? AND a.pid NOT IN "
                  "(SELECT pg_backend_pid() UNION ALL SELECT ?)",
                  {pa.base, observar ? Valor(obs, "SELECT pg_backend_pid()").toInt() : 0});
        else pa.vuelta.start();
        objDBAdmin.CerrarBD(otra);
    };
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
        bool deVuelta = true;
        for (Parada& pa : paradas) {
            if (observar && pa.estado == Parada::Antes) {
                int hechos = 0;
                for (int i = 1; i <= d.cajas; ++i) hechos += Lineas(QDir(carpeta(i)).filePath("pasos"));
                if (hechos >= d.cajas * d.pasos * pa.tercios / 3) {
                    admitir(pa, false);
                    pa.caida.start();
                    pa.estado = Parada::Caida;
                }
            } else if (pa.estado == Parada::Caida && pa.caida.elapsed() >= pa.segundos * 1000) {
                admitir(pa, true);
                pa.estado = Parada::Vuelta;
            }
            deVuelta = deVuelta && pa.estado == Parada::Vuelta &&
                       (!pa.vuelta.isValid() || pa.vuelta.elapsed() >= PausaReintento() + 500);
        }
        // The last closings deliver what the outages left owed: they are
        // released once both servers answer again and every till's kept
        // connections may be tried again.
        if (!liberado && deVuelta) {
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
            for (Parada& pa : paradas)
                if (pa.estado == Parada::Caida) admitir(pa, true);
            r.fallas << "el día no terminó a tiempo";
            for (int i = 1; i <= d.cajas; ++i) p[i]->kill();
            return false;
        }
        QThread::msleep(20);
        for (int i = 1; i <= d.cajas; ++i) p[i]->waitForFinished(0);
    }
    for (Parada& pa : paradas)
        if (pa.estado == Parada::Caida) admitir(pa, true);
    r.segundos = dia.nsecsElapsed() / 1e9;
    if (observar) {
        r.bloqueos =
            Valor(obs, "SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()").toLongLong() -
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
    ContarAvisosCaidas(d, r);
    return r.fallas.isEmpty();
}

// ---- the books compared row by row --------------------------------------------------------

// A value as both ends compare it: a number, whatever its type or leading
// zeros there (12, '00000012', 12.00), as the same text (a whole number
// exactly, delivery keys included; any other to the cent), a text trimmed,
// Null as empty.
inline QString Normal(const QVariant& v) {
    if (v.isNull()) return QString();
    const QString t = v.toString().trimmed();
    static const QRegularExpression entero("^-?[0-9]+$");
    bool ok = false;
    if (entero.match(t).hasMatch()) {
        const qlonglong n = t.toLongLong(&ok);
        if (ok) return QString::number(n);
    }
    const double n = t.toDouble(&ok);
    if (!ok) return t;
    if (std::abs(n) < 1e15 && n == std::floor(n)) return QString::number(qlonglong(n));
    return QString::number(n, 'f', 2);
}

// Rows by their key: the first columns (nClave of them) make the key, the
// rest the row, each value as Normal gives it.
using Filas = QMap<QString, QString>;
inline Filas LeerFilas(Conexion& c, const QString& sql, const QVariantList& v = {}, int nClave = 1) {
    Filas f;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(c, Sentencia(sql, v), rs, false)) {
        f.insert("!", "la consulta falló: " + objDBAdmin.UltimoError());
        return f;
    }
    const int columnas = rs.FieldCount();
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QStringList clave, fila;
        for (int i = 0; i < columnas; ++i) (i < nClave ? clave : fila) << Normal(rs[i]);
        f.insert(clave.join('/'), fila.join('|'));
    }
    return f;
}

// What differs between the station's rows and the head office's: a row at
// one end only, or the same key with other values. A few of each kind are
// told, with how many there are.
inline void CompararFilas(const QString& que, const Filas& estacion, const Filas& central, QStringList& fallas) {
    QStringList difieren;
    for (auto it = estacion.cbegin(); it != estacion.cend(); ++it) {
        const auto otra = central.constFind(it.key());
        if (otra == central.cend()) difieren << it.key() + ": en la estación " + it.value() + ", no en la central";
        else if (otra.value() != it.value())
            difieren << it.key() + ": en la estación " + it.value() + ", en la central " + otra.value();
    }
    for (auto it = central.cbegin(); it != central.cend(); ++it)
        if (!estacion.contains(it.key()))
            difieren << it.key() + ": en la central " + it.value() + ", no en la estación";
    constexpr int kContados = 4;
    for (int i = 0; i < std::min<int>(kContados, difieren.size()); ++i) fallas << que + ", " + difieren[i];
    if (difieren.size() > kContados)
        fallas << QString("%1: %2 diferencias más").arg(que).arg(difieren.size() - kContados);
}

// A card's customer as the customer database holds it (the upload looks it
// up so): by card and premises, and by card alone (the card's one branch).
struct ClientesDeTarjetas {
    QHash<QString, QString> porTarjetaLocal, porTarjeta;
    explicit ClientesDeTarjetas(Conexion& c) {
        Recordset rs;
        if (objDBAdmin.EjecutarConsulta(c,
                                        "SELECT t.nTarjNumb, t.IdLocal, t.cClieCode FROM Tarjeta t JOIN Cliente k ON "
                                        "k.cClieCode = t.cClieCode AND k.IdLocal = t.IdLocal",
                                        rs, false))
            for (; !rs.Eof(); rs.MoveNext()) {
                porTarjetaLocal.insert(Normal(rs[0]) + "/" + Normal(rs[1]), Normal(rs[2]));
                porTarjeta.insert(Normal(rs[0]), Normal(rs[2]));
            }
    }
    // "0.00" (Público en General) for no card or a card of no customer.
    QString De(const QString& tarjeta, const QString& local) const {
        return porTarjetaLocal.value(Normal(tarjeta) + "/" + Normal(local), Normal(0));
    }
    QString De(const QString& tarjeta) const { return porTarjeta.value(Normal(tarjeta), Normal(0)); }
};

// The rows of the station's live and history tables.
inline QString AmbasTablas(const QString& tabla, const QString& historico, const QString& columnas) {
    return "(SELECT " + columnas + " FROM " + tabla + " UNION ALL SELECT " + columnas + " FROM " + historico + ")";
}

// One till's books against the head office's and the customer database's,
// row by row; what differs goes to `fallas`.
inline void CompararCaja(const Dia& d, const QString& caja, Conexion& e, Conexion& l, Conexion& c,
                         const ClientesDeTarjetas& clientes, QStringList& fallas, QMap<QString, int>& libro) {
    const QString de = " de la caja " + caja;
    // Ticket lines, by their delivery key: the document, its product line,
    // voids, the form of payment (cOperTipo), the moment to the minute, card
    // and customer (the card's, as the customer database holds it).
    const QString columnasLineas =
        "nClaveEnvio, cOperCode, cDocTipo, cDocSerie, cDocCodigo, cProdCode, nProdCant, "
        "nProdPrecUnit, nDscto, cOperFlagAnula, cOperCodeAnula, cOperTipo, dOperFech, nTarjNumb, IdLocal";
    const QString lineas = AmbasTablas("Operacion", "Operacion_Historico", columnasLineas + ", cFlagSincronizacion") +
                           " o WHERE cProdCode <> 0";
    const QString lineaSql =
        "SELECT nClaveEnvio, cOperCode, cDocTipo, cDocSerie, cDocCodigo, cProdCode, nProdCant, "
        "nProdPrecUnit, COALESCE(nDscto, 0), cOperFlagAnula, COALESCE(cOperCodeAnula, 0), cOperTipo, "
        "SUBSTR(CAST(dOperFech AS VARCHAR), 1, 16), COALESCE(nTarjNumb, ''), IdLocal";
    Filas lineasEstacion;
    {
        const Filas f = LeerFilas(e, lineaSql + " FROM " + lineas);
        for (auto it = f.cbegin(); it != f.cend(); ++it) {
            QStringList v = it.value().split('|');
            const QString local = v.takeLast();
            v << clientes.De(v.last(), local);
            lineasEstacion.insert(it.key(), v.join('|'));
        }
    }
    Filas lineasCentral;
    {
        const Filas f =
            LeerFilas(l, lineaSql + ", cCodiCLie FROM Operacion WHERE cCajaCodi = ? AND cProdCode <> 0", {caja});
        for (auto it = f.cbegin(); it != f.cend(); ++it) {
            QStringList v = it.value().split('|');
            const QString cliente = v.takeLast();
            v.removeLast();  // IdLocal
            v << (cliente.isEmpty() ? Normal(0) : cliente);
            lineasCentral.insert(it.key(), v.join('|'));
        }
    }
    CompararFilas("línea de ticket" + de, lineasEstacion, lineasCentral, fallas);

    // Advance-sale operations delivered (closed, neither voided nor voiding),
    // by their delivery key, with their customer and product lines.
    const QString columnasParalelas =
        "cOperCode, nClaveEnvio, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, "
        "nMontoSoles, cOperCodeRela, nTarjNumb, cOperCodeAnul, cEstado";
    const QString paralelas =
        AmbasTablas("OperacionParalela", "OperacionParalela_Historico", columnasParalelas) +
        " o WHERE COALESCE(o.cOperCodeAnul, 0) = 0 AND o.cOperCode NOT IN (SELECT cOperCodeAnul FROM " +
        AmbasTablas("OperacionParalela", "OperacionParalela_Historico", "cOperCodeAnul") +
        " a WHERE cOperCodeAnul IS NOT NULL)";
    const QString paralelasSub = "(SELECT * FROM " + paralelas + ")";
    const QString productos = AmbasTablas("OperacionParalelaProducto", "OperacionParalelaProductoHist",
                                          "cOperCode, cProdCode, nProdCant, nProdPrecUnit");
    auto conLineas = [](const Filas& operaciones, const Filas& lineasDe,
                        const std::function<QString(QStringList&)>& cliente) {
        Filas f;
        for (auto it = operaciones.cbegin(); it != operaciones.cend(); ++it) {
            QStringList v = it.value().split('|');
            v << cliente(v);
            QStringList suyas;
            for (auto p = lineasDe.lowerBound(it.key() + "/");
                 p != lineasDe.cend() && p.key().startsWith(it.key() + "/"); ++p)
                suyas << p.key().section('/', 1).replace('/', ':') + "x" + p.value();
            suyas.sort();
            v << suyas.join(';');
            f.insert(it.key(), v.join('|'));
        }
        return f;
    };
    const QString paralelaSql =
        "SELECT nClaveEnvio, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, nMontoSoles, "
        "COALESCE(cOperCodeRela, 0), COALESCE(nTarjNumb, '')";
    const Filas paralelasEstacion =
        conLineas(LeerFilas(e, paralelaSql + " FROM " + paralelas),
                  LeerFilas(e,
                            "SELECT o.nClaveEnvio, d.cProdCode, d.nProdCant, d.nProdPrecUnit, COUNT(*) FROM " +
                                productos + " d JOIN " + paralelasSub +
                                " o ON o.cOperCode = d.cOperCode WHERE d.cProdCode <> 0 "
                                "GROUP BY o.nClaveEnvio, d.cProdCode, d.nProdCant, d.nProdPrecUnit",
                            {}, 4),
                  [&](QStringList& v) { return clientes.De(v.last()); });
    const Filas paralelasCentral =
        conLineas(LeerFilas(l, paralelaSql + ", cCodiCLie FROM OperacionParalela WHERE cCajaCodi = ?", {caja}),
                  LeerFilas(l,
                            "SELECT nClaveEnvio, cProdCode, nProdCant, nProdPrecUnit, COUNT(*) FROM "
                            "OperacionParalelaProducto WHERE cCajaCodi = ? GROUP BY nClaveEnvio, cProdCode, nProdCant, "
                            "nProdPrecUnit",
                            {caja}, 4),
                  [](QStringList& v) {
                      const QString cliente = v.takeLast();
                      return cliente.isEmpty() ? Normal(0) : cliente;
                  });
    CompararFilas("operación de venta futura" + de, paralelasEstacion, paralelasCentral, fallas);

    // Advance-sale invoices: what the station recorded done (as the head
    // office stored it) against the head office's, by its key there, with
    // their lines.
    // The documents of a kind the station holds done, with what the head
    // office stored of each (its key there and the content).
    auto hechos = [&](const char* tipo, const std::function<void(const QVariant&, const QJsonObject&)>& cada) {
        Recordset rs;
        if (objDBAdmin.EjecutarConsulta(e,
                                        Sentencia("SELECT sClaveCentral, sContenido FROM GrabacionCentral WHERE "
                                                  "cTipo = ? AND cEstado = 'C'",
                                                  {QString(tipo)}),
                                        rs, false))
            for (; !rs.Eof(); rs.MoveNext()) cada(rs[0], QJsonDocument::fromJson(rs[1].toString().toUtf8()).object());
    };
    Filas facturasEstacion;
    hechos("FACTURA", [&](const QVariant& clave, const QJsonObject& o) {
        QStringList suyas;
        for (const QJsonValue& x : o["lineas"].toArray()) {
            const QJsonObject li = x.toObject();
            suyas << Normal(li["cCodartic"].toString()) + ":" + Normal(li["nQtdVendida"].toDouble()) + ":" +
                         Normal(li["nPrecioOrig"].toDouble());
        }
        suyas.sort();
        facturasEstacion.insert(Normal(clave),
                                QStringList{Normal(o["TipoDoc"].toString()), Normal(o["cSerieDoc"].toString()),
                                            Normal(o["NroDoc"].toString()), Normal(o["TotVta"].toDouble()),
                                            Normal(o["cClienteCode"].toString()), suyas.join(';')}
                                    .join('|'));
    });
    Filas facturasCentral;
    {
        const Filas cabeceras = LeerFilas(
            l, "SELECT cCodVta, TipoDoc, cSerieDoc, NroDoc, TotVta, cClienteCode FROM Venta01 WHERE cCodCaja = ?",
            {caja});
        const Filas detalle = LeerFilas(
            l,
            "SELECT v.cCodVta, d.NroItem, d.cCodartic, d.nQtdVendida, d.nPrecioOrig FROM Venta02 d JOIN Venta01 v ON "
            "v.cCodVta = d.cCodVta WHERE v.cCodCaja = ?",
            {caja}, 2);
        for (auto it = cabeceras.cbegin(); it != cabeceras.cend(); ++it) {
            QStringList suyas;
            for (auto p = detalle.lowerBound(it.key() + "/"); p != detalle.cend() && p.key().startsWith(it.key() + "/");
                 ++p)
                suyas << QString(p.value()).replace('|', ':');
            suyas.sort();
            facturasCentral.insert(it.key(), it.value() + "|" + suyas.join(';'));
        }
    }
    CompararFilas("factura de venta futura" + de, facturasEstacion, facturasCentral, fallas);
    // The invoices the till liquidated.
    CompararFilas("factura liquidada" + de,
                  LeerFilas(e, "SELECT DISTINCT cOperCodeRela FROM " + paralelas + " AND cOperTipo = 24"),
                  LeerFilas(l, "SELECT cCodVta FROM Venta01 WHERE cCodCaja = ? AND bLiquidado = 1", {caja}), fallas);

    // Payments on account by their number: as the station holds each done
    // (what it sent, with the number the head office gave), its operations,
    // and the head office's payments of the till.
    Filas pagosEstacion;
    hechos("PAGO", [&](const QVariant&, const QJsonObject& o) {
        pagosEstacion.insert(Normal(o["cSerieDocPago"].toString()) + "/" + Normal(o["NroDocPago"].toString()),
                             QStringList{Normal(o["Monto"].toDouble()), Normal(o["TipoDoc"].toString()),
                                         Normal(o["cSerieDoc"].toString()), Normal(o["NroDoc"].toString())}
                                 .join('|'));
    });
    const Filas pagosCentral =
        LeerFilas(l,
                  "SELECT cSerieDocPago, NroDocPago, Monto, TipoDoc, cSerieDoc, NroDoc FROM Pagos WHERE cCodCaja = ? "
                  "AND FechaAnulacion IS NULL",
                  {caja}, 2);
    CompararFilas("pago a cuenta" + de, pagosEstacion, pagosCentral, fallas);
    Filas montosCentral;
    for (auto it = pagosCentral.cbegin(); it != pagosCentral.cend(); ++it)
        montosCentral.insert(it.key(), it.value().section('|', 0, 0));
    CompararFilas(
        "operación de pago a cuenta" + de,
        LeerFilas(e, "SELECT cDocSerie, cDocCodigo, nMontoSoles FROM " + paralelas + " AND cOperTipo IN (22, 23)", {},
                  2),
        montosCentral, fallas);

    // The Z1 details, closing by closing (its key at both ends), per day,
    // warehouse, document type and product: quantity and amount.
    CompararFilas("detalle Z1" + de,
                  LeerFilas(e,
                            "SELECT 'Z1:' || z.nClaveEnvio, d.dDia, d.cAlmaCode, d.cDocTipo, d.cProdCode, d.nProdCant, "
                            "d.nMonto FROM EnvioZ1 z JOIN EnvioZ1Detalle d ON d.nEnvio = z.nEnvio",
                            {}, 5),
                  LeerFilas(l,
                            "SELECT z.cCierre, " + Dialecto::SoloFecha(l, "d.dOperFech") +
                                ", d.cAlmaCode, "
                                "d.cdocTipo, d.cProdCode, SUM(d.nProdCant), SUM(d.nMonto) FROM TDETALLEZ1 d LEFT JOIN "
                                "TCABECERAZ1 z ON z.nidZ1 = d.nidZ1 WHERE d.cCajaCodi = ? GROUP BY z.cCierre, " +
                                Dialecto::SoloFecha(l, "d.dOperFech") + ", d.cAlmaCode, d.cdocTipo, d.cProdCode",
                            {caja}, 5),
                  fallas);
    // And per product against what the till sold: the sales' lines (a voided
    // sale and its void cancel out) and the consumption notes' products.
    CompararFilas(
        "Z1 por producto frente a lo vendido" + de,
        LeerFilas(e,
                  "SELECT cProdCode, SUM(cant), SUM(monto) FROM (SELECT cProdCode, nProdCant AS cant, "
                  "ROUND(nProdCant * nProdPrecUnit, 2) AS monto FROM " +
                      lineas +
                      " UNION ALL SELECT d.cProdCode, "
                      "d.nProdCant, ROUND(d.nProdCant * d.nProdPrecUnit, 2) FROM " +
                      productos + " d JOIN " +
                      AmbasTablas("OperacionParalela", "OperacionParalela_Historico",
                                  "cOperCode, cDocTipo, "
                                  "cOperCodeAnul") +
                      " o ON o.cOperCode = d.cOperCode WHERE d.cProdCode <> 0 AND "
                      "o.cDocTipo = '11' AND COALESCE(o.cOperCodeAnul, 0) = 0) x GROUP BY cProdCode "
                      "HAVING SUM(cant) <> 0"),
        LeerFilas(l,
                  "SELECT CAST(cProdCode AS INTEGER), SUM(nProdCant), SUM(nMonto) FROM TDETALLEZ1 WHERE cCajaCodi = ? "
                  "GROUP BY CAST(cProdCode AS INTEGER) HAVING SUM(nProdCant) <> 0",
                  {caja}),
        fallas);

    // The closing summaries, by their delivery key: number, totals, ranges,
    // the codes their Z1 and Z printed and the periods they cover; and their
    // product lines.
    const QString resumenSql =
        "SELECT nClaveEnvio, IdZ, CantidadTotal, MontoTotal, Fecha, COALESCE(RangoTKBOL, ''), "
        "COALESCE(RangoTKFAC, ''), CodigoRep, COALESCE(CodigoRepZ, ''), cOperIdIni, cOperIdFin, cOperIdPIni, "
        "cOperIdPFin FROM CabeceraZ";
    CompararFilas("resumen de cierre" + de, LeerFilas(e, resumenSql),
                  LeerFilas(l, resumenSql + " WHERE Caja = ?", {caja}), fallas);
    const QString lineasResumenSql =
        "SELECT c.nClaveEnvio, d.nItem, d.CodProd, d.DscProd, d.Cantidad FROM DetalleZ d JOIN CabeceraZ c ON c.IdZ = "
        "d.IdZ AND c.Caja = d.Caja";
    CompararFilas("línea de resumen de cierre" + de, LeerFilas(e, lineasResumenSql, {}, 2),
                  LeerFilas(l, lineasResumenSql + " WHERE c.Caja = ?", {caja}, 2), fallas);

    // Points as delivered, by their delivery key: the customer who got them,
    // how many, for which document (a voided document's taken back).
    CompararFilas("registro de puntos" + de,
                  LeerFilas(e,
                            "SELECT a.nClaveEnvio, a.cClieCode, a.nPuntCant, a.cDocTipo, a.cDocSerie, a.cDocCodigo "
                            "FROM Acumulacion_Punto a WHERE a.cSincroFlag = 1 AND NOT EXISTS (SELECT 1 FROM "
                            "Extorno_Punto x WHERE x.cDocTipo = a.cDocTipo AND x.cDocSerie = a.cDocSerie AND "
                            "x.cDocCodigo = a.cDocCodigo)"),
                  LeerFilas(c,
                            "SELECT nClaveEnvio, cClieCode, nPuntCant, cDocTipo, cDocSerie, cDocCodigo FROM "
                            "Acumulacion_Punto WHERE cCajaCodi = ?",
                            {caja}),
                  fallas);

    // What the cashier was handed, each document at both ends with its
    // number, amount and customer as the till commanded them.
    const QString dir = QDir(d.carpeta).filePath("caja" + caja);
    const QString documentoCentral =
        "SELECT SUM(ROUND(nProdCant * nProdPrecUnit, 2)), MAX(cCodiCLie), MIN(cOperFlagAnula) FROM Operacion WHERE "
        "cCajaCodi = ? AND cDocSerie = ? AND cDocCodigo = ? AND cProdCode <> 0 AND COALESCE(cOperCodeAnula, 0) = 0";
    const QString documentoEstacion =
        "SELECT SUM(ROUND(nProdCant * nProdPrecUnit, 2)), MAX(nTarjNumb), MIN(cOperFlagAnula), MAX(IdLocal) FROM " +
        lineas + " AND cDocSerie = ? AND cDocCodigo = ? AND COALESCE(cOperCodeAnula, 0) = 0";
    QStringList impresos;
    for (const QString& linea : LeerLineas(QDir(dir).filePath(kLibro))) {
        const Impreso i = Impreso::De(linea);
        ++libro[i.tipo];
        const QString doc = i.tipo + " " + i.serie + "-" + QString::number(i.numero) + de;
        auto importe = [&](const QVariant& v, const char* donde) {
            if (i.importe >= 0 && Normal(v) != Normal(i.importe))
                impresos << QString("%1: impreso por %2, %3 %4").arg(doc, Normal(i.importe), donde, Normal(v));
        };
        auto cliente = [&](const QString& v, const char* donde) {
            if (Normal(v.isEmpty() ? QVariant(0) : QVariant(v)) != Normal(i.cliente))
                impresos << QString("%1: vendido al cliente %2, %3 %4").arg(doc, i.cliente, donde, v);
        };
        if (i.numero == 0) {
            impresos << doc + ": " + i.serie;
            continue;
        }
        Recordset rs;
        if (i.tipo == "venta" || i.tipo == "full" || i.tipo == "anulacion") {
            for (Conexion* cnn : {&e, &l}) {
                const bool estacion = cnn == &e;
                const char* donde = estacion ? "la estación" : "la central";
                QVariantList v{i.serie, i.numero};
                if (!estacion) v.prepend(caja);
                if (!objDBAdmin.EjecutarConsulta(*cnn, Sentencia(estacion ? documentoEstacion : documentoCentral, v),
                                                 rs, false) ||
                    rs.Eof() || rs[0].isNull()) {
                    impresos << doc + QString(": no está en ") + donde;
                    continue;
                }
                if (i.tipo == "anulacion") {
                    if (rs[2].toInt() != 1) impresos << doc + QString(": no figura anulado en ") + donde;
                    continue;
                }
                importe(rs[0], donde);
                cliente(estacion ? clientes.De(rs[1].toString(), rs[3].toString()) : rs[1].toString(), donde);
            }
        } else if (i.tipo == "pago") {
            const QString clave = Normal(i.serie) + "/" + Normal(i.numero);
            if (!pagosCentral.contains(clave) || !pagosEstacion.contains(clave))
                impresos << doc + ": su número no es el de un pago de la caja en " +
                                (pagosCentral.contains(clave) ? "la estación" : "la central");
            else importe(pagosCentral.value(clave).section('|', 0, 0), "la central");
        } else if (i.tipo == "factura") {
            bool hallada = false;
            for (auto it = facturasCentral.cbegin(); it != facturasCentral.cend(); ++it) {
                const QStringList v = it.value().split('|');
                if (v.value(1) != Normal(i.serie) || v.value(2) != Normal(i.numero)) continue;
                hallada = true;
                importe(v.value(3), "la central");
                cliente(v.value(4), "la central");
                if (!facturasEstacion.contains(it.key())) impresos << doc + ": no está en la estación";
            }
            if (!hallada) impresos << doc + ": no está en la central";
        } else {  // nota, liquidacion: the till's operation at both ends
            const int tipo = i.tipo == "nota" ? 21 : 24;
            bool hallada = false;
            for (const Filas* f : {&paralelasEstacion, &paralelasCentral})
                for (auto it = f->cbegin(); it != f->cend(); ++it) {
                    const QStringList v = it.value().split('|');
                    if (v.value(0) != Normal(tipo) || v.value(2) != Normal(i.serie) || v.value(3) != Normal(i.numero))
                        continue;
                    const char* donde = f == &paralelasEstacion ? "la estación" : "la central";
                    hallada = true;
                    importe(v.value(4), donde);
                    if (!(f == &paralelasEstacion ? paralelasCentral : paralelasEstacion).contains(it.key()))
                        impresos << doc + QString(": solo en ") + donde;
                }
            if (!hallada) impresos << doc + ": no está en ninguna";
        }
    }
    for (int n = 0; n < std::min<int>(4, impresos.size()); ++n) fallas << "impreso " + impresos[n];
    if (impresos.size() > 4) fallas << QString("impreso%1: %2 diferencias más").arg(de).arg(impresos.size() - 4);
}

// The books of the head office and the customer database against the
// stations', row by row (CompararCaja) and in what no till holds alone: each
// customer's balance, each invoice's balance and what was consumed of it, no
// number used twice; nothing owed is left. What differs goes to r.fallas.
inline void Comparar(const Dia& d, Resultado& r) {
    Conexion l, c;
    if (!objDBAdmin.AbrirBD(l, d.central) || !objDBAdmin.AbrirBD(c, d.clientes)) {
        r.fallas << "no abren las bases centrales";
        return;
    }
    auto igual = [&](const QString& que, double a, double b) {
        if (std::abs(a - b) > 0.005) r.fallas << QString("%1: estación %2, central %3").arg(que).arg(a).arg(b);
    };
    const ClientesDeTarjetas clientes(c);
    QHash<QString, double> puntosClientes;
    QHash<QString, double> pagadoDocumento;    // "tipo/serie/número": what the tills paid on it
    QHash<qint64, double> consumidoDocumento;  // sale code: what the tills' notes took of it
    for (int i = 1; i <= d.cajas; ++i) {
        const QString caja = Caja(i);
        Conexion e;
        if (!objDBAdmin.AbrirBD(e, CadenaConexionLocal(QDir(d.carpeta).filePath("caja" + caja + "/VelqaPos.db")))) {
            r.fallas << "no abre la base de la caja " + caja;
            continue;
        }
        CompararCaja(d, caja, e, l, c, clientes, r.fallas, r.impresos);
        const QString lineas = AmbasTablas("Operacion", "Operacion_Historico",
                                           "cOperCode, cProdCode, cFlagSincronizacion, cOperCodeAnula, cDocTipo, "
                                           "cDocSerie, cDocCodigo") +
                               " o WHERE cProdCode <> 0";
        const QString todasParalelas = AmbasTablas("OperacionParalela", "OperacionParalela_Historico",
                                                   "cOperCode, cOperTipo, nMontoSoles, cOperCodeRela") +
                                       " o";
        // What the station recorded on each invoice: its payments (as it
        // sent them) and its consumption notes.
        Recordset rp;
        if (objDBAdmin.EjecutarConsulta(e,
                                        "SELECT sContenido FROM GrabacionCentral WHERE cTipo = 'PAGO' AND "
                                        "cEstado = 'C'",
                                        rp, false))
            for (; !rp.Eof(); rp.MoveNext()) {
                const QJsonObject o = QJsonDocument::fromJson(rp[0].toString().toUtf8()).object();
                pagadoDocumento[o["TipoDoc"].toString() + "/" + o["cSerieDoc"].toString() + "/" +
                                QString::number(o["NroDoc"].toString().toInt())] += o["Monto"].toDouble();
            }
        Recordset rn;
        if (objDBAdmin.EjecutarConsulta(e,
                                        "SELECT cOperCodeRela, SUM(nMontoSoles) FROM " + todasParalelas +
                                            " WHERE cOperTipo = 21 GROUP BY cOperCodeRela",
                                        rn, false))
            for (; !rn.Eof(); rn.MoveNext()) consumidoDocumento[rn[0].toLongLong()] += rn[1].toDouble();
        // Points as delivered, per customer, less what voids took back.
        Recordset rs;
        if (objDBAdmin.EjecutarConsulta(e,
                                        "SELECT a.cClieCode, SUM(a.nPuntCant) FROM Acumulacion_Punto a WHERE "
                                        "a.cSincroFlag = 1 AND NOT EXISTS (SELECT 1 FROM Extorno_Punto x WHERE "
                                        "x.cDocTipo = a.cDocTipo AND x.cDocSerie = a.cDocSerie AND x.cDocCodigo = "
                                        "a.cDocCodigo) GROUP BY a.cClieCode",
                                        rs, false))
            for (; !rs.Eof(); rs.MoveNext()) puntosClientes[Normal(rs[0])] += rs[1].toDouble();
        // Nothing owed.
        const int debe = Valor(e,
                               "SELECT (SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'P') + "
                               "(SELECT COUNT(*) FROM " +
                                   lineas +
                                   " AND COALESCE(cFlagSincronizacion, '0') <> '1') + "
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
        // rows voiding a sale carry none); facturas and boletas, the
        // register's and the advance-sale invoices, share one numbering.
        const int repetidos =
            Valor(e,
                  "SELECT COUNT(*) FROM (SELECT k, cDocSerie, cDocCodigo FROM (SELECT CASE WHEN cDocTipo IN "
                  "('01','02') THEN 'VENTA' ELSE cDocTipo END AS k, cDocSerie, cDocCodigo, 'T' || cOperCode AS "
                  "doc FROM " +
                      lineas +
                      " AND COALESCE(cOperCodeAnula, 0) = 0 UNION ALL SELECT 'VENTA', json_extract(sContenido, "
                      "'$.cSerieDoc'), CAST(json_extract(sContenido, '$.NroDoc') AS INTEGER), 'F' || nCodigo "
                      "FROM GrabacionCentral WHERE cTipo = 'FACTURA' AND cEstado = 'C') d GROUP BY k, cDocSerie, "
                      "cDocCodigo HAVING COUNT(DISTINCT doc) > 1) x")
                .toInt();
        if (repetidos != 0) r.fallas << QString("la caja %1 repitió %2 números").arg(caja).arg(repetidos);
        for (const QString& m : LeerLineas(QDir(d.carpeta).filePath("caja" + caja + "/mensajes"))) {
            if (!Concurrencia(m).isEmpty()) r.fallas << "la caja " + caja + " mostró: " + m;
            QString forma = m;
            ++r.mensajes[forma.replace(QRegularExpression("[0-9]"), "#")];
        }
        objDBAdmin.CerrarBD(e);
    }
    // Each customer's points balance: what the tills delivered to them.
    Recordset rs;
    if (objDBAdmin.EjecutarConsulta(c, "SELECT cClieCode, nPuntCant FROM Cliente ORDER BY cClieCode", rs, false))
        for (; !rs.Eof(); rs.MoveNext())
            igual("puntos del cliente " + rs[0].toString(), puntosClientes.value(Normal(rs[0])), rs[1].toDouble());
    // Each invoice's balance as the head office computes it is its total
    // less what the tills paid on it (nothing once it is liquidated), and
    // what it holds of the notes is what the tills recorded; nothing
    // consumed beyond the invoice.
    Recordset rv;
    if (objDBAdmin.EjecutarConsulta(l,
                                    "SELECT cCodVta, TipoDoc, cSerieDoc, NroDoc, TotVta, COALESCE(bLiquidado, 0) "
                                    "FROM Venta01 ORDER BY cCodVta",
                                    rv, false))
        for (; !rv.Eof(); rv.MoveNext()) {
            const qint64 codigo = rv[0].toLongLong();
            const QString doc = rv[1].toString() + "/" + rv[2].toString() + "/" + QString::number(rv[3].toInt());
            bool vigente = false;
            double saldo = 0, saldoUSD = 0;
            if (!ProcedimientosCentral::SaldoDocumento(l, rv[1].toString(), rv[2].toString(), rv[3].toInt(), &vigente,
                                                       &saldo, &saldoUSD)) {
                r.fallas << "no se leyó el saldo del documento " + doc;
                continue;
            }
            igual("saldo del documento " + doc,
                  rv[5].toInt() == 1 ? 0.0 : rv[4].toDouble() - pagadoDocumento.value(doc), saldo);
            const double consumido =
                Valor(l,
                      "SELECT COALESCE(SUM(nMontoSoles), 0) FROM OperacionParalela WHERE cOperTipo = 21 AND "
                      "cOperCodeRela = ?",
                      {codigo})
                    .toDouble();
            igual("consumido del documento " + doc, consumidoDocumento.value(codigo), consumido);
            if (consumido > rv[4].toDouble() + 0.005)
                r.fallas << QString("el documento %1 se consumió de más: %2 de %3")
                                .arg(doc)
                                .arg(consumido)
                                .arg(rv[4].toDouble());
        }
    // No invoice overpaid; no payment number twice in its series.
    const int sobrepagadas =
        Valor(l,
              "SELECT COUNT(*) FROM Venta01 v WHERE v.TotVta + 0.001 < (SELECT COALESCE(SUM(p.Monto), 0) FROM Pagos "
              "p WHERE p.TipoDoc = v.TipoDoc AND p.cSerieDoc = v.cSerieDoc AND p.NroDoc = v.NroDoc AND "
              "p.FechaAnulacion IS NULL)")
            .toInt();
    if (sobrepagadas != 0) r.fallas << QString("%1 facturas pagadas de más").arg(sobrepagadas);
    const int pagosRepetidos = Valor(l,
                                     "SELECT COUNT(*) FROM (SELECT cSerieDocPago, NroDocPago FROM Pagos GROUP BY "
                                     "cSerieDocPago, NroDocPago HAVING COUNT(*) > 1) x")
                                   .toInt();
    if (pagosRepetidos != 0) r.fallas << QString("%1 números de pago repetidos").arg(pagosRepetidos);
    // A till's facturas and boletas, its register's and its advance-sale
    // invoices, share one numbering there too.
    const int boletasRepetidas =
        Valor(l,
              "SELECT COUNT(*) FROM (SELECT cCajaCodi, k, cDocSerie, cDocCodigo FROM (SELECT cCajaCodi, CASE WHEN "
              "cDocTipo IN ('01','02') THEN 'VENTA' ELSE cDocTipo END AS k, cDocSerie, CAST(cDocCodigo AS BIGINT) AS "
              "cDocCodigo, 'T' || CAST(cOperCode AS VARCHAR(20)) AS doc FROM Operacion WHERE COALESCE(cOperCodeAnula, "
              "0) = 0 UNION ALL SELECT cCodCaja, 'VENTA', cSerieDoc, " +
                  Dialecto::NumeroEntero(l, "NroDoc") +
                  ", 'F' || CAST(cCodVta AS VARCHAR(20)) FROM Venta01 WHERE TipoDoc IN ('01','02')) d WHERE cDocCodigo "
                  "IS NOT NULL GROUP BY cCajaCodi, k, cDocSerie, cDocCodigo HAVING COUNT(DISTINCT doc) > 1) x")
            .toInt();
    if (boletasRepetidas != 0) r.fallas << QString("%1 números repetidos en la central").arg(boletasRepetidas);
    // Each code a till's closing reports printed, once among its summaries.
    for (const char* columna : {"CodigoRep", "CodigoRepZ"}) {
        const int codigos = Valor(l, QString("SELECT COUNT(*) FROM (SELECT Caja, %1 FROM CabeceraZ WHERE "
                                             "COALESCE(%1, '') <> '' GROUP BY Caja, %1 HAVING COUNT(*) > 1) x")
                                         .arg(columna))
                                .toInt();
        if (codigos != 0)
            r.fallas << QString("%1 códigos de reporte repetidos en la central (%2)").arg(codigos).arg(columna);
    }
    r.entregas = Valor(l,
                       "SELECT (SELECT COUNT(DISTINCT cCajaCodi || '-' || cOperCode) FROM Operacion) + "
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
