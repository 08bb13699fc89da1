#pragma once
// Amounts the boxes of money must refuse, and the two ways a cashier puts a
// text into a box: typed key by key, or pasted from the clipboard (Ctrl+V).
// A key filter that drops a character changes what is typed; a paste skips
// the filter: a box is checked both ways.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>

#include "core/Formato.h"

enum class Entrada { Tecleada, Pegada };

inline const char* NombreEntrada(Entrada e) { return e == Entrada::Tecleada ? "tecleado" : "pegado"; }

// What no box of money takes: a sign, figures past the one bound, a fraction
// of a cent, a comma out of its place, an exponent.
inline const QStringList kMontosRechazados{"-5.00", "10,000,000", "99,999,999,999", "0.001", "-5", "1,23", "1e1"};

// The message a box named `caja` gives for one of kMontosRechazados (or
// "1.005"), with the least amount it takes (0, or a cent where 0 is no
// amount): a fraction of a cent within the range is told as such, anything
// else with the range.
inline QString MensajeMontoRechazado(const QString& caja, const QString& texto, double minimo = 0) {
    if ((texto == "0.001" && minimo == 0) || texto == "1.005") return MensajeDecimales(caja);
    return MensajeRango(caja, minimo, Formato::kMontoMaximo);
}

// Replaces the box's text with `texto`, typed or pasted, the box in focus.
inline void Escribir(QLineEdit* caja, const QString& texto, Entrada entrada) {
    caja->setFocus();
    caja->selectAll();
    if (entrada == Entrada::Tecleada) {
        if (texto.isEmpty()) QTest::keyClick(caja, Qt::Key_Delete);
        QTest::keyClicks(caja, texto);
    } else {
        QApplication::clipboard()->setText(texto);
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
    }
}
