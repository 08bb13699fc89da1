#include "core/Puntero.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

void PunteroEspera() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

CursorEspera::CursorEspera() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_activo = true;
    }
}

CursorEspera::~CursorEspera() {
    if (m_activo) QGuiApplication::restoreOverrideCursor();
}

void PunteroNormal() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
