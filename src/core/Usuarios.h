#pragma once
// The station's users (table Usuario) as the sign-in and the supervisor's
// authorisation read them. Every value is bound; a failing statement is
// told by the database object.

#include <QString>
#include <optional>

#include "core/BaseDatos.h"

namespace Usuarios {

// The user row of a typed name (compared trimmed and without regard to
// letter case). False when the query failed.
bool PorNombre(const QString& sNombre, Recordset& rs);
// The name of the user who signed in last; none when there is none (or it
// could not be read).
std::optional<QString> Ultimo();
// Marks that user as the last to sign in, and no other.
void MarcarUltimo(const QString& sNombre);

}  // namespace Usuarios
