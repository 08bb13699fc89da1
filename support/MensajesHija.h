// What a crash test's child shows, read by its parent: every message the
// child shows is also written to its output, one line each, and the parent
// reads them back, with the count of writes and syncs the power-cut layer
// saw (CorteLuz.h).
#pragma once

#include <QByteArray>
#include <QStringList>
#include <cstdio>

#include "CorteLuz.h"
#include "Prueba.h"

namespace MensajesHija {

inline constexpr char kPrefijo[] = "MENSAJE: ";

// Put in place in the child: each message recorded and written out.
class Vistos : public MensajesGrabados {
public:
    Respuesta Mensaje(const QString& texto, Icono icono, Botones botones, const QString& titulo,
                      int botonPorDefecto) override {
        std::fprintf(stderr, "%s%s\n", kPrefijo, qPrintable(QString(texto).replace('\n', " | ")));
        std::fflush(stderr);
        return MensajesGrabados::Mensaje(texto, icono, botones, titulo, botonPorDefecto);
    }
};

// The messages the child showed, from its output.
inline QStringList De(const QByteArray& salida) {
    QStringList r;
    for (const QByteArray& linea : salida.split('\n'))
        if (linea.startsWith(kPrefijo)) r << QString::fromUtf8(linea.mid(int(sizeof kPrefijo) - 1));
    return r;
}

// The writes and syncs the child's power-cut layer counted (-1: not told).
inline int Eventos(const QByteArray& salida) {
    const int i = salida.lastIndexOf(CorteLuz::kAvisoEventos);
    if (i < 0) return -1;
    return salida.mid(i + int(qstrlen(CorteLuz::kAvisoEventos))).split('\n').value(0).trimmed().toInt();
}

}  // namespace MensajesHija
