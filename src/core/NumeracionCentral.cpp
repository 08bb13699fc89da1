#include "core/NumeracionCentral.h"

#include <algorithm>

#include "core/Dialecto.h"
#include "core/EsperaCentral.h"
#include "core/Funciones.h"
#include "core/NativoSqlite.h"

const char* const kTurnoNumeracionTomado =
    "otra caja tiene tomado el turno de numeración en la central y aún no lo libera. Vuelva a intentarlo en "
    "unos segundos.";

const char* const kCentralOcupada =
    "la central está ocupada por otro programa que no la libera. Vuelva a intentarlo en unos segundos.";

const char* const kColaNumeracionLarga =
    "la central está ocupada con los documentos de otras cajas y el turno de numeración de esta caja no llegó a "
    "tiempo. Vuelva a intentarlo en unos segundos.";

bool MaximoFacturasCentral(Conexion& cnn, const QString& sCaja, const QString& sSerie, Documento& maximo,
                           bool bMensaje) {
    maximo = Documento();
    // Answered by the head office's index of the till's numbers (its first
    // entry of the series from the top), whose condition the statement
    // repeats word for word for the index to serve it: the types are
    // written, not bound.
    const QString numero = Dialecto::NumeroEntero(cnn, "NroDoc");
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnn,
            Sentencia("SELECT TipoDoc, cSerieDoc, " + numero +
                          " AS numero FROM Venta01 WHERE cCodCaja = ? AND TipoDoc IN (" +
                          CodigosEnTexto({TipoDocumento::Factura, TipoDocumento::Boleta}) + ") AND " + numero +
                          " IS NOT NULL AND cSerieDoc = ? ORDER BY " + numero + " DESC LIMIT 1",
                      {sCaja, sSerie}),
            rs, bMensaje))
        return false;
    if (!rs.Eof()) maximo = Documento::DeFila(rs["cSerieDoc"], rs["numero"], TipoDocumentoDe(rs["TipoDoc"]));
    // A number that reads as none or below it counts as none, as MAX did.
    if (maximo.nNumero < 0) maximo = Documento();
    return true;
}

bool MaximosFacturasCentral(Conexion& cnn, const QString& sCaja, QList<MaximoSerieCentral>& maximos) {
    maximos.clear();
    const QString numero = Dialecto::NumeroEntero(cnn, "NroDoc");
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnn,
            Sentencia("SELECT cSerieDoc, TipoDoc, MAX(" + numero +
                          ") AS numero, SUM(CASE WHEN NroDoc IS NOT NULL AND " + Dialecto::NoEsEntero(cnn, "NroDoc") +
                          " THEN 1 ELSE 0 END) AS noEnteros FROM Venta01 WHERE cCodCaja = ? AND TipoDoc IN (" +
                          CodigosEnTexto({TipoDocumento::Factura, TipoDocumento::Boleta}) +
                          ") AND TRIM(COALESCE(cSerieDoc, '')) <> '' GROUP BY cSerieDoc, TipoDoc",
                      {sCaja}),
            rs, false))
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        MaximoSerieCentral m{Documento::DeFila(rs["cSerieDoc"], rs["numero"], TipoDocumentoDe(rs["TipoDoc"])),
                             rs["noEnteros"].toLongLong()};
        // A number that reads as none or below it counts as none.
        if (m.maximo.nNumero < 0) m.maximo.nNumero = 0;
        maximos << m;
    }
    return true;
}

namespace {
// The wait left, in whole milliseconds, never 0 (which the servers take as
// "no bound"): a lock free at once is still taken.
int Restante(const QDeadlineTimer& plazo) { return int(std::max<qint64>(1, plazo.remainingTime())); }
}  // namespace

PasoNumeracion::PasoNumeracion(Conexion& central) : m_central(central), m_plazo(kEsperaMaximaMs) { m_total.start(); }

bool PasoNumeracion::Iniciar() {
    // On SQLite the transaction begins with the file's write lock, waited
    // for as core/EsperaCentral.h says.
    return m_central.IniciarTransaccion();
}

namespace {
// The slices of a wait for a turn, between two looks at who holds it.
constexpr int kTramoMs = 1000;
}  // namespace

QString PasoNumeracion::Tenedor(qint64 nClave) {
    // pg_advisory_xact_lock(bigint) keeps the key's high half in classid
    // and its low half in objid (objsubid 1), in the database it was taken
    // in: the same key held in another database of the server (another
    // head office, the customer database) is no turn of this one. The
    // holder's transaction is named by its virtual transaction id.
    const quint64 k = quint64(nClave);
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(m_central,
                                     Sentencia("SELECT COALESCE(MAX(virtualtransaction), '') AS tenedor FROM pg_locks "
                                               "WHERE locktype = 'advisory' AND granted AND objsubid = 1 AND "
                                               "database = (SELECT oid FROM pg_database WHERE datname = "
                                               "current_database()) AND "
                                               "CAST(classid AS BIGINT) = ? AND CAST(objid AS BIGINT) = ?",
                                               {qint64(k >> 32), qint64(k & 0xffffffffULL)}),
                                     rs, false) ||
        rs.Eof())
        return QString();
    return rs["tenedor"].toString();
}

bool PasoNumeracion::TomarTurnoSiLibre(qint64 nClave, bool* bLibre) {
    *bLibre = true;
    if (m_central.motor() != Motor::PostgreSQL) return true;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(m_central, Sentencia("SELECT pg_try_advisory_xact_lock(?) AS libre", {nClave}), rs,
                                     true) ||
        rs.Eof())
        return false;
    *bLibre = rs["libre"].toBool();
    return true;
}

bool PasoNumeracion::TomarTurno(qint64 nClave) {
    if (m_central.motor() != Motor::PostgreSQL) return true;
    m_agotada = m_colaLarga = false;
    // Free: taken at once, nothing waited for.
    bool libre = false;
    if (!TomarTurnoSiLibre(nClave, &libre)) return false;
    if (libre) return true;
    // Held: the till waits in the server's queue, a slice at a time from a
    // savepoint (a slice that runs out leaves the transaction usable), and
    // between slices looks at who holds the turn. While the turn passes
    // from till to till the queue moves and the wait goes on; the same
    // holder all along for the step's bound is a till stopped or frozen
    // inside its turn, and only that is told as such.
    QString tenedor = Tenedor(nClave);
    m_plazo = QDeadlineTimer(std::min<qint64>(kEsperaMaximaMs, m_plazo.remainingTime()));
    for (;;) {
        if (!objDBAdmin.EjecutarSentencia(m_central, Sentencia("SAVEPOINT turno_serie"), true)) return false;
        const int tramo = int(std::min<qint64>(kTramoMs, std::max<qint64>(1, m_plazo.remainingTime())));
        if (!objDBAdmin.EjecutarSentencia(
                m_central, Sentencia("SELECT set_config('lock_timeout', ?, true)", {QString::number(tramo)}), true))
            return false;
        {
            // A slice that runs out is no failure; any other is told as the
            // database object tells it.
            AvisosBDRetenidos avisos(true);
            if (objDBAdmin.EjecutarSentencia(m_central, Sentencia("SELECT pg_advisory_xact_lock(?)", {nClave}), true)) {
                // The turn came to this till: what the step still waits
                // for (its rows, checked again) has a whole bound again.
                ReiniciarPlazo();
                return true;
            }
            if (!EsperaDeOtraCaja()) {
                avisos.Entregar();
                return false;
            }
        }
        if (m_plazo.hasExpired()) {
            m_agotada = true;
            m_colaLarga = m_recortado;
            return false;
        }
        if (!objDBAdmin.EjecutarSentencia(m_central, Sentencia("ROLLBACK TO SAVEPOINT turno_serie"), true))
            return false;
        const QString ahora = Tenedor(nClave);
        if (ahora != tenedor) {
            // The turn moved on: the wait starts again, within the whole
            // bound of a statement.
            tenedor = ahora;
            ReiniciarPlazo();
        }
        if (m_total.elapsed() >= kEsperaCentralSQLiteMs) {
            m_agotada = m_colaLarga = true;
            return false;
        }
    }
}

void PasoNumeracion::ReiniciarPlazo() {
    const qint64 resta = kEsperaCentralSQLiteMs - m_total.elapsed();
    m_recortado = resta < kEsperaMaximaMs;
    m_plazo = QDeadlineTimer(std::max<qint64>(1, std::min<qint64>(kEsperaMaximaMs, resta)));
}

bool PasoNumeracion::Acotar() {
    if (m_central.motor() != Motor::PostgreSQL) return true;
    // For the rest of the transaction only (then the session's own bound).
    return objDBAdmin.EjecutarSentencia(
        m_central, Sentencia("SELECT set_config('lock_timeout', ?, true)", {QString::number(Restante(m_plazo))}), true);
}

bool PasoNumeracion::EsperaDeOtraCaja() const {
    // (A deadlock or a serialization failure is no wait: run again.)
    return objDBAdmin.UltimoFalloOcupada() && !objDBAdmin.UltimoFalloReintentable() &&
           objDBAdmin.UltimoFalloEn(m_central);
}

bool PasoNumeracion::EsperaAgotada() const { return m_agotada || EsperaDeOtraCaja(); }

QString PasoNumeracion::TextoEspera() const {
    if (!EsperaAgotada()) return QString();
    if (m_central.motor() == Motor::PostgreSQL)
        return QString::fromUtf8(m_agotada && m_colaLarga ? kColaNumeracionLarga : kTurnoNumeracionTomado);
    // On SQLite the file's lock is every series' turn, and whoever holds it
    // is no till's turn the station can name: its wait says how it ended
    // (core/EsperaCentral.h), a queue of tills that went on, or a writer
    // that made no progress (another program, a till stopped inside a
    // write), told as the file busy.
    return QString::fromUtf8(EsperaCentral::UltimoFin(m_central.db()) == EsperaCentral::Fin::ColaLarga
                                 ? kColaNumeracionLarga
                                 : kCentralOcupada);
}

QString NoEnterosCentral(Conexion& cnn, const QString& tabla, const QString& columnaCaja, const QString& columna,
                         const QString& sCaja, const QString& sSiFalla) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn,
                                     Sentencia("SELECT COUNT(*) FROM " + tabla + " WHERE " + columnaCaja + " = ? AND " +
                                                   Dialecto::NoEsEntero(cnn, columna),
                                               {sCaja}),
                                     rs, false))
        return sSiFalla;
    return QString::number(Documento::LeerNumero(rs[0]));
}
