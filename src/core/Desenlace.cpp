#include "core/Desenlace.h"

Desenlace& Desenlace::Avisar(Icono icono, const QString& sTexto, const QString& sTitulo) {
    if (!sTexto.isEmpty()) avisos.append(Aviso{icono, sTexto, sTitulo});
    return *this;
}

QString Desenlace::Texto() const {
    QStringList textos;
    for (const Aviso& a : avisos) textos << a.sTexto;
    return textos.join(QStringLiteral("\n\n"));
}
