#pragma once
// A ticket's print file read as the receipt roll shows it: its lines, and
// the first one that would not fit the paper.

#include <QByteArray>
#include <QList>
#include <QString>

#include "core/Formato.h"
#include "core/Impresoras.h"

// The text lines of a print file (the printer reset before them and the
// paper cut after them left out), as the printer gets them.
inline QList<QByteArray> LineasDelPapel(QByteArray archivo) {
    if (archivo.startsWith("\x1b@")) archivo.remove(0, 2);
    const int corte = archivo.indexOf("\x1dV");
    if (corte >= 0) archivo.truncate(corte);
    return archivo.split('\n');
}

// The width a line takes with only its blanks given up: none at its ends,
// one between two words.
inline int AnchoSinBlancosSobrantes(const QByteArray& texto) {
    const QByteArray t = texto.trimmed();
    int ancho = 0;
    for (int i = 0; i < t.size(); ++i)
        if (t[i] != ' ' || t[i - 1] != ' ') ++ancho;
    return ancho;
}

// The first line holding a control byte (a carriage return only at its
// start, or as the end of the line before its line feed), or longer than the
// receipt's 39 characters when giving up blanks would have made it fit, with
// its number; empty when every line is as the paper should hold it. A line
// whose text is wider than the paper is printed whole, as it was laid out.
inline QString LineaFueraDelPapel(const QByteArray& archivo) {
    const QList<QByteArray> lineas = LineasDelPapel(archivo);
    for (int i = 0; i < lineas.size(); ++i) {
        QByteArray l = lineas[i];
        if (l.endsWith('\r')) l.chop(1);
        int desde = 0;
        while (desde < l.size() && l[desde] == '\r') ++desde;
        const QByteArray texto = l.mid(desde);
        bool control = false;
        for (const char c : texto) control = control || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        if (control || (texto.size() > ANCHO_RECIBO && AnchoSinBlancosSobrantes(texto) <= ANCHO_RECIBO))
            return QString("linea %1 (%2 caracteres): %3").arg(i).arg(texto.size()).arg(QString::fromLatin1(l));
    }
    return QString();
}

// The same for a ticket's text, as the printers' code page writes it.
inline QString LineaFueraDelPapel(const QString& texto) { return LineaFueraDelPapel(TextoParaImpresora(texto)); }
