#pragma once
// The edit screen shared by the master-data screens: one row of a local
// table shown in one of four modes (iEditar: 0 new, 1 edit, 2 delete,
// 3 view) with the standard button bar cmdEstandar ("&Aceptar" the default
// button, "&Cancelar" the cancel button).
//
// Whoever opens it sets iEditar (and frmLista when a list screen opens it)
// and shows it modally. On opening it prepares the new row (mode 0) or loads
// the list's selected row and locks the boxes (modes 1 to 3). "&Aceptar"
// closes in mode 3; otherwise it runs the screen's checks, writes the row
// with one statement on the local database and brings the list screen up to
// date without reading the table again.

#include <QDialog>
#include <QList>
#include <QString>
#include <utility>

#include "core/BaseDatos.h"
#include "masters/frmListaMaestro.h"

class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class QVBoxLayout;

class frmEdicionMaestro : public QDialog, public EdicionMaestro {
    Q_OBJECT
public:
    short iEditar = 0;                    // 0 new, 1 edit, 2 delete, 3 view
    frmListaMaestro* frmLista = nullptr;  // the list screen that opened it; null when opened alone
    QPushButton* cmdEstandar[2];          // 0 "&Aceptar", 1 "&Cancelar"

    // Sets iEditar and frmLista and shows the screen modally.
    void AbrirDesdeLista(frmListaMaestro* lista, int modo) override;

public slots:
    void cmdEstandar_Click(int Index);

protected:
    frmEdicionMaestro(QWidget* parent, const QString& nombre, const QString& caption);

    // ---- what each screen gives ------------------------------------------
    // Caption of the mode.
    virtual QString CaptionModo() const = 0;
    // Mode 0: the next key and the preset values.
    virtual void PrepararNuevo() = 0;
    // Modes 1 to 3: loads the row of that key; nothing changes when no
    // record comes back.
    virtual void CargarRegistro(const QString& sClave) = 0;
    // The key box, locked in modes 1 to 3.
    virtual QWidget* CajaClave() const = 0;
    // Entry boxes and check boxes locked in modes 2 and 3 (with the disabled
    // colour), and option buttons (without it).
    virtual QList<QWidget*> ControlesEntrada() const = 0;
    virtual QList<QWidget*> ControlesOpcion() const { return {}; }
    // Extra locking of a screen after the standard one.
    virtual void BloquearControles() {}
    // The text boxes whose text is stored (or read to find what is stored),
    // each with the name its message gives it: in modes 0 and 1 "&Aceptar"
    // first refuses control characters in any of them that is not locked
    // (TextosDeCajas), so nothing typed or pasted with one reaches a
    // statement. Number boxes are read by the one rule for numbers.
    virtual QList<std::pair<QWidget*, QString>> CajasTexto() const = 0;
    // The checks of "&Aceptar" in the screen's order: the first that fails
    // shows its message and returns false.
    virtual bool Validar() = 0;
    // The statement of the mode (INSERT, UPDATE, DELETE).
    virtual Sentencia SentenciaGrabar() = 0;
    // The list row after a save: its text (the key) and its sub-items.
    virtual QString ClaveFila() const = 0;
    virtual void LlenarFila(QTreeWidgetItem* fila) = 0;
    // The list screen to bring up to date after a save; null for none.
    virtual frmListaMaestro* ListaDestino() const { return frmLista; }
    // After the list was brought up to date (the products run their
    // lvwProducto_Click here).
    virtual void DespuesDeGrabar() {}
    // Whether the screen closes after a failed statement.
    virtual bool CerrarSiFalla() const { return false; }

    // ---- helpers for the screens -----------------------------------------
    // A key the program numbers: read-only, light yellow while enabled.
    static void CajaClaveNumerada(QLineEdit* caja);
    // The form area (label + control rows) and the outer layout; the button
    // bar is added below them.
    QFormLayout* Formulario() const { return m_formulario; }
    QVBoxLayout* Cuerpo() const { return m_cuerpo; }

    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    bool m_cargado = false;
    QFormLayout* m_formulario;
    QVBoxLayout* m_cuerpo;
};
