#pragma once
// One user of the station: new, edit, delete or view (iEditar), opened by
// frmUsuarioLista. The password is kept as a salted hash, so it is never
// shown: in edit mode blank boxes keep the stored password.

#include "masters/frmEdicionMaestro.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The window that opened the user edit screen; the list sets it to
// "frmUsuarioLista" each time it is activated.
extern QString sFormularioOrigen;

// True when the signed-in user's profile is the supervisor's ('1').
bool UsuarioEsSupervisor();

class frmUsuario : public frmEdicionMaestro {
    Q_OBJECT
public:
    explicit frmUsuario(QWidget* parent = nullptr);

    QLabel* lblUsuario;
    QLineEdit* txtUsuario;
    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QLabel* lblReingresarPassword;
    QLineEdit* txtReingresarPassword;
    QLabel* lblPerfil;
    QComboBox* dcbPerfil;  // shows sPerfDesc; the code cPerfCode is the item's data
    QLabel* lblApellidos;
    QLineEdit* txtApellidos;
    QLabel* lblNombres;
    QLineEdit* txtNombres;
    QGroupBox* fraActivo;
    QRadioButton* optActivo[2];  // 0 "Inactivo", 1 "Activo"

    // The profile code chosen (empty when none).
    QString PerfilElegido() const;

protected:
    QString CaptionModo() const override;
    void PrepararNuevo() override;
    void CargarRegistro(const QString& sClave) override;
    QWidget* CajaClave() const override;
    QList<std::pair<QWidget*, QString>> CajasTexto() const override;
    QList<QWidget*> ControlesEntrada() const override;
    QList<QWidget*> ControlesOpcion() const override;
    void BloquearControles() override;
    bool Validar() override;
    Sentencia SentenciaGrabar() override;
    QString ClaveFila() const override;
    void LlenarFila(QTreeWidgetItem* fila) override;
    frmListaMaestro* ListaDestino() const override;
    void DespuesDeGrabar() override;

private:
    void CargarPerfiles();
    bool EsUsuarioActual() const;
    bool Falla(const QString& mensaje, QWidget* foco);
};
