// The load day of many tills against one head office and one customer
// database, on PostgreSQL (bench_cajas, and the suite's sync_test_cajas with
// fewer tills) or embedded (SQLite files: sync_test_cajassqlite): the shared
// rows made, N station processes (estacion_carga) started, a few killed
// (SIGKILL) part-way and started again, one perhaps frozen inside a write,
// every till's last closing released at one moment, and at the end the
// books compared (LibrosCajas.h).
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

#include "LibrosCajas.h"
#include "ProcesoNuevo.h"
#include "core/BaseDatos.h"

namespace Carga {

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
    // The card customers, in a few statements however many (one by one in
    // an embedded file).
    if (c.motor() == Motor::SQLite) {
        ok = ok && c.IniciarTransaccion();
        for (int k = 1; ok && k <= d.tarjetas; ++k)
            ok = Hacer(c,
                       "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, nTickCant, "
                       "cTranCode) VALUES (?, 1, 'CLIENTE', ?, 1, 0, 0, 1)",
                       {k, QString::number(k)}) &&
                 Hacer(c,
                       "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal, dCaduDate) VALUES (?, ?, 1, 1, "
                       "'2099-12-31')",
                       {k, Tarjeta(k)});
        ok = ok && c.ConfirmarTransaccion();
    }
    for (int desde = 1; ok && c.motor() != Motor::SQLite && desde <= d.tarjetas; desde += 500) {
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

// A closing tells the end of an outage it met after its last paper, the
// Z: no till's closing shows it between its papers (each closing's
// messages counted against the moments of its papers).
inline void VueltasTrasLaZ(const Dia& d, Resultado& r) {
    for (int i = 1; i <= d.cajas; ++i) {
        const QDir dir(QDir(d.carpeta).filePath("caja" + Caja(i)));
        const QStringList mensajes = LeerLineas(dir.filePath("mensajes"));
        QList<int> zetas;  // the moments of the closings' Z papers
        for (const QString& l : LeerLineas(dir.filePath(kPapeles)))
            if (l.section(' ', 1) == "Z") zetas << l.section(' ', 0, 0).toInt();
        for (const QString& c : LeerLineas(dir.filePath("mensajes-cierre"))) {
            const int antes = c.section(' ', 0, 0).toInt(), despues = c.section(' ', 1).toInt();
            const auto z =
                std::find_if(zetas.cbegin(), zetas.cend(), [&](int m) { return m >= antes && m <= despues; });
            if (z == zetas.cend()) continue;
            for (int k = antes; k < *z && k < mensajes.size(); ++k) {
                const QList<int> avisos = AvisosDeCaida(mensajes[k]);
                if (avisos.contains(1) || avisos.contains(3))
                    r.fallas << QString::fromUtf8(
                                    "la caja %1 leyó la vuelta de un servidor antes del papel de la Z de "
                                    "su cierre: %2")
                                    .arg(Caja(i), mensajes[k]);
            }
        }
    }
}

// Whether some till has told its cashier the notice `aviso` of
// kAvisosCaida. An outage lasts until one did (a loaded machine may let
// its seconds pass with no till reaching the server), a minute at most.
inline bool Avisada(const Dia& d, int aviso) {
    for (int i = 1; i <= d.cajas; ++i)
        for (const QString& m : LeerLineas(QDir(d.carpeta).filePath("caja" + Caja(i) + "/mensajes")))
            if (AvisosDeCaida(m).contains(aviso)) return true;
    return false;
}

// The CPU (ms) the processes of the PostgreSQL server whose postmaster is
// `postmaster` have used so far, each as the scheduler counts it (its
// sessions, its writers).
inline double CpuServidor(qint64 postmaster) {
    double ms = 0;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile estado("/proc/" + pid + "/stat"), planificado("/proc/" + pid + "/schedstat");
        if (!estado.open(QIODevice::ReadOnly)) continue;
        // After the program's name (in parentheses): its state, then its parent.
        const QByteArray e = estado.readAll();
        const qsizetype fin = e.lastIndexOf(')');
        if (fin < 0 || e.mid(fin + 2).split(' ').value(1).toLongLong() != postmaster) continue;
        if (planificado.open(QIODevice::ReadOnly)) ms += planificado.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return ms;
}

// Runs the day; false when a station failed on its own (r.fallas says why).
inline bool Correr(const Dia& d, Resultado& r) {
    QDir().mkpath(d.carpeta);
    QFile::remove(QDir(d.carpeta).filePath("cerrar"));
    QFile::remove(QDir(d.carpeta).filePath("salir"));
    QFile::remove(QDir(d.carpeta).filePath("congelar"));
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
                           QString::number(d.pausa)} +
               (d.reenvios ? QStringList{"reenvios"} : QStringList()) +
               (i == d.congelada ? QStringList{"congelar"} : QStringList()) +
               (d.resincronizar ? QStringList{"resincronizar"} : QStringList()) +
               (d.alCompas && d.pausa > 0 ? QStringList{"compas"} : QStringList());
    };
    std::vector<std::unique_ptr<QProcess>> p(d.cajas + 1);
    auto iniciar = [&](int i) {
        p[i] = std::make_unique<QProcess>();
        p[i]->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p[i]->setStandardOutputFile(QProcess::nullDevice());
        p[i]->start(d.programa, argumentos(i));
        return p[i]->waitForStarted(10000);
    };
    // The server's locks, sampled on PostgreSQL.
    Conexion obs;
    const bool observar = d.central.contains("QPSQL", Qt::CaseInsensitive) && objDBAdmin.AbrirBD(obs, d.central);
    // The server's own processes are the children of its postmaster, the
    // parent of the observer's session (a server of this machine).
    qint64 postmaster = 0;
    if (observar) {
        QFile f("/proc/" + Valor(obs, "SELECT pg_backend_pid()").toString() + "/stat");
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray e = f.readAll();
            postmaster = e.mid(e.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
        }
    }
    double cpuServidorAlSoltar = 0;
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
    // The day's start (CLOCK_MONOTONIC, ms), which the tills of a day at
    // its pace count their steps' moments from.
    {
        QFile f(QDir(d.carpeta).filePath("empezar"));
        if (f.open(QIODevice::WriteOnly)) f.write(QByteArray::number(Medicion::RelojMonotono(), 'f', 3));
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
        int aviso = 0;    // the notice of kAvisosCaida that tells it began
        enum { Antes, Caida, Vuelta } estado = Vuelta;
        QElapsedTimer caida;
    };
    Parada paradas[2];
    paradas[0].base = d.clientes.section("Initial Catalog=", 1).section(';', 0, 0);
    paradas[0].segundos = d.caidaClientes;
    paradas[0].aviso = 2;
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
        objDBAdmin.CerrarBD(otra);
    };
    double liberadoEn = 0;
    bool liberado = false, salir = false;
    int vueltasLiberado = 0;
    // The frozen till: since when (its own note), and whether it goes on.
    QElapsedTimer congelada;
    bool descongelada = false;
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
        if (d.congelada > 0 && !descongelada) {
            if (!congelada.isValid() && QFileInfo::exists(QDir(carpeta(d.congelada)).filePath("congelada")))
                congelada.start();
            if (congelada.isValid() && congelada.elapsed() >= d.congelarSegundos * 1000) {
                ::kill(p[d.congelada]->processId(), SIGCONT);
                descongelada = true;
            }
        }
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
            } else if (pa.estado == Parada::Caida && pa.caida.elapsed() >= pa.segundos * 1000 &&
                       (Avisada(d, pa.aviso) || pa.caida.elapsed() >= 60000)) {
                admitir(pa, true);
                pa.estado = Parada::Vuelta;
            }
            deVuelta = deVuelta && pa.estado == Parada::Vuelta;
        }
        // The last closings deliver what the outages left owed: they are
        // released as soon as both servers answer again (a closing tries
        // them itself, even just after its till's failed attempt).
        if (!liberado && deVuelta) {
            int listas = 0;
            for (int i = 1; i <= d.cajas; ++i) listas += QFileInfo::exists(QDir(carpeta(i)).filePath("lista"));
            // Every till ready: the one to freeze freezes first (it is let
            // go on d.congelarSegundos later), then all are released.
            const bool congelar =
                d.congelada > 0 && !QFileInfo::exists(QDir(carpeta(d.congelada)).filePath("congelada"));
            if (listas == d.cajas && congelar) {
                QFile f(QDir(d.carpeta).filePath("congelar"));
                f.open(QIODevice::WriteOnly);
            } else if (listas == d.cajas) {
                if (d.esperaAntesDeCerrar > 0) QThread::msleep(qint64(d.esperaAntesDeCerrar * 1000));
                if (postmaster > 0) cpuServidorAlSoltar = CpuServidor(postmaster);
                QFile f(QDir(d.carpeta).filePath("cerrar"));
                f.open(QIODevice::WriteOnly);
                liberadoEn = Medicion::RelojMonotono();
                liberado = true;
                for (int i = 1; i <= d.cajas; ++i) {
                    const QStringList l = LeerLineas(QDir(carpeta(i)).filePath("lista"));
                    if (!l.isEmpty()) r.listas.push_back((liberadoEn - l.last().toDouble()) / 1000);
                }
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
                if (postmaster > 0) r.cpuServidorCierreMs = CpuServidor(postmaster) - cpuServidorAlSoltar;
                QFile f(QDir(d.carpeta).filePath("salir"));
                f.open(QIODevice::WriteOnly);
                salir = true;
            }
        }
        // While the last closings run, the server is sampled every 100 ms:
        // the lock view takes every lock partition of the server, which
        // the closings' statements then wait for; once all closed, no more.
        const bool muestrear = !liberado || (!salir && ++vueltasLiberado % 5 == 0);
        if (observar && muestrear) {
            ++(liberado ? r.muestrasCierre : r.muestras);
            // Each lock awaited: what kind, on which table (a row another
            // transaction holds is awaited as that transaction's id, the
            // row's table in the waiter's tuple lock), which advisory key,
            // and by which statement (its first words).
            Recordset esperados;
            QSet<QString> enLaMuestra;
            if (objDBAdmin.EjecutarConsulta(
                    obs,
                    "SELECT l.locktype || ' ' || l.mode || COALESCE(' ' || COALESCE(c.relname, (SELECT MIN(ct.relname) "
                    "FROM pg_locks t JOIN pg_class ct ON ct.oid = t.relation WHERE t.pid = l.pid AND t.locktype = "
                    "'tuple' AND t.granted)), '') || CASE WHEN l.locktype = 'advisory' THEN ' clave ' || "
                    "CAST(l.classid AS TEXT) || '/' || CAST(l.objid AS TEXT) ELSE '' END || ' (' || "
                    "COALESCE(a.datname, '?') || ') ' || LEFT(REGEXP_REPLACE(COALESCE(a.query, ''), '\\s+', ' ', "
                    "'g'), 60) FROM pg_locks l LEFT JOIN pg_stat_activity a ON a.pid = l.pid LEFT JOIN pg_class c "
                    "ON c.oid = l.relation AND l.database = (SELECT oid FROM pg_database WHERE datname = "
                    "current_database()) WHERE NOT l.granted",
                    esperados, false))
                for (; !esperados.Eof(); esperados.MoveNext()) enLaMuestra << esperados[0].toString();
            for (const QString& b : std::as_const(enLaMuestra))
                ++(liberado ? r.bloqueosEsperadosCierre : r.bloqueosEsperados)[b];
            if (!enLaMuestra.isEmpty()) ++(liberado ? r.muestrasEsperaCierre : r.muestrasEspera);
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
            for (int i = 1; i <= d.cajas; ++i) {
                if (i == d.congelada && !descongelada) ::kill(p[i]->processId(), SIGCONT);
                p[i]->kill();
            }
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
        double cpu = -1, espera = -1;  // of the till's last closing
        for (const QString& l : LeerLineas(QDir(carpeta(i)).filePath("tiempos"))) {
            const QString tipo = l.section(' ', 0, 0);
            const double ms = l.section(' ', 1).toDouble();
            r.pasos[tipo].push_back(ms);
            if (tipo == "tarjeta") r.tarjeta.push_back(ms);
            else if (tipo == "pago") r.pago.push_back(ms);
            else if (tipo == "cierre") r.cierre.push_back(ms);
            else if (tipo == "cierre-cpu") cpu = ms;
            else if (tipo == "cierre-espera-cpu") espera = ms;
        }
        if (cpu >= 0) r.cpuCierre.push_back(cpu);
        if (espera >= 0) r.esperaCpuCierre.push_back(espera);
        for (const QString& l : LeerLineas(QDir(carpeta(i)).filePath("fin"))) r.reintentos += l.toInt();
    }
    ContarAvisosCaidas(d, r);
    VueltasTrasLaZ(d, r);
    return r.fallas.isEmpty();
}

// The p-th percentile (0..100) of a list of times.
inline double Percentil(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * (v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace Carga
