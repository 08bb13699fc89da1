#pragma once
// What the files of the full register's window share (see
// frmCajaRegistradoraFull.h for how the window is split).

#include <QString>
#include <QtGlobal>

class QLineEdit;

namespace CajaFull {
// A cash box that takes typing (white) or is locked (tool-tip colour).
void AbrirCaja(QLineEdit* c, bool abierta);
// The operation code a list row or a typed box holds (rounded like the
// amounts typed into the register).
qint64 CodigoDeTexto(const QString& texto);
}  // namespace CajaFull
