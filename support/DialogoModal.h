#pragma once
// Drives a modal dialog that a click is about to open: the action runs on
// the dialog once its event loop is up (it must close the dialog).

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

template <class Dialogo>
void AlAbrirseModal(std::function<void(Dialogo*)> accion, bool* visto = nullptr) {
    QTimer::singleShot(0, [accion, visto] {
        auto* d = qobject_cast<Dialogo*>(QApplication::activeModalWidget());
        if (visto) *visto = d != nullptr;
        if (!d) {
            if (QWidget* otro = QApplication::activeModalWidget()) otro->close();
            return;
        }
        accion(d);
        // Whatever happened, the dialog is not left waiting.
        if (d->isVisible()) d->close();
    });
}
