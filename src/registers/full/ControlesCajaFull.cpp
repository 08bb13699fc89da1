#include "registers/full/ControlesCajaFull.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

#include "core/Formato.h"
#include "registers/quick/VentaRapida.h"

void CajaFull::AbrirCaja(QLineEdit* c, bool abierta) {
    c->setReadOnly(!abierta);
    QPalette p = c->palette();
    p.setColor(QPalette::Base, abierta ? QColor(Qt::white) : QApplication::palette().color(QPalette::ToolTipBase));
    c->setPalette(p);
    c->setFocusPolicy(Qt::StrongFocus);
}

qint64 CajaFull::CodigoDeTexto(const QString& texto) {
    return qint64(RedondearBancario(VentaRapida::ValorCantidad(texto), 0));
}
