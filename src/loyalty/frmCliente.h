#pragma once
// The loyalty customer screen: a new customer with the number of its first
// card and an optional photo (mode 0), or an existing customer to edit (1),
// delete (2) or view (3), with its cards, twelve months of points statistics
// and its booked celebrations.
//
// Whoever opens it may set sCodigo, nIdLocal and iEditar before showing it
// (the advance-sale workspace sets none: a new customer). The customer
// database is reached through cnnCliente. A customer chosen in the search,
// or given at opening in modes 1 to 3, is read into the boxes and its history
// (cards, statistics, celebrations) is loaded.
//
// The screen's structure (controls, layout, wiring: the constructor) is in
// frmClientePantalla.cpp; frmCliente.cpp holds what the screen does. The
// rules live in the plain classes beside it (GrabacionCliente,
// TarjetasCliente, EstadisticaCliente, FotoCliente).

#include <QDialog>
#include <QString>
#include <QVariant>

#include "loyalty/FotoCliente.h"
#include "loyalty/GrabacionCliente.h"
#include "search/ReceptorBusqueda.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class frmCliente : public QDialog, public ReceptorBusqueda {
    Q_OBJECT
public:
    explicit frmCliente(QWidget* parent = nullptr);
    ~frmCliente() override;

    // ---- public fields, set before the screen loads ----
    QString sCodigo;   // customer code cClieCode
    int iEditar = 0;   // 0 new, 1 edit, 2 delete, 3 view
    int nIdLocal = 0;  // premises IdLocal of the customer

    // Milliseconds between two looks for the photo (one second).
    int nIntervaloFoto = 1000;

    // ---- procedures ----
    // The load sequence; run once when the screen is first shown.
    void Form_Load();
    void ManejarControles();
    void LlenarListaTarjeta();
    void lvwTarjeta_Click();
    void IconosDesactivados(const QString& sTarjeta);
    void CargarHistorialCliente();
    void LlenarEstadistica();
    void LlenarCumpleanos();
    bool ValidarDatosCliente();
    bool GrabarCliente();
    // What the screen holds, as the save reads it.
    DatosCliente Datos() const;

    // ---- event handlers ----
    void cmdEstandar_Click(int Index);
    void cmdbuscar_Click();
    void cmdRenovar_Click();
    void cmdActivar_Click();
    void cmdAcumulacion_Click();
    void cmdFoto_Click();
    void Timer_Timer();
    void chkFNacimiento_Click();
    void dcbDepartamento_Change();
    void dcbProvincia_Change();
    void dcbDistrito_Change();
    // New mode: the premises chosen is the new customer's; its code box and
    // the proposed card follow it.
    void dcbLocal_Change();

    // The search dialog's choice: the chosen card's customer is put in
    // txtcliecode and its premises in nIdLocal.
    QString NombreFormulario() const override { return "frmCliente"; }
    void SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) override;

    // The icon of a card row: 1 active, 2 any other state.
    static int IconoFila(const QTreeWidgetItem* fila);

    // The capture run of the photo.
    CapturaFoto captura;
    // Whether the customer on the screen came from the search.
    bool bElegidoPorBusqueda = false;
    // True only while "&Renovar" refills the card list.
    bool bRenovando = false;

    // ---- controls ----
    QLabel* lblLabels[16];
    QLineEdit* txtLocal;
    QLabel* lblRaya;
    QLabel* Label1;
    QComboBox* dcbLocal;  // shows dsclocal; idlocal is the item's data
    QPushButton* cmdbuscar;
    QLineEdit* txtcliecode;
    QComboBox* cboTip;
    QLineEdit* txtApellidos;
    QLineEdit* txtNombres;
    QLineEdit* txtDireccion;
    QComboBox* dcbDepartamento;  // data: cDepaCode
    QLineEdit* txtDepartamento;
    QComboBox* dcbProvincia;  // data: cProvCode
    QLineEdit* txtProvincia;
    QComboBox* dcbDistrito;  // data: cDistCode
    QLineEdit* txtDistrito;
    QLineEdit* txtTelefono;
    QLineEdit* txtEMail;
    QCheckBox* chkFNacimiento;
    QDateEdit* dtpFNacimiento;
    QLineEdit* txtTarjeta;
    QLabel* lblPuntos;
    QLabel* lblTickets;
    QLabel* lblcadu;
    QGroupBox* fraFoto;
    QLabel* imgFoto;
    QPushButton* cmdFoto;
    QTimer* Timer;
    QTabWidget* tabCliente;
    QTreeWidget* lvwTarjeta;
    QPushButton* cmdeditar[4];
    QPushButton* cmdActivar;
    QPushButton* cmdRenovar;
    QTreeWidget* lvwEstadistica;
    QLineEdit* txtUltTransaccion;
    QLineEdit* txtFUltTransaccion;
    QTreeWidget* LvwCumple;
    QPushButton* cmdnuevo;
    QPushButton* cmdedit;
    QPushButton* cmddel;
    QPushButton* cmdver;
    QPushButton* cmdAcumulacion;
    QPushButton* cmdCanje;
    QPushButton* cmdEstandar[2];

public slots:
    void done(int r) override;
    // Closing a new or edited customer that was not saved asks first.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool CargarLocales();
    void LlenarDepartamentos();
    void ConfigurarModo();
    void CargarCliente();
    void ColumnasListas();
    void MostrarFoto();
    void Regla999(QComboBox* lista, QLineEdit* caja);
    bool m_cargado = false;
    DatosCliente m_datosCargados;  // the screen's data as its mode loaded it, to tell what was typed since
};
