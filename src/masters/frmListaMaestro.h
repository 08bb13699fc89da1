#pragma once
// The list screen shared by the master-data screens (products, exchange
// rates, ticket header lines, users, ...): one local table shown in a list,
// the buttons "&Nuevo", "&Editar", "&Borrar", "&Ver" (cmdEditar, whose index
// is the mode handed to the edit screen), "Ac&tivar" where rows can be
// deactivated, and "&Salir".
//
// A screen derives from it, builds its own controls in its constructor and
// ends the constructor with Inicio(columns). It gives LlenarLista, the edit
// screen of the pair (CrearEdicion) and, with an activate button, the
// activation statement.

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/BaseDatos.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class frmListaMaestro;

// The edit screen of a list, as the list opens it (every master-data screen
// uses frmEdicionMaestro).
class EdicionMaestro {
public:
    virtual ~EdicionMaestro() = default;
    // Shows the screen modally in that mode (a cmdEditar index) for the list.
    virtual void AbrirDesdeLista(frmListaMaestro* lista, int modo) = 0;
};

// One column of a list: title, width as a fraction of the list's width and
// alignment (AlineacionColumna: 0 left, 1 right, 2 centre).
struct ColumnaLista {
    QString titulo;
    double ancho;
    int alineacion;
};

class frmListaMaestro : public QDialog {
    Q_OBJECT
public:
    // Pictures of the rows of screens that mark rows active or inactive.
    enum { ImagenActivo = 1, ImagenInactivo = 2 };

    // How a screen sets the shared list up.
    struct Opciones {
        QString nombre;         // form name (objectName)
        QString caption;        // window caption
        QString titulo;         // heading label; empty: none
        QString marco;          // frame caption
        QString nombreLista;    // the list's control name (lvwProducto, ...)
        bool activar = false;   // rows can be activated and deactivated
        bool ordenar = false;   // a column click sorts the list
        bool dobleClic = true;  // a double click edits (or views) the row
        QStringList botones;    // captions of cmdEditar 0..3; empty: "&Nuevo", "&Editar", "&Borrar", "&Ver"
        int ancho = 640;        // window size in pixels
        int alto = 400;
    };

    // The modes of the edit screens (iEditar), also the cmdEditar indexes.
    enum { ModoNuevo = 0, ModoEditar = 1, ModoBorrar = 2, ModoVer = 3 };

    QLabel* lblTitulo;                  // heading above the list (hidden when the screen has none)
    QGroupBox* fraLista;                // frame around the list
    QPushButton* cmdEditar[4];          // 0 "&Nuevo", 1 "&Editar", 2 "&Borrar", 3 "&Ver"
    QPushButton* cmdActivar = nullptr;  // "Ac&tivar" / "Desac&tivar", only where rows are activated
    QPushButton* cmdSalir;

    // Empties the list and fills it again from the table.
    virtual void LlenarLista() = 0;
    // Enables "&Editar", "&Borrar", "&Ver" (and the activate button) only
    // while the list holds rows; keeps a row selected and in view.
    virtual void ManejarControles();
    // The activate button's caption for the selected row ("Desac&tivar" for
    // an active row, "Ac&tivar" otherwise). Screens publish it under their
    // list's name (lvwProducto_Click, lvwUsuario_Click).
    void ActualizarCaptionActivar();

    QTreeWidget* Lista() const { return m_lista; }
    // The selected row; null when the list is empty.
    QTreeWidgetItem* FilaSeleccionada() const;
    // The selected row's key (its text); empty when the list is empty.
    QString ClaveSeleccionada() const;

    // Gives the row's cells the alignment of their columns.
    void AlinearFila(QTreeWidgetItem* fila) const;

    // Row pictures: 1 active, 2 inactive (0 when the row has none).
    static QIcon Imagen(int nImagen);
    static int ImagenDe(const QTreeWidgetItem* fila);
    static void PonerImagen(QTreeWidgetItem* fila, int nImagen);

public slots:
    void cmdEditar_Click(int Index);
    void cmdActivar_Click();
    void cmdSalir_Click();

protected:
    frmListaMaestro(QWidget* parent, const Opciones& opciones);

    // Opening: columns, LlenarLista, ManejarControles (busy pointer meanwhile).
    // Called at the end of the derived constructor.
    void Inicio(const QList<ColumnaLista>& columnas);

    // The edit screen of the pair, not yet shown; the base opens it in the
    // button's mode for this list and deletes it.
    virtual EdicionMaestro* CrearEdicion() = 0;
    // Before a cmdEditar button opens the edit screen: false stops it (the
    // screen says why).
    virtual bool PermitirEdicion(int Index);
    // After the edit screen has closed (before it is deleted): screens that
    // read their table again after a save do it here.
    virtual void DespuesDeEditar(int Index, EdicionMaestro* edicion);
    // Activation: before the question, false stops (the screen says why);
    // the statement that stores the new state of the row.
    virtual bool PermitirActivacion(QTreeWidgetItem* fila, bool bActivar);
    virtual Sentencia SentenciaActivacion(QTreeWidgetItem* fila, int nEstado);

    virtual void Lista_DblClick();
    virtual void Lista_ColumnClick(int nColumna);  // zero-based

    QTreeWidget* m_lista;

private:
    Opciones m_opciones;
};
