// Consumption notes on the embedded engine (SQLite station and head office):
// - the amount consumed of an invoice with 20,000 notes in the station's
//   history (all of them its own, uploaded too), 500 live ones and 1,000 of
//   other tills at the head office: under 16 ms (median), beside its floor,
//   the same two readings bare (the station's notes and what its history
//   keeps summed; the head office's notes by till, this till's counted
//   against those the station delivered) on the sqlite3 C API;
// - a 10-line note recorded and printed (its lines worked out, the amount
//   read again at both ends, numbering, one transaction, the ticket written
//   to a print file and a port that is a file): within 3x of its floor.
// The note's floor is the same note written bare on the sqlite3 C API, on
// connections opened beforehand, with the station's durability (synchronous
// FULL on its write-ahead log): the lines' amounts and the total in whole
// céntimos; the amount consumed read at both ends and the note checked to
// fit; in one local transaction the next operation code, the numbering row
// and the stored notes' highest number read, the print correlative moved on,
// the numbering row written, the note's row and its ten lines; then its
// ticket composed and written to its print file and to the port. The first
// note of each is compared, from the same state: the same ticket (its
// date line aside) and the same rows. The note and its floor take turns.
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>
#include <vector>

#include "CifrasDesnudas.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "PisoEscrito.h"
#include "SqliteDirecto.h"
#include "advance_sales/ConsumoVentaFutura.h"
#include "advance_sales/GrabacionNotaConsumo.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/NativoSqlite.h"
#include "core/Version.h"

namespace {

const char* const kInsertNota =
    "INSERT INTO %1 (cOperCode, cOperTipo, cDocTipo, sGlosa, cCajaCodi, cOperCodeRela, nMontoSoles, cEstado, "
    "cOperCodeAnul, cDocSerie, cDocCodigo, dOperFech) VALUES (?, 21, '11', 'REF. SIST. LOGISTICA', '05', ?, 0.01, ?, "
    "0, 'NC1', ?, '2026-10-01 10:00:00')";

// Invoice 7: 20,000 notes of this till in history (liquidated), uploaded;
// 500 live ones; 1,000 notes of till 09 at the head office; and as many
// notes of other invoices, so that the index has to choose.
bool Poblar(Conexion& central) {
    {
        TransaccionLocal t;
        for (int i = 1; i <= 20000; ++i)
            if (!objDBAdmin.EjecutarSentencia(
                    cnnLocal, Sentencia(QString(kInsertNota).arg("OperacionParalela_Historico"), {i, 7, "2", i})))
                return false;
        for (int i = 20001; i <= 20500; ++i)
            objDBAdmin.EjecutarSentencia(cnnLocal,
                                         Sentencia(QString(kInsertNota).arg("OperacionParalela"), {i, 7, "1", i}));
        for (int i = 20501; i <= 40500; ++i)
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia(QString(kInsertNota).arg("OperacionParalela_Historico"), {i, 8, "2", i}));
        objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE OperacionParalela_Historico SET cFlagSincronizacion = '1'");
        objDBAdmin.EjecutarSentencia(cnnLocal,
                                     "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, "
                                     "cSerieDoc, cUserDesc, observacion) VALUES ('11', 20500, 20500, 'NC1', "
                                     "'', '')");
        if (!t.Confirmar()) return false;
    }
    if (!central.IniciarTransaccion()) return false;
    const QString insert =
        "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, cDocTipo, sGlosa, cOperCodeRela, "
        "nMontoSoles, cEstado, cOperCodeAnul) VALUES (?, ?, 21, '11', 'REF. SIST. LOGISTICA', ?, 0.01, ?, 0)";
    for (int i = 1; i <= 20000; ++i) objDBAdmin.EjecutarSentencia(central, Sentencia(insert, {"05", i, 7, "2"}));
    for (int i = 1; i <= 1000; ++i) objDBAdmin.EjecutarSentencia(central, Sentencia(insert, {"09", i, 7, "1"}));
    for (int i = 1001; i <= 20000; ++i) objDBAdmin.EjecutarSentencia(central, Sentencia(insert, {"09", i, 8, "1"}));
    return central.ConfirmarTransaccion();
}

// ---- the floors: the amount consumed and the note, bare -------------------

using Medicion::PisoEscrito;

// A note's line as the grid holds it.
struct LineaNota {
    qint64 producto;
    QString descripcion;
    qint64 cantidad;
    double precio;
    bool servicio;
};

// What the floor needs that the station keeps in its settings.
struct Estacion {
    QString caja, turno, usuario, almacen, serieAlterna, version;
    double cambio = 0;              // the dollar's rate
    qint64 porcentajeServicio = 0;  // in hundredths of a percent
};

class NotaDesnuda {
public:
    bool Abrir(const QString& local, const QString& central, const QString& carpeta) {
        m_carpeta = carpeta;
        return m_piso.AbrirLocal(local) && m_central.Abrir(central);
    }

    // What is consumed of invoice `codigo`, in céntimos: the station's valid
    // notes (its live rows and what its history keeps summed), and the head
    // office's valid notes of other tills; the head office's notes of this
    // till must be those the station delivered. False when they are not, or
    // a reading failed.
    bool Consumido(qint64 codigo, const QString& caja, qint64* centimos) {
        sqlite3_stmt* q = m_piso.Leer(
            "SELECT SUM(monto), SUM(centimos), SUM(enviada) FROM (SELECT CASE WHEN COALESCE(cEstado, '1') <> '0' AND "
            "COALESCE(cOperCodeAnul, 0) = 0 THEN nMontoSoles ELSE 0 END AS monto, 0 AS centimos, CASE WHEN "
            "cFlagSincronizacion = '1' THEN 1 ELSE 0 END AS enviada FROM OperacionParalela WHERE cOperCodeRela = ?1 "
            "AND cDocTipo = '11' AND sGlosa = 'REF. SIST. LOGISTICA' UNION ALL SELECT 0, nCentimos, nEnviadas FROM "
            "ConsumoHistorico WHERE cOperCodeRela = ?1) n",
            {codigo});
        if (!q || sqlite3_step(q) != SQLITE_ROW) return PisoEscrito::Fallo("consumo", m_piso.Local().Error());
        qint64 monto = Medicion::Centimos(sqlite3_column_double(q, 0)) + sqlite3_column_int64(q, 1);
        const qint64 enviadas = sqlite3_column_int64(q, 2);
        PisoEscrito::Soltar(q);
        sqlite3_stmt*& c = m_consumoCentral;
        if (!c &&
            sqlite3_prepare_v3(m_central.db(),
                               "SELECT cCajaCodi, COUNT(*), SUM(nMontoSoles) FROM OperacionParalela WHERE "
                               "cOperCodeRela = ? AND cDocTipo = '11' AND sGlosa = 'REF. SIST. LOGISTICA' AND "
                               "COALESCE(cEstado, '1') <> '0' AND COALESCE(cOperCodeAnul, 0) = 0 GROUP BY cCajaCodi",
                               -1, SQLITE_PREPARE_PERSISTENT, &c, nullptr) != SQLITE_OK)
            return PisoEscrito::Fallo("consumo central", m_central.Error());
        sqlite3_bind_int64(c, 1, codigo);
        qint64 propias = 0;
        while (sqlite3_step(c) == SQLITE_ROW) {
            if (PisoEscrito::Texto(c, 0).trimmed() == caja) propias += sqlite3_column_int64(c, 1);
            else monto += Medicion::Centimos(sqlite3_column_double(c, 2));
        }
        PisoEscrito::Soltar(c);
        *centimos = monto;
        return propias == enviadas || PisoEscrito::Fallo("consumo", "notas propias sin entregar");
    }

    // The note of `lineas` against invoice `codigo` (of `total` céntimos) of
    // customer `cliente`; its paper's bytes to `papel` too.
    bool Grabar(const Estacion& e, qint64 codigo, qint64 total, const QString& cliente, const QString& nombre,
                const std::vector<LineaNota>& lineas, QByteArray* papel) {
        Medicion::SqliteDirecto& local = m_piso.Local();
        qint64 venta = 0, unidades = 0;
        for (const LineaNota& l : lineas) {
            venta += Medicion::ImporteLinea(double(l.cantidad), l.precio, 0);
            unidades += l.cantidad;
        }
        qint64 consumido = 0;
        if (!Consumido(codigo, e.caja, &consumido)) return false;
        if (total - consumido < venta) return PisoEscrito::Fallo("nota", "no cabe");
        const qint64 dolares = Medicion::DividirRedondeando(__int128(venta) * 1000, std::llround(e.cambio * 1000));

        if (!local.Sql("BEGIN")) return m_piso.FalloLocal();
        const qint64 operacion = m_piso.Entero("SELECT COALESCE(MAX(cOperCode), 0) + 1 FROM OperacionParalela");
        QString serie = QStringLiteral("NC1");
        qint64 numero = 0;
        if (sqlite3_stmt* q = m_piso.Leer("SELECT cSerieDoc, nDocCodigo FROM Config_Documento WHERE cTipoDoc = '11'")) {
            if (sqlite3_step(q) == SQLITE_ROW) {
                serie = PisoEscrito::Texto(q, 0).trimmed();
                numero = sqlite3_column_int64(q, 1);
            }
            PisoEscrito::Soltar(q);
        }
        numero = std::max(numero, m_piso.Entero("SELECT MAX(cDocCodigo) FROM OperacionParalela WHERE cDocTipo = "
                                                "'11'")) +
                 1;
        const qint64 correlativo = m_piso.Correlativo(2);
        const QDateTime ahora = QDateTime::currentDateTime();
        const QString tarjeta = ("00000000" + cliente.trimmed()).right(8);
        bool ok =
            correlativo != 0 &&
            local.Ejecutar(Sentencia("UPDATE Config_Documento SET cSerieDoc = ?, nDocCodigo = ?, cOperCode = ?, "
                                     "cUserDesc = ? WHERE cTipoDoc = '11'",
                                     {serie, numero, operacion, e.usuario})) &&
            local.Ejecutar(Sentencia(
                "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
                "nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa, cEstado, cCajaCodi, cFlagSincronizacion, "
                "cTurnoCodi, cUserDesc, cOperCodeRela, nEfectivoDolares, nVueltoDolares, cDocSerie, cDocCodigo, "
                "cDocTipo) VALUES (?, 21, ?, ?, 0, ?, ?, 0.0, 0.0, 'REF. SIST. LOGISTICA', '1', ?, '0', ?, ?, ?, "
                "0.0, 0.0, ?, ?, '11')",
                {operacion, ahora.toString("yyyy-MM-dd HH:mm:ss"), tarjeta, double(venta) / 100, double(dolares) / 100,
                 e.caja, e.turno, e.usuario, codigo, serie, numero}));
        for (size_t i = 0; ok && i < lineas.size(); ++i) {
            const LineaNota& l = lineas[i];
            ok =
                local.Ejecutar(Sentencia("INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, "
                                         "nProdCant, nProdPrecUnit, nDscto, nServicio) VALUES (?, ?, ?, ?, ?, 0.0, ?)",
                                         {e.almacen, operacion, l.producto, l.cantidad, l.precio,
                                          l.servicio ? double(e.porcentajeServicio) / 100 : 0.0}));
        }
        if (!ok || !local.Sql("COMMIT")) return m_piso.FalloLocal();

        // The ticket: the card, the name and the number, the label, the
        // lines, the total and the units, the foot (every line within the
        // paper's 39 columns).
        using Medicion::Ajustada;
        using Medicion::Derecha;
        using Medicion::TextoImporte;
        const QString crlf = QStringLiteral("\r\n");
        QString t = crlf + crlf + " COD.TARJ.: " + tarjeta + " " + crlf + " NOMBRE: " + Medicion::Imprimible(nombre) +
                    crlf + crlf + " TK NRO: " + serie + "-" + QString::number(numero).rightJustified(6, '0') +
                    " NS:" + e.serieAlterna;
        t += crlf + QString(18, ' ') + "N/C" + crlf + crlf;
        t += crlf + "Producto         Cant Precio  SubTotal " + crlf + QString(39, '-') + crlf;
        for (const LineaNota& l : lineas) {
            const qint64 importe = Medicion::ImporteLinea(double(l.cantidad), l.precio, 0);
            t += Ajustada(l.descripcion, 16) + ' ' + Derecha(4, QString::number(l.cantidad)) + ' ' +
                 Derecha(6, TextoImporte(Medicion::Centimos(l.precio), false)) + ' ' +
                 Derecha(9, TextoImporte(importe, false)) + crlf;
        }
        t += QString(39, '-');
        t += crlf + Ajustada(" TOTAL S/.", 23) + Derecha(15, TextoImporte(venta, false));
        t += crlf + Ajustada(" ITEM", 23) + Derecha(15, TextoImporte(unidades * 100, false)) + crlf;
        t += crlf + QString(9, ' ') + "(" + m_es.dayName(ahora.date().dayOfWeek(), QLocale::ShortFormat) + ") " +
             ahora.toString("dd/MM/yyyy HH:mm") + crlf;
        t += "   " + e.usuario.left(10) + "  Cj:" + e.caja + " T:" + e.turno + " v" + e.version;
        t += crlf + "         Correlativo: " + QString::number(correlativo).rightJustified(6, '0');
        const QByteArray bytes = "\x1b@\r\n" + Medicion::BytesImpresora(t) + "\r\n" +
                                 QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n") + QByteArray("\x1d\x56\x01", 3) +
                                 "\r\n";
        if (!PisoEscrito::Papel(m_carpeta + "/piso-nota.prn", bytes, false) ||
            !PisoEscrito::Papel(m_carpeta + "/papel-piso.prn", bytes))
            return PisoEscrito::Fallo("papel", m_carpeta);
        if (papel) *papel = bytes;
        return true;
    }
    ~NotaDesnuda() { sqlite3_finalize(m_consumoCentral); }

private:
    PisoEscrito m_piso;
    Medicion::SqliteDirecto m_central;
    sqlite3_stmt* m_consumoCentral = nullptr;
    QString m_carpeta;
    const QLocale m_es{QLocale::Spanish, QLocale::Peru};
};

// What a note left at the station, its moment aside: its row, its lines,
// the numbering row and the print correlative.
QStringList Rastro(sqlite3* db) {
    QStringList r;
    for (const char* sql :
         {"SELECT cOperCode, cOperTipo, nTarjNumb, nMoneda, nMontoSoles, nMontoDolares, nEfectivoSoles, nVueltoSoles, "
          "sGlosa, cEstado, cCajaCodi, cFlagSincronizacion, cTurnoCodi, cUserDesc, cOperCodeRela, nEfectivoDolares, "
          "nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo, typeof(nMontoSoles) FROM OperacionParalela WHERE cOperCode "
          "= (SELECT MAX(cOperCode) FROM OperacionParalela)",
          "SELECT cAlmaCode, cOperCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, nServicio, typeof(nProdCant) "
          "FROM OperacionParalelaProducto WHERE cOperCode = (SELECT MAX(cOperCode) FROM OperacionParalela) ORDER BY "
          "rowid",
          "SELECT cSerieDoc, nDocCodigo, cOperCode, cUserDesc FROM Config_Documento WHERE cTipoDoc = '11'",
          "SELECT idct FROM _tmp1 WHERE prn = 2"}) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
        while (q && sqlite3_step(q) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(q); ++c) r << PisoEscrito::Texto(q, c);
        sqlite3_finalize(q);
    }
    return r;
}

// The note's ticket without its date line.
QByteArray SinFecha(const QByteArray& papel) {
    QList<QByteArray> lineas = papel.split('\n');
    for (QByteArray& l : lineas)
        if (l.startsWith("         (")) l = "-";
    return lineas.join('\n');
}

// The bytes a port file got from `desde` on.
QByteArray Leido(const QString& puerto, qint64 desde) {
    QFile f(puerto);
    return f.open(QIODevice::ReadOnly) && f.seek(desde) ? f.readAll() : QByteArray();
}

constexpr int kVeces = 31;

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    if (!estacion.Lista()) {
        std::fprintf(stderr, "estacion: %s\n", qPrintable(estacion.Error()));
        return 2;
    }
    const QString base = cnnLocal.db().databaseName();
    const QString logistica = QDir(estacion.Carpeta()).filePath("Logistica.db");
    const QString cliente = QDir(estacion.Carpeta()).filePath("Cliente.db");
    QString error;
    if (!Esquema::CrearBaseSQLite(logistica, Esquema::kLogistica, &error) ||
        !Esquema::CrearBaseSQLite(cliente, Esquema::kCliente, &error)) {
        std::fprintf(stderr, "bases: %s\n", qPrintable(error));
        return 2;
    }
    sConnectStringLogistica = "Driver=QSQLITE;Initial Catalog=" + logistica;
    sConnectStringCliente = "Driver=QSQLITE;Initial Catalog=" + cliente;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    sAlmacen = "A1";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.5;
    sNroSerieImpresora2 = "ALT0002";
    Conexion central;
    if (!objDBAdmin.AbrirBD(central, sConnectStringLogistica) || !Poblar(central)) {
        std::fprintf(stderr, "no se pudo poblar\n");
        return 2;
    }
    NotaDesnuda desnuda;
    if (!desnuda.Abrir(base, logistica, estacion.Carpeta())) return 2;
    const Estacion datos{sCaja, sTurno, sUsuario, sAlmacen, sNroSerieImpresora2, NumeroVersion(), nTipoCambio, 1000};

    bool bien = true;
    // The amount consumed: 20,500 of the station's notes and 1,000 of till
    // 09 (its 20,000 uploaded copies are not counted twice).
    bool ok = false;
    const Soles monto = ObtenerMontoConsumido("7", &ok, &central);
    qint64 montoPiso = 0;
    const bool leidoPiso = desnuda.Consumido(7, sCaja, &montoPiso);
    std::printf("monto consumido: %s (%s); piso %lld céntimos\n", qPrintable(Dinero::Texto(monto)),
                ok ? "leido" : "NO LEIDO", montoPiso);
    if (!ok || !leidoPiso || monto != Soles::Centimos(21500) || montoPiso != 21500) bien = false;
    const auto consumo = Medicion::Medir(41, [&](int) { ObtenerMontoConsumido("7", &ok, &central); });
    const auto suma = Medicion::Medir(41, [&](int) { desnuda.Consumido(7, sCaja, &montoPiso); });
    bien = Medicion::Informar("monto consumido (20.000 notas en historico)", consumo, suma, 0, 16) && bien;

    // A 10-line note against invoice 9 (no notes yet).
    ModeloGrillaVentaFutura filas;
    GrillaVentaFutura grilla(&filas);
    grilla.Reiniciar();
    std::vector<LineaNota> lineas;
    for (int i = 0; i < 10; ++i) {
        const int f = i == 0 ? 0 : grilla.AgregarLinea();
        filas.FijarCelda(f, colCodigo, QString("%1").arg(i + 1, 6, 10, QChar('0')));
        filas.FijarCelda(f, colDescripcion, QString("PRODUCTO %1").arg(i + 1));
        filas.FijarCelda(f, colCantidad, "1.00");
        filas.FijarCelda(f, colPrecio, "1.00");
        filas.FijarCelda(f, colSigno, "-");
        filas.FijarCelda(f, colPorcentaje, "0.00");
        filas.FijarCelda(f, colMarcaServicio, i % 2 ? "SI" : "NO");
        lineas.push_back({i + 1, QString("PRODUCTO %1").arg(i + 1), 1, 1.0, i % 2 == 1});
    }
    grilla.CalculaTotales();
    PantallaNotaConsumo p;
    p.gfax2 = &filas;
    p.NC_cCodVta = "9";
    p.NC_DscCliente = "COLEGIO";
    p.NC_cClienteCode = "123";
    p.NC_TotVta = Soles::DeDecimal(1e9);
    const qint64 totalVenta = 100000000000LL;
    const QString puerto = estacion.impresoras.PuertoImpresora("ALTERNA");
    sqlite3* db = NativoSqlite::Manejador(cnnLocal.db());
    int grabadas = 0;
    auto grabar = [&]() {
        GrabacionNotaConsumo g(p);
        if (g.Grabar().Grabado()) ++grabadas;
    };

    // The same effect, checked once from the same state: the note recorded
    // and printed, its rows and counters noted and taken back, then its
    // floor.
    const QStringList antes = Rastro(db);
    qint64 desde = QFileInfo(puerto).size();
    grabar();
    const QByteArray papel = Leido(puerto, desde);
    const QStringList rastro = Rastro(db);
    {
        TransaccionLocal t;
        objDBAdmin.EjecutarSentencia(cnnLocal,
                                     "DELETE FROM OperacionParalelaProducto WHERE cOperCode = (SELECT "
                                     "MAX(cOperCode) FROM OperacionParalela)");
        objDBAdmin.EjecutarSentencia(cnnLocal,
                                     "DELETE FROM OperacionParalela WHERE cOperCode = (SELECT "
                                     "MAX(cOperCode) FROM OperacionParalela)");
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("UPDATE Config_Documento SET cSerieDoc = ?, nDocCodigo = ?, cOperCode = "
                                "?, cUserDesc = ? WHERE cTipoDoc = '11'",
                                {antes.value(antes.size() - 5), antes.value(antes.size() - 4).toLongLong(),
                                 antes.value(antes.size() - 3).toLongLong(), antes.value(antes.size() - 2)}));
        objDBAdmin.EjecutarSentencia(cnnLocal,
                                     Sentencia("UPDATE _tmp1 SET idct = ? WHERE prn = 2", {antes.last().toLongLong()}));
        t.Confirmar();
    }
    QByteArray papelPiso;
    bool hecho = desnuda.Grabar(datos, 9, totalVenta, p.NC_cClienteCode, p.NC_DscCliente, lineas, &papelPiso);
    const QStringList rastroPiso = Rastro(db);
    const bool igual = !papel.isEmpty() && SinFecha(papel) == SinFecha(papelPiso) && rastro == rastroPiso;
    if (!igual) {
        std::printf("  el piso no hizo lo mismo:\n%s\n%s\n---\n%s\n%s\n", SinFecha(papel).constData(),
                    qPrintable(rastro.join(" | ")), SinFecha(papelPiso).constData(),
                    qPrintable(rastroPiso.join(" | ")));
    }

    // The note and its floor in turns.
    std::vector<double> nota, piso;
    for (int i = -1; i < kVeces; ++i) {
        QElapsedTimer r;
        r.start();
        grabar();
        const double msNota = r.nsecsElapsed() / 1e6;
        r.restart();
        hecho = desnuda.Grabar(datos, 9, totalVenta, p.NC_cClienteCode, p.NC_DscCliente, lineas, nullptr) && hecho;
        const double msPiso = r.nsecsElapsed() / 1e6;
        if (i < 0) continue;
        nota.push_back(msNota);
        piso.push_back(msPiso);
    }
    if (grabadas != kVeces + 2 || estacion.mensajes.mostrados != 0) {
        std::fprintf(stderr, "notas grabadas: %d, mensajes: %d (%s)\n", grabadas, estacion.mensajes.mostrados,
                     qPrintable(estacion.mensajes.ultimo));
        bien = false;
    }
    if (!hecho) std::printf("  el piso no se hizo entero\n");
    bien = Medicion::Informar("nota de consumo de 10 lineas", Medicion::Resumir(nota), Medicion::Resumir(piso), 3) &&
           bien && igual && hecho;
    objDBAdmin.CerrarBD(central);
    return bien ? 0 : 1;
}
