#pragma once
// The sign-in form: the gate between the start-up and the main window. Three
// counted attempts; a valid user opens the main window, anything else closes
// the local database and ends the program.
//
// There is one sign-in form at a time: Instancia() gives it, creating it
// (which pre-fills the last user) when there is none; it is released when it
// closes, so the next start-up gets a fresh one.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmPassword : public QDialog {
    Q_OBJECT
public:
    explicit frmPassword(QWidget* parent = nullptr);
    ~frmPassword() override;

    static frmPassword* Instancia();
    // The form made ready to show at once: built, laid out and sized, its
    // window made, and drawn once off screen, so that the fonts, pictures
    // and glyphs its first paint needs are loaded (the start-up does this
    // during the splash's pause).
    static void Preparar();
    // The current form, or nullptr when none is loaded.
    static frmPassword* Existente();

    QGroupBox* fraPassword;
    QLabel* lblLabels[2];  // 0 "&Usuario", 1 "&Password"
    QLineEdit* txtUsuario;
    QLineEdit* txtPassword;
    QPushButton* cmdEstandar[2];  // 0 "&Aceptar" (Enter), 1 "&Cancelar" (Esc)

    bool bUsuarioValido = false;
    int nIntentos = 0;

public slots:
    void cmdEstandar_Click(int Index);

protected:
    void done(int r) override;  // every way of closing ends here (Form_Unload)

private:
    void CargarUltimoUsuario();
    bool ValidarUsuario();
    void MarcarUltimoUsuario();
    void MostrarAlmacen();
    bool m_cerrando = false;
};
