/*
 * Edits one product through controls that serve the new, edit, delete and view modes. The
 * constructor builds the controls, PrepararNuevo or CargarRegistro gives them their starting
 * values, Validar checks them and SentenciaGrabar turns them into the statement for the mode.
 * LlenarFila then writes the same values into the product's list row, and DespuesDeGrabar
 * refreshes the list's activate button. The controls are the only copy of the product, so what
 * they show is what gets stored. The exchange and token boxes also change other entries through
 * their slots, which makes the order of assignments matter when a record is loaded.
 */
#include "masters/frmProducto.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "masters/DatosMaestros.h"
#include "masters/frmListaMaestro.h"
#include "ui/Controles.h"

namespace {
// A unit price: not negative, at most six figures in soles.
const LimitesImporte kLimitesPrecio{0, 999999.99, 2};
// The tokens a product stands for: a whole number, as the column keeps it.
constexpr ReglaNumero kReglaFichas = ReglaEntero(1, 9999);

// The buddy is what makes an ampersand in the label work: Alt and the marked letter move the focus
// to the box. A label without an ampersand gets no such key.
QLabel* Etiqueta(const QString& texto, QWidget* caja, const char* nombre, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setBuddy(caja);
    return l;
}
}  // namespace

frmProducto::frmProducto(QWidget* parent) : frmEdicionMaestro(parent, "frmProducto", "Producto") {
    TxtCodigo = new QLineEdit(this);
    TxtCodigo->setObjectName("TxtCodigo");
    TxtCodigo->setMaxLength(15);
    CajaClaveNumerada(TxtCodigo);
    txtDescripcion = new QLineEdit(this);
    txtDescripcion->setObjectName("txtDescripcion");
    txtDescripcion->setMaxLength(50);
    AplicarFiltroTecla(txtDescripcion, {2});
    txtCorta = new QLineEdit(this);
    txtCorta->setObjectName("txtCorta");
    txtCorta->setMaxLength(10);
    AplicarFiltroTecla(txtCorta, {2});
    txtPUnitario = new QLineEdit(this);
    txtPUnitario->setObjectName("txtPUnitario");
    txtPUnitario->setMaxLength(50);
    txtPUnitario->setAlignment(Qt::AlignRight);
    // The price drops no key: "-5" typed is refused as it stands, never
    // stored as 5.
    AlSalirDeCaja(txtPUnitario, [this] { txtPUnitario_LostFocus(); });
    chkControl = new QCheckBox("Control de Stock", this);
    chkControl->setObjectName("chkControl");

    lblCodigo = Etiqueta(QString::fromUtf8("&Código"), TxtCodigo, "lblCodigo", this);
    lblDescripcion = Etiqueta(QString::fromUtf8("&Descripción"), txtDescripcion, "lblDescripcion", this);
    lblCorta = Etiqueta(QString::fromUtf8("Descripción Corta"), txtCorta, "lblCorta", this);
    lblPUnitario = Etiqueta("&Prec. Unit.", txtPUnitario, "lblPUnitario", this);
    Formulario()->addRow(lblCodigo, TxtCodigo);
    Formulario()->addRow(lblDescripcion, txtDescripcion);
    Formulario()->addRow(lblCorta, txtCorta);
    Formulario()->addRow(lblPUnitario, txtPUnitario);
    Formulario()->addRow(QString(), chkControl);

    fraTipo = new QGroupBox(" Tipo de Producto ", this);
    fraTipo->setObjectName("fraTipo");
    chkCanje = new QCheckBox("Canje", fraTipo);
    chkCanje->setObjectName("chkCanje");
    chkFicha = new QCheckBox("Fichas", fraTipo);
    chkFicha->setObjectName("chkFicha");
    txtFichas = new QLineEdit("0", fraTipo);
    txtFichas->setObjectName("txtFichas");
    txtFichas->setAlignment(Qt::AlignRight);
    txtFichas->setEnabled(false);  // drops no key: "-5" typed is refused, never taken for 5
    lblFichas = new QLabel("fichas", fraTipo);
    lblFichas->setObjectName("lblFichas");
    auto* tipo = new QHBoxLayout(fraTipo);
    tipo->addWidget(chkCanje);
    tipo->addWidget(chkFicha);
    tipo->addWidget(txtFichas);
    tipo->addWidget(lblFichas);

    fraEstado = new QGroupBox(" Estado ", this);
    fraEstado->setObjectName("fraEstado");
    optActivo[0] = new QRadioButton("Inactivo", fraEstado);
    optActivo[1] = new QRadioButton("Activo", fraEstado);
    auto* estado = new QHBoxLayout(fraEstado);
    for (int i = 0; i < 2; ++i) {
        optActivo[i]->setObjectName(QString("optActivo_%1").arg(i));
        estado->addWidget(optActivo[i]);
    }

    auto* marcos = new QHBoxLayout;
    marcos->addWidget(fraTipo, 2);
    marcos->addWidget(fraEstado, 1);
    Cuerpo()->addLayout(marcos);

    setTabOrder(txtDescripcion, txtCorta);
    setTabOrder(txtCorta, txtPUnitario);
    setTabOrder(txtPUnitario, chkControl);
    setTabOrder(chkControl, chkCanje);
    setTabOrder(chkCanje, chkFicha);
    setTabOrder(chkFicha, txtFichas);
    resize(460, 300);

    // The slots hang on toggled, which fires whenever the state really changes, by the user or by
    // setChecked, and stays silent when the same state is set again. CargarRegistro depends on
    // both halves of this.
    connect(chkCanje, &QCheckBox::toggled, this, &frmProducto::chkCanje_Click);
    connect(chkFicha, &QCheckBox::toggled, this, &frmProducto::chkFicha_Click);
}

QString frmProducto::CaptionModo() const {
    switch (iEditar) {
    case 0: return "Nuevo Producto";
    case 1: return "Editar Producto";
    case 2: return "Borrar Producto";
    default: return "Producto";
    }
}

// A new product starts active. When no positive code comes back, the code box is left as it was
// instead of showing a zero or negative number.
void frmProducto::PrepararNuevo() {
    optActivo[1]->setChecked(true);
    const int nCodigo = SiguienteCodigoProducto(sAlmacen);
    if (nCodigo > 0) TxtCodigo->setText(QString::number(nCodigo));
}

// Copies the stored row into the controls. If the read fails or finds no row, it returns before
// touching them, so they keep their earlier contents.
void frmProducto::CargarRegistro(const QString& sClave) {
    Recordset rs;
    if (!LeerProducto(sClave.trimmed().toLongLong(), rs) || rs.Eof()) return;
    TxtCodigo->setText(ValidaNulo(rs["cProdCode"]));
    txtDescripcion->setText(ValidaNulo(rs["sProdDesc"]));
    txtCorta->setText(ValidaNulo(rs["sProdDescCrta"]));
    txtPUnitario->setText(FormatoNumero(ValidaNulo(rs["nProdPrecUnit"]).toDouble(), "###,###,###,####.00"));
    if (ValidaNulo(rs["cProdFlagFicha"]).toDouble() == 1) {
        chkFicha->setChecked(true);
        txtFichas->setEnabled(true);
        // The stored quantity must be set after the tick, because ticking runs chkFicha_Click,
        // which writes "1". For a product worth 5 tokens the box goes from "0" to "1" and then to
        // "5".
        txtFichas->setText(ValidaNulo(rs["cProdFichaCant"]));
    } else {
        // On a fresh screen the box is already unticked, so no signal fires and the slot does not
        // run; the entry is therefore disabled and zeroed here as well.
        chkFicha->setChecked(false);
        txtFichas->setEnabled(false);
        txtFichas->setText("0");
    }
    // Ticking this box runs chkCanje_Click, which replaces the price loaded above with "0" and
    // disables its entry. An exchange product thus shows a price of zero whatever its row holds.
    chkCanje->setChecked(ValidaNulo(rs["cProdFlagCanje"]).toDouble() == 1);
    chkControl->setChecked(ValidaNulo(rs["cProdFlagControl"]).toDouble() == 1);
    optActivo[ValidaNulo(rs["cProdEstd"]) == "1" ? 1 : 0]->setChecked(true);
}

QWidget* frmProducto::CajaClave() const { return TxtCodigo; }

QList<std::pair<QWidget*, QString>> frmProducto::CajasTexto() const {
    return {{txtDescripcion, QString::fromUtf8("Descripción")}, {txtCorta, QString::fromUtf8("Descripción Corta")}};
}

// The key box and the option buttons are left out because CajaClave and ControlesOpcion hand them
// to the base class. A new input control has to be added to one of these lists for the base to
// know of it.
QList<QWidget*> frmProducto::ControlesEntrada() const {
    return {txtDescripcion, txtCorta, txtPUnitario, chkFicha, txtFichas, chkCanje, chkControl};
}

QList<QWidget*> frmProducto::ControlesOpcion() const { return {optActivo[0], optActivo[1]}; }

// An exchange product is paid in tokens, so its price is forced to zero and locked. Unticking
// unlocks the box but leaves the "0" there; the earlier price is not brought back.
void frmProducto::chkCanje_Click() {
    if (chkCanje->isChecked()) {
        txtPUnitario->setEnabled(false);
        txtPUnitario->setText("0");
    } else {
        txtPUnitario->setEnabled(true);
    }
}

// Ticking proposes one token, the smallest number kReglaFichas takes, and unticking returns to
// zero. A quantity typed before is lost in both directions.
void frmProducto::chkFicha_Click() {
    if (chkFicha->isChecked()) {
        txtFichas->setEnabled(true);
        txtFichas->setText("1");
    } else {
        txtFichas->setEnabled(false);
        txtFichas->setText("0");
    }
}

// Rewrites the price in its display format only if it can be read within the limits. Other text
// stays as typed, without a message, for Validar to refuse.
void frmProducto::txtPUnitario_LostFocus() {
    bool ok = false;
    const double v = LeerImporte(txtPUnitario->text(), &ok, kLimitesPrecio);
    if (ok) txtPUnitario->setText(FormatoNumero(v, "###,###,##0.00"));
}

double frmProducto::Precio() const {
    return RedondearComercial(LeerImporte(txtPUnitario->text(), nullptr, kLimitesPrecio), 2);
}

// Checks run in a fixed order and stop at the first failure, which shows its message and returns
// false. An exchange product must also be a token product, since the tokens are its price.
bool frmProducto::Validar() {
    if (chkCanje->isChecked() && !chkFicha->isChecked()) {
        MsgBox(QString::fromUtf8("Debe indicar el número de fichas equivalentes"), Icono::Ninguno);
        return false;
    }
    // The quantity is checked only while the box is ticked; unticked, it holds "0", which lies
    // below the smallest number allowed.
    if (chkFicha->isChecked()) {
        if (txtFichas->text().trimmed().isEmpty()) {
            MsgBox(QString::fromUtf8("Debe ingresar el número de fichas"), Icono::Ninguno);
            return false;
        }
        double nFichas = 0;
        if (!NumeroDeCaja(txtFichas, QStringLiteral("Fichas"), kReglaFichas, &nFichas, false)) return false;
    }
    if (txtDescripcion->text().trimmed().isEmpty()) {
        MsgBox("Ingresar Nombre de Producto", Icono::Informacion);
        txtDescripcion->setFocus();
        return false;
    }
    if (txtCorta->text().trimmed().isEmpty()) {
        MsgBox(QString::fromUtf8("Ingresar Descripción Corta de Producto"), Icono::Informacion);
        txtCorta->setFocus();
        return false;
    }
    if (txtPUnitario->text().trimmed().isEmpty()) {
        MsgBox("Ingresar PRecio Unitario del Producto", Icono::Informacion);
        txtPUnitario->setFocus();
        return false;
    }
    // A price that is no amount, negative, finer than a cent or beyond any
    // sale is refused, naming the box, before anything is written.
    double nPrecio = 0;
    // An exchange product passes here with its forced "0", because the price limits start at zero.
    return MontoDeCaja(txtPUnitario, QStringLiteral("Prec. Unit."), &nPrecio, false, kLimitesPrecio);
}

// Builds the statement from the controls as they stand and relies on Validar for their contents. A
// deletion needs the code alone, so it leaves before the other boxes are read.
Sentencia frmProducto::SentenciaGrabar() {
    ProductoMaestro p;
    p.nCodigo = TxtCodigo->text().trimmed().toLongLong();
    if (iEditar == frmListaMaestro::ModoBorrar) return BorradoProducto(p.nCodigo);
    p.sNombre = txtDescripcion->text().trimmed();
    p.sCorta = txtCorta->text().trimmed();
    p.nPrecio = Precio();
    p.nEstado = optActivo[1]->isChecked() ? 1 : 0;
    p.nFicha = chkFicha->isChecked() ? 1 : 0;
    p.nCanje = chkCanje->isChecked() ? 1 : 0;
    p.nControl = chkControl->isChecked() ? 1 : 0;
    double nLeidas = 0;
    // Without tokens the box holds "0", and the result is 0 whether the rule refuses that text or
    // reads it. The reading is silent because no place for a message is passed.
    p.nFichas = LeerNumeroCaja(txtFichas->text(), QString(), kReglaFichas, &nLeidas, nullptr) ? int(nLeidas) : 0;
    return iEditar == frmListaMaestro::ModoNuevo ? NuevoProducto(p) : CambioProducto(p);
}

QString frmProducto::ClaveFila() const { return TxtCodigo->text().trimmed(); }

// The column numbers follow the order in which frmProductoLista declares its columns, so both must
// change together. Column 0, the code, is not written here. The price comes from Precio, as in
// SentenciaGrabar, so the row shows the amount that was stored.
void frmProducto::LlenarFila(QTreeWidgetItem* fila) {
    fila->setText(1, txtDescripcion->text().trimmed());
    fila->setText(2, txtCorta->text().trimmed());
    fila->setText(3, FormatoNumero(Precio(), "###,###,###,####.00"));
    fila->setText(4, TextoTipoProducto(chkCanje->isChecked(), chkFicha->isChecked()));
    fila->setText(5, chkControl->isChecked() ? "SI" : "NO");
    frmListaMaestro::PonerImagen(
        fila, optActivo[1]->isChecked() ? frmListaMaestro::ImagenActivo : frmListaMaestro::ImagenInactivo);
}

// The save may have switched the product between active and inactive, so the button's caption has
// to be worked out again. The screen can also exist without a list, hence the test.
void frmProducto::DespuesDeGrabar() {
    if (frmLista) frmLista->ActualizarCaptionActivar();
}
