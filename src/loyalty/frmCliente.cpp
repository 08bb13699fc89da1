#include "loyalty/frmCliente.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Puntero.h"
#include "core/Utilidades.h"
#include "loyalty/EstadisticaCliente.h"
#include "loyalty/TarjetasCliente.h"
#include "registers/quick/frmBusquedaArticulos.h"

namespace {

const char* const kSinBaseClientes = "No se pudo conectar a la Base de Datos Cliente.";
constexpr int kRolIcono = Qt::UserRole + 1;

QLineEdit* Caja(const char* nombre, int largo, QWidget* padre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    if (largo > 0) c->setMaxLength(largo);
    return c;
}

QPushButton* Boton(const QString& nombre, const QString& texto, QWidget* padre) {
    return NuevoBoton(padre, nombre, texto);
}

QTreeWidget* Lista(const char* nombre, QWidget* padre) {
    auto* l = new QTreeWidget(padre);
    l->setObjectName(nombre);
    l->setRootIsDecorated(false);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return l;
}

// The value of the chosen row of a list; null when none is chosen.
QVariant ValorElegido(const QComboBox* c) { return c->currentIndex() < 0 ? QVariant() : c->currentData(); }

// The row of a list holding that value (compared as trimmed text); -1 when none.
int FilaDeValor(const QComboBox* c, const QVariant& valor) {
    for (int i = 0; i < c->count() && !valor.isNull(); ++i)
        if (ValidaNulo(c->itemData(i)) == ValidaNulo(valor)) return i;
    return -1;
}

// Chooses the row of that value without running the list's change handler.
void ElegirValor(QComboBox* c, const QVariant& valor) {
    const QSignalBlocker bloqueo(c);
    c->setCurrentIndex(FilaDeValor(c, valor));
}

// Fills a list from a query: the text from sLocaName (or the second column),
// the value from the code column. Failures leave it empty.
bool LlenarLista(QComboBox* c, const Sentencia& s, const char* texto, const char* valor) {
    const QSignalBlocker bloqueo(c);
    c->clear();
    Recordset rs;
    if (!cnnCliente.Abierta() || !objDBAdmin.EjecutarConsulta(cnnCliente, s, rs)) return false;
    for (; !rs.Eof(); rs.MoveNext()) c->addItem(ValidaNulo(rs[texto]), rs[valor]);
    c->setCurrentIndex(-1);
    return true;
}

QVariant Numero(const QString& texto) {
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType::fromType<qlonglong>());
}

const QString kLugarFuera = " UNION SELECT * FROM Localidad WHERE cDepaCode = 999 AND cProvCode = 999 "
                            "AND cDistCode = 999 ORDER BY sLocaName";

}  // namespace

frmCliente::frmCliente(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCliente");
    setWindowTitle("Cliente");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    const char* const etiquetas[16] = {"Nuevo Nro. &Tarjeta", "Ape&llidos", "&Nombres", "&Dirección",
                                       "De&partamento", "&Provincia", "Di&strito", "VelqaClient",
                                       "Telé&fonos", "E-&Mail", "Tarjetas", "Estadística (Ultimos 12 meses)",
                                       "F.UltimaTransacción", "UltimaTransacción", "Tipo",
                                       "Celebración de cumpleaños"};
    for (int i = 0; i < 16; ++i) {
        lblLabels[i] = new QLabel(QString::fromUtf8(etiquetas[i]), this);
        lblLabels[i]->setObjectName(QString("lblLabels(%1)").arg(i));
    }
    lblLabels[7]->setFont(QFont("Georgia", 16));

    // ---- customer frame ----
    auto* fraCliente = new QGroupBox(this);
    fraCliente->setObjectName("fraCliente");
    txtLocal = Caja("txtLocal", 0, fraCliente);
    txtLocal->setFixedWidth(50);
    // It shows the premises chosen in the list: one premises for the card
    // proposed and the customer saved.
    txtLocal->setReadOnly(true);
    lblRaya = new QLabel("_", fraCliente);
    lblRaya->setObjectName("lblRaya");
    Label1 = new QLabel("Local", fraCliente);
    Label1->setObjectName("Label1");
    dcbLocal = new QComboBox(fraCliente);
    dcbLocal->setObjectName("dcbLocal");
    cmdbuscar = Boton("cmdbuscar", "&Buscar Cliente", fraCliente);
    cmdbuscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdbuscar->setToolTip("Buscar Coincidencia de Cliente");
    txtcliecode = Caja("txtcliecode", 0, fraCliente);
    txtcliecode->setVisible(false);
    cboTip = new QComboBox(fraCliente);
    cboTip->setObjectName("cboTip");
    cboTip->addItems({"PN", "Colegios", "Empresas"});
    txtApellidos = Caja("txtApellidos", 50, fraCliente);
    txtNombres = Caja("txtNombres", 50, fraCliente);
    // As long as Cliente.sClieAddr of the customer database.
    txtDireccion = Caja("txtDireccion", 200, fraCliente);
    dcbDepartamento = new QComboBox(fraCliente);
    dcbDepartamento->setObjectName("dcbDepartamento");
    txtDepartamento = Caja("txtDepartamento", 80, fraCliente);
    dcbProvincia = new QComboBox(fraCliente);
    dcbProvincia->setObjectName("dcbProvincia");
    txtProvincia = Caja("txtProvincia", 80, fraCliente);
    dcbDistrito = new QComboBox(fraCliente);
    dcbDistrito->setObjectName("dcbDistrito");
    txtDistrito = Caja("txtDistrito", 80, fraCliente);
    txtTelefono = Caja("txtTelefono", 50, fraCliente);
    txtEMail = Caja("txtEMail", 80, fraCliente);
    chkFNacimiento = new QCheckBox("F.Nacimiento", fraCliente);
    chkFNacimiento->setObjectName("chkFNacimiento");
    dtpFNacimiento = new QDateEdit(fraCliente);
    dtpFNacimiento->setObjectName("dtpFNacimiento");
    dtpFNacimiento->setDisplayFormat("dd/MM/yyyy");
    dtpFNacimiento->setCalendarPopup(true);
    FechaTecleable(dtpFNacimiento);
    txtTarjeta = Caja("txtTarjeta", 8, fraCliente);
    lblPuntos = new QLabel("Puntos", fraCliente);
    lblPuntos->setObjectName("lblPuntos");
    lblTickets = new QLabel("Tickets", fraCliente);
    lblTickets->setObjectName("lblTickets");
    lblcadu = new QLabel("F. Caducidad", fraCliente);
    lblcadu->setObjectName("lblcadu");
    for (QLineEdit* c : {txtDepartamento, txtProvincia, txtDistrito}) DeshabilitarControl(c, true);

    lblLabels[0]->setBuddy(txtTarjeta);
    lblLabels[1]->setBuddy(txtApellidos);
    lblLabels[2]->setBuddy(txtNombres);
    lblLabels[3]->setBuddy(txtDireccion);
    lblLabels[4]->setBuddy(dcbDepartamento);
    lblLabels[5]->setBuddy(dcbProvincia);
    lblLabels[6]->setBuddy(dcbDistrito);
    lblLabels[8]->setBuddy(txtTelefono);
    lblLabels[9]->setBuddy(txtEMail);
    lblLabels[14]->setBuddy(cboTip);

    auto* g = new QGridLayout(fraCliente);
    auto* local = new QHBoxLayout;
    local->addWidget(txtLocal);
    local->addWidget(lblRaya);
    local->addWidget(dcbLocal, 1);
    g->addWidget(Label1, 0, 0);
    g->addLayout(local, 0, 1, 1, 2);
    g->addWidget(cmdbuscar, 0, 3);
    g->addWidget(lblLabels[14], 1, 0);
    g->addWidget(cboTip, 1, 1);
    g->addWidget(lblLabels[1], 2, 0);
    g->addWidget(txtApellidos, 2, 1, 1, 3);
    g->addWidget(lblLabels[2], 3, 0);
    g->addWidget(txtNombres, 3, 1, 1, 3);
    g->addWidget(lblLabels[3], 4, 0);
    g->addWidget(txtDireccion, 4, 1, 1, 3);
    g->addWidget(lblLabels[4], 5, 0);
    g->addWidget(dcbDepartamento, 5, 1);
    g->addWidget(txtDepartamento, 5, 2, 1, 2);
    g->addWidget(lblLabels[5], 6, 0);
    g->addWidget(dcbProvincia, 6, 1);
    g->addWidget(txtProvincia, 6, 2, 1, 2);
    g->addWidget(lblLabels[6], 7, 0);
    g->addWidget(dcbDistrito, 7, 1);
    g->addWidget(txtDistrito, 7, 2, 1, 2);
    g->addWidget(lblLabels[8], 8, 0);
    g->addWidget(txtTelefono, 8, 1, 1, 3);
    g->addWidget(lblLabels[9], 9, 0);
    g->addWidget(txtEMail, 9, 1, 1, 3);
    g->addWidget(chkFNacimiento, 10, 0);
    g->addWidget(dtpFNacimiento, 10, 1);
    g->addWidget(lblcadu, 10, 2);
    g->addWidget(lblLabels[0], 11, 0);
    g->addWidget(txtTarjeta, 11, 1);
    g->addWidget(lblPuntos, 11, 2);
    g->addWidget(lblTickets, 11, 3);
    // The captions' column as wide as its widest caption, also those shown
    // only in some modes.
    int ancho = 0;
    for (QWidget* w : {static_cast<QWidget*>(lblLabels[0]), static_cast<QWidget*>(chkFNacimiento),
                       static_cast<QWidget*>(lblLabels[4])})
        ancho = qMax(ancho, w->sizeHint().width());
    g->setColumnMinimumWidth(0, ancho + 8);

    // ---- photo ----
    fraFoto = new QGroupBox(this);
    fraFoto->setObjectName("fraFoto");
    imgFoto = new QLabel(fraFoto);
    imgFoto->setObjectName("imgFoto");
    imgFoto->setFixedSize(160, 200);
    imgFoto->setAlignment(Qt::AlignCenter);
    imgFoto->setFrameShape(QFrame::Box);
    cmdFoto = Boton("cmdFoto", "&Fotografiar", fraFoto);
    auto* foto = new QVBoxLayout(fraFoto);
    foto->addWidget(imgFoto);
    foto->addWidget(cmdFoto);
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");

    // ---- tabs ----
    tabCliente = new QTabWidget(this);
    tabCliente->setObjectName("tabCliente");
    auto* tabTarjetas = new QWidget;
    lvwTarjeta = Lista("lvwTarjeta", tabTarjetas);
    const char* const editar[4] = {"&Nuevo", "&Editar", "&Borrar", "&Ver"};
    auto* botonesTarjeta = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        cmdeditar[i] = Boton(QString("cmdeditar(%1)").arg(i), editar[i], tabTarjetas);
        botonesTarjeta->addWidget(cmdeditar[i]);
    }
    cmdActivar = Boton("cmdActivar", "Ac&tivar", tabTarjetas);
    cmdRenovar = Boton("cmdRenovar", "&Renovar", tabTarjetas);
    botonesTarjeta->addWidget(cmdActivar);
    botonesTarjeta->addWidget(cmdRenovar);
    botonesTarjeta->addStretch();
    auto* t0 = new QGridLayout(tabTarjetas);
    t0->addWidget(lblLabels[10], 0, 0);
    t0->addWidget(lvwTarjeta, 1, 0);
    t0->addLayout(botonesTarjeta, 1, 1);
    tabCliente->addTab(tabTarjetas, "Tarjetas");

    auto* tabEstadistica = new QWidget;
    lvwEstadistica = Lista("lvwEstadistica", tabEstadistica);
    txtUltTransaccion = Caja("txtUltTransaccion", 0, tabEstadistica);
    txtFUltTransaccion = Caja("txtFUltTransaccion", 0, tabEstadistica);
    txtUltTransaccion->setReadOnly(true);
    txtFUltTransaccion->setReadOnly(true);
    auto* t1 = new QGridLayout(tabEstadistica);
    t1->addWidget(lblLabels[11], 0, 0, 1, 4);
    t1->addWidget(lvwEstadistica, 1, 0, 1, 4);
    t1->addWidget(lblLabels[13], 2, 0);
    t1->addWidget(txtUltTransaccion, 2, 1);
    t1->addWidget(lblLabels[12], 2, 2);
    t1->addWidget(txtFUltTransaccion, 2, 3);
    tabCliente->addTab(tabEstadistica, QString::fromUtf8("Estadística"));

    auto* tabCumple = new QWidget;
    LvwCumple = Lista("LvwCumple", tabCumple);
    cmdnuevo = Boton("cmdnuevo", "&Nuevo", tabCumple);
    cmdedit = Boton("cmdedit", "&Editar", tabCumple);
    cmddel = Boton("cmddel", "E&liminar", tabCumple);
    cmdver = Boton("cmdver", "&Ver", tabCumple);
    auto* botonesCumple = new QVBoxLayout;
    for (QPushButton* b : {cmdnuevo, cmdedit, cmddel, cmdver}) botonesCumple->addWidget(b);
    botonesCumple->addStretch();
    auto* t2 = new QGridLayout(tabCumple);
    t2->addWidget(lblLabels[15], 0, 0);
    t2->addWidget(LvwCumple, 1, 0);
    t2->addLayout(botonesCumple, 1, 1);
    tabCliente->addTab(tabCumple, QString::fromUtf8("Cumpleaños"));

    // ---- bottom ----
    cmdAcumulacion = Boton("cmdAcumulacion", QString::fromUtf8("Ac&umulación"), this);
    cmdCanje = Boton("cmdCanje", "Ca&nje", this);
    cmdEstandar[0] = Boton("cmdEstandar(0)", "&Aceptar", this);
    cmdEstandar[1] = Boton("cmdEstandar(1)", "&Cancelar", this);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(fraCliente, 1);
    arriba->addWidget(fraFoto);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(cmdAcumulacion);
    abajo->addWidget(cmdCanje);
    abajo->addStretch();
    abajo->addWidget(cmdEstandar[0]);
    abajo->addWidget(cmdEstandar[1]);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblLabels[7]);
    v->addLayout(arriba);
    v->addWidget(tabCliente, 1);
    v->addLayout(abajo);
    resize(900, 720);

    // ---- key filters ----
    AplicarFiltroTecla(txtApellidos, {2}, true);
    AplicarFiltroTecla(txtNombres, {2}, true);
    for (QLineEdit* c : {txtDireccion, txtDepartamento, txtProvincia, txtDistrito, txtTelefono})
        AplicarFiltroTecla(c, {2});
    AplicarFiltroTecla(txtTarjeta, {4});
    for (QObject* o : {static_cast<QObject*>(txtApellidos), static_cast<QObject*>(txtNombres),
                       static_cast<QObject*>(chkFNacimiento)})
        o->installEventFilter(this);

    // ---- handlers ----
    connect(cmdbuscar, &QPushButton::clicked, this, &frmCliente::cmdbuscar_Click);
    connect(chkFNacimiento, &QCheckBox::toggled, this, &frmCliente::chkFNacimiento_Click);
    connect(dcbDepartamento, &QComboBox::currentIndexChanged, this, &frmCliente::dcbDepartamento_Change);
    connect(dcbProvincia, &QComboBox::currentIndexChanged, this, &frmCliente::dcbProvincia_Change);
    connect(dcbDistrito, &QComboBox::currentIndexChanged, this, &frmCliente::dcbDistrito_Change);
    connect(dcbLocal, &QComboBox::currentIndexChanged, this, &frmCliente::dcbLocal_Change);
    connect(lvwTarjeta, &QTreeWidget::itemClicked, this, &frmCliente::lvwTarjeta_Click);
    connect(cmdRenovar, &QPushButton::clicked, this, &frmCliente::cmdRenovar_Click);
    connect(cmdActivar, &QPushButton::clicked, this, &frmCliente::cmdActivar_Click);
    connect(cmdAcumulacion, &QPushButton::clicked, this, &frmCliente::cmdAcumulacion_Click);
    connect(cmdFoto, &QPushButton::clicked, this, &frmCliente::cmdFoto_Click);
    connect(Timer, &QTimer::timeout, this, &frmCliente::Timer_Timer);
    for (int i = 0; i < 2; ++i)
        connect(cmdEstandar[i], &QPushButton::clicked, this, [this, i] { cmdEstandar_Click(i); });
    // The card list sorts its issue dates as dates; the statistics sort
    // their month as text and their sums as numbers.
    OrdenarAlPulsarCabecera(lvwTarjeta, [](int nColumna) { return nColumna == 2 ? 1 : 0; });
    OrdenarAlPulsarCabecera(lvwEstadistica, [](int nColumna) { return nColumna == 1 ? 0 : 2; });
}

frmCliente::~frmCliente() { captura.Cerrar(); }

void frmCliente::showEvent(QShowEvent* e) {
    if (!m_cargado) {
        m_cargado = true;
        Form_Load();
    }
    QDialog::showEvent(e);
}

void frmCliente::done(int r) {
    // Closing the screen closes the capture program it started.
    Timer->stop();
    captura.Cerrar();
    QDialog::done(r);
}

void frmCliente::reject() {
    if ((iEditar == 0 || iEditar == 1) && cnnCliente.Abierta() && !(Datos() == m_datosCargados) &&
        !ConfirmarSalidaSinGrabar())
        return;
    QDialog::reject();
}

bool frmCliente::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (enter && (objeto == txtApellidos || objeto == txtNombres)) {
            if (iEditar == 0) cmdbuscar_Click();
            return true;
        }
        if (enter && objeto == chkFNacimiento) {
            chkFNacimiento->setChecked(!chkFNacimiento->isChecked());
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---- load ------------------------------------------------------------------

void frmCliente::Form_Load() {
    m_cargado = true;
    PunteroEspera();
    cboTip->setCurrentIndex(0);
    ManejarControles();
    bElegidoPorBusqueda = false;
    const bool intentado = !bModoFueraLinea;
    if (intentado) ConectarBDCliente(true);
    if (!cnnCliente.Abierta()) {
        // The connection's own message was shown when it was tried now.
        PunteroNormal();
        if (!intentado) MsgBox(QString::fromUtf8(kSinBaseClientes), Icono::Ninguno);
        return;
    }
    if (!CargarLocales()) {
        PunteroNormal();
        return;
    }
    LlenarDepartamentos();

    // The first active premises is the new customer's.
    Recordset rs;
    if (objDBAdmin.EjecutarConsulta(cnnCliente, "SELECT IdLocal FROM local WHERE Activo = 1 ORDER BY IdLocal", rs)) {
        if (rs.Eof()) {
            PunteroNormal();
            MsgBox(QString::fromUtf8("No hay un local activo en la Base de Datos Cliente."), Icono::Informacion);
            return;
        }
        txtLocal->setText(ValidaNulo(rs["IdLocal"]));
        ElegirValor(dcbLocal, rs["IdLocal"]);
    } else {
        txtLocal->clear();
        dcbLocal->setCurrentIndex(-1);
    }
    ColumnasListas();
    ConfigurarModo();
    PunteroNormal();
}

bool frmCliente::CargarLocales() {
    return LlenarLista(dcbLocal, Sentencia("SELECT idlocal, dsclocal FROM local ORDER BY idlocal"), "dsclocal",
                       "idlocal");
}

void frmCliente::LlenarDepartamentos() {
    if (!LlenarLista(dcbDepartamento,
                     Sentencia("SELECT * FROM Localidad WHERE cProvCode = 0 AND cDistCode = 0" + kLugarFuera),
                     "sLocaName", "cDepaCode"))
        return;
    if (dcbDepartamento->count() == 0) return;
    ElegirValor(dcbDepartamento, 150);
    dcbDepartamento_Change();
}

void frmCliente::Regla999(QComboBox* lista, QLineEdit* caja) {
    if (ValidaNulo(ValorElegido(lista)) == "999") {
        HabilitarControl(caja, true);
        caja->setFocus();
    } else {
        DeshabilitarControl(caja, true);
    }
}

void frmCliente::dcbDepartamento_Change() {
    const QString depa = ValidaNulo(ValorElegido(dcbDepartamento));
    LlenarLista(dcbProvincia,
                Sentencia("SELECT * FROM Localidad WHERE " + Dialecto::TextoRecortado("cDepaCode") + " = " +
                              Dialecto::TextoRecortado("?") + " AND cProvCode <> 0 AND cDistCode = 0" + kLugarFuera,
                          {depa}),
                "sLocaName", "cProvCode");
    if (dcbProvincia->count() > 0) {
        const int diez = FilaDeValor(dcbProvincia, 10);
        const QSignalBlocker bloqueo(dcbProvincia);
        dcbProvincia->setCurrentIndex(depa == "150" && diez >= 0 ? diez : 0);
    }
    dcbProvincia_Change();
    Regla999(dcbDepartamento, txtDepartamento);
}

void frmCliente::dcbProvincia_Change() {
    LlenarLista(dcbDistrito,
                Sentencia("SELECT * FROM Localidad WHERE " + Dialecto::TextoRecortado("cDepaCode") + " = " +
                              Dialecto::TextoRecortado("?") + " AND " + Dialecto::TextoRecortado("cProvCode") +
                              " = " + Dialecto::TextoRecortado("?") + " AND cDistCode <> 0" + kLugarFuera,
                          {ValidaNulo(ValorElegido(dcbDepartamento)), ValidaNulo(ValorElegido(dcbProvincia))}),
                "sLocaName", "cDistCode");
    if (dcbDistrito->count() > 0) {
        const QSignalBlocker bloqueo(dcbDistrito);
        dcbDistrito->setCurrentIndex(0);
    }
    dcbDistrito_Change();
    Regla999(dcbProvincia, txtProvincia);
}

void frmCliente::dcbDistrito_Change() { Regla999(dcbDistrito, txtDistrito); }

void frmCliente::ColumnasListas() {
    if (QLayout* l = layout()) l->activate();
    objListAdmin.InicializarLista(lvwTarjeta, {"Tarjeta", "F.Emision", "F.Caducidad", "Usuario", "F. Ult. Oper."},
                                  {0.25, 0.25, 0.25, 0.35, 0.25}, {0, 0, 0, 0, 0}, 3);
    objListAdmin.InicializarLista(lvwEstadistica,
                                  {QString::fromUtf8("Mes/Año"), "Puntos Acum.", "Tickets Acum.", "Ajuste Puntos Acum.",
                                   "Ajuste Tickets Acum.", "Puntos Canj.", "Tickets Canj."},
                                  {0.15, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2}, {0, 1, 1, 1, 1, 1, 1}, 3);
    // The currency column has no title; a blank keeps it a column.
    objListAdmin.InicializarLista(LvwCumple,
                                  {" ", QString::fromUtf8("F.Celebración"), "Concepto", "Importe contratado", " "},
                                  {0.05, 0.15, 0.5, 0.25, 0.05}, {0, 0, 0, 1, 0}, 3);
}

// ---- modes -----------------------------------------------------------------

void frmCliente::ConfigurarModo() {
    tabCliente->setTabEnabled(2, false);
    chkFNacimiento->setChecked(true);
    chkFNacimiento_Click();
    dtpFNacimiento->setDate(Hoy());
    tabCliente->setCurrentIndex(0);
    cmdRenovar->setEnabled(iEditar == 1);

    const bool nuevo = iEditar == 0;
    if (iEditar < 0 || iEditar > 3) return;
    static const char* const captions[4] = {"Nuevo Cliente", "Editar Cliente", "Borrar Cliente", "Cliente"};
    setWindowTitle(captions[iEditar]);
    lblLabels[0]->setVisible(nuevo);
    txtTarjeta->setVisible(nuevo);
    lblPuntos->setVisible(!nuevo);
    lblTickets->setVisible(!nuevo);
    if (nuevo) {
        dcbLocal_Change();
        m_datosCargados = Datos();
        return;
    }
    if (iEditar == 1) {
        cmdbuscar->setVisible(false);
        dcbLocal->setEnabled(false);
    }
    lblRaya->setVisible(false);
    txtLocal->clear();
    txtLocal->setVisible(false);
    if (!sCodigo.trimmed().isEmpty()) {
        CargarCliente();
        CargarHistorialCliente();
    }
    if (iEditar >= 2) {
        for (QWidget* w : {static_cast<QWidget*>(txtApellidos), static_cast<QWidget*>(txtNombres),
                           static_cast<QWidget*>(txtDireccion), static_cast<QWidget*>(dcbDepartamento)})
            DeshabilitarControl(w, true);
        for (QWidget* w : std::initializer_list<QWidget*>{txtDepartamento, dcbProvincia, txtProvincia, dcbDistrito,
                                                          txtDistrito, txtTelefono, txtEMail, chkFNacimiento,
                                                          dtpFNacimiento, cmdFoto, cboTip, dcbLocal})
            DeshabilitarControl(w, false);
    }
    m_datosCargados = Datos();
}

void frmCliente::dcbLocal_Change() {
    if (iEditar != 0 || !cnnCliente.Abierta()) return;
    const QVariant local = ValorElegido(dcbLocal);
    txtLocal->setText(ValidaNulo(local));
    QString tarjeta;
    if (!ValidaNulo(local).isEmpty() && TarjetaPropuesta(cnnCliente, Numero(txtLocal->text()), tarjeta))
        txtTarjeta->setText(tarjeta);
}

void frmCliente::CargarCliente() {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnCliente,
            Sentencia("SELECT * FROM Cliente WHERE cClieCode = ? AND IdLocal = ?", {Numero(sCodigo), nIdLocal}), rs) ||
        rs.Eof())
        return;
    ElegirValor(dcbLocal, nIdLocal);
    const int tipo = ValidaNulo(rs["iTipo"]).toInt();
    cboTip->setCurrentIndex(tipo >= 1 && tipo <= 3 ? tipo - 1 : 0);
    txtApellidos->setText(ValidaNulo(rs["sClieApel"]));
    txtNombres->setText(ValidaNulo(rs["sClieName"]));
    txtDireccion->setText(ValidaNulo(rs["sClieAddr"]));
    txtTelefono->setText(ValidaNulo(rs["sClieTelf"]));
    txtEMail->setText(ValidaNulo(rs["sClieMail"]));
    ElegirValor(dcbDepartamento, rs["cDepaCode"]);
    dcbDepartamento_Change();
    ElegirValor(dcbProvincia, rs["cProvCode"]);
    dcbProvincia_Change();
    ElegirValor(dcbDistrito, rs["cDistCode"]);
    dcbDistrito_Change();
    txtDepartamento->setText(ValidaNulo(rs["sDepaDesc"]));
    txtProvincia->setText(ValidaNulo(rs["sProvDesc"]));
    txtDistrito->setText(ValidaNulo(rs["sDistDesc"]));
    const QDateTime nacimiento = LeerFechaBD(rs["dNacmDate"]);
    chkFNacimiento->setChecked(nacimiento.isValid());
    chkFNacimiento_Click();
    if (nacimiento.isValid()) dtpFNacimiento->setDate(nacimiento.date());
    lblPuntos->setText("Puntos: " + ValidaNulo(rs["nPuntCant"]));
    lblTickets->setText("Tickets: " + ValidaNulo(rs["nTickCant"]));
    captura.sRutaFoto = ValidaNulo(rs["sClieRout"]);
    MostrarFoto();
}

void frmCliente::ManejarControles() {
    for (QPushButton* b : cmdeditar) b->setEnabled(false);
    cmdActivar->setEnabled(false);
    if (iEditar == 1) cmdeditar[1]->setEnabled(true);
    if (lvwTarjeta->topLevelItemCount() == 0) return;
    QTreeWidgetItem* fila = lvwTarjeta->currentItem();
    if (!fila) {
        fila = lvwTarjeta->topLevelItem(0);
        lvwTarjeta->setCurrentItem(fila);
    }
    lvwTarjeta->scrollToItem(fila);
    cmdActivar->setText(IconoFila(fila) == 1 ? "Desac&tivar" : "Ac&tivar");
    const double perfil = sPerfilUsuario.trimmed().toDouble();
    if (perfil == 2 || (perfil == 1 && iEditar == 1)) {
        cmdeditar[1]->setEnabled(true);
        cmdeditar[2]->setEnabled(true);
        cmdActivar->setEnabled(true);
    }
    cmdeditar[3]->setEnabled(true);
}

void frmCliente::chkFNacimiento_Click() {
    dtpFNacimiento->setEnabled(chkFNacimiento->isChecked());
    dtpFNacimiento->setDate(Hoy());
}

// ---- search ----------------------------------------------------------------

void frmCliente::cmdbuscar_Click() {
    txtcliecode->clear();
    {
        frmBusquedaArticulos dlg(this);
        dlg.frmPadre = this;
        dlg.pOpcion = "Cliente";
        dlg.Inicio();
        dlg.exec();
    }
    const QString codigo = txtcliecode->text().trimmed();
    if (codigo.isEmpty()) {
        bElegidoPorBusqueda = false;
        return;
    }
    bElegidoPorBusqueda = true;
    sCodigo = codigo;
    iEditar = 1;
    ConfigurarModo();
}

void frmCliente::SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) {
    if (pOpcion != "Cliente" || fila.size() < 2) return;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnCliente,
                                     Sentencia("SELECT cClieCode FROM Tarjeta WHERE nTarjNumb = ? AND IdLocal = ?",
                                               {fila[0].trimmed(), Numero(fila[1])}),
                                     rs) ||
        rs.Eof())
        return;
    txtcliecode->setText(ValidaNulo(rs["cClieCode"]));
    nIdLocal = fila[1].trimmed().toInt();
}

// ---- checks and saving -----------------------------------------------------

DatosCliente frmCliente::Datos() const {
    DatosCliente d;
    d.sTarjeta = txtTarjeta->text();
    d.sApellidos = txtApellidos->text();
    d.sNombres = txtNombres->text();
    d.sDireccion = txtDireccion->text();
    d.sTelefono = txtTelefono->text();
    d.sEMail = txtEMail->text();
    d.cDepaCode = ValorElegido(dcbDepartamento);
    d.cProvCode = ValorElegido(dcbProvincia);
    d.cDistCode = ValorElegido(dcbDistrito);
    d.sDepaDesc = txtDepartamento->text();
    d.sProvDesc = txtProvincia->text();
    d.sDistDesc = txtDistrito->text();
    d.bNacimiento = chkFNacimiento->isChecked();
    d.dNacimiento = dtpFNacimiento->date();
    d.iTipo = cboTip->currentIndex() + 1;
    d.IdLocal = ValorElegido(dcbLocal);
    d.sRutaFoto = captura.sRutaFoto;
    return d;
}

bool frmCliente::ValidarDatosCliente() {
    QString mensaje;
    const int falla = ComprobarCliente(Datos(), iEditar, Hoy(), &mensaje);
    if (iEditar == 0 && falla != 1) txtTarjeta->setText(Rellenar(txtTarjeta->text().trimmed(), 8, "0"));
    if (falla == 0) return true;
    PunteroNormal();
    MsgBox(mensaje, Icono::Informacion);
    QWidget* const foco[] = {txtTarjeta, txtApellidos, txtNombres, dcbDepartamento,
                             dcbProvincia, dcbDistrito, dtpFNacimiento, dcbLocal};
    foco[falla - 1]->setFocus();
    return false;
}

bool frmCliente::GrabarCliente() {
    // A connection lost since the screen opened is tried once more.
    if (!cnnCliente.Abierta()) ConectarBDCliente(false);
    QString codigo = sCodigo;
    QString tarjeta;
    const bool bien = GrabarClienteBD(cnnCliente, iEditar, Datos(), codigo, &tarjeta);
    sCodigo = codigo;
    if (bien && iEditar == 0) txtTarjeta->setText(tarjeta);
    return bien;
}

void frmCliente::cmdEstandar_Click(int Index) {
    if (Index != 0) {
        reject();
        return;
    }
    if (iEditar == 3) {
        accept();
        return;
    }
    PunteroEspera();
    const bool bien = ValidarDatosCliente() && GrabarCliente();
    PunteroNormal();
    if (bien) accept();
}

// ---- cards -----------------------------------------------------------------

int frmCliente::IconoFila(const QTreeWidgetItem* fila) { return fila ? fila->data(0, kRolIcono).toInt() : 0; }

namespace {
void PonerIcono(QTreeWidgetItem* fila, int icono) {
    fila->setData(0, kRolIcono, icono);
    fila->setIcon(0, QApplication::style()->standardIcon(icono == 1 ? QStyle::SP_DialogApplyButton
                                                                    : QStyle::SP_DialogCancelButton));
}
}  // namespace

void frmCliente::LlenarListaTarjeta() {
    QList<FilaTarjeta> tarjetas;
    if (!LeerTarjetas(cnnCliente, sCodigo, nIdLocal, tarjetas)) return;
    cmdeditar[0]->setVisible(tarjetas.isEmpty());
    if (tarjetas.isEmpty()) return;

    // The renewal concerns the newest card, and only in edit mode.
    const FilaTarjeta primera = tarjetas.first();
    if (TarjetaVencida(primera, Hoy())) {
        if (iEditar == 1) {
            if (MsgBox("La tarjeta del cliente ha caducado \nDesea Renovarla?", Icono::Pregunta, Botones::SiNo,
                       "Advertencia") == Respuesta::Si) {
                RenovarTarjeta(cnnCliente, sCodigo, nIdLocal, primera.sTarjeta);
                cmdRenovar->setText("Desactivar");
            } else {
                lvwTarjeta->clear();
                DesactivarTarjetas(cnnCliente, sCodigo, nIdLocal);
            }
        }
    } else if (bRenovando && cmdRenovar->text() == "Desactivar") {
        if (MsgBox("Desea Desactivar la tarjeta de Cliente?", Icono::Pregunta, Botones::SiNo, "Advertencia") ==
            Respuesta::Si) {
            lvwTarjeta->clear();
            DesactivarTarjetas(cnnCliente, sCodigo, nIdLocal);
        }
    }

    lvwTarjeta->clear();
    if (!LeerTarjetas(cnnCliente, sCodigo, nIdLocal, tarjetas)) return;
    bool activa = false;
    for (const FilaTarjeta& t : tarjetas) {
        auto* fila = new QTreeWidgetItem(lvwTarjeta);
        fila->setText(0, t.sTarjeta);
        fila->setText(1, t.dEmision.isValid() ? FormatoFecha(t.dEmision, "dd/mm/yyyy hh:mm") : QString());
        fila->setText(2, t.dCaducidad.isValid() ? FormatoFecha(t.dCaducidad, "dd/mm/yyyy") : QString());
        fila->setText(3, t.sUsuario);
        fila->setText(4, t.dUltOper.isValid() ? FormatoFecha(t.dUltOper, "dd/mm/yyyy hh:mm") : QString());
        PonerIcono(fila, t.bActiva ? 1 : 2);
        activa = activa || t.bActiva;
    }
    // The button offers to deactivate while the customer has an active card.
    cmdRenovar->setText(activa ? "Desactivar" : "Renovar");
    if (lvwTarjeta->topLevelItemCount() > 0) lvwTarjeta->setCurrentItem(lvwTarjeta->topLevelItem(0));
    ManejarControles();
}

void frmCliente::lvwTarjeta_Click() {
    if (lvwTarjeta->topLevelItemCount() == 0) return;
    cmdActivar->setText(IconoFila(lvwTarjeta->currentItem()) == 1 ? "Desac&tivar" : "Ac&tivar");
}

void frmCliente::IconosDesactivados(const QString& sTarjeta) {
    for (int i = 0; i < lvwTarjeta->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = lvwTarjeta->topLevelItem(i);
        if (fila->text(0).trimmed() != sTarjeta.trimmed()) PonerIcono(fila, 2);
    }
}

void frmCliente::cmdRenovar_Click() {
    bRenovando = true;
    LlenarListaTarjeta();
    bRenovando = false;
}

void frmCliente::cmdActivar_Click() {
    QTreeWidgetItem* fila = lvwTarjeta->currentItem();
    if (!fila) return;
    const bool activar = IconoFila(fila) != 1;
    const QString accion = activar ? "Renovar" : "desactivar";
    if (MsgBox(QString::fromUtf8("Se procederá a ") + accion + " a la tarjeta Nro: " + fila->text(0) +
                   ". Desea continuar?",
               Icono::Pregunta, Botones::SiNo, QString(), 2) != Respuesta::Si)
        return;
    PunteroEspera();
    const bool bien = CambiarEstadoTarjeta(cnnCliente, sCodigo, nIdLocal, fila->text(0), activar);
    if (bien) {
        PonerIcono(fila, activar ? 1 : 2);
        if (activar) IconosDesactivados(fila->text(0));
    }
    lvwTarjeta_Click();
    PunteroNormal();
}

void frmCliente::cmdAcumulacion_Click() {
    if (iEditar != 0 && cmdRenovar->text().trimmed() == "Renovar")
        MsgBox("Cliente no tiene tarjetas activas", Icono::Informacion);
}

// ---- history ---------------------------------------------------------------

void frmCliente::CargarHistorialCliente() {
    LlenarListaTarjeta();
    if (lvwTarjeta->topLevelItemCount() > 0) {
        LlenarEstadistica();
        LlenarCumpleanos();
    }
}

void frmCliente::LlenarEstadistica() {
    lvwEstadistica->clear();
    QList<FilaEstadistica> filas;
    CalcularEstadistica(cnnCliente, sCodigo, nIdLocal, Hoy(), filas);
    for (const FilaEstadistica& f : filas) {
        auto* fila = new QTreeWidgetItem(lvwEstadistica);
        fila->setText(0, f.sMes);
        for (int i = 0; i < 6; ++i) fila->setText(i + 1, FormatoNumero(double(f.nSumas[i]), "##,##0"));
    }
}

void frmCliente::LlenarCumpleanos() {
    LvwCumple->clear();
    QList<FilaCumpleanos> filas;
    LeerCumpleanos(cnnCliente, sCodigo, nIdLocal, filas);
    for (const FilaCumpleanos& f : filas) {
        auto* fila = new QTreeWidgetItem(LvwCumple);
        fila->setText(0, f.sNumero);
        fila->setText(1, f.dCelebracion.isValid() ? FormatoFecha(f.dCelebracion, "dd/mm/yyyy hh:mm") : QString());
        fila->setText(2, f.sConcepto);
        fila->setText(3, FormatoNumero(f.nImporte, "####,####,###,##0.00"));
        fila->setText(4, f.bDolares ? "$" : "S/.");
    }
    const bool hay = !filas.isEmpty();
    cmdedit->setEnabled(hay);
    cmddel->setEnabled(hay);
    cmdver->setEnabled(hay);
}

// ---- photo -----------------------------------------------------------------

void frmCliente::cmdFoto_Click() {
    PunteroEspera();
    Timer->stop();
    const bool iniciada = captura.Iniciar(cnnCliente);
    PunteroNormal();
    if (iniciada) Timer->start(nIntervaloFoto);
}

void frmCliente::Timer_Timer() {
    const CapturaFoto::Resultado r = captura.Paso(cnnCliente);
    if (r == CapturaFoto::Resultado::Esperando) return;
    Timer->stop();
    if (r == CapturaFoto::Resultado::Tomada) {
        MostrarFoto();
        fraFoto->setTitle(captura.NombreFoto());
    }
}

void frmCliente::MostrarFoto() {
    const QPixmap foto(captura.sRutaFoto);
    if (foto.isNull()) {
        imgFoto->clear();
        return;
    }
    imgFoto->setPixmap(foto.scaled(imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
