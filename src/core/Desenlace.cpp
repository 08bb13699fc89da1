/*
 * Builds a recording's outcome by adding notices to one list. Rechazar, NoGrabado and ConFallo
 * keep a single reason for nothing being stored: they look for one already told before adding
 * another.
 */
#include "core/Desenlace.h"

Desenlace& Desenlace::Avisar(Icono icono, const QString& sTexto, const QString& sTitulo) {
    if (!sTexto.isEmpty()) avisos.append(Aviso{icono, sTexto, sTitulo});
    return *this;
}

Desenlace& Desenlace::AvisarSiGraba(Icono icono, const QString& sTexto) {
    if (!sTexto.isEmpty()) avisos.append(Aviso{icono, sTexto, QString(), Aviso::Clase::SiGraba});
    return *this;
}

namespace {
// The outcome's reason for storing nothing, if one is told; what was only
// true of a stored document dropped.
Desenlace::Aviso* SinGrabar(Desenlace& d) {
    d.fin = Desenlace::Fin::NoGrabado;
    // Dropped before the search below, since removing items would invalidate the pointer returned.
    // That pointer holds only until the list next changes.
    d.avisos.removeIf([](const Desenlace::Aviso& a) { return a.clase == Desenlace::Aviso::Clase::SiGraba; });
    for (Desenlace::Aviso& a : d.avisos)
        if (a.clase == Desenlace::Aviso::Clase::Motivo) return &a;
    return nullptr;
}
}  // namespace

Desenlace& Desenlace::Rechazar(Icono icono, const QString& sMotivo) {
    if (!SinGrabar(*this) && !sMotivo.isEmpty()) avisos.append(Aviso{icono, sMotivo, QString(), Aviso::Clase::Motivo});
    return *this;
}

Desenlace& Desenlace::NoGrabado(const QString& sQue, const QString& sCausa, Icono icono) {
    if (Aviso* motivo = SinGrabar(*this)) {
        // With "No se grabó." told and the cause "Disco lleno.", the notice becomes "No se grabó.
        // Disco lleno."; a second call with that cause changes nothing.
        if (!sCausa.isEmpty() && !motivo->sTexto.contains(sCausa)) motivo->sTexto += " " + sCausa;
        return *this;
    }
    // The space goes in only when both parts have text.
    const QString texto = sQue.isEmpty() || sCausa.isEmpty() ? sQue + sCausa : sQue + " " + sCausa;
    if (!texto.isEmpty()) avisos.append(Aviso{icono, texto, QString(), Aviso::Clase::Motivo});
    return *this;
}

Desenlace& Desenlace::ConFallo(const QString& sFallo) {
    if (sFallo.isEmpty()) return *this;
    for (const Aviso& a : std::as_const(avisos))
        if (a.sTexto.contains(sFallo)) return *this;
    if (fin == Fin::NoGrabado) return NoGrabado(QString(), sFallo);
    // Put first, so the cashier reads the failure before the other notices.
    avisos.prepend(Aviso{Icono::Informacion, sFallo, QString()});
    return *this;
}

QString Desenlace::Texto() const {
    QStringList textos;
    for (const Aviso& a : avisos) textos << a.sTexto;
    return textos.join(QStringLiteral("\n\n"));
}
