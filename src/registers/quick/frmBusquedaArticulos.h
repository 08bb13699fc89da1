#pragma once
// The search dialog the sale screens share: products, customers, advance
// payments and liquidations. The caller sets frmPadre and pOpcion, calls
// Inicio and shows the dialog modally; a chosen row is handed to frmPadre.
//
//   frmBusquedaArticulos dlg(this);
//   dlg.frmPadre = this;          // a ReceptorBusqueda
//   dlg.pOpcion = "Producto";
//   dlg.Inicio();
//   dlg.exec();

#include <QDialog>
#include <QString>

#include "registers/quick/ReceptorBusqueda.h"

class frmBusquedaArticulos : public QDialog {
    Q_OBJECT
public:
    explicit frmBusquedaArticulos(QWidget* parent = nullptr);

    ReceptorBusqueda* frmPadre = nullptr;  // the calling form
    QString pOpcion;                        // the mode

    // Prepares the dialog for the mode before it is shown.
    void Inicio();
};
