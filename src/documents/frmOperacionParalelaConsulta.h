#pragma once
// "Operaciones Paralelas": a read-only look at the station's advance-sale
// operations (O/C, N/C, PADE, PADV, LIQPAD) by type, state and days, with
// the product lines of the selected one. Shown without being modal.

#include <QDialog>
#include <optional>

#include "core/TipoOperacion.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class frmOperacionParalelaConsulta : public QDialog {
    Q_OBJECT
public:
    explicit frmOperacionParalelaConsulta(QWidget* parent = nullptr);
    // Prepares the window (one at a time) and shows it without a modal loop.
    static frmOperacionParalelaConsulta* Mostrar(QWidget* padre);

    QLabel* lblTipo;
    QLabel* lblEstado;
    QLabel* lblFechas;
    QComboBox* cboTipoVenta;
    QComboBox* cboEstado;
    QDateEdit* DTDesde;
    QDateEdit* DTHasta;
    QPushButton* cmdBuscar;
    QPushButton* cmdSalir;
    QGroupBox* fraOperacion;
    QGroupBox* fraProducto;
    QTreeWidget* lvwOperacion;
    QTreeWidget* lvwProducto;

    std::optional<TipoOperacion> tipoFiltro;  // none: any kind
    qint16 iFiltroEstado = 9;                 // 9: any state

    // Fills the boxes, resets the filters, builds the columns, the last
    // eight days as the period. Runs no search.
    void Inicio();

public slots:
    void BuscarOperaciones();
    void MostrarProductos();

private:
    void cboTipoVenta_Click(int indice);
    void cboEstado_Click(int indice);
};
