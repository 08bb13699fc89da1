#pragma once
// The exchange rate of one day: new, edit, delete or view (iEditar). Opened
// by frmTipoCambioLista, and on its own in mode 0 when the day has no rate
// (registered as "frmTipoCambio").
//
// One rate per day: a new rate for a day that already has one is refused,
// since the registers take the day's rate only when exactly one row has it.

#include "masters/frmEdicionMaestro.h"

class QLabel;
class QLineEdit;

class frmTipoCambio : public frmEdicionMaestro {
    Q_OBJECT
public:
    explicit frmTipoCambio(QWidget* parent = nullptr);

    QLabel* lblFecha;
    QLineEdit* txtFecha;
    QLabel* lblTC;
    QLineEdit* txtTC;

public slots:
    void txtTC_LostFocus();

protected:
    QString CaptionModo() const override;
    void PrepararNuevo() override;
    void CargarRegistro(const QString& sClave) override;
    QWidget* CajaClave() const override;
    QList<std::pair<QWidget*, QString>> CajasTexto() const override;
    QList<QWidget*> ControlesEntrada() const override;
    bool Validar() override;
    Sentencia SentenciaGrabar() override;
    QString ClaveFila() const override;
    void LlenarFila(QTreeWidgetItem* fila) override;

private:
    // The rate typed, as the box takes it (kReglaTipoCambio); false with the
    // message naming the box.
    bool LeerTasa(double* nTasa, QString* sMensaje) const;
};
