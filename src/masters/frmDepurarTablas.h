#pragma once
// Purge of the local sales data of a range of days, after a confirmation and
// a supervisor's authorisation; it ends with a synchronisation.

#include <QDialog>
#include <functional>

#include "ui/frmAutorizarOperacion.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class frmDepurarTablas : public QDialog, public ReceptorAutorizacion {
    Q_OBJECT
public:
    explicit frmDepurarTablas(QWidget* parent = nullptr);

    // What follows a purge: the synchronisation with the head office, which
    // lives above master data; the program sets it at start-up.
    static void UsarSincronizacion(std::function<void()> sincronizar);

    QLabel* lblRango;
    QDateEdit* dtpFechaInicial;
    QLabel* lblAl;
    QDateEdit* dtpFechaFinal;
    QCheckBox* chkTeclado;
    QCheckBox* chkProducto;
    QPushButton* cmdDepurar;
    QPushButton* cmdCancelar;
    QLineEdit* txtsupervisor;  // never shown; the authorising supervisor

    QLineEdit* CajaSupervisor() override { return txtsupervisor; }

public slots:
    void cmdDepurar_Click();
    void cmdCancelar_Click();
};
