/*
 * Runs the reconciliation window: it shows the figures read at opening, takes counted cash and
 * product counts, and recomputes the shortages. Inicio must run before exec: it sets the mode (1
 * for a closing, 2 from the menu) and fills the boxes and the product list. From then on the boxes
 * are the state, and Juego reads them back for the computations and printouts. In mode 1 the
 * button checks the counted cash, stores and prints; bCuadreGrabado carries the outcome to
 * CuadreDelCierre. Product counts live only in this window.
 */
#include "till/frmCuadre.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "core/CorrelativosImpresion.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "ui/Avisos.h"
#include "ui/Controles.h"

namespace {

QLineEdit* Caja(QWidget* padre, const QString& nombre, bool soloLectura) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    c->setReadOnly(soloLectura);
    c->setAlignment(Qt::AlignRight);
    return c;
}

QLabel* Etiqueta(QWidget* padre, const QString& texto) { return new QLabel(texto, padre); }

}  // namespace

frmCuadre::frmCuadre(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCuadre");
    setWindowTitle(QString::fromUtf8("Cuadre del Día"));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    // The order of the three tabs is fixed: Inicio disables tabs 0 and 1 by index and
    // InicializaControles opens on index 2.
    auto* fichas = new QWidget(SSTab1);
    SSTab1->addTab(fichas, "Cuadre de Fichas");
    SSTab1->addTab(CrearTabProductos(), "Cuadre de Productos");
    // Has to come before the counted-cash boxes are connected below, because it is what fills
    // txtCaja and txtCajaDolares; entry 0 would not exist yet.
    SSTab1->addTab(CrearTabCaja(), "Cuadre de Caja");
    Command1 = new QPushButton("&Cerrar Caja", this);
    Command1->setObjectName("Command1");
    // Enter in a box must answer for that box and not press this button, which in a closing stores
    // and prints.
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &frmCuadre::Command1_Click);
    // The counted cash drops no key: "-5" typed is refused as it stands,
    // where it is typed (Enter, leaving the box), not at the closing's
    // button, which reads both boxes itself.
    for (QVector<QLineEdit*>* cajas : {&txtCaja, &txtCajaDolares})
        ResponderEnCaja((*cajas)[0], [this, cajas] { CajaContada_Responder(*cajas); }, {Command1});
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(Command1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(SSTab1);
    v->addLayout(botones);
    TamanoInicial(this, 1000, 600);
}

// Hidden while its boxes still exist: the focus leaving a box on the way out
// runs its handler over them.
frmCuadre::~frmCuadre() { hide(); }

QWidget* frmCuadre::CrearTabProductos() {
    auto* tab = new QWidget(SSTab1);
    fraSalida = new QGroupBox(" Salida de  Productos ", tab);
    fraSalida->setObjectName("fraSalida");
    lvwProductos = new QTreeWidget(fraSalida);
    lvwProductos->setObjectName("lvwProductos");
    lvwProductos->setRootIsDecorated(false);
    connect(lvwProductos, &QTreeWidget::itemClicked, this, [this] { lvwProductos_Click(); });
    (new QVBoxLayout(fraSalida))->addWidget(lvwProductos);

    fraDetalle = new QGroupBox(" Detalle De Productos ", tab);
    fraDetalle->setObjectName("fraDetalle");
    txtProductosNombre = Caja(fraDetalle, "txtProductosNombre", true);
    txtProductosNombre->setAlignment(Qt::AlignLeft);
    txtProductosID = Caja(fraDetalle, "txtProductosID", false);
    txtProductosII = Caja(fraDetalle, "txtProductosII", false);
    txtProductosT = Caja(fraDetalle, "txtProductosT", true);
    txtProductosIF = Caja(fraDetalle, "txtProductosIF", false);
    txtProductosFS = Caja(fraDetalle, "txtProductosFS", true);
    cmdCuadraProductos = new QPushButton("Aceptar", fraDetalle);
    cmdCuadraProductos->setObjectName("cmdCuadraProductos");
    cmdCuadraProductos->setAutoDefault(false);
    connect(cmdCuadraProductos, &QPushButton::clicked, this, &frmCuadre::cmdCuadraProductos_Click);
    // The counts drop no key: what is typed is read as it stands ("-5" is
    // refused, never taken for 5), where it is typed (Enter, leaving the
    // box; "Aceptar" reads them itself), and a count refused moves no
    // figure.
    for (QLineEdit* c : {txtProductosID, txtProductosII, txtProductosIF})
        ResponderEnCaja(c,
                        [this, c] {
                            if (CantidadValida(c)) CuadreProductosTotal();
                        },
                        {cmdCuadraProductos});
    lblProductosID = Etiqueta(fraDetalle, "Ingreso del Dia:");
    lblProductosID->setVisible(false);
    // Hidden but still in use: the list click loads the row's Ingreso here, CuadreProductosTotal
    // adds it in, and "Aceptar" writes it back to the row.
    txtProductosID->setVisible(false);
    auto* g = new QGridLayout(fraDetalle);
    g->addWidget(Etiqueta(fraDetalle, "Producto :"), 0, 0);
    g->addWidget(txtProductosNombre, 0, 1, 1, 3);
    g->addWidget(lblProductosID, 1, 0);
    g->addWidget(txtProductosID, 1, 1);
    g->addWidget(Etiqueta(fraDetalle, "Inventario Inicial :"), 2, 0);
    g->addWidget(txtProductosII, 2, 1);
    g->addWidget(Etiqueta(fraDetalle, "Ticketeadas :"), 2, 2);
    g->addWidget(txtProductosT, 2, 3);
    g->addWidget(Etiqueta(fraDetalle, "Inventario Final :"), 3, 0);
    g->addWidget(txtProductosIF, 3, 1);
    g->addWidget(Etiqueta(fraDetalle, "FALT/SOB :"), 3, 2);
    g->addWidget(txtProductosFS, 3, 3);
    g->addWidget(cmdCuadraProductos, 4, 3);
    auto* v = new QVBoxLayout(tab);
    v->addWidget(fraSalida, 1);
    v->addWidget(fraDetalle);
    return tab;
}

QWidget* frmCuadre::CrearTabCaja() {
    auto* tab = new QWidget(SSTab1);
    auto* v = new QVBoxLayout(tab);
    // One line of the cash grid: its label and, for each currency, the vector that collects the
    // boxes and the base of their names. A null dolares means the line has no dollar box, as with
    // "Pagos".
    struct Fila {
        const char* etiqueta;
        QVector<QLineEdit*>* soles;
        const char* nombreSoles;
        QVector<QLineEdit*>* dolares;
        const char* nombreDolares;
    };
    const Fila filas[] = {
        {"Voucher :", &txtVoucher, "txtVoucher", &txtVoucherDolares, "txtVoucherDolares"},
        {"Pagos :", &txtPagos, "txtPagos", nullptr, nullptr},
        {"Imp. Apertura :", &txtapersoles, "txtapersoles", &txtaperdolares, "txtaperdolares"},
        {"Total Cash :", &txtCash, "txtCash", &txtCashDolares, "txtCashDolares"},
        {"Cash-DRW :", &txtCashDRW, "txtCashDRW", &txtCashDRWDolares, "txtCashDRWDolares"},
        {"Saldo CAJA :", &txtCaja, "txtCaja", &txtCajaDolares, "txtCajaDolares"},
        {"FALT/SOB :", &txtFALTSOB, "txtFALTSOB", &txtFALTSOBDolares, "txtFALTSOBDolares"},
    };
    // Each pass appends one box to every vector, so a box's index is its set number: 0 shown, 1
    // hidden. Juego, MostrarJuego and CuadreCajaTotal rely on that.
    for (int i = 0; i < 2; ++i) {
        auto* marco = new QGroupBox(" Cuadre de Caja ", tab);
        marco->setObjectName(QString("fraCaja(%1)").arg(i));
        fraCaja << marco;
        auto* g = new QGridLayout(marco);
        g->addWidget(Etiqueta(marco, "Soles"), 0, 1, Qt::AlignCenter);
        g->addWidget(Etiqueta(marco, QString::fromUtf8("Dólares")), 0, 2, Qt::AlignCenter);
        int r = 1;
        for (const Fila& f : filas) {
            g->addWidget(Etiqueta(marco, f.etiqueta), r, 0);
            // The counted-cash line is told by the address of its vector. Its boxes are writable
            // in set 0 only: there the read-only test gives false || false, in set 1 false ||
            // true, and on other lines true from the start.
            const bool contada = f.soles == &txtCaja;
            auto* s = Caja(marco, QString("%1(%2)").arg(f.nombreSoles).arg(i), !contada || i == 1);
            *f.soles << s;
            g->addWidget(s, r, 1);
            if (f.dolares) {
                auto* d = Caja(marco, QString("%1(%2)").arg(f.nombreDolares).arg(i), !contada || i == 1);
                *f.dolares << d;
                g->addWidget(d, r, 2);
            }
            ++r;
        }
        v->addWidget(marco);
    }
    // The hidden set is the reckoning without the advance-sale payments.
    fraCaja[1]->setVisible(false);
    fraCaja[1]->setEnabled(false);
    txtEntregado = Caja(tab, "txtEntregado", true);
    lblEntregado = Etiqueta(tab, "Total Entregado :");
    // Kept out of sight, yet Imprimir passes its text to both printouts, so the box has to exist.
    txtEntregado->setVisible(false);
    lblEntregado->setVisible(false);
    v->addStretch();
    return tab;
}

// Runs the window modally for a closing. True only when the reconciliation was committed: leaving
// with Esc, a closing at another step and a failed statement all give false.
bool frmCuadre::CuadreDelCierre(QWidget* padre) {
    frmCuadre f(padre);
    f.Inicio(1);
    f.exec();
    return f.bCuadreGrabado;
}

void frmCuadre::Inicio(int modo) {
    // Set before the window is shown, because Command1_Click and reject both act on it.
    iModo = modo;
    InicializaControles();
    SeleccionarImpresora(sImpresora);
    objListAdmin.InicializarLista(lvwProductos,
                                  {QString::fromUtf8("Cód."), QString::fromUtf8("Cód. Catalog."), "Producto", "Ingreso",
                                   "Inv.Inic.", "Salidas", "Inv.Finl.", "FALT/SOB", ""},
                                  {0.10, 0.14, 0.30, 0.10, 0.10, 0.10, 0.10, 0.20, 0},
                                  {ColumnaIzquierda, ColumnaIzquierda, ColumnaIzquierda, ColumnaDerecha, ColumnaDerecha,
                                   ColumnaDerecha, ColumnaDerecha, ColumnaDerecha, 0});
    CifrasCuadre cifras;
    const Desenlace leido = CuadreCaja::Leer(&cifras);
    for (int i = 0; i < 2; ++i) MostrarJuego(i, cifras.juego[i]);
    // Computes from the boxes, not from cifras, so it has to follow MostrarJuego. The shortages
    // therefore match the texts on screen even where a failed query left some boxes untouched.
    CuadreCajaTotal();
    // The first tab is an empty page and stays disabled in both modes.
    SSTab1->setTabEnabled(0, false);
    if (modo == 1) {
        // A closing leaves only the cash tab usable.
        SSTab1->setTabEnabled(1, false);
        Command1->setText("&Cerrar Caja");
    } else {
        Command1->setText("Cerrar");
    }
    LlenarListaProductos(cifras.productos);
    // What could not be worked out, told before the window opens.
    if (!leido.Grabado()) Mostrar(leido);
}

void frmCuadre::InicializaControles() {
    // Zeros stand in the detail boxes until a product is clicked, so the formula has figures to
    // work on.
    for (QLineEdit* c : {txtProductosID, txtProductosII, txtProductosT, txtProductosIF, txtProductosFS})
        c->setText("0");
    SSTab1->setCurrentIndex(2);
}

void frmCuadre::LlenarListaProductos(const QVector<FilaProductoCuadre>& filas) {
    lvwProductos->clear();
    for (const FilaProductoCuadre& f : filas) {
        auto* item = new QTreeWidgetItem(lvwProductos, QStringList{f.cProdCode, f.sCatalogo, f.sDescripcion, f.sIngreso,
                                                                   f.sInicial, f.sSalidas, f.sFinal, f.sFaltSob});
        // Columns 3 to 7 hold the figures and are aligned like their headings; code, catalogue
        // code and name stay on the left.
        for (int c = 3; c <= 7; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void frmCuadre::lvwProductos_Click() {
    // With an empty list or no current row the detail boxes keep their texts; the focus and the
    // total below still run.
    if (QTreeWidgetItem* f = lvwProductos->topLevelItemCount() > 0 ? lvwProductos->currentItem() : nullptr) {
        txtProductosNombre->setText(f->text(2));
        txtProductosID->setText(f->text(3));
        txtProductosII->setText(f->text(4));
        txtProductosT->setText(f->text(5));
        txtProductosIF->setText(f->text(6));
        txtProductosFS->setText(f->text(7));
    }
    txtProductosII->setFocus();
    // Replaces the FALT/SOB just copied from the row by one worked out from the other four boxes.
    CuadreProductosTotal();
}

// A positive result is a shortage. With Ingreso 0, Inventario Inicial 50, Ticketeadas 30 and
// Inventario Final 18 it gives 0 + 50 - 30 - 18 = 2 units missing; a final count of 21 gives -1, a
// surplus.
void frmCuadre::CuadreProductosTotal() {
    txtProductosFS->setText(CuadreCaja::FaltSobProductos(txtProductosID->text(), txtProductosII->text(),
                                                         txtProductosT->text(), txtProductosIF->text()));
}

// Picks the name used for the box in a refusal. Whatever is not one of the first two boxes is
// called "Inventario Final", so a further count box would need its own case. The value read is
// dropped: callers want only the verdict and take the figures from the text.
bool frmCuadre::CantidadValida(QLineEdit* caja) {
    const QString nombre = caja == txtProductosID   ? QStringLiteral("Ingreso del Dia")
                           : caja == txtProductosII ? QStringLiteral("Inventario Inicial")
                                                    : QStringLiteral("Inventario Final");
    double v = 0;
    return NumeroDeCaja(caja, nombre, ReglaEntero(0, Formato::kCantidadMaxima, true), &v);
}

void frmCuadre::cmdCuadraProductos_Click() {
    QTreeWidgetItem* f = lvwProductos->currentItem();
    // A row can be current without being selected; "Aceptar" writes only to one the user has
    // actually selected.
    if (!f || !f->isSelected()) return;
    for (QLineEdit* c : {txtProductosII, txtProductosIF})
        if (!CantidadValida(c)) return;
    // Done again here because the button reads the counts itself, so FALT/SOB may still belong to
    // earlier ones when the row is written.
    CuadreProductosTotal();
    // The row is shown with thousands separators, 1250 as "1,250". They do no harm when the row is
    // clicked again, since ValorProducto ignores them. Column 5, Salidas, is not written: its box
    // is read-only.
    const char* patron = "###,###,###,##0";
    f->setText(3, FormatoNumero(CuadreCaja::ValorProducto(txtProductosID->text()), patron));
    f->setText(4, FormatoNumero(CuadreCaja::ValorProducto(txtProductosII->text()), patron));
    f->setText(6, FormatoNumero(CuadreCaja::ValorProducto(txtProductosIF->text()), patron));
    f->setText(7, FormatoNumero(CuadreCaja::ValorProducto(txtProductosFS->text()), patron));
}

namespace {

// Each set's boxes and the field of JuegoCuadre that holds their text.
const std::pair<QVector<QLineEdit*> frmCuadre::*, QString JuegoCuadre::*> kCajasJuego[] = {
    {&frmCuadre::txtVoucher, &JuegoCuadre::txtVoucher},
    {&frmCuadre::txtVoucherDolares, &JuegoCuadre::txtVoucherDolares},
    {&frmCuadre::txtPagos, &JuegoCuadre::txtPagos},
    {&frmCuadre::txtapersoles, &JuegoCuadre::txtapersoles},
    {&frmCuadre::txtaperdolares, &JuegoCuadre::txtaperdolares},
    {&frmCuadre::txtCash, &JuegoCuadre::txtCash},
    {&frmCuadre::txtCashDolares, &JuegoCuadre::txtCashDolares},
    {&frmCuadre::txtCashDRW, &JuegoCuadre::txtCashDRW},
    {&frmCuadre::txtCashDRWDolares, &JuegoCuadre::txtCashDRWDolares},
    {&frmCuadre::txtCaja, &JuegoCuadre::txtCaja},
    {&frmCuadre::txtCajaDolares, &JuegoCuadre::txtCajaDolares},
    {&frmCuadre::txtFALTSOB, &JuegoCuadre::txtFALTSOB},
    {&frmCuadre::txtFALTSOBDolares, &JuegoCuadre::txtFALTSOBDolares},
};

}  // namespace

// Takes a snapshot of set i as it stands on screen, counted cash included. Imprimir depends on
// this to print what the cashier completed and not the figures first read.
JuegoCuadre frmCuadre::Juego(int i) const {
    JuegoCuadre j;
    for (const auto& [cajas, campo] : kCajasJuego) j.*campo = (this->*cajas)[i]->text();
    return j;
}

// Null and empty differ here: a null field leaves the box alone, while an empty text that is not
// null clears it.
void frmCuadre::MostrarJuego(int i, const JuegoCuadre& j) {
    // A box the computation did not reach keeps its text.
    for (const auto& [cajas, campo] : kCajasJuego)
        if (!(j.*campo).isNull()) (this->*cajas)[i]->setText(j.*campo);
}

// Recomputes both sets, each from its own counted cash, and writes back only the two FALT/SOB
// boxes; the rest of the snapshot is discarded.
void frmCuadre::CuadreCajaTotal() {
    for (int i = 0; i < 2; ++i) {
        JuegoCuadre j = Juego(i);
        CuadreCaja::CalcularFaltSob(&j);
        txtFALTSOB[i]->setText(j.txtFALTSOB);
        txtFALTSOBDolares[i]->setText(j.txtFALTSOBDolares);
    }
}

// The vector must be txtCaja or txtCajaDolares itself, since its address selects the name told.
// Only entry 0, the box the cashier can type in, is checked; the amounts of both sets are then
// rewritten in the common format. Returns false with nothing changed when the amount is refused.
bool frmCuadre::CajaContada_Responder(QVector<QLineEdit*>& cajas) {
    // What is no amount is told naming the box, and moves no figure: the
    // shortage stays as it was until the box holds one.
    const QString nombre = &cajas == &txtCaja ? CuadreCaja::kCajaContadaSoles : CuadreCaja::kCajaContadaDolares;
    double contado = 0;
    if (!MontoDeCaja(cajas[0], nombre, &contado)) return false;
    for (QLineEdit* c : cajas) {
        // An empty box stays empty instead of being filled with a zero, although it counts as 0.
        if (c->text().trimmed().isEmpty()) continue;
        bool ok = false;
        const double v = LeerImporte(c->text(), &ok, kLimitesMonto);
        if (ok) c->setText(FormatoNumero(v, Formato::kMiles));
    }
    CuadreCajaTotal();
    return true;
}

// In menu mode this only closes the window: nothing is checked, stored or printed.
void frmCuadre::Command1_Click() {
    if (iModo == 1) {
        // Counted cash that is no amount is refused before anything is
        // stored, naming its box; an empty box counts 0. Each is taken as
        // leaving it would (the button reads them itself).
        if (!CajaContada_Responder(txtCaja) || !CajaContada_Responder(txtCajaDolares)) return;
        Imprimir();
    }
    // Set once the button has done its work, so that reject gives no warning about an unsaved
    // reconciliation. The window is accepted even when storing failed; the caller learns that from
    // bCuadreGrabado.
    m_cerrando = true;
    accept();
}

// Esc and the window's own close button end here. The warning is for a closing left without a
// stored reconciliation; the menu mode, which never stores one, leaves silently.
void frmCuadre::reject() {
    if (iModo == 1 && !m_cerrando && !bCuadreGrabado)
        MsgBox(QString::fromUtf8("El cuadre de caja no se guardó. El cierre de caja queda pendiente en el cuadre: "
                                 "ejecute nuevamente el Reporte Z para terminarlo."),
               Icono::Informacion);
    QDialog::reject();
}

// Stores first, then prints the Z1 paper if the commit succeeded, then the copy, and shows any
// notice last.
void frmCuadre::Imprimir() {
    // Taken once, so the stored record, its printout and the copy all bear the same date.
    const QDateTime ahora = Ahora();
    // The same lines are stored and printed, so the paper cannot differ from the record.
    const QStringList lineas = CuadreCaja::LineasCuadreZ1(Juego(0), txtEntregado->text());
    int nId = 0;
    QString sCorrelativo2;
    const Desenlace grabado = CuadreCaja::GrabarCuadreCierre(ahora, lineas, &nId, &sCorrelativo2);
    // Only the closing at its reconciliation step stores and prints.
    if (grabado.fin == Desenlace::Fin::Cancelado) return;
    // NoGrabado goes on from here with false: the Z1 paper is skipped, but the copy still comes
    // out.
    bCuadreGrabado = grabado.Grabado();
    // The paper follows the commit: a stored reconciliation whose printout
    // fails stays stored.
    if (bCuadreGrabado) {
        // This paper goes to the alternate printer under the number reserved in the transaction;
        // the main printer is selected again before the copy.
        SeleccionarImpresora(sImpresoraAlterna);
        ImprimirSegunRuta(CuadreCaja::TextoCuadreZ1(ahora, lineas, sCorrelativo2), 2, "Cuadre1");
    }
    // The copy, in every case: the same drawer and the same counted cash
    // (the hidden set leaves out the advance-sale cash that is in the
    // drawer, so its shortage would not be the drawer's).
    CargarCabeceraImpresion();
    // A copy of the shared header, so that trimming it here does not alter other printouts. The
    // blank last line goes because TextoCopia puts its own empty line after the header.
    QStringList aCabecera = aCabeceraImpresion;
    if (!aCabecera.isEmpty() && aCabecera.last().isEmpty()) aCabecera.removeLast();
    // The copy has its own correlative, taken outside the transaction, so it is numbered even when
    // storing failed.
    const QString sCorrelativo1 = GenerarCorrelativoImpresion(1);
    SeleccionarImpresora(sImpresora);
    ImprimirSegunRuta(CuadreCaja::TextoCopia(aCabecera, ahora, CuadreCaja::LineasCopia(Juego(0), txtEntregado->text()),
                                             sCorrelativo1),
                      1, "Cuadre");
    // What failed is told after the paper.
    Mostrar(grabado);
}
