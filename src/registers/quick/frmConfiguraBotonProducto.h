#pragma once
// Which product each of the quick register's 24 keys sells: a key is
// clicked, a product is chosen with the search dialog and saved on it, or
// the key is freed. Opened modally from the maintenance menu
// ("frmConfiguraBotonProducto"); its effect is the ConfiguracionTeclado table.

#include <QDialog>
#include <QVector>

#include "search/ReceptorBusqueda.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmConfiguraBotonProducto : public QDialog, public ReceptorBusqueda {
    Q_OBJECT
public:
    explicit frmConfiguraBotonProducto(QWidget* parent = nullptr);

    // Key colours: a key showing a product, and a key freed here.
    static const QColor kColorConProducto;
    static const QColor kColorLibre;

    QVector<QPushButton*> cmdTecla;  // 1..24 (index 0 unused)
    QLineEdit* txtBoton;
    QLineEdit* txtTecla;
    QLineEdit* txtCodigoProducto;  // hidden
    QLineEdit* txtNombreProducto;
    QPushButton* txtBuscaProductos;  // "..."
    QPushButton* cmdGrabar;
    QPushButton* cmdEliminar;
    QPushButton* cmdSalir;

    int iTeclaActual = 0;  // the key last clicked; 0 before any

    // ReceptorBusqueda: the product chosen in the search dialog.
    QString NombreFormulario() const override { return "frmConfiguraBotonProducto"; }
    void SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) override;

public slots:
    void cmdTecla_Click(int Index);
    void txtBuscaProductos_Click();
    void cmdGrabar_Click();
    void cmdEliminar_Click();
    void cmdSalir_Click();

private:
    void Form_Load();
    void MostrarProducto(int nTecla, const QString& sDescCorta);
    void MostrarLibre(int nTecla);
};
