/*
 * Builds the station's main window and routes its menus and toolbar to screens, reports and
 * synchronisation. Mostrar() creates the window and runs Form_Load before showing it; Form_Load
 * sets menus and buttons from the signed-in user, the open shift and the stored closing state, in
 * that order. Toolbar buttons mostly call the menu handlers by index, so menu positions and button
 * numbers are fixed keys across the whole file. Report and till logic lives in free functions of
 * the same names; the members here forward to them, and report outcomes are shown through the
 * global Mostrar.
 */
#include "app/frmPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Puntero.h"
#include "reports/other/ReporteStock.h"
#include "reports/other/ReportesFecha.h"
#include "reports/shift/ReporteConsolidado.h"
#include "reports/shift/ReporteX1Z1.h"
#include "reports/shift/ReporteXZ.h"
#include "reports/shift/VerificacionOperaciones.h"
#include "sync/Sincronizacion.h"
#include "sync/SincronizarFecha.h"
#include "till/EstadoCaja.h"
#include "till/MenuOperaciones.h"
#include "till/PasosCierre.h"
#include "ui/Avisos.h"
#include "ui/Pantallas.h"

namespace {
// Set by the constructor and cleared by the destructor. Actual() therefore gives null while no
// main window exists, and callers must allow for that.
frmPrincipal* g_actual = nullptr;

// Toolbar buttons that follow the till state.
const int kBotonesCaja[] = {2, 6, 8, 9, 11};

// The menu owns the action. The object name lets it be found by name, apart from its visible text.
QAction* NuevoItem(QMenu* menu, const QString& nombre, const QString& texto) {
    QAction* a = menu->addAction(texto);
    a->setObjectName(nombre);
    return a;
}

QAction* NuevoSeparador(QMenu* menu, const QString& nombre) {
    // A plain line: a separator given a text shows it beside the line.
    QAction* a = menu->addSeparator();
    a->setObjectName(nombre);
    return a;
}

// The day of a dated report, asked of the cashier.
std::optional<QString> PreguntarFecha() {
    // A cancelled box gives nullopt, which stays distinct from an accepted empty text. The text is
    // returned as typed, without checking that it is a date.
    bool aceptado = false;
    const QString texto = InputBox("Ingrese una fecha", "Fecha de Reporte", "19/07/1979", &aceptado);
    if (!aceptado) return std::nullopt;
    return texto;
}
}  // namespace

frmPrincipal::frmPrincipal(QWidget* parent) : QMainWindow(parent) {
    // The window announces itself before its menus exist, so anything reached through these
    // pointers during construction must not use the actions yet.
    g_actual = this;
    FijarVentanaPrincipal(this);
    FijarVentanaCaja(this);
    setObjectName("frmPrincipal");
    setWindowTitle("Control de Caja Registradora");
    resize(800, 600);
    txtsupervisor = new QLineEdit(this);
    txtsupervisor->setObjectName("txtsupervisor");
    txtsupervisor->setVisible(false);
    CrearMenus();
    CrearToolbar();
    lblConexion = new QLabel(this);
    lblConexion->setObjectName("lblConexion");
    lblConexion->setStyleSheet("QLabel { color: #b00020; font-weight: bold; }");
    statusBar()->addWidget(lblConexion);
    // The callback reports changes, so the direct call after it is needed to show a server that
    // was already down. The label has to exist before either of them runs. The callback holds this
    // window's pointer, which is why the destructor removes it.
    AlCambiarServidores([this] { MostrarConexion(); });
    MostrarConexion();
}

frmPrincipal::~frmPrincipal() {
    // A window that is no longer the current one must not wipe the registrations of the window
    // that replaced it.
    if (g_actual == this) {
        g_actual = nullptr;
        FijarVentanaPrincipal(nullptr);
        FijarVentanaCaja(nullptr);
        AlCambiarServidores({});
    }
}

void frmPrincipal::MostrarConexion() {
    // Gathers one text per fallen server. With both down they are joined by a dot on one line;
    // with none the list is empty and the status bar is hidden, giving its space back. The same
    // time variable serves both queries, so each text must be built before the next query.
    QStringList caidas;
    QDateTime desde;
    if (ServidorCaido(BaseConexion::Central, &desde))
        caidas << QString::fromUtf8("Sin conexión con la BD de Logistica desde las ") + desde.toString("HH:mm");
    if (ServidorCaido(BaseConexion::Clientes, &desde))
        caidas << QString::fromUtf8("Sin conexión con la Base de Datos Cliente desde las ") + desde.toString("HH:mm");
    lblConexion->setText(caidas.join(QString::fromUtf8(" · ")));
    statusBar()->setVisible(!caidas.isEmpty());
}

frmPrincipal* frmPrincipal::Actual() { return g_actual; }

void frmPrincipal::Mostrar() {
    // The window deletes itself on closing, which turns this pointer null, and the next call
    // builds and loads a new one. While it lives, further calls just bring it to the front without
    // running Form_Load again.
    static QPointer<frmPrincipal> ventana;
    if (!ventana) {
        ventana = new frmPrincipal;
        ventana->setAttribute(Qt::WA_DeleteOnClose);
        // Loaded before it is shown, so the user first sees the menus and buttons in their final
        // state. Messages from Form_Load appear before the window does.
        ventana->Form_Load();
    }
    // Maximised: the whole toolbar shows, with no overflow menu.
    ventana->showMaximized();
    ventana->raise();
    ventana->activateWindow();
}

void frmPrincipal::CrearMenus() {
    // The indexed items [1..n] of a menu ("-": a separator), named
    // "<menu>_Hijo(i)", each handing its index to alPulsar; entry 0 unused.
    auto indexados = [this](QMenu* menu, const QStringList& textos, void (frmPrincipal::*alPulsar)(int)) {
        // One slot more than there are texts, so that an item's index equals its position counted
        // from 1.
        QVector<QAction*> items(textos.size() + 1, nullptr);
        for (int i = 1; i <= textos.size(); ++i) {
            const QString nombre = menu->objectName() + QString("_Hijo(%1)").arg(i);
            const QString texto = textos[i - 1];
            // Separators take up an index as well. In Operaciones, "Cambio de Turno" is 1, the
            // line is 2 and "Caja Registradora" is 3. Removing a line would shift the numbers that
            // the handlers and the toolbar use.
            QAction* a = texto == "-" ? NuevoSeparador(menu, nombre) : NuevoItem(menu, nombre, texto);
            items[i] = a;
            // The index is captured by value, so each action keeps its own number after the loop
            // ends.
            connect(a, &QAction::triggered, this, [this, i, alPulsar] { (this->*alPulsar)(i); });
        }
        return items;
    };

    // ---- Mantenimiento
    mnuMantenimiento = menuBar()->addMenu("&Mantenimiento");
    mnuMantenimiento->setObjectName("mnuMantenimiento");
    const QStringList mantenimiento{"&Productos",
                                    "&Tipo de Cambio",
                                    "-",
                                    QString::fromUtf8("&Configuración del Teclado"),
                                    QString::fromUtf8("Cabecera de &Impresión"),
                                    "-",
                                    QString::fromUtf8("Configuración Impresora"),
                                    "Iniciar Caja"};
    mnuMantenimiento_Hijo = indexados(mnuMantenimiento, mantenimiento, &frmPrincipal::mnuMantenimiento_Hijo_Click);
    // Hidden, not removed, so the following items keep their indexes. The toolbar's "Productos"
    // button calls the handler for index 1 directly and does not depend on this item.
    mnuMantenimiento_Hijo[1]->setVisible(false);
    mnuraya = NuevoSeparador(mnuMantenimiento, "mnuraya");
    mnu_sincronizar_DiaAnt = NuevoItem(mnuMantenimiento, "mnu_sincronizar_DiaAnt", "Sincronizar Datos (Dia Anterior)");
    mnu_sincronizar_DiaAnt->setEnabled(false);
    mnu_1 = NuevoSeparador(mnuMantenimiento, "mnu_1");
    mnu_sincronizar = NuevoItem(mnuMantenimiento, "mnu_sincronizar", "Sincronizar Datos");
    mnulin = NuevoSeparador(mnuMantenimiento, "mnulin");
    mnuDepurarTablas = NuevoItem(mnuMantenimiento, "mnuDepurarTablas", "Depurar Tablas");
    mnuUsuarios = NuevoItem(mnuMantenimiento, "mnuUsuarios", "&Usuarios");
    mnuConfNumeracion = NuevoItem(mnuMantenimiento, "mnuConfNumeracion", QString::fromUtf8("Configuración Numeración"));
    mnuConfNumeracion->setVisible(false);
    mnuConfAlmacen = NuevoItem(mnuMantenimiento, "mnuConfAlmacen", QString::fromUtf8("Configuración Almacen"));
    mnuConfAlmacen->setVisible(false);
    mnuConfigParam = NuevoItem(mnuMantenimiento, "mnuConfigParam", QString::fromUtf8("Configuración Parámetros"));
    mnu_rayita = NuevoSeparador(mnuMantenimiento, "mnu_rayita");
    mnu_tiptar = NuevoItem(mnuMantenimiento, "mnu_tiptar", "Tipo de Tarjeta");
    connect(mnu_sincronizar_DiaAnt, &QAction::triggered, this, &frmPrincipal::mnu_sincronizar_DiaAnt_Click);
    connect(mnu_sincronizar, &QAction::triggered, this, &frmPrincipal::mnu_sincronizar_Click);
    connect(mnuDepurarTablas, &QAction::triggered, this, &frmPrincipal::mnuDepurarTablas_Click);
    connect(mnuUsuarios, &QAction::triggered, this, &frmPrincipal::mnuUsuarios_Click);
    connect(mnuConfNumeracion, &QAction::triggered, this, &frmPrincipal::mnuConfNumeracion_Click);
    connect(mnuConfAlmacen, &QAction::triggered, this, &frmPrincipal::mnuConfAlmacen_Click);
    connect(mnuConfigParam, &QAction::triggered, this, &frmPrincipal::mnuConfigParam_Click);
    connect(mnu_tiptar, &QAction::triggered, this, &frmPrincipal::mnu_tiptar_Click);

    // ---- Operaciones
    mnuOperaciones = menuBar()->addMenu("Operaciones");
    mnuOperaciones->setObjectName("mnuOperaciones");
    const QStringList operaciones{"Cambio de Turno",
                                  "-",
                                  "Caja Registradora",
                                  QString::fromUtf8("Caja Registradora (Versión Full)"),
                                  "-",
                                  "Reporte X",
                                  "Cuadre de Caja",
                                  "Reporte Z",
                                  "-",
                                  "Reporte O/C",
                                  "Reporte N/C",
                                  "Reporte PADE",
                                  "Reporte PADV",
                                  "Reporte LIQPAD",
                                  "Consulta OP",
                                  "Reporte X-1",
                                  "Reporte X-1 formato  Excel"};
    mnuOperaciones_Hijo = indexados(mnuOperaciones, operaciones, &frmPrincipal::mnuOperaciones_Hijo_Click);
    // Hides "Cuadre de Caja", the line at 9 and the five reports from 10 to 14. They keep their
    // places, so "Consulta OP" is still 15 and the two X-1 reports are 16 and 17. The toolbar
    // reaches index 7 on its own.
    for (int i : {7, 9, 10, 11, 12, 13, 14}) mnuOperaciones_Hijo[i]->setVisible(false);
    mnuRptStock = NuevoItem(mnuOperaciones, "mnuRptStock", "Reporte Stock");
    connect(mnuRptStock, &QAction::triggered, this, &frmPrincipal::mnuRptStock_Click);

    // ---- Venta Futura
    mnuCtaCte = menuBar()->addMenu("Venta Futura");
    mnuCtaCte->setObjectName("mnuCtaCte");
    mnuOperCtaCte = NuevoItem(mnuCtaCte, "mnuOperCtaCte", "Operaciones");
    mnuConsCtaCte = NuevoItem(mnuCtaCte, "mnuConsCtaCte", "Consultas");
    connect(mnuOperCtaCte, &QAction::triggered, this, &frmPrincipal::mnuOperCtaCte_Click);
    connect(mnuConsCtaCte, &QAction::triggered, this, &frmPrincipal::mnuConsCtaCte_Click);

    // ---- items of the menu bar itself
    mnuAcercaDe = menuBar()->addAction("Acerca de...");
    mnuAcercaDe->setObjectName("mnuAcercaDe");
    mnuSalir = menuBar()->addAction("&Salir");
    mnuSalir->setObjectName("mnuSalir");
    connect(mnuAcercaDe, &QAction::triggered, this, &frmPrincipal::mnuAcercaDe_Click);
    connect(mnuSalir, &QAction::triggered, this, &frmPrincipal::mnuSalir_Click);
}

void frmPrincipal::CrearToolbar() {
    Toolbar1 = addToolBar("Toolbar1");
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setIconSize(QSize(24, 24));

    // The image list "Imagenes", by key.
    QStyle* s = style();
    // An image name missing from this table gives a button with an empty icon, since value()
    // returns a default one.
    const QHash<QString, QIcon> Imagenes{
        {"Productos", s->standardIcon(QStyle::SP_FileDialogDetailedView)},
        {"TipoCambio", s->standardIcon(QStyle::SP_BrowserReload)},
        {"ConfiguracionBotones", s->standardIcon(QStyle::SP_FileDialogListView)},
        {"CabeceraImpresion", s->standardIcon(QStyle::SP_FileDialogInfoView)},
        {"CambioTurno", s->standardIcon(QStyle::SP_ArrowRight)},
        {"CajaRegistradora", s->standardIcon(QStyle::SP_ComputerIcon)},
        {"ReporteX", s->standardIcon(QStyle::SP_FileIcon)},
        {"CuadreCaja", s->standardIcon(QStyle::SP_DialogApplyButton)},
        {"ReporteZ", s->standardIcon(QStyle::SP_DialogSaveButton)},
        {"Salir", s->standardIcon(QStyle::SP_DialogCloseButton)},
    };
    struct DefBoton {
        QString texto, clave, imagen;  // an empty caption is a separator
    };
    // A button's number is its position here counted from 1, separators included: "Caja" is 6 and
    // "Reporte Z" is 11. Inserting an entry means revising kBotonesCaja, the hidden range, the
    // closing rule and the limit of 18 in the loop and in Boton(). The image is separate from the
    // key, so three buttons can share the picture of "Reporte Z" and still be told apart.
    const QVector<DefBoton> botones{
        {"Productos", "Productos", "Productos"},
        {"Tipo Cambio", "TipoCambio", "TipoCambio"},
        {"Botones", "ConfiguracionBotones", "ConfiguracionBotones"},
        {"Cabecera", "CabeceraImpresion", "CabeceraImpresion"},
        {},
        {"Caja", "CajaRegistradora", "CajaRegistradora"},
        {},
        {"Cambio Turno", "CambioTurno", "CambioTurno"},
        {"Reporte X", "ReporteX", "ReporteX"},
        {},
        {"Reporte Z", "ReporteZ", "ReporteZ"},
        {"Cuadre Caja", "CuadreCaja", "CuadreCaja"},
        {},
        {"Salir", "Salir", "Salir"},
        {},
        {"Z Fecha", "ZFecha", "ReporteZ"},
        {"Z1 Fecha", "Z1Fecha", "ReporteZ"},
        {"Sincronizar", "SFecha", "Productos"},
    };
    // Nineteen slots for buttons 1 to 18; slot 0 stays null so the numbers can be used directly as
    // indexes.
    m_botones.fill(nullptr, 19);
    for (int i = 1; i <= 18; ++i) {
        const DefBoton& d = botones[i - 1];
        QAction* a;
        if (d.texto.isEmpty()) {
            a = Toolbar1->addSeparator();
            a->setObjectName(QString("Toolbar1_%1").arg(i));
        } else {
            a = Toolbar1->addAction(Imagenes.value(d.imagen), d.texto);
            a->setObjectName(d.clave);
            // Toolbar1_ButtonClick recognises a button by this data, so captions can change
            // freely. Separators carry none.
            a->setData(d.clave);
        }
        m_botones[i] = a;
    }
    // The dated reports and the re-send of one day show only for "admin"
    // with profile 1.
    for (int i : {15, 16, 17, 18}) m_botones[i]->setVisible(false);
    // One connection serves the whole toolbar, so a new button needs an entry in the list and a
    // branch in the handler.
    connect(Toolbar1, &QToolBar::actionTriggered, this, &frmPrincipal::Toolbar1_ButtonClick);
}

// A number outside 1 to 18 gives null instead of reading beyond the vector.
QAction* frmPrincipal::Boton(int n) const { return n >= 1 && n <= 18 ? m_botones[n] : nullptr; }

// A null button or one without data gives an empty key, which matches no branch of the toolbar
// handler.
QString frmPrincipal::Clave(const QAction* boton) { return boton ? boton->data().toString() : QString(); }

// ---- loading and closing --------------------------------------------------------

void frmPrincipal::Form_Load() {
    nIntentoReporte = 0;
    // A profile code that is no number is not profile 3.
    bool numero = false;
    // Compared as a number, so "3", " 3 " and "3.0" all hide the users menu. An empty code fails
    // to convert and leaves it visible.
    const double perfil = sPerfilUsuario.trimmed().toDouble(&numero);
    if (numero && perfil == 3) mnuUsuarios->setVisible(false);

    // Each way out below has to restore the pointer, including the early return when the closing
    // state cannot be read.
    PunteroEspera();
    bool todo = true;
    ManejarControles(todo);

    // A shift in sTurno means the till is open. Menus and toolbar are switched separately, so both
    // calls are needed in either branch to keep them in agreement.
    if (!sTurno.isEmpty()) {
        HabilitarBotonesCaja(true);
        ProcesoCaja(true);
    } else {
        ProcesoCaja(false);
        HabilitarBotonesCaja(false);
        MsgBox("La caja se encuentra cerrada, debe aperturarla para empezar \r\nregistrar operaciones.",
               Icono::Ninguno);
    }

    // The name is compared without regard to case, but the profile must be exactly the text "1".
    // Button 15 is the separator that sets the group apart, so it appears with the other three.
    if (sUsuario.toLower() == "admin" && sPerfilUsuario == "1")
        for (int i : {15, 16, 17, 18}) m_botones[i]->setVisible(true);

    // An interrupted closing leaves only "Reporte Z" to go on with. A state
    // that cannot be read was told by the database object.
    int cierre = 0;
    // Checked last because an interrupted closing overrides the buttons set above. If the state
    // cannot be read, the window keeps what the shift alone decided.
    if (!PasosCierre::LeerEstado(cierre)) {
        PunteroNormal();
        return;
    }
    if (cierre >= 1) {
        MsgBox("Se ha habilitado la Opcion Reporte Z, porque algunas operaciones no han concluido", Icono::Ninguno);
        CierreInterrumpido();
    }
    PunteroNormal();
}

void frmPrincipal::CierreInterrumpido() {
    Toolbar1->setVisible(true);
    // The loop stops at 17, so button 18, "Sincronizar", keeps its state. "Salir" at 14 is
    // switched off on the toolbar, while the item on the menu bar still ends the program.
    for (int i = 1; i <= 17; ++i) m_botones[i]->setEnabled(false);
    m_botones[11]->setEnabled(true);
    // The menu item is enabled too, since with no open shift it may have been switched off with
    // the rest of the till state.
    mnuOperaciones_Hijo[8]->setEnabled(true);
}

void frmPrincipal::closeEvent(QCloseEvent* e) {
    // The local database is closed before the event loop is told to end. Accepting the event lets
    // the window close and, with its delete-on-close attribute, be destroyed.
    objDBAdmin.CerrarBD(cnnLocal);
    e->accept();
    QCoreApplication::exit(0);
}

void frmPrincipal::ManejarControles(bool&) {}

// ---- till state -------------------------------------------------------------------

void frmPrincipal::ProcesoCaja(bool bApertura) { ::ProcesoCaja(mnuOperaciones_Hijo, mnuMantenimiento_Hijo, bApertura); }

void frmPrincipal::HabilitarBotonesCaja(bool bHabilitar) {
    // These are "Tipo Cambio", "Caja", "Cambio Turno", "Reporte X" and "Reporte Z". The other
    // buttons do not depend on an open shift.
    for (int i : kBotonesCaja) m_botones[i]->setEnabled(bHabilitar);
}

// The leading :: reaches the free function, which the member of the same name would otherwise
// hide. The same holds for the other forwarding calls and for Mostrar, which is also a static
// member here.
void frmPrincipal::CapturaTipoCambio() { ::CapturaTipoCambio(this); }

// ---- shift reports -----------------------------------------------------------------

void frmPrincipal::AgregarLineaBloque(const QString& sTexto) { m_buffer.AgregarLineaBloque(sTexto); }

bool frmPrincipal::ReportesEspeciales(TipoOperacion tipoReporte, const QString& sLetraReporte, bool bParcial,
                                      bool bOC) {
    // The outcome is shown to the user first and then reduced to whether it was recorded. Callers
    // get just that yes or no, and have no need to report the failure again.
    const Desenlace d = ::ReportesEspeciales(*this, tipoReporte, sLetraReporte, bParcial, bOC);
    ::Mostrar(d);
    return d.Grabado();
}

bool frmPrincipal::ReportesEspeciales1(TipoOperacion tipoReporte, const QString& sLetraReporte, bool bParcial,
                                       bool bOC) {
    // Same contract as ReportesEspeciales, over the second family of reports: the message comes
    // first, then the recorded flag.
    const Desenlace d = ::ReportesEspeciales1(*this, tipoReporte, sLetraReporte, bParcial, bOC);
    ::Mostrar(d);
    return d.Grabado();
}

void frmPrincipal::ReportesConsolidado(bool bParcial, int Impres) {
    ::Mostrar(::ReportesConsolidado(m_buffer, bParcial, Impres));
}

bool frmPrincipal::VerificaOperaciones() {
    // Takes no report data from the window; it runs the check, tells its outcome and returns
    // whether it was recorded.
    const Desenlace d = ::VerificaOperaciones();
    ::Mostrar(d);
    return d.Grabado();
}

void frmPrincipal::AvisarIntento(const Desenlace& d) { ::Mostrar(d); }

// A Z leaves the till closed: the menus and the till buttons follow.
void frmPrincipal::ProcesoCajaReporte(bool bApertura) {
    // Moves menus and buttons together. Calling just one of the two would leave a way into the
    // till that disagrees with its state.
    ProcesoCaja(bApertura);
    HabilitarBotonesCaja(bApertura);
}

// ---- menus ---------------------------------------------------------------------------

void frmPrincipal::mnuMantenimiento_Hijo_Click(int Index) {
    // The cases follow the positions in the mantenimiento list. Indexes 3 and 6 are its
    // separators, so they have no case and fall to the default.
    switch (Index) {
    case 1: Pantallas::Abrir("frmProductoLista", this); break;
    case 2: Pantallas::Abrir("frmTipoCambioLista", this); break;
    case 4: Pantallas::Abrir("frmConfiguraBotonProducto", this); break;
    case 5: Pantallas::Abrir("frmCabeceraImpresionLista", this); break;
    case 7: Pantallas::Abrir("frmConfiguraImpresora", this); break;
    case 8: Pantallas::Abrir("FrmApertura", this); break;
    default: break;
    }
}

// The window passes itself along, so the free function can use its reports and till-state methods.
void frmPrincipal::mnuOperaciones_Hijo_Click(int Index) { ::mnuOperaciones_Hijo_Click(*this, Index); }

// Most branches reuse a menu handler, so button and menu item share one path. The dated reports
// receive PreguntarFecha as a function instead of a ready date, leaving it to them to ask.
void frmPrincipal::Toolbar1_ButtonClick(QAction* Button) {
    const QString clave = Clave(Button);
    if (clave == "Productos") {
        mnuMantenimiento_Hijo_Click(1);
    } else if (clave == "TipoCambio") {
        mnuMantenimiento_Hijo_Click(2);
    } else if (clave == "CajaRegistradora") {
        // The exchange rate is captured before the till opens; if it is still 0 afterwards, the
        // click ends here without opening anything.
        CapturaTipoCambio();
        if (nTipoCambio != 0) mnuOperaciones_Hijo_Click(3);
    } else if (clave == "CambioTurno") {
        mnuOperaciones_Hijo_Click(1);
    } else if (clave == "ReporteX") {
        mnuOperaciones_Hijo_Click(6);
    } else if (clave == "ReporteZ") {
        mnuOperaciones_Hijo_Click(8);
    } else if (clave == "CuadreCaja") {
        // Index 7 is hidden in the menu but still handled, which makes this button the visible way
        // to it.
        mnuOperaciones_Hijo_Click(7);
    } else if (clave == "Salir") {
        mnuSalir_Click();
    } else if (clave == "ZFecha") {
        ::Mostrar(ReportesEspecialesFecha(*this, PreguntarFecha, "Z", false));
    } else if (clave == "Z1Fecha") {
        ::Mostrar(ReportesEspeciales1Fecha(*this, PreguntarFecha, "Z", false));
    } else if (clave == "SFecha") {
        SincronizarFecha(*this);
    }
    // "ConfiguracionBotones", "CabeceraImpresion": nothing.
}

// The synchronisation, with the program-wide switches as set here.
void frmPrincipal::mnu_sincronizar_Click() {
    // Starts at false so that any answer other than yes leaves the master tables out of this run.
    bSincronizarMaestros = false;
    if (MsgBox(QString::fromUtf8("¿Desea Sincronizar también las tablas maestras?"), Icono::Pregunta, Botones::SiNo,
               "Seleccione") == Respuesta::Si)
        bSincronizarMaestros = true;
    bOmitirZ1Servidor = false;
    // A run with errors keeps its window open with them; a clean one is told.
    if (SincronizarDatos(false))
        MsgBox(QString::fromUtf8("La sincronización con la central terminó correctamente."), Icono::Informacion);
    // The switch is shared by the whole program, so it goes back to true here, whatever the
    // cashier answered and however the run ended.
    bSincronizarMaestros = true;
}

void frmPrincipal::mnu_sincronizar_DiaAnt_Click() {
    // Any answer but yes leaves before the switches are touched.
    if (MsgBox("Seguro de Sincronizar Datos del dia anterior?", Icono::Pregunta, Botones::SiNo, "Seleccione") !=
        Respuesta::Si)
        return;
    // The master tables are left out of this run without asking. The switch returns to true
    // afterwards, as in mnu_sincronizar_Click.
    bSincronizarMaestros = false;
    bOmitirZ1Servidor = false;
    SincronizarDatos(true);
    bSincronizarMaestros = true;
}

void frmPrincipal::mnuDepurarTablas_Click() { Pantallas::Abrir("frmDepurarTablas", this); }
void frmPrincipal::mnuUsuarios_Click() { Pantallas::Abrir("frmUsuarioLista", this); }
void frmPrincipal::mnuConfNumeracion_Click() { Pantallas::Abrir("frmConfNumeracion", this); }
// This screen and the parameters screen ask for authorisation before opening; the other
// maintenance handlers open theirs directly.
void frmPrincipal::mnuConfAlmacen_Click() { AbrirConAutorizacion("frmConfigAlmacen"); }
void frmPrincipal::mnuConfigParam_Click() { AbrirConAutorizacion("frmParametros"); }
void frmPrincipal::mnu_tiptar_Click() { Pantallas::Abrir("FrmTablas", this); }
void frmPrincipal::mnuRptStock_Click() { ::mnuRptStock_Click(*this); }

void frmPrincipal::mnuOperCtaCte_Click() {
    CapturaTipoCambio();
    // Same rule as the toolbar's "Caja" button: with an exchange rate of 0 the payments screen
    // does not open.
    if (nTipoCambio != 0) Pantallas::Abrir("frmCajaFacturacionPagos", this);
}

void frmPrincipal::mnuConsCtaCte_Click() { Pantallas::Abrir("frmConsCtaCteCliente", this); }
void frmPrincipal::mnuAcercaDe_Click() { Pantallas::Abrir("frmAcercaDe", this); }

void frmPrincipal::mnuSalir_Click() {
    // Ends the program at once, without a question and without closing the
    // window first.
    QCoreApplication::exit(0);
}

void frmPrincipal::AbrirConAutorizacion(const QString& pantalla) {
    // The screen opens after a granted authorisation. A refusal ends quietly here, with no message
    // from this method.
    if (PedirAutorizacion(*this, this)) Pantallas::Abrir(pantalla, this);
}
