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
    // Appends one line that stands for `filas` rows handled alike (a batch
    // of rows sent or copied): the summary counts it `filas` times. The log
    // of a run over a million rows stays a few hundred lines long.
    void InsertaLineas(const QString& strLinea, int filas);
    // Adds the value to the bar's fixed point while it is below 100; the bar
    // never passes 100.
    void AumentaBarra(int intValor);
    // Between fixed points: shows the part `hechas` of `total` of the next
    // `tramo` points, stopping one short of the next fixed point.
    void AvanceParcial(int hechas, int total, int tramo);
    // Summary into lblEtiqueta, the close button on, repaint.
    void Refrescar();
    // Redraws now what changed in the window since its last redraw (the run
    // gives the event loop no other turn; the cashier's input is not taken
    // meanwhile) once the bar has gone kPuntosPorPintado points since then,
    // or kEsperaPintadoMs have passed, and never twice within
    // kIntervaloPintadoMs: otherwise what changed is drawn by a later
    // Repintar, or by the event loop once the run is over. A run calls it on
    // every step of its bar; drawing each one took as long as the run's own
    // work, and a run slowed by a busy machine redrew the more the slower
    // it went.
    void Repintar();
    static constexpr int kIntervaloPintadoMs = 40;
    static constexpr int kPuntosPorPintado = 20;
    static constexpr int kEsperaPintadoMs = 500;
    // The start-up's run goes on beside the sign-in form, which takes the
    // cashier's input meanwhile: the window shows without taking the focus,
    // and every Repintar lets the input through (the window itself is still
    // redrawn at most every kIntervaloPintadoMs).
    void AtenderEntrada(bool atender);
    // Esc closes the window only once the run is over (its close button on).
    void reject() override;

    // The bar's last fixed point.
    int Punto() const { return m_punto; }
    // Rows of the log counted as synchronised and as errors (a line counts
    // for the rows it stands for).
    int LineasSincronizadas() const;
    int LineasConError() const;

    // Form events.
    void Form_Load();
    void cmdClose_Click();

signals:
    // Each line appended, with the bar as it stood then (tests follow the run).
    void lineaInsertada(const QString& linea, int barra);

private:
    // The bar's figure, drawn with the window's next redraw.
    void FijarBarra(int valor);
    int m_punto = 0;
    QElapsedTimer m_pintado;  // since the last redraw
    int m_barraPintada = -1;  // the bar's figure at the last redraw
    bool m_atenderEntrada = false;
};

// The rows of a run handled alike one after another (inserted, updated,
// sent), written to the log as one line per batch: a batch of one row keeps
// its own line ("Se insertó Artículo de código: 000123"), a batch of
// several says how many and their first and last codes ("Se insertaron 2
// Artículos (códigos 000123 a 000124)"). Any other line (a failure, a
// heading) closes the batch first, so the log keeps the run's order.
class LineasPorLote {
public:
    // What a row is: the start of its own line (the code follows), the
    // start of a batch's line with %1 for the count, and the word for its
    // codes.
    struct Clase {
        QString sola, varias, codigos;
    };
    explicit LineasPorLote(frmUpdt& w, int porLinea = 10000) : w(w), m_porLinea(porLinea) {}
    ~LineasPorLote() { Cerrar(); }
    LineasPorLote(const LineasPorLote&) = delete;
    LineasPorLote& operator=(const LineasPorLote&) = delete;

    void Agregar(const Clase& clase, const QString& codigo);
    // A line of its own, after the batch so far.
    void Linea(const QString& texto);
    // Writes the batch so far.
    void Cerrar();

private:
    frmUpdt& w;
    const int m_porLinea;
    const Clase* m_clase = nullptr;
    QString m_primero, m_ultimo;
    int m_filas = 0;
};
