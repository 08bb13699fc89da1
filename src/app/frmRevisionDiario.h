#pragma once
// The window shown while the start-up reads a log or journal it could not
// show to be the database's own (DiarioDudoso.h): what it is doing and how
// far it is ("copia de prueba: 120 de 1,056 MB"). It takes no input and
// cannot be closed; the sign-in form beside it goes on taking the
// cashier's user and password meanwhile.

#include <QDialog>

#include "core/LecturaDiario.h"

class QLabel;
class QProgressBar;

class frmRevisionDiario : public QDialog {
    Q_OBJECT
public:
    // bRegistro: a write-ahead log (else a rollback journal).
    explicit frmRevisionDiario(bool bRegistro, QWidget* parent = nullptr);

    // Shows how far the reading is.
    void Mostrar(const LecturaDiario::Avance& avance);
    // The text of a stage: "… copia de prueba: 120 de 1,056 MB." or "…
    // leyendo la copia de prueba."
    static QString Texto(bool bRegistro, int etapa, qint64 copiado, qint64 total);

    QLabel* lblMensaje;
    QProgressBar* prgAvance;

protected:
    void keyPressEvent(QKeyEvent* e) override;  // Esc does not close it
    void closeEvent(QCloseEvent* e) override;   // nor the window's button

private:
    bool m_registro;
};
