#include "core/Puntero.h"

#include <QApplication>
#include <QCursor>

void PunteroEspera() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void PunteroNormal() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
