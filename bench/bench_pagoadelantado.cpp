// One payment on account (cash, in soles, against a future-sale factura)
// recorded with the head office on the loopback PostgreSQL: it must take at
// most three times its floor.
// The floor is the same payment written bare by hand on the sqlite3 C API
// and libpq, on connections opened beforehand, with the station's
// durability (synchronous FULL on its write-ahead log): what a payment
// needs and no more. The series' highest number read at the head office;
// at the station, in one transaction, the numbering row read and moved on,
// the print correlative, the operation row under the next code and the
// delivery owed (its content and ticket); at the head office, in one
// transaction, the series' turn, the paid factura's row held with its
// total, the payments made on it added (the balance checked on the money
// type), the payment stored under its number and its next item; at the
// station, in a third transaction, the delivery marked done; last, the
// ticket's bytes written to a port that is a file.
// The payment and its floor take turns, each from a head office and a
// station without the payment (untimed), so a change of load falls on both.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <vector>

#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "PgDesnudo.h"
#include "PisoEscrito.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Dinero.h"
#include "core/Documento.h"
#include "core/Globales.h"
#include "core/Grabacion.h"

namespace {

// The payment of the bench (150.00 in cash against factura 005-000001),
// written bare.
class PagoDesnudo {
public:
    bool Abrir(const QString& local, const QString& baseCentral, const QString& puerto, const QString& papel) {
        m_papel = papel;
        return m_piso.AbrirLocal(local) && (m_pg = m_piso.AbrirPg(baseCentral, puerto));
    }
    // `ticket`: the paper the payment prints.
    bool Grabar(const QByteArray& ticket) {
        using Medicion::SentenciaPg;
        // The series' highest at the head office, for the number.
        QByteArray alto;
        if (!SentenciaPg(m_pg,
                         "SELECT MAX(CAST(NroDocPago AS BIGINT)) FROM Pagos WHERE cSerieDocPago = $1 "
                         "AND NroDocPago ~ '^[0-9]{1,18}$'",
                         {"PA1"}, &alto))
            return false;
        // The station's part, pending.
        if (!m_local.Sql("BEGIN")) return false;
        const qint64 numero =
            qMax(Entero("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '12'"), alto.toLongLong()) + 1;
        const qint64 codigo = Entero("SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela") + 1;
        const qint64 entrega = Entero("SELECT COALESCE(MAX(nCodigo), 0) FROM GrabacionCentral") + 1;
        const QString nro = NumeroDocumentoTexto(numero);
        const Soles monto = Soles::Centimos(15000);
        const QString contenido =
            QString(
                "{\"FechaPago\":\"20261212\",\"FormaPago\":\"01\",\"Moneda\":\"N\",\"Monto\":%1,"
                "\"NroDoc\":\"000001\",\"NroDocPago\":\"%2\",\"TipoDoc\":\"01\",\"cClieCode\":123,"
                "\"cSerieDoc\":\"005\",\"cSerieDocPago\":\"PA1\",\"idLocal\":1,\"nTipoCambio\":3.5}")
                .arg(QString::number(monto.Decimal(), 'f', 2), nro);
        const QDateTime ahora = QDateTime::currentDateTime();
        bool bien =
            m_local.Ejecutar(Sentencia(
                "UPDATE Config_Documento SET cSerieDoc = 'PA1', nDocCodigo = ? WHERE cTipoDoc = '12'", {numero})) &&
            m_local.Ejecutar(Sentencia("UPDATE _tmp1 SET idct = idct + 1 WHERE prn = 2")) &&
            m_local.Ejecutar(Sentencia(
                "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
                "nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa, cEstado, cCajaCodi, cFlagSincronizacion, "
                "cTurnoCodi, cUserDesc, cOperCodeRela, nEfectivoDolares, nVueltoDolares, cDocSerie, cDocCodigo, "
                "cDocTipo) VALUES (?, 22, ?, '00000123', 1, ?, ?, ?, 0, '', '1', '05', '0', '1', 'cajero', 0, 0, 0, "
                "'PA1', ?, '12')",
                {codigo, ahora, monto.Valor(), 42.86, monto.Valor(), numero})) &&
            m_local.Ejecutar(Sentencia("INSERT INTO GrabacionCentral (nCodigo, cCajaCodi, cTipo, sContenido, sTicket, "
                                       "nImpresora, sDescripcion, cEstado, dFecha) VALUES (?, '05', 'PAGO', ?, ?, 2, "
                                       "'Pago a cuenta', 'P', ?)",
                                       {entrega, contenido, QString::fromUtf8(ticket), ahora})) &&
            m_local.Sql("COMMIT");
        if (!bien) return Fallo("local", m_local.Error());
        // The head office's part: the series' turn, the factura held, its
        // balance, the payment.
        QByteArray total, pagado;
        bien = SentenciaPg(m_pg, "BEGIN", {}) && SentenciaPg(m_pg, "SELECT pg_advisory_xact_lock(7001)", {}) &&
               SentenciaPg(m_pg,
                           "SELECT TotVta FROM Venta01 WHERE TipoDoc = '01' AND cSerieDoc = '005' AND NroDoc = "
                           "'000001' AND FechaAnulacion IS NULL FOR UPDATE",
                           {}, &total) &&
               SentenciaPg(m_pg,
                           "SELECT SUM(Monto) FROM Pagos WHERE TipoDoc = '01' AND cSerieDoc = '005' AND NroDoc = "
                           "'000001' AND FechaAnulacion IS NULL",
                           {}, &pagado);
        bien =
            bien && Soles::DeColumna(QString::fromUtf8(total)) - Soles::DeColumna(QString::fromUtf8(pagado)) >= monto;
        bien = bien &&
               SentenciaPg(m_pg,
                           "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, "
                           "FormaPago, FechaPago, Monto, Moneda, nTipoCambio, cClieCode, idLocal, bEsPagoDetraccion, "
                           "cCodCaja, cCodOperLocal) VALUES ('PA1', $1, '01', '005', '000001', (SELECT "
                           "COALESCE(MAX(NroItem), 0) + 1 FROM Pagos WHERE TipoDoc = '01' AND cSerieDoc = '005' AND "
                           "NroDoc = '000001'), '01', '20261212', $2, 'N', 3.5, '123', 1, 0, '05', $3)",
                           {nro.toUtf8(), QByteArray::number(monto.Decimal(), 'f', 2), QByteArray::number(codigo)}) &&
               SentenciaPg(m_pg, "COMMIT", {});
        if (!bien) {
            SentenciaPg(m_pg, "ROLLBACK", {});
            return Fallo("central", QString::fromUtf8(PQerrorMessage(m_pg)));
        }
        // Done here, then the paper.
        bien = m_local.Sql("BEGIN") &&
               m_local.Ejecutar(Sentencia(
                   "UPDATE GrabacionCentral SET cEstado = 'C' WHERE nCodigo = ? AND cEstado = 'P'", {entrega})) &&
               m_local.Sql("COMMIT");
        if (!bien) return Fallo("local", m_local.Error());
        return Medicion::PisoEscrito::Papel(m_papel, ticket);
    }

private:
    qint64 Entero(const char* sql) { return m_piso.Entero(sql); }
    static bool Fallo(const char* donde, const QString& error) { return Medicion::PisoEscrito::Fallo(donde, error); }
    Medicion::PisoEscrito m_piso;
    Medicion::SqliteDirecto& m_local = m_piso.Local();
    PGconn* m_pg = nullptr;
    QString m_papel;
};

}  // namespace

constexpr int kVeces = 40;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    Medicion::CentralPg pg;
    if (!Medicion::UsarCentral(estacion, pg)) return 2;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    nTipoCambio = 3.5;
    sNroSerieImpresora2 = "ALT0002";

    Conexion central;
    if (!objDBAdmin.AbrirBD(central, sConnectStringLogistica)) return 2;
    objDBAdmin.EjecutarSentencia(central,
                                 "INSERT INTO Detraccion (SerieDoc, NroDoc, MontoDetracc, PorcDetracc, "
                                 "Estado) VALUES ('005', '000001', 90, 0.1, 'P')");
    // The factura paid, valid at the head office with its balance.
    objDBAdmin.EjecutarSentencia(central,
                                 "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta, "
                                 "TotVtaUSD, cCodMoneda, nTipoCambio) VALUES (1, '01', '005', '000001', "
                                 "'05', 2000, 571.43, 'N', 3.5)");

    // The payments tab: 150.00 in cash against factura 005-000001.
    PantallaPago p;
    p.sFormaPago = "01";
    p.sDscFormaPago = "Efectivo";
    p.dFechaPago = QDate(2026, 12, 12);
    p.P_TipoDoc = TipoDocumento::Factura;
    p.P_cSerieDoc = "005";
    p.P_NroDoc = "000001";
    p.P_cClienteCode = "123";
    p.P_IdLocal = "1";
    p.P_DscCliente = "COLEGIO SAN JOSE";
    p.nSaldoSoles = Soles::Centimos(200000);
    p.nSaldoDolares = Dolares::Centimos(57143);
    p.cboMoneda1 = "SOLES";
    p.txtMontoSoles = "150.00";

    bool fallo = false;
    auto grabar = [&](int) {
        GrabacionPagoAdelantado g(p);
        if (!g.Grabar() || g.resultado() != GrabacionCentralLocal::Resultado::Grabado) fallo = true;
    };
    // Each run starts with no payment at the head office nor at the station
    // (untimed); the head office's payments deleted as rows, not truncated,
    // so no run begins by reloading the table's definition.
    auto vaciar = [&](int) {
        objDBAdmin.EjecutarSentencia(central, "DELETE FROM Pagos");
        TransaccionLocal t;
        objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM GrabacionCentral");
        objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM OperacionParalela");
        t.Confirmar();
    };

    // One recording first, so its counter row exists: what is noted is what
    // every recording after it does.
    vaciar(0);
    grabar(0);
    vaciar(0);
    QList<clsDBAdmin::SentenciaEjecutada> notas;
    objDBAdmin.AnotarSentencias(&notas);
    grabar(0);
    objDBAdmin.AnotarSentencias(nullptr);
    if (fallo || Medicion::Contar(central, "SELECT COUNT(*) FROM Pagos") != 1) {
        std::fprintf(
            stderr, "el pago no se grabó: %s\n",
            qPrintable(objDBAdmin.UltimoError().isEmpty() ? estacion.mensajes.ultimo : objDBAdmin.UltimoError()));
        return 2;
    }
    int consultas[2] = {0, 0}, escrituras[2] = {0, 0}, transacciones[2] = {0, 0};
    for (const auto& n : std::as_const(notas)) {
        const int b = n.bLocal ? 0 : 1;
        if (n.tipo == clsDBAdmin::SentenciaEjecutada::Consulta) ++consultas[b];
        else if (n.tipo == clsDBAdmin::SentenciaEjecutada::Escritura) ++escrituras[b];
        else if (n.tipo == clsDBAdmin::SentenciaEjecutada::Confirmacion) ++transacciones[b];
    }
    std::printf(
        "pago: local %d lecturas, %d escrituras, %d transacciones; central %d lecturas, %d escrituras, %d "
        "transacciones\n",
        consultas[0], escrituras[0], transacciones[0], consultas[1], escrituras[1], transacciones[1]);

    // The paper one payment printed, which the floor writes too.
    const QString alterna = QDir(estacion.Carpeta()).filePath("alterna.prn");
    QByteArray ticket;
    {
        vaciar(0);
        const qint64 antes = QFile(alterna).size();
        grabar(0);
        QFile f(alterna);
        if (f.open(QIODevice::ReadOnly) && f.seek(antes)) ticket = f.readAll();
    }
    PagoDesnudo desnudo;
    const QString baseCentral = pg.CadenaConexion().section("Initial Catalog=", 1).section(';', 0, 0);
    if (ticket.isEmpty() ||
        !desnudo.Abrir(cnnLocal.db().databaseName(), baseCentral, qEnvironmentVariable("VELQAPOS_PG_PORT"),
                       QDir(estacion.Carpeta()).filePath("papel-piso.prn")))
        return 2;

    std::vector<double> pagos, pisos;
    bool repetido = true, grabado = true;
    for (int i = -2; i < kVeces; ++i) {
        vaciar(i);
        const qint64 papel = QFile(alterna).size();
        QElapsedTimer reloj;
        reloj.start();
        grabar(i);
        const double msPago = reloj.nsecsElapsed() / 1e6;
        grabado = grabado && !fallo && Medicion::Contar(central, "SELECT COUNT(*) FROM Pagos") == 1 &&
                  Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela") == 1 &&
                  Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'C'") == 1 &&
                  QFile(alterna).size() > papel;
        vaciar(i);
        reloj.restart();
        repetido = desnudo.Grabar(ticket) && repetido;
        const double msPiso = reloj.nsecsElapsed() / 1e6;
        repetido = repetido && Medicion::Contar(central, "SELECT COUNT(*) FROM Pagos") == 1 &&
                   Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela") == 1 &&
                   Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'C'") == 1;
        if (i >= 0) {
            pagos.push_back(msPago);
            pisos.push_back(msPiso);
        }
    }
    if (!grabado || !repetido) {
        std::fprintf(stderr, "comprobación fallida: grabado %d, piso %d (%s)\n", grabado, repetido,
                     qPrintable(objDBAdmin.UltimoError()));
        return 1;
    }
    const bool bien =
        Medicion::Informar("pago a cuenta, PostgreSQL", Medicion::Resumir(pagos), Medicion::Resumir(pisos), 3.0);
    objDBAdmin.CerrarBD(central);
    return bien ? 0 : 1;
}
