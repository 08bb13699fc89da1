#pragma once
// The family of pickers of the advance-sale workspace: a modal list of
// head-office documents of one type (tipoDoc: factura FADE, boleta BADE), with a
// filter on the customer's name; a double-click hands the current row to
// the workspace and closes. Closed any other way, nothing is handed back.
// Each member gives its list, its columns and its hand-over, and holds the
// tab it hands the row to (frmPadre).

#include <QDialog>
#include <QString>
#include <QVector>

#include "core/BaseDatos.h"
#include "core/TipoDocumento.h"

class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

// One column of a picker's list, by position in the result.
struct ColumnaPendiente {
    QString sTitulo;        // empty: the result's own column name
    int nAncho = 0;         // twips; 0 hides the column
    bool bImporte = false;  // "0.00", right-aligned
    bool bFecha = false;    // dd/mm/yyyy
    bool bOculta = false;
};

class frmDocumentosPendientes : public QDialog {
    Q_OBJECT
public:
    explicit frmDocumentosPendientes(QWidget* parent = nullptr);

    TipoDocumento tipoDoc = TipoDocumento::Factura;

    QTableView* DgdPendientes;
    QLineEdit* txtCliente;

    // Loads the list from the head office (call before showing). False when
    // it could not be read: the head office away is told here (an empty
    // list is no answer for it); a failed query is the database's notice.
    bool Cargar();
    // The list of the type chosen in a tab's "FADE"/"BADE" box (0 FADE,
    // 1 BADE), loaded and shown modally; not shown when it could not be
    // read.
    void Mostrar(int nTipoElegido);
    // The filter box changed.
    void txtCliente_Change();
    // A double-click on the list.
    void DgdPendientes_DblClick();
    // Rows shown (after the filter).
    int FilasVisibles() const;
    // Moves the current row to the shown row given.
    void SeleccionarFila(int fila);

protected:
    // Runs the list's statement on the head-office connection.
    virtual bool Consultar(Conexion& cnn, Recordset& rs) = 0;
    virtual QVector<ColumnaPendiente> Columnas() const = 0;
    // Hands the chosen row (rs positioned on it) to the workspace.
    virtual void Elegir(const Recordset& rs) = 0;
    // Whether a double-click on an empty list still closes the dialog.
    virtual bool CerrarSinFilas() const { return true; }

    Recordset m_rs;

private:
    QStandardItemModel* m_modelo;
    QSortFilterProxyModel* m_filtro;
    int m_columnaCliente = -1;
};
