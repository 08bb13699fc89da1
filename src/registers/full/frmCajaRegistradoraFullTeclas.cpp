/*
 * Routes the keyboard and focus events of the register window and of the widgets inside it.
 * eventFilter receives each event first, claims the Alt combinations from the captions, offers a
 * key press to Form_KeyDown and then, if it was not used, to the panels one after another. A true
 * result stops the event there, while false lets it go on to the base class and the widget. Focus
 * changes also switch cmdCambio off and on, and Form_KeyDown reads that state to decide whether a
 * blank is a hot key or plain text.
 */
#include "registers/full/frmCajaRegistradoraFull.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

#include "registers/full/PanelAdelantoFull.h"
#include "registers/full/PanelCabeceraFull.h"
#include "registers/full/PanelClienteFull.h"
#include "registers/full/PanelFilasFull.h"
#include "registers/full/PanelLiquidacionFull.h"
#include "registers/full/PanelPagoFull.h"

// ---- keys ---------------------------------------------------------------------------------

bool frmCajaRegistradoraFull::Form_KeyDown(QKeyEvent* e) {
    // Keys of the numeric pad carry an extra flag. Without removing it, Ctrl with the pad's Enter
    // or Alt with the pad's 1 would fail the exact comparisons below.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Space:
            // False hands the blank back to the focused box. This is how a blank can be typed in
            // the free text boxes, whose FocusIn disables cmdCambio.
            if (!cmdCambio->isEnabled() || EsPagoAdelantado(iTipoVenta)) return false;
            cmdCambio_Click();
            return true;
        case Qt::Key_F2: m_cliente->BuscarCliente(); return true;
        case Qt::Key_F3: Filas().AlternarTituloSigno(); return true;
        case Qt::Key_F5:
            if (m_filas->Habilitada()) {
                m_filas->AgregarArticulo();
                m_filas->BuscarProducto();
            }
            return true;
        // These keys have no action here, but true keeps them from reaching the focused widget.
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
        // Taking the focus first makes the box being edited lose it, so its FocusOut handling runs
        // before the button's action.
        cmdTecla[2]->setFocus(Qt::OtherFocusReason);
        cmdTecla_Click(2);
        return true;
    }
    if (mods == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_V: m_pago->EnfocarVueltoDolares(Qt::ShortcutFocusReason); return true;
        case Qt::Key_R: m_cabecera->EnfocarRUC(); return true;
        case Qt::Key_E: m_pago->EnfocarEfectivo(Qt::ShortcutFocusReason); return true;
        case Qt::Key_T: m_cliente->EnfocarTarjeta(Qt::ShortcutFocusReason); return true;
        case Qt::Key_X: m_adelanto->EnfocarOperacion(Qt::ShortcutFocusReason); return true;
        case Qt::Key_1:
        case Qt::Key_2:
        // The key codes of the digits are consecutive, so Alt+3 gives index 2, the third tab.
        case Qt::Key_3: SSTab1->setCurrentIndex(key - Qt::Key_1); return true;
        case Qt::Key_F4: close(); return true;
        default: return false;
        }
    }
    return false;
}

bool frmCajaRegistradoraFull::eventFilter(QObject* objeto, QEvent* evento) {
    // An object that is no widget gives null here and goes straight to the base class.
    auto* w = qobject_cast<QWidget*>(objeto);
    // Only this screen's own widgets (not another window's).
    if (!w || !(w == this || isAncestorOf(w))) return QDialog::eventFilter(objeto, evento);
    // What each panel does with the keys and the focus of its own boxes.
    auto paneles = [&] {
        // The order matters: the first panel that answers true keeps the event from the ones after
        // it.
        return m_cliente->Evento(objeto, evento) || m_adelanto->Evento(objeto, evento) ||
               m_liquidacion->Evento(objeto, evento) || m_pago->Evento(objeto, evento);
    };
    // The boxes of free text, where a blank is no switch to the quick register.
    auto texto = [&] { return m_cliente->EscribeTexto(objeto) || m_adelanto->EscribeTexto(objeto); };
    switch (evento->type()) {
    case QEvent::ShortcutOverride: {
        // The screen's hot keys win over the captions' access keys.
        auto* k = static_cast<QKeyEvent*>(evento);
        // Accepting the override makes Qt send the combination as a normal KeyPress, which then
        // reaches Form_KeyDown.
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
        // Runs before the hot keys, so the payment panel is told even of a key that they use up.
        m_pago->MarcarTecleo(objeto, static_cast<QKeyEvent*>(evento));
        try {
            if (Form_KeyDown(static_cast<QKeyEvent*>(evento))) return true;
        } catch (...) {
            // The key counts as used, and the exception must not leave the filter, since Qt's
            // event loop does not carry exceptions.
            return true;  // errors of the hot keys are ignored
        }
        if (paneles()) return true;
        break;
    }
    case QEvent::FocusIn:
        if (paneles()) return true;
        if (texto()) cmdCambio->setEnabled(false);
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(evento)->reason();
        // Switching windows or opening a popup does not mean the cashier has finished with the
        // box, so no leaving rule runs and cmdCambio keeps its state.
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) break;
        if (paneles()) return true;
        // Between two text boxes this enables the button and the FocusIn that follows disables it
        // again.
        if (texto()) cmdCambio->setEnabled(true);
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmCajaRegistradoraFull::keyPressEvent(QKeyEvent* e) {
    // Passing Esc on would make QDialog reject and close the window.
    if (e->key() == Qt::Key_Escape) return;  // Esc does not close the register
    QDialog::keyPressEvent(e);
}
