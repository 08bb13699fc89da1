#pragma once
// The about window: the program's title and version, the supplier's details
// and the mail link that opens the desktop's mail program.

#include <QDialog>
#include <QVector>

class QGroupBox;
class QLabel;
class QPushButton;

class frmAcercaDe : public QDialog {
    Q_OBJECT
public:
    explicit frmAcercaDe(QWidget* parent = nullptr);

    QGroupBox* fraAcercaDe;
    QLabel* imgAcercaDe;
    // 0 title, 1 2 5 6 7 the supplier, 3 "Correo Electrónico:", 4 the mail
    // address (the link), 8 the version line.
    QVector<QLabel*> lblAcercaDe;
    QPushButton* cmdSalir;

    static const QColor kColorEnlace;        // the mouse over the link
    static const QColor kColorEnlaceReposo;  // the mouse elsewhere in the window

public slots:
    void lblAcercaDe_Click(int Index);
    void cmdSalir_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ColorEnlace(const QColor& c);
};
