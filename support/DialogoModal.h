#pragma once
// Drives a modal dialog that a click is about to open: the action runs on
// the dialog once its event loop is up (it must close the dialog). The
// dialog is looked for when the click first returns to an event loop: the
// dialog's own, or the test's once the click has ended. A click that ended
// without it (or opened another window first, which is closed so the click
// goes on) sets *visto false when the test asks; a test that does not ask
// fails there and then, naming the dialog it waited for, instead of going
// on without it.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

template <class Dialogo>
void AlAbrirseModal(std::function<void(Dialogo*)> accion, bool* visto = nullptr) {
    QTimer::singleShot(0, [accion, visto] {
        auto* d = qobject_cast<Dialogo*>(QApplication::activeModalWidget());
        if (visto) *visto = d != nullptr;
        if (!d) {
            QWidget* otro = QApplication::activeModalWidget();
            if (!visto)
                QTest::qFail(qPrintable(QString("No se abrió la ventana %1%2")
                                            .arg(QString::fromLatin1(Dialogo::staticMetaObject.className()),
                                                 otro ? QString(" (se abrió %1)")
                                                            .arg(QString::fromLatin1(otro->metaObject()->className()))
                                                      : QString())),
                             __FILE__, __LINE__);
            if (otro) otro->close();
            return;
        }
        accion(d);
        // Whatever happened, the dialog is not left waiting.
        if (d->isVisible()) d->close();
    });
}
