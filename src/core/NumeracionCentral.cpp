#include "core/NumeracionCentral.h"

#include <sqlite3.h>

#include <algorithm>

#include "core/Dialecto.h"
#include "core/Funciones.h"
#include "core/NativoSqlite.h"

const char* const kTurnoNumeracionTomado =
    "otra caja tiene tomado el turno de numeración en la central y aún no lo libera. Vuelva a intentarlo en "
    "unos segundos.";

bool MaximoFacturasCentral(Conexion& cnn, const QString& sCaja, Documento& maximo, bool bMensaje) {
    maximo = Documento();
    // Answered by the head office's index of the till's numbers (its first
    // entry from the top).
    const QString numero = Dialecto::NumeroEntero(cnn, "NroDoc");
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn,
                                     Sentencia("SELECT TipoDoc, cSerieDoc, " + numero +
                                                   " AS numero FROM Venta01 WHERE cCodCaja = ? AND TipoDoc IN "
                                                   "('01','02') AND " +
                                                   numero + " IS NOT NULL ORDER BY " + numero + " DESC LIMIT 1",
                                               {sCaja}),
                                     rs, bMensaje))
        return false;
    if (!rs.Eof()) maximo = Documento::DeFila(rs["cSerieDoc"], rs["numero"], ValidaNulo(rs["TipoDoc"]));
    // A number that reads as none or below it counts as none, as MAX did.
    if (maximo.nNumero < 0) maximo = Documento();
    return true;
}

namespace {
// The wait left, in whole milliseconds, never 0 (which the servers take as
// "no bound"): a lock free at once is still taken.
int Restante(const QDeadlineTimer& plazo) { return int(std::max<qint64>(1, plazo.remainingTime())); }
}  // namespace

PasoNumeracion::PasoNumeracion(Conexion& central) : m_central(central), m_plazo(kEsperaMaximaMs) {}

bool PasoNumeracion::Iniciar() {
    if (m_central.motor() != Motor::SQLite) return m_central.IniciarTransaccion();
    sqlite3* h = NativoSqlite::Manejador(m_central.db());
    if (h) sqlite3_busy_timeout(h, Restante(m_plazo));
    const bool ok = objDBAdmin.EjecutarSentencia(m_central, Sentencia("BEGIN IMMEDIATE"), true);
    if (h) sqlite3_busy_timeout(h, kEsperaCentralSQLiteMs);
    return ok;
}

bool PasoNumeracion::TomarTurno(qint64 nClave) {
    if (m_central.motor() == Motor::SQLite) return true;
    return Acotar() &&
           objDBAdmin.EjecutarSentencia(m_central, Sentencia("SELECT pg_advisory_xact_lock(?)", {nClave}), true);
}

bool PasoNumeracion::Acotar() {
    if (m_central.motor() != Motor::PostgreSQL) return true;
    // For the rest of the transaction only (then the session's own bound).
    return objDBAdmin.EjecutarSentencia(
        m_central, Sentencia("SELECT set_config('lock_timeout', ?, true)", {QString::number(Restante(m_plazo))}), true);
}

bool PasoNumeracion::EsperaAgotada() const {
    // (A deadlock or a serialization failure is no wait: run again.)
    return objDBAdmin.UltimoFalloOcupada() && !objDBAdmin.UltimoFalloReintentable() &&
           objDBAdmin.UltimoFalloEn(m_central);
}
