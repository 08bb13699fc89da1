/*
 * Lets the user choose which product each of the 24 register keys sells. The constructor builds
 * the buttons and boxes, and the stored assignments are then read to paint the keys already in
 * use. Clicking a key makes it the current one and loads its product; a product picked in the
 * search dialog only fills the boxes. The assignment is stored when the user saves, and freeing a
 * key is the same save with an empty code. The key number in iTeclaActual and the hidden code box
 * link these steps, so a key must be clicked before anything can be saved.
 */
#include "registers/quick/frmConfiguraBotonProducto.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "core/Puntero.h"
#include "registers/quick/TeclasProducto.h"
#include "search/frmBusquedaArticulos.h"

const QColor frmConfiguraBotonProducto::kColorConProducto(192, 255, 255);
const QColor frmConfiguraBotonProducto::kColorLibre(224, 224, 224);

namespace {

// Face of a key showing no product: key 7 reads "Producto7".
QString CaptionInicial(int n) { return "Producto" + QString::number(n); }

// A caption as a button shows it ("&" is no mnemonic here).
QString TextoBoton(const QString& s) { return QString(s).replace("&", "&&"); }

// Changes a copy of the button's own palette, so its other colour roles stay as they were.
void ColorTecla(QPushButton* b, const QColor& c) {
    QPalette p = b->palette();
    p.setColor(QPalette::Button, c);
    b->setPalette(p);
    b->setAutoFillBackground(true);
}

QLineEdit* CajaLectura(QWidget* padre, const QString& nombre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    c->setReadOnly(true);
    return c;
}
}  // namespace

frmConfiguraBotonProducto::frmConfiguraBotonProducto(QWidget* parent) : QDialog(parent) {
    setObjectName("frmConfiguraBotonProducto");
    setWindowTitle("Configurar Botones y Productos");

    QFont fuente("Courier New");
    fuente.setStyleHint(QFont::Monospace);
    fuente.setPointSizeF(8.25);
    fuente.setBold(true);
    auto* rejilla = new QGridLayout;
    // One slot more than the keys, so that the key number is the index; slot 0 stays null.
    cmdTecla.resize(TOTAL_TECLAS + 1);
    for (int n = 1; n <= TOTAL_TECLAS; ++n) {
        auto* b = new QPushButton(CaptionInicial(n), this);
        b->setObjectName(QString("cmdTecla_%1").arg(n));
        b->setFont(fuente);
        b->setFixedSize(96, 96);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text
        // box would then click one.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, n] { cmdTecla_Click(n); });
        // Six keys to a row: key 8 goes to row 7 / 6 = 1, column 7 % 6 = 1.
        rejilla->addWidget(b, (n - 1) / 6, (n - 1) % 6);
        cmdTecla[n] = b;
    }

    txtBoton = CajaLectura(this, "txtBoton");
    txtTecla = CajaLectura(this, "txtTecla");
    txtCodigoProducto = new QLineEdit(this);
    txtCodigoProducto->setObjectName("txtCodigoProducto");
    // Saving reads the code from this hidden box; the visible name is for display only.
    txtCodigoProducto->hide();
    txtNombreProducto = CajaLectura(this, "txtNombreProducto");
    txtBuscaProductos = new QPushButton("...", this);
    txtBuscaProductos->setObjectName("txtBuscaProductos");
    txtBuscaProductos->setAutoDefault(false);
    cmdGrabar = new QPushButton("Grabar", this);
    cmdGrabar->setObjectName("cmdGrabar");
    cmdEliminar = new QPushButton("Quitar Producto", this);
    cmdEliminar->setObjectName("cmdEliminar");
    cmdSalir = new QPushButton("Salir", this);
    cmdSalir->setObjectName("cmdSalir");
    for (QPushButton* b : {cmdGrabar, cmdEliminar, cmdSalir}) b->setAutoDefault(false);
    connect(txtBuscaProductos, &QPushButton::clicked, this, &frmConfiguraBotonProducto::txtBuscaProductos_Click);
    connect(cmdGrabar, &QPushButton::clicked, this, &frmConfiguraBotonProducto::cmdGrabar_Click);
    connect(cmdEliminar, &QPushButton::clicked, this, &frmConfiguraBotonProducto::cmdEliminar_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmConfiguraBotonProducto::cmdSalir_Click);

    auto* datos = new QFormLayout;
    datos->addRow(QString::fromUtf8("Botón:"), txtBoton);
    datos->addRow("Tecla:", txtTecla);
    auto* producto = new QHBoxLayout;
    producto->addWidget(txtNombreProducto, 1);
    producto->addWidget(txtBuscaProductos);
    datos->addRow("Producto:", producto);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdGrabar);
    botones->addWidget(cmdEliminar);
    botones->addWidget(cmdSalir);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(rejilla);
    raiz->addLayout(datos);
    raiz->addLayout(botones);

    // Comes last because painting the keys needs the buttons in cmdTecla.
    Form_Load();
}

void frmConfiguraBotonProducto::Form_Load() {
    CursorEspera espera;
    iTeclaActual = 0;
    QMap<int, QString> teclas;
    // After a failed reading, the keys keep the captions given by the constructor.
    if (!LeerTeclasConProducto(teclas)) return;
    for (auto it = teclas.cbegin(); it != teclas.cend(); ++it) MostrarProducto(it.key(), it.value());
}

// nTecla must be 1 to 24, as it indexes cmdTecla unchecked.
void frmConfiguraBotonProducto::MostrarProducto(int nTecla, const QString& sDescCorta) {
    ColorTecla(cmdTecla[nTecla], kColorConProducto);
    cmdTecla[nTecla]->setText(TextoBoton(CaptionTeclaConfiguracion(sDescCorta)));
}

void frmConfiguraBotonProducto::MostrarLibre(int nTecla) {
    QPushButton* b = cmdTecla[nTecla];
    ColorTecla(b, kColorLibre);
    b->setText(CaptionInicial(nTecla));
    QFont f = b->font();
    f.setPointSize(8);
    b->setFont(f);
}

// The current key changes before its product is read, and it is the one later saved or freed.
void frmConfiguraBotonProducto::cmdTecla_Click(int Index) {
    if (Index < 1 || Index > TOTAL_TECLAS) return;
    CursorEspera espera;
    iTeclaActual = Index;
    txtBoton->setText(NombreBotonTecla(Index));
    txtTecla->setText(NombreTeclaTeclado(Index));
    QString sCodigo, sDescripcion;
    if (!LeerProductoDeTecla(Index, sCodigo, sDescripcion)) return;
    txtCodigoProducto->setText(sCodigo);
    txtNombreProducto->setText(sDescripcion);
}

void frmConfiguraBotonProducto::txtBuscaProductos_Click() {
    frmBusquedaArticulos dlg(this);
    dlg.frmPadre = this;
    dlg.pOpcion = "Producto";
    dlg.Inicio();
    dlg.exec();
}

// Column 0 of the chosen row is the code and column 2 the name; value() gives an empty text if the
// row is shorter.
void frmConfiguraBotonProducto::SeleccionBusqueda(const QString&, const QStringList& fila) {
    txtCodigoProducto->setText(fila.value(0));
    txtNombreProducto->setText(fila.value(2));
}

void frmConfiguraBotonProducto::cmdGrabar_Click() {
    if (iTeclaActual < 1) return;
    CursorEspera espera;
    const QString sTexto = txtCodigoProducto->text().trimmed();
    int nProducto = 0;
    // An empty code leaves nProducto at 0, which frees the key; a text such as "12a" is refused
    // before anything is stored.
    if (!sTexto.isEmpty()) {
        bool ok = false;
        nProducto = sTexto.toInt(&ok);
        if (!ok) {
            MsgBox(QString::fromUtf8("El código de producto no es válido."), Icono::Informacion);
            return;
        }
    }
    // The button is repainted only after the assignment succeeds, so a failure leaves its face
    // unchanged.
    if (!AsignarProductoTecla(iTeclaActual, nProducto)) return;
    if (sTexto.isEmpty()) {
        MostrarLibre(iTeclaActual);
        return;
    }
    bool bExiste = false;
    QString sDescCorta;
    if (!LeerProductoAlmacen(nProducto, bExiste, sDescCorta)) return;
    if (bExiste) MostrarProducto(iTeclaActual, sDescCorta);
    // A product of another warehouse comes into the station's; the key
    // shows it from the next opening.
    else TraerProductoAlAlmacen(nProducto);
}

// Emptying the code first makes the save take its freeing path; with no key clicked yet, only the
// boxes are cleared.
void frmConfiguraBotonProducto::cmdEliminar_Click() {
    txtNombreProducto->clear();
    txtCodigoProducto->clear();
    cmdGrabar_Click();
}

// Stores nothing: a product chosen but not saved is dropped.
void frmConfiguraBotonProducto::cmdSalir_Click() { accept(); }
