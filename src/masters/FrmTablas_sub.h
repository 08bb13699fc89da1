#pragma once
// One card type: new (with the proposed three-digit code), change of its
// description, or view. Opened by FrmTablas. A new code is refused when the
// head office already has it.

#include "masters/frmEdicionMaestro.h"

class QLabel;
class QLineEdit;
class QPushButton;

class FrmTablas_sub : public frmEdicionMaestro {
    Q_OBJECT
public:
    explicit FrmTablas_sub(QWidget* parent = nullptr);

    QLabel* lblcod;
    QLineEdit* txtcod;
    QLabel* lblDes;
    QLineEdit* txtDes;
    QPushButton* cmdGrabar;  // the button bar's "&Aceptar"
    QPushButton* cmdSalir;   // its "&Cancelar"

protected:
    QString CaptionModo() const override;
    void PrepararNuevo() override;
    void CargarRegistro(const QString& sClave) override;
    QWidget* CajaClave() const override;
    QList<std::pair<QWidget*, QString>> CajasTexto() const override;
    QList<QWidget*> ControlesEntrada() const override;
    void BloquearControles() override;
    bool Validar() override;
    Sentencia SentenciaGrabar() override;
    QString ClaveFila() const override;
    void LlenarFila(QTreeWidgetItem* fila) override;
};
