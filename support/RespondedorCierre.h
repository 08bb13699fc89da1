#pragma once
// Answers the modal windows of a closing ("Reporte Z") as they come: the
// supervisor's authorisation (user "super", password "s1") and the
// reconciliation (its "Cerrar Caja" after the counted cash, when given, is
// typed into its boxes; or its close box while bCuadreSinGrabar).

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "till/frmCuadre.h"
#include "ui/frmAutorizarOperacion.h"

struct RespondedorCierre {
    QTimer timer;
    bool bCuadreSinGrabar = false;
    int nCuadres = 0;
    int nAutorizaciones = 0;
    int nNegarDesde = 0;                // the authorisation refused from this one on (0: never)
    QStringList motivos;                // what each authorisation said it was for
    QString sContado, sContadoDolares;  // the cash counted, as typed (empty: left as shown)
    RespondedorCierre() {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* a = qobject_cast<frmAutorizarOperacion*>(w)) {
                motivos << (a->lblMotivo->isVisibleTo(a) ? a->lblMotivo->text() : QString());
                if (nNegarDesde > 0 && ++nAutorizaciones >= nNegarDesde) {
                    a->close();
                    return;
                }
                a->txtUsuario->setText("super");
                a->txtPassword->setText("s1");
                a->cmdAceptar->click();
            } else if (auto* c = qobject_cast<frmCuadre*>(w)) {
                ++nCuadres;
                if (bCuadreSinGrabar) {
                    c->close();
                    return;
                }
                if (!sContado.isEmpty()) c->txtCaja[0]->setText(sContado);
                if (!sContadoDolares.isEmpty()) c->txtCajaDolares[0]->setText(sContadoDolares);
                c->Command1->click();
            }
        });
        timer.start();
    }
};
