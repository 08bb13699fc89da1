#include "core/InsercionLotes.h"

#include <QStringList>
#include <algorithm>

namespace {

// Values bound in one multi-row statement at most: PostgreSQL slows down
// sharply on prepared statements of several thousand parameters, SQLite
// (which numbers the parameters by name) on more than a few hundred.
int ValoresPorSentencia(const Conexion& cnn) { return cnn.motor() == Motor::PostgreSQL ? 2000 : 250; }

}  // namespace

bool InsertarEnLotes(Conexion& cnn, const QList<Sentencia>& filas, bool flagMensaje) {
    int i = 0;
    while (i < filas.size()) {
        const Sentencia& primera = filas[i];
        const int v = primera.sql.lastIndexOf(" VALUES ");
        const int porFila = std::max<int>(1, primera.valores.size());
        const int tope = std::max(1, ValoresPorSentencia(cnn) / porFila);
        QStringList grupos;
        QVariantList valores;
        int j = i;
        for (; j < filas.size() && j - i < tope && filas[j].sql == primera.sql; ++j) {
            grupos << primera.sql.mid(v + 8).trimmed();
            valores << filas[j].valores;
        }
        if (!objDBAdmin.EjecutarSentencia(cnn, Sentencia(primera.sql.left(v) + " VALUES " + grupos.join(", "), valores),
                                          flagMensaje))
            return false;
        i = j;
    }
    return true;
}
