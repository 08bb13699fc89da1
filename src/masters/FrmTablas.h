#pragma once
// The card types the voucher dialog offers (local table tipo_tarjeta): list;
// new, change of the description and view through FrmTablas_sub. Card types
// are never deleted.

#include "masters/frmListaMaestro.h"

class FrmTablas : public frmListaMaestro {
    Q_OBJECT
public:
    explicit FrmTablas(QWidget* parent = nullptr);

    QLabel* lblTit2;  // "TIPOS DE TARJETA"
    QTreeWidget* grddatos;
    QPushButton* cmdAdicionar;  // "Nuevo"
    QPushButton* cmdModificar;  // "Modifica"
    QPushButton* CmdVer;        // "Consulta"

    void LlenarLista() override;
    // "Modifica" and "Consulta" stay enabled: on an empty list they say so.
    void ManejarControles() override;

public slots:
    void cmdModificar_Click();
    void CmdVer_Click();

protected:
    EdicionMaestro* CrearEdicion() override;
    void Lista_DblClick() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // "No Existen registros....." when the list is empty; false then.
    bool HayFilas();
};
