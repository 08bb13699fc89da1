#pragma once
// The splash window shown at start-up before the sign-in form: the program's
// pictures and its version line, above every other window.

#include <QVector>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Shows the splash, lets it paint, and keeps the station waiting the
    // given time (what the user types meanwhile waits; the splash stays
    // painted). `duranteLaPausa`, when given, runs at the start of the wait:
    // the pause is idle time, and the next window can be made ready in it;
    // the wait ends no sooner for it. `alTerminar`, when given, shows the
    // next window after the wait, and the splash closes once it is painted.
    static void Mostrar(int milisegundos = kPausa, const std::function<void()>& duranteLaPausa = {},
                        const std::function<void()>& alTerminar = {});
    // The start-up's pause, in milliseconds.
    static constexpr int kPausa = 1000;
    // Of the last pause, the milliseconds the station only waited (asleep,
    // nothing to do): the rest of it was work (the next window made ready,
    // the splash painted), which a start-up's figure counts.
    static double EsperaOciosa();
    // The side of the computer picture, in pixels.
    static constexpr int kLadoComputadora = 64;

    QFrame* fraSplash;
    QLabel* Image1;
    QLabel* Image2;
    QFrame* Shape1;
    // The control array of the about window; only index 8 (the version line)
    // exists here.
    QVector<QLabel*> lblAcercaDe;
};
