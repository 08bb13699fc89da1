#pragma once
// Supervisor authorisation for any step that needs it. The calling form
// derives from ReceptorAutorizacion; on success the dialog writes the
// supervisor's name into the caller's txtsupervisor and sets its bAcceso.
//
//   if (PedirAutorizacion(*this, this)) ...

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ReceptorAutorizacion {
public:
    virtual ~ReceptorAutorizacion() = default;
    bool bAcceso = false;
    // The caller's box that receives the supervisor's name (it may be hidden).
    virtual QLineEdit* CajaSupervisor() = 0;
};

class frmAutorizarOperacion : public QDialog {
    Q_OBJECT
public:
    explicit frmAutorizarOperacion(QWidget* parent = nullptr);
    ReceptorAutorizacion* frmPadre = nullptr;
    // Says above the boxes what is being authorised (hidden while empty).
    void MostrarMotivo(const QString& sMotivo);
    // Aceptar closed the dialog for the password's check, which refused:
    // it shows again, and a modal loop of its own must run again.
    bool Reabrir() const { return m_reabrir; }

    QGroupBox* Frame1;
    QLabel* lblMotivo;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* txtUsuario;
    QLineEdit* txtPassword;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

public slots:
    void cmdAceptar_Click();
    void cmdCancelar_Click();

protected:
    void done(int r) override;  // every way of closing ends here (Form_Unload)
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_reabrir = false;
};

// The authorisation as every step asks it: the receiver's bAcceso set back,
// the dialog shown modally over `padre` (sMotivo above the boxes when not
// empty); true when a supervisor granted it. *sSupervisor, when given, gets
// what the receiver's box holds afterwards (the supervisor's name).
bool PedirAutorizacion(ReceptorAutorizacion& receptor, QWidget* padre, const QString& sMotivo = QString(),
                       QString* sSupervisor = nullptr);
