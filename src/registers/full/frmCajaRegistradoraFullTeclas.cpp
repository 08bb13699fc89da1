#include "registers/full/frmCajaRegistradoraFull.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "registers/quick/ClienteCajaRapida.h"

// ---- keys ---------------------------------------------------------------------------------

bool frmCajaRegistradoraFull::Form_KeyDown(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Space:
            if (!cmdCambio->isEnabled() || iTipoVenta == 6 || iTipoVenta == 7) return false;
            cmdCambio_Click();
            return true;
        case Qt::Key_F2: txtBuscaCliente_Click(); return true;
        case Qt::Key_F3: AlternarTituloSigno(); return true;
        case Qt::Key_F5:
            if (TDBGrid1->isEnabled()) {
                CmdAddArt_Click();
                BuscarProducto();
            }
            return true;
        case Qt::Key_F1:
        case Qt::Key_F4:
        case Qt::Key_F6:
        case Qt::Key_F7:
        case Qt::Key_F8:
        case Qt::Key_F9:
        case Qt::Key_F10:
        case Qt::Key_F11:
        case Qt::Key_F12: return true;
        default: return false;
        }
    }
    if (mods == Qt::ShiftModifier && key >= Qt::Key_F1 && key <= Qt::Key_F12) return true;
    if (mods == Qt::ControlModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        cmdTecla[2]->setFocus(Qt::OtherFocusReason);
        cmdTecla_Click(2);
        return true;
    }
    if (mods == Qt::AltModifier) {
        auto foco = [](QWidget* w) {
            w->setFocus(Qt::ShortcutFocusReason);
            return true;
        };
        switch (key) {
        case Qt::Key_V: return foco(txtVueltoDolares);
        case Qt::Key_R: return foco(txtRUC);
        case Qt::Key_E: return foco(txtEfectivoSoles);
        case Qt::Key_T: return foco(txtTarjeta);
        case Qt::Key_X: return foco(txtTX);
        case Qt::Key_1:
        case Qt::Key_2:
        case Qt::Key_3: SSTab1->setCurrentIndex(key - Qt::Key_1); return true;
        case Qt::Key_F4: close(); return true;
        default: return false;
        }
    }
    return false;
}

bool frmCajaRegistradoraFull::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    // Only this screen's own widgets (not another window's).
    if (!w || !(w == this || isAncestorOf(w))) return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::ShortcutOverride: {
        // The screen's hot keys win over the captions' access keys.
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->modifiers() & Qt::AltModifier) {
            const int key = k->key();
            if (key == Qt::Key_V || key == Qt::Key_R || key == Qt::Key_E || key == Qt::Key_T || key == Qt::Key_X ||
                key == Qt::Key_1 || key == Qt::Key_2 || key == Qt::Key_3) {
                k->accept();
                return true;
            }
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (objeto == txtEfectivoSoles && !k->text().isEmpty())
            txtEfectivoSoles->setProperty("Tag", QStringLiteral("1"));
        try {
            if (Form_KeyDown(k)) return true;
        } catch (...) {
            return true;  // errors of the hot keys are ignored
        }
        const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                           (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (objeto == txtLocal) {
            const QString t = k->text();
            if (t.size() == 1 && t[0].isPrint() && t != "1" && t != "2" && t != " ") return true;
        }
        if (enter) {
            if (objeto == txtEfectivoSoles) {
                LeerCajas();
                m_totales.SalirEfectivoSoles();
                MostrarCajas();
                return true;
            }
            if (objeto == txtEfectivoDolares) {
                LeerCajas();
                m_totales.SalirEfectivoDolares();
                MostrarCajas();
                return true;
            }
            if (objeto == txtVueltoDolares) {
                CalculaVuelto();
                txtEfectivoSoles->setFocus(Qt::OtherFocusReason);
                txtEfectivoSoles->selectAll();
                return true;
            }
        }
        break;
    }
    case QEvent::FocusIn: {
        // The whole text is selected at once, so the first key typed
        // replaces it (never "0.0025"), and again once a click that gave
        // the focus has placed its cursor.
        auto seleccionar = [](QLineEdit* c) {
            c->selectAll();
            QTimer::singleShot(0, c, [c] { c->selectAll(); });
        };
        if (objeto == txtEfectivoSoles) {
            CalculaVuelto();
            seleccionar(txtEfectivoSoles);
        } else if (objeto == txtEfectivoDolares) {
            CalculaTotales();
            seleccionar(txtEfectivoDolares);
        } else if (objeto == txtVueltoDolares) {
            CalculaVuelto();
            seleccionar(txtVueltoDolares);
        } else if (objeto == txtPagoAdelantado) {
            txtPADEDolares->setText("0.00");
            seleccionar(txtPagoAdelantado);
        } else if (objeto == txtPADEDolares) {
            txtPagoAdelantado->setText("0.00");
            seleccionar(txtPADEDolares);
        } else if (objeto == txtNombres || objeto == txtGlosa || objeto == txtGlosa1) {
            cmdCambio->setEnabled(false);
        }
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(evento)->reason();
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) break;
        if (objeto == txtEfectivoSoles) {
            LeerCajas();
            m_totales.SalirEfectivoSoles();
            MostrarCajas();
        } else if (objeto == txtEfectivoDolares) {
            LeerCajas();
            m_totales.SalirEfectivoDolares();
            MostrarCajas();
        } else if (objeto == txtVueltoDolares) {
            CalculaVuelto();
            QTimer::singleShot(0, this, [this] {
                txtEfectivoSoles->setFocus(Qt::OtherFocusReason);
                txtEfectivoSoles->selectAll();
            });
        } else if (objeto == txtPagoAdelantado || objeto == txtPADEDolares) {
            auto* c = static_cast<QLineEdit*>(objeto);
            c->setText(TotalesVentaFull::FormatearTexto(c->text()));
        } else if (objeto == txtNombres || objeto == txtGlosa || objeto == txtGlosa1) {
            cmdCambio->setEnabled(true);
        } else if (objeto == txtTarjeta) {
            if (!txtTarjeta->text().trimmed().isEmpty()) txtTarjeta->setText(NumeroTarjeta(txtTarjeta->text()));
        } else if (objeto == txtTXL[0] || objeto == txtTXL[1]) {
            auto* c = static_cast<QLineEdit*>(objeto);
            if (!c->text().trimmed().isEmpty()) c->setText(("000000" + c->text().trimmed()).right(6));
        }
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmCajaRegistradoraFull::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return;  // Esc does not close the register
    QDialog::keyPressEvent(e);
}
