#pragma once
// The progress window of a synchronisation, "Sincronización": a heading, a
// status line, the log of the run (one line per phase heading and per row
// handled) and the progress bar.
//
// The bar keeps the run's fixed points (AumentaBarra) and, between two of
// them, moves with the rows handled (AvanceParcial) without ever reaching
// the next point early. Lines beginning with a capital "N" ("No se pudo...")
// count as errors in the summary.

#include <QDialog>
#include <QElapsedTimer>

class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class frmUpdt : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdt(QWidget* parent = nullptr);
    ~frmUpdt() override;

    // The window of the current run, or nullptr when none is loaded.
    static frmUpdt* Actual();

    QLabel* Label1;
    QLabel* lblEtiqueta;
    QListWidget* lstLog;
    QProgressBar* prgBar;
    QPushButton* cmdClose;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QLabel* Picture1;

    // Appends a line to the log (the window repaints at the next Repintar).
    void InsertaLinea(const QString& strLinea);
    // Adds the value to the bar's fixed point while it is below 100; the bar
    // never passes 100.
    void AumentaBarra(int intValor);
    // Between fixed points: shows the part `hechas` of `total` of the next
    // `tramo` points, stopping one short of the next fixed point.
    void AvanceParcial(int hechas, int total, int tramo);
    // Summary into lblEtiqueta, the close button on, repaint.
    void Refrescar();
    // Redraws the window now (the run gives the event loop no other turn;
    // the cashier's input is not taken meanwhile), unless it was redrawn
    // less than kIntervaloPintadoMs ago: then what changed is drawn by the
    // next Repintar, or by the event loop once the run is over. A run
    // redraws on every step of its bar, and drawing each one took as long
    // as the run's own work.
    void Repintar();
    static constexpr int kIntervaloPintadoMs = 40;

    // The bar's last fixed point.
    int Punto() const { return m_punto; }
    // Lines of the log counted as synchronised and as errors.
    int LineasSincronizadas() const;
    int LineasConError() const;

    // Form events.
    void Form_Load();
    void cmdClose_Click();

signals:
    // Each line appended, with the bar as it stood then (tests follow the run).
    void lineaInsertada(const QString& linea, int barra);

private:
    int m_punto = 0;
    QElapsedTimer m_pintado;  // since the last redraw
};
