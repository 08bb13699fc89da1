#pragma once
// Passwords of the station's users are kept as salted hashes.

#include <QString>

namespace Contrasena {
// A salted hash of the password, to be stored in place of it.
QString Hash(const QString& clave);
// True when the password matches the stored hash.
bool Verificar(const QString& clave, const QString& hash);
// A random password of the given length (letters and digits).
QString Generar(int largo = 12);
}  // namespace Contrasena
