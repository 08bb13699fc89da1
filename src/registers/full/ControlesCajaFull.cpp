/*
 * Builds and paints the boxes and buttons of the full register, and reads codes from their text.
 * The functions keep no state; the widgets belong to the parent given.
 */
#include "registers/full/ControlesCajaFull.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "core/Formato.h"
#include "registers/quick/VentaRapida.h"

QLineEdit* CajaFull::Caja(QWidget* padre, const QString& nombre, int largo) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    if (largo > 0) c->setMaxLength(largo);
    return c;
}

QPushButton* CajaFull::Boton(QWidget* padre, const QString& nombre, const QString& texto) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // In a dialog Qt would otherwise let a focused button answer Enter.
    b->setAutoDefault(false);
    return b;
}

void CajaFull::SoloLectura(QLineEdit* c) {
    c->setReadOnly(true);
    QPalette p = c->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    c->setPalette(p);
}

void CajaFull::AbrirCaja(QLineEdit* c, bool abierta) {
    c->setReadOnly(!abierta);
    QPalette p = c->palette();
    p.setColor(QPalette::Base, abierta ? QColor(Qt::white) : QApplication::palette().color(QPalette::ToolTipBase));
    c->setPalette(p);
    // A locked box still takes the focus by click or Tab.
    c->setFocusPolicy(Qt::StrongFocus);
}

void CajaFull::FijarCaja(QLineEdit* caja, const QString& texto) {
    // Setting even the same text would move the cursor to the end and drop the selection and the
    // undo history.
    if (caja->text() != texto) caja->setText(texto);
}

qint64 CajaFull::CodigoDeTexto(const QString& texto) {
    return qint64(RedondearBancario(VentaRapida::ValorCantidad(texto), 0));
}
