#pragma once
// Reader and writer of INI files (sections, keys, order and comments kept),
// with the behaviour the station's configuration file has always had: a value
// reads as at most 254 characters, blanks and surrounding quotes removed; a
// missing key reads as the default; a write replaces the key in place, or adds
// it at the end of its section, or adds the section at the end of the file.

#include <QString>

namespace ArchivoIni {
constexpr int LARGO_MAXIMO_VALOR = 254;

QString Leer(const QString& archivo, const QString& seccion, const QString& clave,
             const QString& defecto = QString());
// False when the file cannot be written.
bool Escribir(const QString& archivo, const QString& seccion, const QString& clave,
              const QString& valor);
}  // namespace ArchivoIni
