#pragma once
// The splash window shown at start-up before the sign-in form: the program's
// pictures and its version line, above every other window.

#include <QVector>
#include <QWidget>

class QFrame;
class QLabel;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Shows the splash and keeps the station waiting the given time (the
    // program does nothing else meanwhile, but the splash stays painted),
    // then closes it.
    static void Mostrar(int milisegundos = 1000);

    QFrame* fraSplash;
    QLabel* Image1;
    QLabel* Image2;
    QFrame* Shape1;
    // The control array of the about window; only index 8 (the version line)
    // exists here.
    QVector<QLabel*> lblAcercaDe;
};
