// The load day's terms (Dia) and what it gave (Resultado), each till's
// book of what its cashier was handed, and the books of the head office and
// the customer database compared with the stations', row by row. Running
// the day is DiaCajas.h, which includes this.
#pragma once

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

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
    // The supervisors re-send today now and then, and once during each
    // outage a till meets (each re-send's message in kReenvios).
    bool reenvios = false;
    // The till (1..; 0: none) that freezes inside a head-office write just
    // before its last closing, for this long (s): the others' closings are
    // released while it is frozen.
    int congelada = 0;
    double congelarSegundos = 75;
    // After the last closings, each till that still owes the head office
    // anything synchronises once more (its next synchronisation).
    bool resincronizar = false;
    // Every till ready for its last closing, they are released after this
    // long (s): the tills sit idle this long before their last closings.
    double esperaAntesDeCerrar = 0;
    // Paced days only: each till's pauses are scaled so that its steps up to
    // its last closing take pasos x pausa in all, each step begun at its
    // moment counted from the day's start (a till started again after a
    // kill catches up): every till is ready for its last closing at the
    // same moment, so that all of them sit idle alike before the release,
    // as a till alone does.
    bool alCompas = false;
};

struct Resultado {
    QStringList fallas;               // what did not hold (empty: the books agree)
    double segundos = 0;              // the whole day
    double cierreMs = 0;              // the last closings, all released at once: to the end of the last one
    double cpuServidorCierreMs = -1;  // the CPU the server's processes took meanwhile (-1: not known)
    // Each till's last closing: the CPU its process took (ms), and how long
    // it waited, ready, for a core.
    std::vector<double> cpuCierre, esperaCpuCierre;
    std::vector<double> listas;  // how long each till sat ready before the last closings were released (s)
    qint64 entregas = 0;         // documents delivered: tickets, payments, points, Z1, advance-sale documents
    std::vector<double> tarjeta, pago, cierre;  // ms of each
    QMap<QString, std::vector<double>> pasos;   // every timed step by kind (the three above too)
    int reintentos = 0;                         // head-office transactions run again
    // Samples of the server's locks, and those that found a wait: of the
    // day, and once the last closings were released.
    int muestras = 0, muestrasEspera = 0;
    int muestrasCierre = 0, muestrasEsperaCierre = 0;
    QMap<QString, int> esperas;        // what the server's busy sessions waited on, per sample
    QMap<QString, int> esperasCierre;  // the same once the last closings were released
    // Each lock sessions waited on, in how many samples (a sample counts a
    // lock once, however many sessions waited on it): its type and mode,
    // its table (for a row held by another transaction, the row's table),
    // the advisory key, and the statement waiting; the same once the last
    // closings were released.
    QMap<QString, int> bloqueosEsperados, bloqueosEsperadosCierre;
    qint64 bloqueos = 0;             // deadlocks the server found
    QMap<QString, int> mensajes;     // what the cashiers read, digits as '#', and how often
    QMap<QString, int> impresos;     // the documents of the tills' books checked, by kind
    QMap<QString, int> avisosCaida;  // each outage's notices (start, end): the most one till's run read
};

// How a station writes a line of its synchronisation window among its
// messages.
inline const QString kLineaVentana = QStringLiteral("[sincronización] ");

inline QString Caja(int i) { return QString("%1").arg(i, 3, 10, QChar('0')); }

// A till's file of where each run of its station began among its messages
// (the line count of "mensajes" at each start).
inline const QString kArranques = QStringLiteral("arranques");

// A till's file of its closings' Z1 and Z papers, each with its moment: how
// many lines its messages held when it came out ("12 Z"). Beside it,
// "mensajes-cierre" holds where each closing's messages began and ended.
inline const QString kPapeles = QStringLiteral("papeles");

// A till's file of its supervisor's re-sends of today: for each, how many
// messages it showed and what they said ("1|Proceso Terminado. ...").
inline const QString kReenvios = QStringLiteral("reenvios");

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
// number used twice or skipped; nothing owed is left. What differs goes to
// r.fallas.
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
        // And none skipped: each of the till's series (facturas and boletas
        // with the advance-sale invoices; its consumption notes and
        // liquidations) numbered 1, 2, 3... with no number left out.
        Recordset saltos;
        if (!objDBAdmin.EjecutarConsulta(
                e,
                "SELECT k, cDocSerie, MAX(n), COUNT(DISTINCT n) FROM (SELECT CASE WHEN cDocTipo IN ('01','02') THEN "
                "'VENTA' ELSE cDocTipo END AS k, cDocSerie, CAST(cDocCodigo AS INTEGER) AS n FROM " +
                    lineas +
                    " AND COALESCE(cOperCodeAnula, 0) = 0 UNION ALL SELECT 'VENTA', json_extract(sContenido, "
                    "'$.cSerieDoc'), CAST(json_extract(sContenido, '$.NroDoc') AS INTEGER) FROM GrabacionCentral "
                    "WHERE cTipo = 'FACTURA' AND cEstado = 'C' UNION ALL SELECT cDocTipo, cDocSerie, "
                    "CAST(cDocCodigo AS INTEGER) FROM " +
                    AmbasTablas("OperacionParalela", "OperacionParalela_Historico", "cDocTipo, cDocSerie, cDocCodigo") +
                    " p WHERE cDocTipo IN ('10','11','14')) d WHERE n IS NOT NULL GROUP BY k, cDocSerie HAVING "
                    "MAX(n) <> COUNT(DISTINCT n)",
                saltos, false))
            r.fallas << "no se leyeron los números de la caja " + caja + ": " + objDBAdmin.UltimoError();
        for (; !saltos.Eof(); saltos.MoveNext())
            r.fallas << QString("la caja %1 saltó números en la serie %2 (%3): %4 números hasta el %5")
                            .arg(caja, saltos[1].toString(), saltos[0].toString())
                            .arg(saltos[3].toLongLong())
                            .arg(saltos[2].toLongLong());
        for (const QString& m : LeerLineas(QDir(d.carpeta).filePath("caja" + caja + "/mensajes"))) {
            // (A till frozen inside a write leaves the head office busy for
            // the others: the day that freezes one checks those boxes.)
            const QString palabra = Concurrencia(m);
            if (!palabra.isEmpty() && !(d.congelada > 0 && palabra == "ocupada por otro programa o por otra caja"))
                r.fallas << "la caja " + caja + " mostró: " + m;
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
            const std::optional<TipoDocumento> tipo = TipoDocumentoDe(rv[1]);
            if (!tipo || !ProcedimientosCentral::SaldoDocumento(l, *tipo, rv[2].toString(), rv[3].toInt(), &vigente,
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
    // No number skipped there either: each till's facturas and boletas (its
    // tickets and its advance-sale invoices; the day's shared invoices,
    // till 900's, are the head office's own), and each series of payments,
    // which every till numbers in.
    Recordset saltos;
    if (!objDBAdmin.EjecutarConsulta(
            l,
            "SELECT caja, serie, MAX(n), COUNT(DISTINCT n) FROM (SELECT cCajaCodi AS caja, cDocSerie AS serie, "
            "CAST(cDocCodigo AS BIGINT) AS n FROM Operacion WHERE cDocTipo IN ('01','02') AND "
            "COALESCE(cOperCodeAnula, 0) = 0 AND cProdCode <> 0 UNION ALL SELECT cCodCaja, cSerieDoc, " +
                Dialecto::NumeroEntero(l, "NroDoc") +
                " FROM Venta01 WHERE TipoDoc IN ('01','02') AND cCodCaja <> '900' UNION ALL SELECT 'todas', "
                "cSerieDocPago, " +
                Dialecto::NumeroEntero(l, "NroDocPago") +
                " FROM Pagos) d WHERE n IS NOT NULL GROUP BY caja, serie HAVING MAX(n) <> COUNT(DISTINCT n)",
            saltos, false))
        r.fallas << "no se leyeron los números de la central: " + objDBAdmin.UltimoError();
    for (; !saltos.Eof(); saltos.MoveNext())
        r.fallas << QString("la central tiene números saltados en la serie %1 de la caja %2: %3 números hasta el %4")
                        .arg(saltos[1].toString(), saltos[0].toString())
                        .arg(saltos[3].toLongLong())
                        .arg(saltos[2].toLongLong());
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

}  // namespace Carga
