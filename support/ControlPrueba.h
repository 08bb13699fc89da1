#pragma once
// A form's control found by the object name the screen gives it (the names
// the tests, the screens and the reprint look up); a name that is missing
// stops the test with that name instead of crashing it.

#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGlobal>

template <class W = QWidget>
W* Control(const QObject* ventana, const QString& nombre) {
    W* w = ventana->findChild<W*>(nombre);
    if (!w) qFatal("No hay control %s en la ventana", qPrintable(nombre));
    return w;
}
