#pragma once
// The window shown while a report goes to a printer queue block by block,
// with the pause the queue needs between blocks: "Imprimiendo… bloque 3 de
// 12". It is modal and cannot be closed, so the cashier cannot start anything
// else meanwhile; the pause runs as a timer in a local event loop, so every
// window of the station stays painted.

#include <QDialog>
#include <memory>

#include "core/AvanceImpresion.h"

class QLabel;
class QProgressBar;

class frmAvanceImpresion : public QDialog {
    Q_OBJECT
public:
    explicit frmAvanceImpresion(int nBloques, QWidget* parent = nullptr);

    // Shows block nBloque (from 1) of the report as the one printing.
    void MostrarBloque(int nBloque);
    // The text shown for a block: "Imprimiendo… bloque 3 de 12".
    static QString Texto(int nBloque, int nBloques);

    QLabel* lblMensaje;
    QProgressBar* prgBloques;

protected:
    void keyPressEvent(QKeyEvent* e) override;  // Esc does not close it
    void closeEvent(QCloseEvent* e) override;   // nor the window's button

private:
    int m_bloques;
};

// The view of a report's progress in this window (EntornoQt::Instalar puts
// it in place): shown at the first pause, which waits with the event loop
// turning; without a graphical application a pause is a plain wait.
std::unique_ptr<AvanceImpresion::Vista> VistaAvanceImpresion(int nBloques);
