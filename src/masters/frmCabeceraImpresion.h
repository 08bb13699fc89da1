#pragma once
// One ticket header line: new, edit, delete or view (iEditar), opened by
// frmCabeceraImpresionLista. Lines are numbered by the screen.

#include "masters/frmEdicionMaestro.h"

class QLabel;
class QLineEdit;

class frmCabeceraImpresion : public frmEdicionMaestro {
    Q_OBJECT
public:
    explicit frmCabeceraImpresion(QWidget* parent = nullptr);

    QLabel* lblLinea;
    QLineEdit* txtLinea;
    QLabel* lblDescripcion;
    QLineEdit* txtDescripcion;

protected:
    QString CaptionModo() const override;
    void PrepararNuevo() override;
    void CargarRegistro(const QString& sClave) override;
    QWidget* CajaClave() const override;
    QList<std::pair<QWidget*, QString>> CajasTexto() const override;
    QList<QWidget*> ControlesEntrada() const override;
    bool Validar() override { return true; }  // any text, the empty one too
    Sentencia SentenciaGrabar() override;
    QString ClaveFila() const override;
    void LlenarFila(QTreeWidgetItem* fila) override;
};
