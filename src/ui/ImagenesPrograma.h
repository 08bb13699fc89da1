#pragma once
// The program's own pictures (the computer and the title drawn in blue) of
// the splash and about windows, drawn here rather than taken from the
// style's icons: no icon theme is looked up, and no image read, for them.
// Each is drawn once per process and kept; they may be asked for from any
// thread.

#include <QFont>
#include <QImage>

namespace ImagenesPrograma {

// A computer (screen on its stand), `lado` pixels square.
QImage Computadora(int lado);

// The program's name in bold 26-point type of `base`'s family, centred in
// 300 x 60 pixels.
QImage Rotulo(const QFont& base);

}  // namespace ImagenesPrograma
