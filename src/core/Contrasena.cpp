/*
 * Hashes, checks and generates passwords with libsodium, each function initialising the library
 * first.
 */
#include "core/Contrasena.h"

#include <sodium.h>

#include <QByteArray>

namespace {
bool Iniciar() {
    // sodium_init gives 1 when already initialised, so only a negative result is a failure.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
}  // namespace

QString Contrasena::Hash(const QString& clave) {
    if (!Iniciar()) return QString();
    const QByteArray texto = clave.toUtf8();
    char salida[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(salida, texto.constData(), texto.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(salida);
}

bool Contrasena::Verificar(const QString& clave, const QString& hash) {
    if (!Iniciar() || hash.isEmpty()) return false;
    const QByteArray texto = clave.toUtf8();
    const QByteArray h = hash.toLatin1();
    // The hash carries its own salt and cost parameters, so nothing else need be stored.
    return crypto_pwhash_str_verify(h.constData(), texto.constData(), texto.size()) == 0;
}

QString Contrasena::Generar(int largo) {
    // Leaves out l, o, I, O, 0 and 1, easily misread.
    static const char kCaracteres[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    Iniciar();
    QString r;
    for (int i = 0; i < largo; ++i) r += QChar(kCaracteres[randombytes_uniform(sizeof(kCaracteres) - 1)]);
    return r;
}
