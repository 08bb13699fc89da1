#include "core/Puntero.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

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

void PunteroEsperaHastaTerminar() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QTimer::singleShot(0, qApp, [] { QGuiApplication::restoreOverrideCursor(); });
}

void PunteroNormal() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
