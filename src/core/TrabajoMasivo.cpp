#include "core/TrabajoMasivo.h"

#include <QHash>
#include <QSqlQuery>

#include <QSqlError>

#include "core/RegistroErrores.h"

namespace {
// The objects living on each session (by connection name).
QHash<QString, int>& Vigentes() {
    static QHash<QString, int> v;
    return v;
}

// The bounds a bulk job runs without.
const char* const kLimites = "('statement_timeout', 'idle_in_transaction_session_timeout')";
}  // namespace

TrabajoMasivo::TrabajoMasivo(Conexion& cnn) : m_cnn(cnn) {
    if (cnn.motor() != Motor::PostgreSQL || !cnn.Abierta()) return;
    int& n = Vigentes()[cnn.Nombre()];
    if (n == 0) {
        QSqlQuery q(cnn.db());
        if (!q.exec(QStringLiteral("SELECT set_config(name, '0', false) FROM pg_settings WHERE name IN ") + kLimites)) {
            // Bulk work still runs, within the bounds.
            RegistrarError("No se pudo quitar los límites de la sesión para un trabajo masivo: " +
                           q.lastError().text());
            Vigentes().remove(cnn.Nombre());
            return;
        }
    }
    ++n;
    m_nombre = cnn.Nombre();
}

TrabajoMasivo::~TrabajoMasivo() {
    if (m_nombre.isEmpty()) return;
    auto it = Vigentes().find(m_nombre);
    if (it == Vigentes().end() || --*it > 0) return;
    Vigentes().erase(it);
    // The connection closed or opened anew meanwhile has its bounds already.
    if (m_cnn.Nombre() != m_nombre || !m_cnn.Abierta()) return;
    QSqlQuery q(m_cnn.db());
    if (q.exec(QStringLiteral("SELECT set_config(name, reset_val, false) FROM pg_settings WHERE name IN ") + kLimites))
        return;
    RegistrarError("No se pudo devolver sus límites a la sesión tras un trabajo masivo: " + q.lastError().text() +
                   ". Se cierra la conexión.");
    objDBAdmin.CerrarBD(m_cnn);
}
