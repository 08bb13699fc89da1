// The benchmarks' message boxes: every message accepted without a window and
// counted (the last one kept); a box asking for text answers `respuesta`
// (Cancel when empty). With bAlError each message also goes to stderr.
#pragma once

#include <QString>
#include <cstdio>

#include "core/Entorno.h"

namespace Medicion {

class SinMensajes : public InterfazMensajes {
public:
    explicit SinMensajes(bool alError = false) : bAlError(alError) {}
    Respuesta Mensaje(const QString& texto, Icono, Botones, const QString&, int) override {
        ++mostrados;
        ultimo = texto;
        if (bAlError) std::fprintf(stderr, "mensaje: %s\n", qPrintable(texto));
        return Respuesta::Aceptar;
    }
    QString Entrada(const QString&, const QString&, const QString&, bool* a) override {
        if (a) *a = !respuesta.isEmpty();
        return respuesta;
    }

    bool bAlError = false;
    QString respuesta;
    int mostrados = 0;
    QString ultimo;
};

}  // namespace Medicion
