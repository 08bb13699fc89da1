#pragma once
// The station's users: list, activation and deactivation; new, edit, delete
// and view through frmUsuario. Only a supervisor changes other users; any
// user may change their own password and names.

#include "masters/frmListaMaestro.h"

class frmUsuarioLista : public frmListaMaestro {
    Q_OBJECT
public:
    explicit frmUsuarioLista(QWidget* parent = nullptr);

    QTreeWidget* lvwUsuario;

    void LlenarLista() override;

public slots:
    // The activate button's caption for the selected row.
    void lvwUsuario_Click();

protected:
    EdicionMaestro* CrearEdicion() override;
    bool PermitirEdicion(int Index) override;
    bool PermitirActivacion(QTreeWidgetItem* fila, bool bActivar) override;
    Sentencia SentenciaActivacion(QTreeWidgetItem* fila, int nEstado) override;
    bool event(QEvent* e) override;
};
