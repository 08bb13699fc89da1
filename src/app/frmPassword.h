#pragma once
// The sign-in form: the gate between the start-up and the main window. Three
// counted attempts; a valid user opens the main window, anything else closes
// the local database and ends the program.
//
// There is one sign-in form at a time: Instancia() gives it, creating it
// (which pre-fills the last user when the local database is open) when there
// is none; it is released when it closes, so the next start-up gets a fresh
// one.
//
// The start-up shows the form before its own work is done (the station's
// files and database checked, the configuration read, the synchronisation):
// the cashier types meanwhile, and what ends the form (Aceptar, Cancelar,
// Esc, the close box) waits until the start-up has ended well, and is done
// then; when the start-up stops, the form goes without ending anything.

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

    // The start-up's work goes on (EsperarInicio, before the form shows) or
    // has ended (TerminarInicio: `bien`, it ended well and what the cashier
    // asked for meanwhile is done now, from the event loop).
    static void EsperarInicio();
    static void TerminarInicio(bool bien);
    static bool EnEsperaDelInicio();
    // The last user pre-filled, once the local database is open, unless the
    // cashier typed a name already.
    void ProponerUltimoUsuario();

    QGroupBox* fraPassword;
    QLabel* lblLabels[2];  // 0 "&Usuario", 1 "&Password"
    QLineEdit* txtUsuario;
    QLineEdit* txtPassword;
    QPushButton* cmdEstandar[2];  // 0 "&Aceptar" (Enter), 1 "&Cancelar" (Esc)

    bool bUsuarioValido = false;
    int nIntentos = 0;

public slots:
    void cmdEstandar_Click(int Index);

    // Esc and the close box (they wait while the start-up works).
    void reject() override;

protected:
    void done(int r) override;  // every way of closing ends here (Form_Unload)

private:
    void CargarUltimoUsuario();
    bool ValidarUsuario();
    void MarcarUltimoUsuario();
    void MostrarAlmacen();
    bool m_cerrando = false;
};
