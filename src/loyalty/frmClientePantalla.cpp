/*
 * Builds the whole customer dialog in one constructor: it creates the controls, arranges them in a
 * customer frame, a photo frame, three tabs and a row of buttons, and then wires them. Small
 * helpers give each box, button and list its object name and common settings. The order matters:
 * the control pointers hold nothing until their line here has run, so creation comes before
 * layout, and the signals are connected last, so nothing done while building reaches a handler.
 * The premises and address lists, the three tab lists and the photo are left empty, and the timer
 * is left stopped.
 */
#include "loyalty/frmCliente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/Controles.h"

namespace {

// A largo of 0 means no limit of its own: the box keeps Qt's default maximum. Passing 0 on to
// setMaxLength would instead give a box that takes no text at all.
QLineEdit* Caja(const char* nombre, int largo, QWidget* padre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    if (largo > 0) c->setMaxLength(largo);
    return c;
}

QPushButton* Boton(const QString& nombre, const QString& texto, QWidget* padre) {
    return NuevoBoton(padre, nombre, texto);
}

// Rows are picked one at a time and cannot be edited in place. Columns are not set here, so
// whoever fills the list has to define them first.
QTreeWidget* Lista(const char* nombre, QWidget* padre) {
    auto* l = new QTreeWidget(padre);
    l->setObjectName(nombre);
    l->setRootIsDecorated(false);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return l;
}

}  // namespace

// Every control gets a Qt parent, at once or when a layout or tab takes it in, so the dialog's
// destruction deletes them all and none may be deleted by hand.
frmCliente::frmCliente(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCliente");
    setWindowTitle("Cliente");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    // The position in this table is the caption's identity: the buddies and layouts below pick
    // captions by index, not in screen order. Index 14, "Tipo", for example, sits in row 1 of the
    // grid, above index 1 in row 2. Add new captions at the end and enlarge lblLabels and the loop
    // with them; inserting one in the middle would shift all that follow.
    const char* const etiquetas[16] = {
        "Nuevo Nro. &Tarjeta", "Ape&llidos",        "&Nombres",  "&Dirección",
        "De&partamento",       "&Provincia",        "Di&strito", "VelqaClient",
        "Telé&fonos",          "E-&Mail",           "Tarjetas",  "Estadística (Ultimos 12 meses)",
        "F.UltimaTransacción", "UltimaTransacción", "Tipo",      "Celebración de cumpleaños"};
    // The labels start as children of the dialog itself; the layout that later places each one
    // moves it into the frame or tab page concerned.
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
    // This box carries the customer code between methods and is in no layout. It must be hidden
    // explicitly, or it would appear over the other controls in the corner of the frame when the
    // dialog is shown.
    txtcliecode->setVisible(false);
    cboTip = new QComboBox(fraCliente);
    cboTip->setObjectName("cboTip");
    // Adding to an empty list selects its first item, so the type starts on "PN" without a further
    // call.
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

    // A label's "&" letter works only through its buddy: Alt+T goes to txtTarjeta because caption
    // 0 marks the T. Without a buddy the "&" would be shown as plain text. Caption 14 has no
    // marked letter, so its buddy adds no shortcut.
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

    // The numbers are row, column, row span and column span over four columns. For example, 5, 2,
    // 1, 2 puts txtDepartamento in row 5 across columns 2 and 3, beside its list in column 1.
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
    // A grid leaves hidden widgets out of its column widths, so without this minimum the boxes
    // would move sideways when a mode hides a wide caption. Hints of 110, 95 and 80 pixels, for
    // instance, give 110 + 8 = 118.
    g->setColumnMinimumWidth(0, ancho + 8);

    // ---- photo ----
    fraFoto = new QGroupBox(this);
    fraFoto->setObjectName("fraFoto");
    imgFoto = new QLabel(fraFoto);
    imgFoto->setObjectName("imgFoto");
    // The fixed size keeps the frame from growing or shrinking with the picture put in it.
    imgFoto->setFixedSize(160, 200);
    imgFoto->setAlignment(Qt::AlignCenter);
    imgFoto->setFrameShape(QFrame::Box);
    cmdFoto = Boton("cmdFoto", "&Fotografiar", fraFoto);
    auto* foto = new QVBoxLayout(fraFoto);
    foto->addWidget(imgFoto);
    foto->addWidget(cmdFoto);
    // Only created here: it has no interval yet and is not running. A QTimer repeats until
    // stopped, and with its default interval of 0 it would fire continuously, so set the interval
    // when starting it.
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");

    // ---- tabs ----
    tabCliente = new QTabWidget(this);
    tabCliente->setObjectName("tabCliente");
    // The page has no parent until addTab hands it to the tab widget. The order of the addTab
    // calls fixes the tab indexes: cards 0, statistics 1, birthdays 2.
    auto* tabTarjetas = new QWidget;
    lvwTarjeta = Lista("lvwTarjeta", tabTarjetas);
    const char* const editar[4] = {"&Nuevo", "&Editar", "&Borrar", "&Ver"};
    auto* botonesTarjeta = new QVBoxLayout;
    // The button's index follows the numbering of iEditar: 0 new, 1 edit, 2 delete, 3 view.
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
    // Read-only rather than disabled, so the user can still select and copy the text.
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
    // Qt calls the filter installed last first, so the dialog's eventFilter sees the events of
    // these three controls before any filter put on them earlier, and returning true there keeps
    // the event from them.
    for (QObject* o : {static_cast<QObject*>(txtApellidos), static_cast<QObject*>(txtNombres),
                       static_cast<QObject*>(chkFNacimiento)})
        o->installEventFilter(this);

    // ---- handlers ----
    connect(cmdbuscar, &QPushButton::clicked, this, &frmCliente::cmdbuscar_Click);
    // toggled also fires when code changes the check, not only on a user's click, so loading a
    // customer can run this handler too.
    connect(chkFNacimiento, &QCheckBox::toggled, this, &frmCliente::chkFNacimiento_Click);
    // currentIndexChanged also fires when code clears, fills or selects in a list. The first item
    // added to an empty list already runs the handler, with the rest still to come; code that
    // fills these lists must expect that or block the signals.
    connect(dcbDepartamento, &QComboBox::currentIndexChanged, this, &frmCliente::dcbDepartamento_Change);
    connect(dcbProvincia, &QComboBox::currentIndexChanged, this, &frmCliente::dcbProvincia_Change);
    connect(dcbDistrito, &QComboBox::currentIndexChanged, this, &frmCliente::dcbDistrito_Change);
    connect(dcbLocal, &QComboBox::currentIndexChanged, this, &frmCliente::dcbLocal_Change);
    // itemClicked comes only from the mouse. Code that selects a card row itself has to call
    // lvwTarjeta_Click if the same effects are wanted.
    connect(lvwTarjeta, &QTreeWidget::itemClicked, this, &frmCliente::lvwTarjeta_Click);
    connect(cmdRenovar, &QPushButton::clicked, this, &frmCliente::cmdRenovar_Click);
    connect(cmdActivar, &QPushButton::clicked, this, &frmCliente::cmdActivar_Click);
    connect(cmdAcumulacion, &QPushButton::clicked, this, &frmCliente::cmdAcumulacion_Click);
    connect(cmdFoto, &QPushButton::clicked, this, &frmCliente::cmdFoto_Click);
    connect(Timer, &QTimer::timeout, this, &frmCliente::Timer_Timer);
    // The index is captured by value because the click comes long after the loop variable is gone:
    // 0 reaches cmdEstandar_Click for Aceptar and 1 for Cancelar.
    for (int i = 0; i < 2; ++i)
        connect(cmdEstandar[i], &QPushButton::clicked, this, [this, i] { cmdEstandar_Click(i); });
    // The card list sorts its issue dates as dates; the statistics sort
    // their month as text and their sums as numbers.
    OrdenarAlPulsarCabecera(lvwTarjeta, [](int nColumna) { return nColumna == 2 ? 1 : 0; });
    // The result is the kind of sorting for a column: 0 as text, 1 as dates, 2 as numbers. Here
    // column 1 is the month and gives 0, while any other gives 2. The column numbers are fixed in
    // both functions, so reordering a list's columns means changing them as well.
    OrdenarAlPulsarCabecera(lvwEstadistica, [](int nColumna) { return nColumna == 1 ? 0 : 2; });
}
