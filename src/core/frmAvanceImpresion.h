#pragma once
// The window shown while a report goes to a printer queue block by block,
// with the pause the queue needs between blocks: "Imprimiendo… bloque 3 de
// 12". It is modal and cannot be closed, so the cashier cannot start anything
// else meanwhile; the pause runs as a timer in a local event loop, so every
// window of the station stays painted.

#include <QDialog>
#include <memory>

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

// The progress of one report's printing, for the routine that sends its
// blocks. Nothing is shown until a pause is due (a print file written to a
// device or a file needs none).
class AvanceImpresion {
public:
    explicit AvanceImpresion(int nBloques);
    ~AvanceImpresion();
    AvanceImpresion(const AvanceImpresion&) = delete;
    AvanceImpresion& operator=(const AvanceImpresion&) = delete;

    // After block nBloque (from 1) went out with no pause: the event loop
    // turns once, so windows repaint; what the cashier types or clicks waits
    // until the report has gone.
    void Enviado(int nBloque);
    // The pause after block nBloque: the progress window shows that block and
    // the station waits `milisegundos` with its event loop turning.
    void Pausa(int nBloque, int milisegundos);
    // True while a report is being sent: nothing else may print until it has
    // gone (the event loop turns meanwhile).
    static bool EnCurso();

private:
    int m_bloques;
    std::unique_ptr<frmAvanceImpresion> m_ventana;
};
