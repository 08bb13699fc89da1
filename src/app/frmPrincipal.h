#pragma once
// The station's main window "Control de Caja Registradora": the menus and the
// toolbar that reach every screen, adjusted on loading to the state of the
// till (shift open or not, closing interrupted or not), to the profile of the
// signed-in user and to the user "admin".
//
// The sign-in opens it with Pantallas::Abrir("frmPrincipal"); there is one for
// the whole run (a second opening shows the same window without loading it
// again). Other screens reach it through frmPrincipal::Actual().

#include <QMainWindow>
#include <QString>
#include <QVector>

#include "reports/shift/ContextoReporte.h"
#include "till/VentanaCaja.h"
#include "ui/frmAutorizarOperacion.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;

class frmPrincipal : public QMainWindow, public VentanaCaja {
    Q_OBJECT
public:
    explicit frmPrincipal(QWidget* parent = nullptr);
    ~frmPrincipal() override;

    // The open main window, or nullptr.
    static frmPrincipal* Actual();
    // Shows the main window, creating and loading it the first time.
    static void Mostrar();

    // ---- fields -------------------------------------------------------------
    // True once a shift report has been printed from this window.
    bool bCerrar = false;
    // Print-attempt counter of the shift reports (0 when the window loads).
    int nIntentoReporte = 0;
    // Receives the authorising supervisor's name; never visible.
    QLineEdit* txtsupervisor;
    QLineEdit* CajaSupervisor() override { return txtsupervisor; }
    // The status bar's mark of a central database out of reach (hidden while
    // both answer).
    QLabel* lblConexion;
    QWidget* Ventana() override { return this; }
    void HabilitarSincronizarDiaAnterior() override { mnu_sincronizar_DiaAnt->setEnabled(true); }
    void CierreInterrumpido() override;

    // ---- menus --------------------------------------------------------------
    QMenu* mnuMantenimiento;
    QMenu* mnuOperaciones;
    QMenu* mnuCtaCte;
    // Indexed items: [1..8] and [1..17] (entry 0 unused).
    QVector<QAction*> mnuMantenimiento_Hijo;
    QVector<QAction*> mnuOperaciones_Hijo;
    QAction* mnuraya;
    QAction* mnu_sincronizar_DiaAnt;
    QAction* mnu_1;
    QAction* mnu_sincronizar;
    QAction* mnulin;
    QAction* mnuDepurarTablas;
    QAction* mnuUsuarios;
    QAction* mnuConfNumeracion;
    QAction* mnuConfAlmacen;
    QAction* mnuConfigParam;
    QAction* mnu_rayita;
    QAction* mnu_tiptar;
    QAction* mnuRptStock;
    QAction* mnuOperCtaCte;
    QAction* mnuConsCtaCte;
    QAction* mnuAcercaDe;
    QAction* mnuSalir;

    // ---- toolbar ------------------------------------------------------------
    QToolBar* Toolbar1;
    // Button 1 to 18 of the toolbar (separators included); nullptr otherwise.
    QAction* Boton(int n) const;
    // The key of a toolbar button ("" for separators).
    static QString Clave(const QAction* boton);

    // ---- operations ---------------------------------------------------------
    // The window's loading: profile, till state, "admin" buttons and an
    // interrupted closing.
    void Form_Load();
    // Does nothing (other screens call it).
    void ManejarControles(bool& bTodoFlag);
    // Menu items that need an open till (Operaciones, Mantenimiento 1 to 7)
    // enabled as bApertura, "Iniciar Caja" the other way round.
    void ProcesoCaja(bool bApertura) override;
    // Toolbar buttons 2, 6, 8, 9 and 11, which follow the till state.
    void HabilitarBotonesCaja(bool bHabilitar) override;
    // Loads the day's exchange rate, asking for it when there is none.
    void CapturaTipoCambio() override;

    // ---- shift reports --------------------------------------------------------
    // Appends a line to the report being built (the shift reports and the
    // dated reports); throws ErrorReporte when the buffer is full.
    void AgregarLineaBloque(const QString& sTexto);
    // The X (10, "X") or Z (11, "Z") report; true when it printed. What it
    // returned is shown once its paper is out.
    bool ReportesEspeciales(TipoOperacion tipoReporte, const QString& sLetraReporte, bool bParcial, bool bOC) override;
    // The X-1 (10, "X") or Z1 (11, "Z") report; true when it printed; the same.
    bool ReportesEspeciales1(TipoOperacion tipoReporte, const QString& sLetraReporte, bool bParcial, bool bOC) override;
    // The IGV and service appendix of the report being built.
    void ReportesConsolidado(bool bParcial, int Impres);
    // At least one register operation since the last closing (told when
    // there is none).
    bool VerificaOperaciones() override;
    // The report state kept by the window.
    BufferReporte& BufferLineas() override { return m_buffer; }
    int& IntentoReporte() override { return nIntentoReporte; }
    bool& CerrarHabilitado() override { return bCerrar; }
    void ProcesoCajaReporte(bool bApertura) override;
    // A report's failed attempt, told before the next one.
    void AvisarIntento(const Desenlace& d) override;

public slots:
    void mnuMantenimiento_Hijo_Click(int Index);
    void mnuOperaciones_Hijo_Click(int Index);
    void Toolbar1_ButtonClick(QAction* Button);
    void mnu_sincronizar_Click();
    void mnu_sincronizar_DiaAnt_Click();
    void mnuDepurarTablas_Click();
    void mnuUsuarios_Click();
    void mnuConfNumeracion_Click();
    void mnuConfAlmacen_Click();
    void mnuConfigParam_Click();
    void mnu_tiptar_Click();
    void mnuRptStock_Click();
    void mnuOperCtaCte_Click();
    void mnuConsCtaCte_Click();
    void mnuAcercaDe_Click();
    void mnuSalir_Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void CrearMenus();
    void CrearToolbar();
    // The mark follows the outages of the central databases.
    void MostrarConexion();
    // Supervisor authorisation, then the screen when granted.
    void AbrirConAutorizacion(const QString& pantalla);
    QVector<QAction*> m_botones;  // [1..18]
    BufferReporte m_buffer;
};
