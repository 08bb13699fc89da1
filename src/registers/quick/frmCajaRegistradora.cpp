#include "registers/quick/frmCajaRegistradora.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/Puntero.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "registers/quick/TeclasProducto.h"
#include "registers/quick/TraspasoVenta.h"
#include "registers/quick/frmVuelto.h"
#include "search/ListaProductosBusqueda.h"
#include "search/frmBusquedaArticulos.h"
#include "ui/Avisos.h"
#include "ui/Controles.h"
#include "ui/Pantallas.h"

std::function<bool()> frmCajaRegistradora::ValidarFecha = [] { return ValidarFechaSistema(); };
std::function<void()> frmCajaRegistradora::FinalizarPrograma = [] { QCoreApplication::exit(0); };

namespace {

const char* const kMensajeFecha =
    "La fecha del sistema no puede ser posterior a al ultima operacion realizada...Verifique!!";

// The busy pointer while a step runs; the normal one on every way out.
QFont FuenteCaja(int puntos, bool negrita = false) {
    QFont f("Courier New", puntos);
    f.setStyleHint(QFont::Monospace);
    f.setBold(negrita);
    return f;
}

// A product key: its caption wraps over the lines of the button.
class BotonTecla : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opcion;
        initStyleOption(&opcion);
        const QString texto = opcion.text;
        opcion.text.clear();
        p.drawControl(QStyle::CE_PushButton, opcion);
        p.drawItemText(rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                       palette(), isEnabled(), texto, QPalette::ButtonText);
    }
};

// A key caption: the product's short name, cut after 25 characters.
QString CaptionTecla(const QString& nombre) {
    QString t = nombre.size() > 25 ? nombre.left(25) + "..." : nombre;
    return t.replace("&", "&&");
}

}  // namespace

frmCajaRegistradora::frmCajaRegistradora(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCajaRegistradora");
    setWindowTitle("Caja Registradora");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setFont(FuenteCaja(9));

    auto nombrar = [](QWidget* w, const QString& nombre) { w->setObjectName(nombre); };
    auto leyenda = [&](int n, const QString& texto) {
        auto* l = new QLabel(texto, Frame1);
        nombrar(l, QString("lblTecla(%1)").arg(n));
        l->setFont(FuenteCaja(8, true));
        lblTecla.insert(n, l);
        return l;
    };
    auto visor = [&](const QString& nombre) {
        auto* l = new QLabel(Frame1);
        nombrar(l, nombre);
        l->setFont(FuenteCaja(16, true));
        l->setStyleSheet("QLabel { color: #00ff00; background-color: black; padding: 2px; }");
        l->setMinimumWidth(330);
        l->setMinimumHeight(34);
        return l;
    };

    // Display labels.
    lblProducto = visor("lblProducto");
    lblSubtotal = visor("lblSubtotal");
    lblTotal = visor("lblTotal");
    lblTipo = visor("lblTipo");
    auto* gVisor = new QGridLayout;
    gVisor->addWidget(lblProducto, 0, 0);
    gVisor->addWidget(lblTipo, 0, 1);
    gVisor->addWidget(lblSubtotal, 1, 0);
    gVisor->addWidget(lblTotal, 1, 1);

    // Customer, premises, RUC and quantity boxes.
    lblCliente = new QLabel("C&liente :", Frame1);
    txtTarjeta = new QLineEdit(Frame1);
    lblGuion = new QLabel("_", Frame1);
    txtLocal = new QLineEdit(Frame1);
    lblNombre = new QLabel("&Nombre :", Frame1);
    txtCliente = new QLineEdit(Frame1);
    lblRUC = new QLabel("&RUC:", Frame1);
    txtRUC = new QLineEdit(Frame1);
    lblLocal = new QLabel("&Local :", Frame1);
    dcbLocal = new QComboBox(Frame1);
    txtCantidad = new QLineEdit(Frame1);
    nombrar(lblCliente, "lblCliente");
    nombrar(txtTarjeta, "txtTarjeta");
    nombrar(lblGuion, "lblGuion");
    nombrar(txtLocal, "txtLocal");
    nombrar(lblNombre, "lblNombre");
    nombrar(txtCliente, "txtCliente");
    nombrar(lblRUC, "lblRUC");
    nombrar(txtRUC, "txtRUC");
    nombrar(lblLocal, "lblLocal");
    nombrar(dcbLocal, "dcbLocal");
    nombrar(txtCantidad, "txtCantidad");
    lblCliente->setBuddy(txtTarjeta);
    lblNombre->setBuddy(txtCliente);
    lblRUC->setBuddy(txtRUC);
    lblLocal->setBuddy(dcbLocal);
    txtCliente->setFont(QApplication::font());
    txtTarjeta->setFixedWidth(120);
    txtLocal->setFixedWidth(30);
    txtLocal->setMaxLength(1);
    txtRUC->setFixedWidth(150);
    txtCantidad->setFixedWidth(90);
    txtCantidad->setFont(FuenteCaja(14, true));
    txtCantidad->setAlignment(Qt::AlignRight);
    dcbLocal->setMinimumWidth(200);
    for (QWidget* w : std::initializer_list<QWidget*>{lblLocal, dcbLocal}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
        w->setVisible(false);
    }

    auto* gCliente = new QGridLayout;
    auto* filaTarjeta = new QHBoxLayout;
    filaTarjeta->addWidget(txtTarjeta);
    filaTarjeta->addWidget(lblGuion);
    filaTarjeta->addWidget(txtLocal);
    filaTarjeta->addWidget(leyenda(49, "CTRL+L"));
    filaTarjeta->addStretch();
    gCliente->addWidget(lblCliente, 0, 0);
    gCliente->addLayout(filaTarjeta, 0, 1);
    gCliente->addWidget(lblLocal, 0, 2);
    gCliente->addWidget(dcbLocal, 0, 3);
    auto* filaNombre = new QHBoxLayout;
    filaNombre->addWidget(txtCliente, 1);
    filaNombre->addWidget(leyenda(51, "ALT+N"));
    gCliente->addWidget(lblNombre, 1, 0);
    gCliente->addLayout(filaNombre, 1, 1, 1, 3);
    auto* filaRUC = new QHBoxLayout;
    filaRUC->addWidget(txtRUC);
    filaRUC->addWidget(leyenda(50, "CTRL+R"));
    filaRUC->addStretch();
    filaRUC->addWidget(txtCantidad);
    gCliente->addWidget(lblRUC, 2, 0);
    gCliente->addLayout(filaRUC, 2, 1, 1, 3);

    // The 24 product keys, four rows of six, each with its legend.
    cmdTecla = QVector<QPushButton*>(47, nullptr);
    auto* gTeclas = new QGridLayout;
    gTeclas->setHorizontalSpacing(6);
    gTeclas->setVerticalSpacing(2);
    for (int n = 1; n <= 24; ++n) {
        auto* b = new BotonTecla(QString("Producto%1").arg(n), Frame1);
        nombrar(b, QString("cmdTecla(%1)").arg(n));
        b->setFixedSize(135, 48);
        b->setFont(FuenteCaja(8, true));
        cmdTecla[n] = b;
        const QString tecla = n <= 12 ? QString("F%1").arg(n) : QString("SHFT+F%1").arg(n - 12);
        const int fila = (n - 1) / 6, columna = (n - 1) % 6;
        gTeclas->addWidget(leyenda(n, tecla), fila * 2, columna);
        gTeclas->addWidget(b, fila * 2 + 1, columna);
    }

    // Function keys, the change button and the close button.
    const QList<QPair<int, QPair<QString, QString>>> funciones{
        {41, {"BorraAC/TC", "CTRL+Z"}}, {42, {"Impr. Tickt", ""}},       {43, {"AC/TC", "CTRL+ENTER"}},
        {44, {"Tipo Venta", "CTRL+A"}}, {45, {"Anula TRANS", "CTRL+S"}}, {46, {"PAGO", "CTRL+X"}}};
    auto* gFunciones = new QGridLayout;
    gFunciones->setHorizontalSpacing(6);
    int columna = 0;
    for (const auto& f : funciones) {
        auto* b = new QPushButton(f.second.first, Frame1);
        nombrar(b, QString("cmdTecla(%1)").arg(f.first));
        b->setFixedSize(110, 40);
        b->setFont(FuenteCaja(8, true));
        cmdTecla[f.first] = b;
        if (!f.second.second.isEmpty()) gFunciones->addWidget(leyenda(f.first, f.second.second), 0, columna);
        gFunciones->addWidget(b, 1, columna++);
    }
    cmdCambio = new QPushButton(Frame1);
    nombrar(cmdCambio, "cmdCambio");
    cmdCambio->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    cmdCambio->setIconSize(QSize(28, 28));
    cmdCambio->setToolTip(QString::fromUtf8("Ir a Caja Registradora (Versión Full)"));
    cmdCambio->setFixedSize(50, 40);
    gFunciones->addWidget(leyenda(47, "SPACE"), 0, columna);
    gFunciones->addWidget(cmdCambio, 1, columna++);
    cmdSalir = new QPushButton("Salir", Frame1);
    nombrar(cmdSalir, "cmdSalir");
    cmdSalir->setFixedSize(80, 40);
    gFunciones->addWidget(leyenda(48, "ALT+F4"), 0, columna);
    gFunciones->addWidget(cmdSalir, 1, columna++);

    auto* v = new QVBoxLayout(Frame1);
    v->addLayout(gVisor);
    v->addSpacing(6);
    v->addLayout(gCliente);
    v->addSpacing(6);
    v->addLayout(gTeclas);
    v->addSpacing(6);
    v->addLayout(gFunciones);
    Frame1->adjustSize();
    Frame1->setFixedSize(Frame1->sizeHint());
    resize(Frame1->width() + 40, Frame1->height() + 40);
    setMinimumSize(Frame1->size());

    // No button answers Enter: Enter belongs to the boxes.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    for (QLabel* l : lblTecla) l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    // Key filters.
    AplicarFiltroTecla(txtTarjeta, {4});
    AplicarFiltroTecla(txtRUC, {4});
    // The quantity box drops no key, so that what is typed is read as it
    // stands: a fraction, a sign or an exponent ("1e1") is refused, never
    // read as a larger whole number made of its digits.

    // The screen sees every key before the focused control does.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    for (int n = 1; n < cmdTecla.size(); ++n)
        if (QPushButton* b = cmdTecla[n]) connect(b, &QPushButton::clicked, this, [this, n] { cmdTecla_Click(n); });
    connect(cmdCambio, &QPushButton::clicked, this, [this] { cmdCambio_Click(); });
    connect(cmdSalir, &QPushButton::clicked, this, &frmCajaRegistradora::cmdSalir_Click);
    connect(txtTarjeta, &QLineEdit::returnPressed, this, &frmCajaRegistradora::BuscarTarjeta);
    connect(txtLocal, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const int n = txtLocal->text().trimmed().toInt(&ok);
        if (ok && (n == 1 || n == 2)) BuscarTarjeta();
    });
    // The quantity answers where it is typed, at Enter and on leaving the
    // box; a key that adds a line, storing, the hand-over, cancelling and
    // closing read (or drop) the box themselves.
    QList<QWidget*> pasos{cmdTecla[41], cmdTecla[43], cmdCambio, cmdSalir};
    for (int n = 1; n <= 24; ++n) pasos << cmdTecla[n];
    ResponderEnCaja(
        txtCantidad, [this] { txtCantidad_Aplicar(); }, pasos);
    connect(dcbLocal, qOverload<int>(&QComboBox::activated), this,
            [this](int) { BuscarClienteLocal(dcbLocal_BoundValue()); });

    Form_Load();
}

void frmCajaRegistradora::Abrir(QWidget* padre) {
    frmCajaRegistradora f(padre);
    if (f.bFinPrograma) return;
    f.exec();
}

// ---- set-up -------------------------------------------------------------------

void frmCajaRegistradora::Form_Load() {
    CursorEspera ocupado;
    if (!ValidarFecha()) {
        TerminarPorFecha(kMensajeFecha);
        return;
    }
    SeleccionarImpresora(sImpresora);
    for (int n = 1; n <= 24; ++n) {
        cmdTecla[n]->setText(QString());
        aProductoTecla[n] = 0;
    }
    QMap<int, TeclaRegistro> teclas;
    if (!LeerTeclasRegistro(teclas)) return;
    for (auto t = teclas.cbegin(); t != teclas.cend(); ++t) {
        cmdTecla[t.key()]->setText(CaptionTecla(t->sTexto));
        aProductoTecla[t.key()] = t->nProducto;
    }
    bVentaIniciada = false;
    iTipoVenta = VentaConVuelto;
    DeshabilitarControl(txtCantidad, false);
    CargarLocales();
    if (QString motivo; !CargarReglaPuntos(motivo) && !motivo.isEmpty()) MsgBox(motivo, Icono::Informacion);
    ListaProductosBusqueda::Local().Precargar(cnnLocal);  // the search dialog's list, in the background
}

void frmCajaRegistradora::CargarLocales() {
    dcbLocal->clear();
    QVector<QPair<int, QString>> locales;
    LeerLocales(&locales);
    for (const auto& l : locales) dcbLocal->addItem(l.second, l.first);
    dcbLocal->setCurrentIndex(-1);
}

// ---- keys -----------------------------------------------------------------------

void frmCajaRegistradora::TerminarPorFecha(const QString& mensaje) {
    MsgBox(mensaje, Icono::Informacion, Botones::Aceptar, "Mensaje");
    bFinPrograma = true;
    if (isVisible()) reject();
    if (FinalizarPrograma) FinalizarPrograma();
}

bool frmCajaRegistradora::FechaValidaEnTecla() {
    if (ValidarFecha()) return true;
    TerminarPorFecha(QString(kMensajeFecha) + "\n" + "El sistema se cerrara!!!");
    return false;
}

void frmCajaRegistradora::cmdTecla_Click(int Index) {
    if (!FechaValidaEnTecla()) return;
    QPushButton* boton = cmdTecla.value(Index);
    if (!boton || !boton->isEnabled()) return;
    boton->setFocus(Qt::ShortcutFocusReason);  // its key struck (the quantity box is read by its step)
    if (Index >= 1 && Index <= 24) {
        CapturaDatosProducto(aProductoTecla.value(Index));
        return;
    }
    switch (Index) {
    case 41: CancelarACTC(); break;
    case 42: Reimprimir(); break;
    case 43:
        if (bVentaIniciada && ValidarCantidad() && ValidarRUC()) GrabarVentaRapida();
        break;
    case 44:
        if (bVentaIniciada) TipoVenta();
        break;
    case 45: AnularTransaccion(); break;
    case 46: Pago(); break;
    default: break;
    }
}

bool frmCajaRegistradora::Form_KeyDown(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    // A button key of the Ctrl map: the button takes the focus, then its
    // click runs; a disabled button does nothing.
    auto pulsar = [this](int n) {
        QPushButton* b = cmdTecla.value(n);
        if (!b || !b->isEnabled()) return;
        b->setFocus(Qt::ShortcutFocusReason);
        cmdTecla_Click(n);
    };
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        const int f = key - Qt::Key_F1 + 1;
        if (mods == Qt::NoModifier) cmdTecla_Click(f);
        else if (mods == Qt::ShiftModifier) cmdTecla_Click(f + 12);
        else if (mods == Qt::ControlModifier) cmdTecla_Click(f + 24);  // 25..36: no buttons
        else if (mods == Qt::AltModifier && key == Qt::Key_F4) close();
        else return false;
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Space) {
        // While the button is disabled (customer-name box) the blank is typed.
        if (!cmdCambio->isEnabled()) return false;
        cmdCambio_Click();
        return true;
    }
    if (mods != Qt::ControlModifier) return false;
    switch (key) {
    case Qt::Key_Z: pulsar(41); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: pulsar(43); return true;
    case Qt::Key_A: pulsar(44); return true;
    case Qt::Key_S: pulsar(45); return true;
    case Qt::Key_X: pulsar(46); return true;
    case Qt::Key_L: txtTarjeta->setFocus(Qt::ShortcutFocusReason); return true;
    case Qt::Key_R: txtRUC->setFocus(Qt::ShortcutFocusReason); return true;
    case Qt::Key_C:
        if (txtCantidad->isEnabled()) {
            txtCantidad->setFocus(Qt::ShortcutFocusReason);
            txtCantidad->selectAll();
        }
        return true;
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4: cmdTecla_Click(37 + key - Qt::Key_1); return true;  // 37..40: no buttons
    default: return false;
    }
}

bool frmCajaRegistradora::eventFilter(QObject* objeto, QEvent* evento) {
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (Form_KeyDown(k)) return true;
        if (objeto == txtLocal) {
            // The premises box takes 1, 2, the blank and backspace.
            const QString t = k->text();
            if (t.size() == 1 && t[0].isPrint() && t != "1" && t != "2" && t != " ") return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (objeto == txtCantidad) cmdCambio->setEnabled(true);
        else if (objeto == txtCliente) cmdCambio->setEnabled(false);
        else if (objeto == txtTarjeta) txtTarjeta->selectAll();
        break;
    case QEvent::FocusOut:
        if (objeto == txtCliente) cmdCambio->setEnabled(true);
        break;
    default: break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmCajaRegistradora::keyPressEvent(QKeyEvent* e) {
    if (Form_KeyDown(e)) return;
    if (e->key() == Qt::Key_Escape) return;  // Esc does not close the register
    QDialog::keyPressEvent(e);
}

void frmCajaRegistradora::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    CentrarMarco();
}

void frmCajaRegistradora::CentrarMarco() {
    // Centred, 50 twips above the middle.
    Frame1->move((width() - Frame1->width()) / 2, (height() - Frame1->height()) / 2 - 50 / 15);
}

void frmCajaRegistradora::cmdSalir_Click() { close(); }

// ---- sale lines -------------------------------------------------------------------

void frmCajaRegistradora::CapturaDatosProducto(int nProdCode) {
    CursorEspera ocupado;
    ProductoVenta producto;
    if (!LeerProducto(nProdCode, &producto)) return;
    lblProducto->setText(TextoProducto(producto.sProdDescCrta, producto.nProdPrecUnit));
    HabilitarControl(txtCantidad, false);
    const bool nuevaVenta = !bVentaIniciada;
    if (!AgregarLinea(producto, txtCantidad->text())) {
        txtCantidad->setFocus();
        txtCantidad->selectAll();
        return;
    }
    txtCantidad->setText("1");
    if (nuevaVenta) {
        DeshabilitarControl(cmdTecla[45], false);
        DeshabilitarControl(cmdTecla[46], false);
        lblTipo->setText(TextoTipoVenta(iTipoVenta));
    }
    lblSubtotal->setText(TextoSubtotal(ImporteUltimaLinea()));
    ActualizarTotal();
    txtCantidad->setFocus();
    txtCantidad->selectAll();
}

bool frmCajaRegistradora::txtCantidad_Aplicar() {
    if (txtCantidad->text().trimmed().isEmpty()) txtCantidad->setText("0");
    if (const QString sMensaje = TomarCantidad(txtCantidad->text()); !sMensaje.isEmpty()) {
        RechazarCaja(txtCantidad, sMensaje);
        return false;
    }
    lblSubtotal->setText(TextoSubtotal(ImporteUltimaLinea()));
    ActualizarTotal();
    return true;
}

void frmCajaRegistradora::ActualizarTotal() { lblTotal->setText(TextoTotal(iTotalVenta)); }

void frmCajaRegistradora::CancelarACTC() {
    txtTarjeta->clear();
    txtCliente->clear();
    // The card's customer goes with the card: no name of it on another sale.
    sNombreCliente.clear();
    nLocalNombre = 0;
    txtRUC->clear();
    txtCantidad->clear();
    lblProducto->clear();
    lblSubtotal->clear();
    lblTotal->clear();
    lblTipo->clear();
    // The cancelled lines go with the sale, so nothing can bring them back.
    DescartarVenta();
    HabilitarControl(cmdTecla[45], false);
    HabilitarControl(cmdTecla[46], false);
}

// ---- card, customer and RUC --------------------------------------------------------

int frmCajaRegistradora::dcbLocal_BoundValue() const {
    const QVariant d = dcbLocal->currentData();
    return d.isValid() ? d.toInt() : -1;
}

void frmCajaRegistradora::dcbLocal_SetBoundValue(int idLocal) {
    dcbLocal->setCurrentIndex(idLocal < 0 ? -1 : dcbLocal->findData(idLocal));
}

void frmCajaRegistradora::BuscarTarjeta() {
    if (bBusquedaVisible) return;
    if (txtTarjeta->text().trimmed().isEmpty()) {
        txtCliente->clear();
        dcbLocal_SetBoundValue(-1);
        return;
    }
    const QString tarjeta = NumeroTarjeta(txtTarjeta->text());
    const int local = int(ValorCantidad(txtLocal->text()));
    if (tarjeta == "00000000") {
        HabilitarControl(txtCliente, true);
        txtCliente->clear();
        txtTarjeta->clear();
        return;
    }
    txtTarjeta->setText(tarjeta);
    QVector<ClienteTarjeta> clientes;
    {
        CursorEspera ocupado;
        if (!ConsultarTarjeta(tarjeta, local, &clientes)) return;
    }
    switch (clientes.size()) {
    case 0:
        txtTarjeta->clear();
        txtCliente->clear();
        sNombreCliente.clear();
        nLocalNombre = 0;
        dcbLocal_SetBoundValue(-1);
        txtLocal->clear();
        MsgBox(QString::fromUtf8("El Código de cliente no existe o la Tarjeta se encuentra Inactiva "), Icono::Ninguno);
        HabilitarControl(txtCliente, true);
        txtTarjeta->setFocus();
        break;
    case 1: {
        const ClienteTarjeta& c = clientes.first();
        txtCliente->setText(tarjeta + " - " + c.NombreCompleto());
        sNombreCliente = c.NombreCompleto();
        nLocalNombre = c.IdLocal;
        DeshabilitarControl(txtCliente, true);
        txtLocal->setText(QString::number(c.IdLocal));
        dcbLocal_SetBoundValue(c.IdLocal);
        break;
    }
    case 2:
        // The card number is on file for two customers: the cashier chooses.
        // Until then no customer's name goes on the ticket, least of all the
        // one of an earlier sale.
        txtCliente->clear();
        sNombreCliente.clear();
        nLocalNombre = 0;
        lblLocal->setVisible(true);
        dcbLocal->setVisible(true);
        dcbLocal_SetBoundValue(-1);
        MostrarBusquedaClientes();
        DeshabilitarControl(txtCliente, true);
        break;
    default: break;
    }
}

void frmCajaRegistradora::BuscarClienteLocal(int IdLocal) {
    // A premises chosen is the premises box's too: the sale takes the one
    // the box shows.
    if (IdLocal > 0) txtLocal->setText(QString::number(IdLocal));
    const qint64 codigo = qint64(ValorCantidad(txtTarjeta->text()));
    if (IdLocal == 0 || codigo == 0) return;
    bool encontrado = false;
    QString nombre;
    if (!ConsultarClienteLocal(codigo, IdLocal, &encontrado, &nombre)) return;
    sNombreCliente = nombre;
    nLocalNombre = IdLocal;
    txtCliente->setText(nombre);
}

bool frmCajaRegistradora::ValidarRUC() {
    const QString motivo = MotivoRucVenta(txtRUC->text());
    if (!motivo.isEmpty()) MsgBox(motivo, Icono::Ninguno);
    return motivo.isEmpty();
}

bool frmCajaRegistradora::ValidarCantidad() {
    int n = 0;
    if (CantidadVendida(txtCantidad->text(), &n) && TotalDentroDelLimite(n)) return true;
    if (txtCantidad->isEnabled()) {
        txtCantidad->setFocus();
        txtCantidad->selectAll();
    }
    return false;
}

// ---- steps built by their own screens and routines ---------------------------------
// Each one below is the entry the register calls; the screen or routine that
// does the work takes its place here.

// The recording routine (GrabacionVentaRapida): numbering, ticket,
// Operacion rows, points. A stored sale clears the screen for the next one;
// otherwise the sale stays on the screen as it was.
void frmCajaRegistradora::GrabarVentaRapida() {
    PantallaVentaRapida pantalla;
    pantalla.txtRUC = txtRUC->text();
    pantalla.txtCantidad = txtCantidad->text();
    pantalla.txtTarjeta = txtTarjeta->text();
    pantalla.txtLocal = txtLocal->text();
    pantalla.txtCliente = txtCliente->text();
    pantalla.nIdLocal = dcbLocal_BoundValue();
    pantalla.sNombreCliente = sNombreCliente;
    pantalla.nLocalNombre = nLocalNombre;
    GrabacionVentaRapida grabacion(*this, pantalla, pago);
    grabacion.MostrarTotal = [this](const QString& texto) { lblTotal->setText(texto); };
    grabacion.PedirVuelto = [this](::Pago& p) {
        bVuelto = false;
        frmVuelto vuelto(iTotalVenta, this);
        vuelto.exec();
        if (vuelto.bVuelto) {
            p = vuelto.pago;
            bVuelto = true;
        }
        return bVuelto;
    };
    // What the recording did is told once it is over (and its paper printed).
    const Desenlace desenlace = grabacion.Grabar();
    Mostrar(desenlace);
    if (!desenlace.Grabado()) return;

    // Ready for the next sale.
    bVentaIniciada = false;
    aDetalle.clear();
    iTotalVenta = Soles();
    HabilitarControl(cmdTecla[45], false);
    HabilitarControl(cmdTecla[46], false);
    iTipoVenta = VentaCash;
    lblTipo->clear();
    lblProducto->clear();
    lblSubtotal->clear();
    lblTotal->clear();
    txtCantidad->clear();
    DeshabilitarControl(txtCantidad, false);
    txtTarjeta->clear();
    txtCliente->clear();
    sNombreCliente.clear();
    nLocalNombre = 0;
    txtRUC->clear();
    txtLocal->clear();
    dcbLocal_SetBoundValue(-1);
    pago = ::Pago();
}

// The sale type steps CASH -> VOUCHER -> C/VUELTO -> CASH; C/VUELTO takes
// dollars, so without today's exchange rate the step goes back to CASH.
void frmCajaRegistradora::TipoVenta() {
    QFont fuente = lblTipo->font();
    fuente.setPointSize(18);
    lblTipo->setFont(fuente);
    switch (iTipoVenta) {
    case VentaCash: iTipoVenta = VentaVoucher; break;
    case VentaVoucher:
        if (nTipoCambio != 0) {
            iTipoVenta = VentaConVuelto;
        } else {
            MsgBox(QString::fromUtf8("Para registrar ventas en dólares debe registrar el tipo de cambio"),
                   Icono::Ninguno, Botones::Aceptar);
            iTipoVenta = VentaCash;
        }
        break;
    case VentaConVuelto: iTipoVenta = VentaCash; break;
    default: return;
    }
    lblTipo->setText(TextoTipoVenta(iTipoVenta));
    HabilitarControl(txtRUC, true);
}

// The reprint dialog opens with this register as its parent; its idLocal is
// the trimmed text of the premises box (txtLocal). Until that screen is
// part of the station, the key prints the register's last stored ticket
// again.
void frmCajaRegistradora::Reimprimir() {
    if (Pantallas::Registrada("frmReimpresion")) Pantallas::Abrir("frmReimpresion", this);
    else Mostrar(ReimprimirUltimoTicket());
}

void frmCajaRegistradora::AnularTransaccion() { Pantallas::Abrir("frmAnulaTransaccion", this); }

void frmCajaRegistradora::Pago() { Pantallas::Abrir("frmPago", this); }

// The hand-over to the full register: the sale in progress goes to it
// (lines, card, customer, type), the quick register closes and the full
// register opens without a modal loop.
void frmCajaRegistradora::cmdCambio_Click() {
    if (!cmdCambio->isEnabled()) return;
    // The quantity typed goes with the sale, or is told and the sale stays.
    if (bVentaIniciada && !txtCantidad_Aplicar()) return;
    gTraspasoCajaFull =
        bVentaIniciada ? ArmarTraspasoCajaFull(*this, txtTarjeta->text(), txtCliente->text()) : TraspasoCajaFull{};
    gTraspasoCajaFull.bDesdeCajaRapida = true;
    QWidget* padre = parentWidget();
    close();
    // When the full register could not open, nothing is left pending.
    if (!Pantallas::Abrir("frmCajaRegistradoraFull", padre)) TomarTraspasoCajaFull();
}

// The customer search for a card on file for two customers: the dialog opens
// with the card's customers listed and writes the chosen one back.
void frmCajaRegistradora::MostrarBusquedaClientes() {
    frmBusquedaArticulos::BuscarClientes(this, this, txtTarjeta->text(), &bBusquedaVisible);
}

void frmCajaRegistradora::SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) {
    if (pOpcion != "Cliente") return;
    txtTarjeta->setText(fila.value(0));
    txtCliente->setText(fila.value(2));
    // The ticket names the customer chosen (surnames, a blank, names).
    sNombreCliente = fila.value(2);
    nLocalNombre = fila.value(1).toInt();
    txtLocal->setText(fila.value(1));
    dcbLocal_SetBoundValue(fila.value(1).toInt());
}
