#pragma once
// The station's two printers: the main printer (sale tickets, X/Z reports)
// and the alternate printer (advance-sale tickets, X-1/Z1 reports), each
// chosen among the installed printers, with its paper-cut flag (1 prints
// through a print file with paper cut, 0 through the printer object).
// Saving puts the settings in force at once and stores them in CONFIGURACION.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class frmConfiguraImpresora : public QDialog {
    Q_OBJECT
public:
    explicit frmConfiguraImpresora(QWidget* parent = nullptr);

    QLabel* lblImpresora[2];
    QComboBox* cboImpresora[2];  // 0 main, 1 alternate
    QCheckBox* ChkFlagcortaPapel;
    QCheckBox* ChkFlagcortaPapelAlterna;
    QPushButton* cmdAceptar;
    QPushButton* cmdSalir;

public slots:
    void cboImpresora_Click(int Index);
    void cmdAceptar_Click();
    void cmdSalir_Click();

private:
    void Form_Load();
    void CargarImpresoras();
    QCheckBox* Corte(int Index) const { return Index == 0 ? ChkFlagcortaPapel : ChkFlagcortaPapelAlterna; }
};
