#pragma once
// The full register: the item grid, nine sale types, totals in soles and
// dollars, cash and change, card vouchers, the customer and card boxes, the
// linked advance operations of a liquidation, and the recording.
//
// Opened from the Operaciones menu (Inicio, then modal) and from the quick
// register (its hand-over taken, totals, Inicio, shown without a modal
// loop): frmCajaRegistradoraFull::Abrir does both, as the hand-over says.
//
// The window's code is split by what it does: frmCajaRegistradoraFull.cpp
// (opening, reset, sale types, buttons), ...Pantalla.cpp (the screen's
// structure and wiring), ...Grilla.cpp (the item grid, the totals boxes and
// the search's hand-back), ...Teclas.cpp (the keys), ...Cliente.cpp (customer,
// card and premises), ...Liquidacion.cpp (the linked advance operations) and
// ...Grabacion.cpp (the checks and the recording). The sale's rules live in
// the plain classes beside it (FilasVentaFull, TotalesVentaFull,
// GrabacionVentaFull, OperacionesVinculadas).

#include <QDialog>
#include <QString>
#include <QVector>

#include "core/frmAutorizarOperacion.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/OperacionesVinculadas.h"
#include "registers/full/TotalesVentaFull.h"
#include "registers/quick/TraspasoCajaFull.h"
#include "search/ReceptorBusqueda.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

class frmCajaRegistradoraFull : public QDialog, public ReceptorBusqueda, public ReceptorAutorizacion {
    Q_OBJECT
public:
    explicit frmCajaRegistradoraFull(QWidget* parent = nullptr);
    ~frmCajaRegistradoraFull() override;

    // Opens the register: with the quick register's hand-over pending, its
    // lines are taken and the register shows itself without a modal loop;
    // otherwise (the menu) Inicio runs and it is shown modally.
    static void Abrir(QWidget* padre);
    // The register on screen now, if any (one at a time).
    static frmCajaRegistradoraFull* Actual();

    // ---- public fields ----
    int iTipoVenta = 1;
    int nProducto = 0;
    double iEfectivo = 0, iVuelto = 0, iVueltoDolares = 0;
    QString lcProdCode, lnProdPrecUnit, lsProdDescCrta, lsProdDesc, lsCodCatalogo, lsCanje, lsPtos, lsServ;
    FilasVentaFull* gfax;
    int piEmitevoucher = 0;
    bool bSincronizaPantalla = false;
    bool bLiquidaNC = false;
    int nIdClienteLocal = 0;
    // bAcceso comes from ReceptorAutorizacion.
    // True once a failed date check has ended the program.
    bool bFinPrograma = false;

    // ---- controls ----
    QGroupBox* fraCaja;
    QLineEdit* txtCajero;
    QLineEdit* txtCaja;
    QLineEdit* txtTurno;
    QGroupBox* fraVenta;
    QLineEdit* txtRUC;
    QComboBox* cboTipoVenta;
    QLineEdit* txtTC;
    QGroupBox* fraCliente;
    QLineEdit* txtTarjeta;
    QPushButton* txtBuscaCliente;
    QLineEdit* txtNombres;
    QLabel* lblLocal;
    QComboBox* dcbLocal;
    QLineEdit* txtLocal;
    QTabWidget* SSTab1;
    QTableView* TDBGrid1;
    QPushButton* CmdAddArt;
    QPushButton* CmdDelArt;
    QLineEdit* txtTX;
    QPushButton* cmdPagoAdelantado;
    QLineEdit* txtEstado;
    QLineEdit* txtGlosa;
    QLineEdit* txtTXL[2];
    QPushButton* cmdTXL[2];
    QPushButton* CmdAdd[2];
    QPushButton* CmdDel[2];
    QTreeWidget* lvwTX[2];
    QLineEdit* txtTotalPA;
    QLineEdit* txtTotalNC;
    QGroupBox* frapade;
    QLineEdit* txtPADE;
    QPushButton* cmdBuscaPago;
    QLineEdit* txtGlosa1;
    QLineEdit* txtimportepago;
    QLabel* Label26;
    QGroupBox* frmVuelto;
    QLineEdit* txtEfectivoSoles;
    QLineEdit* txtEfectivoDolares;
    QLineEdit* txtVueltoSoles;
    QLineEdit* txtVueltoDolares;
    QGroupBox* fraTotal;
    QLineEdit* txtSoles;
    QLineEdit* txtDolares;
    QGroupBox* fraPagoAdelantado;
    QLineEdit* txtPagoAdelantado;
    QLineEdit* txtPADEDolares;
    QPushButton* cmdVoucher;
    QPushButton* cmdCambio;
    QPushButton* cmdTecla[5];
    // Hidden boxes.
    QLineEdit* txtsupervisor;
    QLineEdit* txtLiq;
    QLineEdit* txtliqpade;
    QLineEdit* txtliqefectivosoles;
    QLineEdit* txtliqefectivodolares;
    QLineEdit* txtliqvueltosoles;
    QLineEdit* ttxliqvueltodolares;

    // ---- procedures ----
    void Form_Load();
    void Inicio();
    void CalculaTotales();
    void CalculaVuelto();
    void cboTipoVenta_Click();
    void cmdTecla_Click(int Index);
    void cmdCambio_Click();
    void cmdVoucher_Click();
    void CmdAddArt_Click();
    void CmdDelArt_Click();
    // The product search of the current row (the grid's "F5").
    void BuscarProducto();
    // F3: the sign column's heading.
    void AlternarTituloSigno();
    // The quick register's hand-over.
    void TomarTraspaso(const TraspasoCajaFull& t);

    // Customer, card and premises.
    void ConsultarTarjeta();
    void txtBuscaCliente_Click();
    void LlenarComboLocal();
    void dcbLocal_Change();
    void BuscarClientePorCodigo(int nIdLocal);
    int dcbLocal_BoundValue() const;
    void dcbLocal_SetBoundValue(int idLocal);

    // Linked advance operations.
    void CmdAdd_Click(int Index);
    void CmdDel_Click(int Index);
    void cmdTXL_Click(int Index);
    void cmdBuscaPago_Click();
    void CalculaTotalesTX();
    void CargarProductosNC(int nOperCode);

    // Checks and recording (overridable for tests of the screen alone).
    virtual bool ValidarVenta();
    virtual void GrabarVentaFull();

    // The box texts and the totals routines on them.
    TotalesVentaFull& Totales();

    // ReceptorBusqueda
    QString NombreFormulario() const override { return "frmCajaRegistradoraFull"; }
    void SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) override;
    int TipoVentaReceptor() const override { return iTipoVenta; }
    // ReceptorAutorizacion
    QLineEdit* CajaSupervisor() override { return txtsupervisor; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Builds the controls, lays them out and connects them.
    void ConstruirPantalla();
    bool Form_KeyDown(QKeyEvent* e);
    bool FechaValidaEnBoton();
    void TerminarPorFecha(const QString& mensaje);
    void LlenarTipoVenta();
    void Guardar();  // "&AC/TC"
    // The card voucher; an accepted one fills the cash and change boxes (and
    // those a liquidation leaves) and marks the voucher issued.
    void PedirVoucher();
    bool PreguntaLiquidacion();
    void DescartarVoucher();
    void Cerrar();
    // Copies between the boxes and the totals' texts.
    void LeerCajas();
    void MostrarCajas();
    void FijarCaja(QLineEdit* caja, const QString& texto);
    void AgregarOperacion(int Index, const OperacionVinculada& op);
    void MostrarGrilla();
    void LimpiarLiquidacion();

    TotalesVentaFull m_totales;
    bool m_mostrando = false;
    bool m_modal = false;
    int m_filaAnterior = -1;
};
