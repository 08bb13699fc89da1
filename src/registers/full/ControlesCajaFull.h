#pragma once
// What the panels of the full register's window share: the small builders
// of their boxes and buttons (see frmCajaRegistradoraFull.h for how the
// window is made of panels).

#include <QString>
#include <QtGlobal>

class QLineEdit;
class QPushButton;
class QWidget;

namespace CajaFull {
// A box named for tests and the screens that look it up, with an optional
// maximum length.
QLineEdit* Caja(QWidget* padre, const QString& nombre, int largo = 0);
// A named button that never takes Enter as the default button.
QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto);
// A read-only box in the tool-tip background colour.
void SoloLectura(QLineEdit* c);
// A cash box that takes typing (white) or is locked (tool-tip colour).
void AbrirCaja(QLineEdit* c, bool abierta);
// Writes a box's text only when it changes.
void FijarCaja(QLineEdit* caja, const QString& texto);
// The operation code a list row or a typed box holds (rounded like the
// amounts typed into the register).
qint64 CodigoDeTexto(const QString& texto);
}  // namespace CajaFull
