/*
 * Lets the cashier split a sale over card payments, with the remainder in cash. The first show
 * creates two in-memory row sets and fills the issuer grid; choosing an issuer adds a payment row
 * for what is still open, and each edit or deletion recalculates cash and change. The row sets are
 * globals shared with the caller: accepting leaves them filled and sets bVoucherAceptado, while
 * cancelling detaches the grids and drops them. Most keys pass through eventFilter, because the
 * grids would otherwise handle them before the dialog.
 */
#include "registers/quick/FrmCajaVoucher.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/Dinero.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "registers/quick/TarjetasVoucher.h"

// Both row sets are null until the dialog loads and again after a cancel, so the methods below
// test them before use.
std::shared_ptr<FilasMemoria> rsTipoTarjeta;
std::shared_ptr<FilasMemoria> rsPagoTarjeta;
// Turns true in cmdAceptar_Click alone, as the last step before the dialog closes.
bool bVoucherAceptado = false;

namespace {
// These positions must match the field order given to rsPagoTarjeta in CrearRecordsets; moving a
// field there means moving it here.
enum { ColDescrip = 0, ColPago = 1, ColSD = 2, ColCodTar = 3 };

QString Importe(double v) { return FormatoNumero(v, Formato::kDosDecimales); }

// An amount of the grid or of a box as a number; what is no number counts 0.
double Numero(const QVariant& v) {
    // An empty cell or box therefore adds nothing to a sum instead of stopping it.
    bool ok = false;
    const double n = LeerImporte(ValidaNulo(v), &ok);
    return ok ? n : 0;
}

// The box is read-only, so its amount changes only through the calculations and not by typing.
QLineEdit* CajaImporte(QWidget* padre, const QString& nombre) {
    auto* c = new QLineEdit("0.00", padre);
    c->setObjectName(nombre);
    c->setReadOnly(true);
    c->setAlignment(Qt::AlignRight);
    return c;
}

QTableView* Grilla(QWidget* padre, const QString& nombre) {
    auto* g = new QTableView(padre);
    g->setObjectName(nombre);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}
}  // namespace

FrmCajaVoucher::FrmCajaVoucher(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmCajaVoucher");
    setWindowTitle("Caja Voucher");

    fraTar = new QGroupBox("&EMISORES  - - (F1)", this);
    fraTar->setObjectName("fraTar");
    grdTar = Grilla(fraTar, "grdTar");
    grdTar->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The issuers are a list to choose from: whole rows are selected and no cell opens for
    // editing.
    grdTar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(fraTar))->addWidget(grdTar);

    fraPagTar = new QGroupBox("&PAGO TARJETA (S/.)  - -  (F2)", this);
    fraPagTar->setObjectName("fraPagTar");
    grdPagTar = Grilla(fraPagTar, "grdPagTar");
    grdPagTar->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing any key on a cell starts the edit, so an amount can be entered without a mouse. Which
    // column accepts it is set on the rows, in CrearRecordsets.
    grdPagTar->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                               QAbstractItemView::SelectedClicked);
    (new QVBoxLayout(fraPagTar))->addWidget(grdPagTar);

    auto* fraEfectivo = new QGroupBox("EFECTIVO", this);
    fraEfectivo->setObjectName("fraEfectivo");
    txtEfectivoSoles = CajaImporte(fraEfectivo, "txtEfectivoSoles");
    txtVueltoSoles = CajaImporte(fraEfectivo, "txtVueltoSoles");
    auto* gE = new QGridLayout(fraEfectivo);
    auto* lblEfectivo = new QLabel("&Efectivo:", fraEfectivo);
    lblEfectivo->setBuddy(txtEfectivoSoles);
    gE->addWidget(lblEfectivo, 0, 0);
    gE->addWidget(txtEfectivoSoles, 0, 1);
    gE->addWidget(new QLabel("(S/.)", fraEfectivo), 0, 2);
    gE->addWidget(new QLabel("Vuelto:", fraEfectivo), 1, 0);
    gE->addWidget(txtVueltoSoles, 1, 1);

    auto* fraTotales = new QGroupBox("TOTALES", this);
    fraTotales->setObjectName("fraTotales");
    txtSoles = CajaImporte(fraTotales, "txtSoles");
    txtDolares = CajaImporte(fraTotales, "txtDolares");
    auto* gT = new QGridLayout(fraTotales);
    gT->addWidget(new QLabel("S/.", fraTotales), 0, 0);
    gT->addWidget(txtSoles, 0, 1);
    gT->addWidget(new QLabel("U$", fraTotales), 1, 0);
    gT->addWidget(txtDolares, 1, 1);

    cmdAceptar = new QPushButton("&Aceptar  (F5)", this);
    cmdAceptar->setObjectName("cmdAceptar");
    // Keeps Enter elsewhere in the dialog from pressing this button, which QDialog does with an
    // auto-default one.
    cmdAceptar->setAutoDefault(false);
    cmdCancelar = new QPushButton("&Cancelar  (Esc)", this);
    cmdCancelar->setObjectName("cmdCancelar");
    cmdCancelar->setAutoDefault(false);
    connect(cmdAceptar, &QPushButton::clicked, this, &FrmCajaVoucher::cmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &FrmCajaVoucher::cmdCancelar_Click);

    auto* derecha = new QVBoxLayout;
    derecha->addWidget(fraEfectivo);
    derecha->addWidget(fraTotales);
    derecha->addStretch();
    derecha->addWidget(cmdAceptar);
    derecha->addWidget(cmdCancelar);
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(fraTar, 1);
    izquierda->addWidget(fraPagTar, 1);
    auto* raiz = new QHBoxLayout(this);
    raiz->addLayout(izquierda, 1);
    raiz->addLayout(derecha);
    resize(640, 420);

    // The card types grid first, so it holds the focus when the dialog shows.
    setTabOrder(grdTar, grdPagTar);
    setTabOrder(grdPagTar, cmdAceptar);
    setTabOrder(cmdAceptar, cmdCancelar);

    // The filter sees the keys before these widgets do. The grids have their own use for keys such
    // as Enter and F2, so the dialog's keyPressEvent alone would come too late.
    for (QWidget* w :
         {static_cast<QWidget*>(grdTar), static_cast<QWidget*>(grdPagTar), static_cast<QWidget*>(cmdAceptar),
          static_cast<QWidget*>(cmdCancelar), static_cast<QWidget*>(txtEfectivoSoles)})
        w->installEventFilter(this);
    // A double click does the same as Enter on an issuer, except that the focus stays in this
    // grid.
    connect(grdTar, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { AgregarTarjeta(i.row()); });
}

void FrmCajaVoucher::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog can be shown more than once, and loading again would throw away the payments
    // entered. Loading at the first show also means that values set after construction are still
    // read.
    if (!m_cargado) {
        m_cargado = true;
        Form_Load();
    }
}

// ---- loading ---------------------------------------------------------------

void FrmCajaVoucher::Form_Load() {
    // Must come first: CargarTarjetas appends its rows to the sets created here.
    CrearRecordsets();
    // When the issuers cannot be read the dialog stays open with an empty grid and its amounts at
    // 0.00.
    if (!CargarTarjetas()) return;
    if (tipoVenta != TipoOperacion::PagoOtraForma) {
        txtSoles->setText(sSoles.trimmed().isEmpty() ? "0.00" : sSoles.trimmed());
        txtDolares->setText(sDolares.trimmed().isEmpty() ? "0.00" : sDolares.trimmed());
        // Without cards the whole sale is cash; each card added later takes its part from it.
        txtEfectivoSoles->setText(txtSoles->text());
    } else {
        // Here only the total is filled in, and the cash box keeps its 0.00 until a payment is
        // entered.
        txtSoles->setText(sPagoAdelantado.trimmed().isEmpty() ? "0.00" : sPagoAdelantado.trimmed());
    }
    grdTar->setFocus();
    bVoucherAceptado = false;
}

void FrmCajaVoucher::CrearRecordsets() {
    // New sets on each load, so no payment of an earlier sale is carried over.
    rsTipoTarjeta = std::make_shared<FilasMemoria>(QStringList{"Cod_tar", "descrip"});
    rsTipoTarjeta->PonerTitulos({QString::fromUtf8("Código"), QString::fromUtf8("Descripción")});
    rsPagoTarjeta = std::make_shared<FilasMemoria>(QStringList{"descrip", "Pago", "SD", "cod_tar"});
    rsPagoTarjeta->PonerTitulos({QString::fromUtf8("Descripción"), "Pago", "Moneda", QString::fromUtf8("Código")});
    // Only the amount can be typed; description, currency and code come from the chosen issuer.
    rsPagoTarjeta->ColumnaEditable(ColPago);
    // A card payment is an amount like any other: what is none (a sign,
    // "1,23", "0.001", a figure past the bound) is told and the cell keeps
    // its amount. No card is charged past the sale either: what the other
    // cards leave of it is the most one may take (never change in cash for
    // a card).
    rsPagoTarjeta->ValidarEdicion([this](int fila, int columna, const QVariant& valor) {
        // Returning true accepts the edit. Only the amount column has a rule here.
        if (columna != ColPago) return true;
        QString sMensaje;
        const std::optional<Soles> pago =
            Dinero::LeerCaja<Dinero::MonedaSoles>(ValidaNulo(valor), QStringLiteral("Pago"), &sMensaje, false);
        if (pago) {
            const double v = pago->Decimal();
            // The edited row is left out of the sum because its old amount is about to be
            // replaced. With a sale of 100 and 60 on the other cards the limit is 40, so 40.00
            // passes and 40.01 is refused.
            double otros = 0;
            for (int i = 0; i < rsPagoTarjeta->RecordCount(); ++i)
                if (i != fila) otros += Numero(rsPagoTarjeta->Valor(i, "Pago"));
            const double tope = RedondearComercial(Total() - otros, 2);
            if (RedondearComercial(v, 2) <= tope) return true;
            // The limit shown is kept at 0 or more, even when the other cards already exceed the
            // sale.
            sMensaje =
                MensajeTopeExcedido("Pago",
                                    QString::fromUtf8("los pagos con tarjeta pasarían del importe de la venta (S/ %1)")
                                        .arg(Importe(Total())),
                                    qMax(tope, 0.0));
        }
        // Serves both refusals: an unreadable amount, with the reader's message, and one over the
        // limit.
        MsgBox(sMensaje, Icono::Ninguno);
        return false;
    });
    // The models go in before the widths, since a view without a model has no columns to size.
    grdTar->setModel(rsTipoTarjeta.get());
    grdPagTar->setModel(rsPagoTarjeta.get());
    grdTar->setColumnWidth(0, 60);
    grdPagTar->setColumnWidth(ColDescrip, 200);
    grdPagTar->setColumnWidth(ColPago, 80);
    grdPagTar->setColumnWidth(ColSD, 60);
    // Connected here and not in the constructor, because the row set that sends the signal is
    // created in this method.
    connect(rsPagoTarjeta.get(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& i) { PagoEditado(i); });
}

bool FrmCajaVoucher::CargarTarjetas() {
    Recordset rs;
    if (!LeerTarjetasVoucher(rs)) return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) rsTipoTarjeta->Agregar({rs["cod_tar"], rs["descrip"]});
    // Makes the first issuer current, so that Enter works at once without choosing a row.
    if (rsTipoTarjeta->RecordCount() > 0) grdTar->setCurrentIndex(rsTipoTarjeta->index(0, 0));
    return true;
}

// ---- amounts ---------------------------------------------------------------

double FrmCajaVoucher::Total() const { return Numero(txtSoles->text()); }

double FrmCajaVoucher::SumaPagos() const {
    double s = 0;
    // After a cancel there are no rows left to read, and the sum is then 0.
    if (!rsPagoTarjeta) return 0;
    for (int i = 0; i < rsPagoTarjeta->RecordCount(); ++i) s += Numero(rsPagoTarjeta->Valor(i, "Pago"));
    // Rounding removes the binary residue of adding doubles; without it three cards could miss the
    // total by a tiny fraction and show up as cash or change.
    return RedondearComercial(s, 2);
}

// Cash and change exclude each other. For a sale of 100, cards of 70 leave 30 in cash and no
// change, while cards of 120 would leave no cash and a change of 20.
void FrmCajaVoucher::RecalcularEfectivo() {
    const double T = Total();
    const double S = SumaPagos();
    if (S <= T) {
        txtEfectivoSoles->setText(Importe(T - S));
        txtVueltoSoles->setText("0.00");
    } else {
        txtEfectivoSoles->setText("0.00");
        txtVueltoSoles->setText(Importe(S - T));
    }
}

// Refreshes the change alone and leaves the cash as it is. Without a payment row nothing is
// touched.
void FrmCajaVoucher::ActualizarVuelto() {
    if (!rsPagoTarjeta || rsPagoTarjeta->RecordCount() == 0) return;
    const double T = Total();
    const double S = SumaPagos();
    txtVueltoSoles->setText(T < S ? Importe(S - T) : QString("0.00"));
}

void FrmCajaVoucher::PagoEditado(const QModelIndex& indice) {
    // The flag makes a call caused by the write below return at once, so that formatting the cell
    // does not start this method again.
    if (m_ajustandoPago || indice.column() != ColPago || !rsPagoTarjeta) return;
    // The amount typed is kept with two decimals, as the save reads it.
    bool ok = false;
    const double v = LeerImporte(ValidaNulo(rsPagoTarjeta->Valor(indice.row(), "Pago")), &ok);
    if (ok) {
        m_ajustandoPago = true;
        // Written back as formatted text before the recalculation, so the sum uses the same two
        // decimals that the cashier sees.
        rsPagoTarjeta->Fijar(indice.row(), "Pago", Importe(v));
        m_ajustandoPago = false;
    }
    // Only a row marked "Soles" changes the cash; AgregarTarjeta gives that mark to each row it
    // adds.
    if (rsPagoTarjeta->RecordCount() > 0 && ValidaNulo(rsPagoTarjeta->Valor(indice.row(), "SD")) == "Soles")
        RecalcularEfectivo();
}

// ---- cards -----------------------------------------------------------------

void FrmCajaVoucher::AgregarTarjeta(int nFila) {
    // Also catches -1, the row of a grid without a current cell.
    if (!rsTipoTarjeta || !rsPagoTarjeta || nFila < 0 || nFila >= rsTipoTarjeta->RecordCount()) return;
    // Summed before the new row exists, so Total() - S below is what remains open: a sale of 100
    // with 70 on cards proposes 30.
    const double S = SumaPagos();
    for (int i = 0; i < rsPagoTarjeta->RecordCount(); ++i) {
        // A row at zero has to be filled in or deleted before another is added. A card added when
        // nothing is left open gets 0.00 itself and so blocks the next one.
        if (Numero(rsPagoTarjeta->Valor(i, "Pago")) == 0) {
            MsgBox("Ingrese Monto...!!!", Icono::Ninguno);
            return;
        }
    }
    // One row per issuer: the code is compared and not the description, and a second payment with
    // the same issuer means editing its row.
    const QString sCodigo = ValidaNulo(rsTipoTarjeta->Valor(nFila, "Cod_tar"));
    for (int i = 0; i < rsPagoTarjeta->RecordCount(); ++i) {
        if (ValidaNulo(rsPagoTarjeta->Valor(i, "cod_tar")) == sCodigo) {
            MsgBox("Ya se Ingreso Tarjeta...!!!", Icono::Ninguno);
            return;
        }
    }
    const int n = rsPagoTarjeta->Agregar({rsTipoTarjeta->Valor(nFila, "descrip"), Importe(Total() - S), "Soles",
                                          rsTipoTarjeta->Valor(nFila, "Cod_tar")});
    // The amount cell becomes current, so the cashier can type over the proposed figure.
    grdPagTar->setCurrentIndex(rsPagoTarjeta->index(n, ColPago));
    // The new card takes what was left in cash; the change follows the
    // payments (a change left from a deleted card would be handed back).
    txtEfectivoSoles->setText("0.00");
    RecalcularEfectivo();
    AccionF2();
}

void FrmCajaVoucher::BorrarPago(int nFila) {
    if (!rsPagoTarjeta || nFila < 0 || nFila >= rsPagoTarjeta->RecordCount()) return;
    // The row index is checked above, as a grid without a current cell gives -1.
    rsPagoTarjeta->Borrar(nFila);
    // Cash and change follow the payments left, so that neither is handed
    // back as it was with the deleted card.
    RecalcularEfectivo();
    // The same position is kept, or the new last row when the last one was deleted: removing row 2
    // of rows 0 to 2 selects row 1. With no rows left there is nothing to select.
    if (rsPagoTarjeta->RecordCount() > 0)
        grdPagTar->setCurrentIndex(rsPagoTarjeta->index(qMin(nFila, rsPagoTarjeta->RecordCount() - 1), ColPago));
}

// ---- keys ------------------------------------------------------------------

void FrmCajaVoucher::AccionF1() { grdTar->setFocus(); }

// Chooses the amount cell but does not move the focus. Callers that want the cashier to type there
// call setFocus on the grid themselves.
void FrmCajaVoucher::AccionF2() {
    if (!rsPagoTarjeta || rsPagoTarjeta->RecordCount() == 0) return;
    // Without a current cell the first payment is taken.
    const int fila = grdPagTar->currentIndex().isValid() ? grdPagTar->currentIndex().row() : 0;
    grdPagTar->setCurrentIndex(rsPagoTarjeta->index(fila, ColPago));
}

// Shared by eventFilter and keyPressEvent; true means the key was used and must go no further.
bool FrmCajaVoucher::Form_KeyDown(int nTecla) {
    switch (nTecla) {
    case Qt::Key_F1: AccionF1(); return true;
    case Qt::Key_F2: AccionF2(); return true;
    // Only moves the focus to the button, so accepting still takes a separate press.
    case Qt::Key_F5: cmdAceptar->setFocus(); return true;
    case Qt::Key_Escape:
        cmdCancelar->setFocus();
        // Goes through the button's click, so that Esc and the mouse end in the same
        // CancelarVoucher.
        cmdCancelar->click();
        return true;
    default: return false;
    }
}

bool FrmCajaVoucher::eventFilter(QObject* objeto, QEvent* evento) {
    // The change is brought up to date when the cash box is left. The event is not consumed: the
    // next line passes it on.
    if (evento->type() == QEvent::FocusOut && objeto == txtEfectivoSoles) ActualizarVuelto();
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    const int tecla = k->key();
    // The keypad flag is not tested, so keys of the numeric pad count as unmodified.
    const bool sinModificador = (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;

    if (objeto == grdTar) {
        if (enter) {
            AgregarTarjeta(grdTar->currentIndex().row());
            // These run even when AgregarTarjeta refused the card. The cashier then lands on the
            // payments, where the row still without an amount can be completed.
            AccionF2();
            grdPagTar->setFocus();
            return true;
        }
        // Handled before Form_KeyDown, which would choose the cell but leave the focus on the
        // issuers.
        if (tecla == Qt::Key_F2 && sinModificador) {
            AccionF2();
            grdPagTar->setFocus();
            return true;
        }
        // False leaves the key to the grid, so the arrows keep moving through its rows.
        return sinModificador && Form_KeyDown(tecla);
    }
    if (objeto == grdPagTar) {
        // Consumed even without payments, so Delete does not reach the grid and open a cell for
        // editing.
        if (tecla == Qt::Key_Delete) {
            if (rsPagoTarjeta && rsPagoTarjeta->RecordCount() > 0) BorrarPago(grdPagTar->currentIndex().row());
            return true;
        }
        // F2 works as a toggle between the grids: from the payments it returns the focus to the
        // issuers. The call below then only sets the current payment cell again.
        if (tecla == Qt::Key_F2 && sinModificador) AccionF1();
        return sinModificador && Form_KeyDown(tecla);
    }
    // No test of modifiers here, so F5 or Esc works on the buttons together with Shift as well.
    if (objeto == cmdAceptar || objeto == cmdCancelar) return Form_KeyDown(tecla);
    if (objeto == txtEfectivoSoles) {
        // Enter only refreshes the change and stops here, so it does not go on to the dialog.
        if (enter) {
            ActualizarVuelto();
            return true;
        }
        return sinModificador && Form_KeyDown(tecla);
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmCajaVoucher::keyPressEvent(QKeyEvent* e) {
    // Esc is taken before QDialog sees it. Its own handling would reject the dialog without
    // dropping the row sets as CancelarVoucher does.
    if (e->key() == Qt::Key_Escape) {
        cmdCancelar->click();
        return;
    }
    if ((e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0 && Form_KeyDown(e->key()))
        return;
    QDialog::keyPressEvent(e);
}

// ---- accept and cancel -----------------------------------------------------

void FrmCajaVoucher::cmdAceptar_Click() {
    if (Numero(txtEfectivoSoles->text()) < 0) {
        MsgBox("Error el importe en voucher es mayor al importe de Venta", Icono::Ninguno);
        return;
    }
    // A sale without cards does not belong here, so the dialog stays open until a payment row
    // exists or the cashier cancels.
    if (!rsPagoTarjeta || rsPagoTarjeta->RecordCount() == 0) {
        MsgBox("Debe seleccionar por lo menos una tarjeta", Icono::Ninguno);
        return;
    }
    // The amounts go back as the texts shown, and the payments stay in rsPagoTarjeta. Everything
    // is set before done(), which closes the dialog and lets the caller continue.
    sEfectivoSoles = txtEfectivoSoles->text();
    sVueltoSoles = txtVueltoSoles->text();
    piEmitevoucher = 1;
    bVoucherAceptado = true;
    done(QDialog::Accepted);
}

void FrmCajaVoucher::cmdCancelar_Click() { CancelarVoucher(); }

void FrmCajaVoucher::CancelarVoucher() {
    bVoucherAceptado = false;
    // The views must let go of the models before the pointers are reset, as setModel took plain
    // pointers that do not keep the rows alive.
    grdTar->setModel(nullptr);
    grdPagTar->setModel(nullptr);
    rsPagoTarjeta.reset();
    rsTipoTarjeta.reset();
    done(QDialog::Rejected);
}
