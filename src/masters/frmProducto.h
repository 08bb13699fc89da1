/*
 * Declares the product screen as a set of overrides that the shared edit screen calls at each
 * stage, from caption and loading to checking, saving and updating the list row. The controls are
 * public members and hold the product's data themselves.
 */
#pragma once
// One product of the station's warehouse: new, edit, delete or view
// (iEditar), opened by frmProductoLista.

#include "masters/frmEdicionMaestro.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class frmProducto : public frmEdicionMaestro {
    Q_OBJECT
public:
    explicit frmProducto(QWidget* parent = nullptr);

    QLabel* lblCodigo;
    QLineEdit* TxtCodigo;
    QLabel* lblDescripcion;
    QLineEdit* txtDescripcion;
    QLabel* lblCorta;
    QLineEdit* txtCorta;
    QLabel* lblPUnitario;
    QLineEdit* txtPUnitario;
    QCheckBox* chkControl;
    QGroupBox* fraTipo;
    QCheckBox* chkCanje;
    QCheckBox* chkFicha;
    QLineEdit* txtFichas;
    QLabel* lblFichas;
    QGroupBox* fraEstado;
    QRadioButton* optActivo[2];  // 0 "Inactivo", 1 "Activo"

public slots:
    // The two tick box slots also run when code changes a tick, for instance while a record is
    // being loaded.
    void chkCanje_Click();
    void chkFicha_Click();
    void txtPUnitario_LostFocus();

protected:
    QString CaptionModo() const override;
    void PrepararNuevo() override;
    void CargarRegistro(const QString& sClave) override;
    QWidget* CajaClave() const override;
    QList<std::pair<QWidget*, QString>> CajasTexto() const override;
    QList<QWidget*> ControlesEntrada() const override;
    QList<QWidget*> ControlesOpcion() const override;
    bool Validar() override;
    Sentencia SentenciaGrabar() override;
    QString ClaveFila() const override;
    void LlenarFila(QTreeWidgetItem* fila) override;
    void DespuesDeGrabar() override;
    bool CerrarSiFalla() const override { return true; }

private:
    // Used for both the stored price and the one shown in the list, so the two are rounded alike.
    double Precio() const;
};
