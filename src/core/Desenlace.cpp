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

void Mostrar(const Desenlace& d) {
    for (const Desenlace::Aviso& a : d.avisos) MsgBox(a.sTexto, a.icono, Botones::Aceptar, a.sTitulo);
}
