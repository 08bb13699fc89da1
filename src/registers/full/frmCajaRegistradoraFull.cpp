/*
 * Runs the full register window: it builds the panels, connects them and decides which are open
 * for the sale type. Abrir creates the window, Inicio puts it at the start of a sale, and
 * cboTipoVenta_Click arranges tabs and boxes for the type chosen. Recording ends in
 * GrabarVentaFull, which resets the window on success. After a liquidation, CargarProductosNC
 * loads its lines as a follow-up sale, and bLiquidaNC marks that state until it is recorded or
 * reset. bSincronizaPantalla makes the next Inicio keep rows loaded beforehand, so it must be set
 * before that call.
 */
#include "registers/full/frmCajaRegistradoraFull.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Puntero.h"
#include "registers/full/ControlesCajaFull.h"
#include "registers/full/GrabacionPantallaFull.h"
#include "registers/full/OperacionesVinculadas.h"
#include "registers/full/PanelAdelantoFull.h"
#include "registers/full/PanelCabeceraFull.h"
#include "registers/full/PanelClienteFull.h"
#include "registers/full/PanelFilasFull.h"
#include "registers/full/PanelLiquidacionFull.h"
#include "registers/full/PanelPagoFull.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "registers/quick/FrmCajaVoucher.h"
#include "registers/quick/frmCajaRegistradora.h"
#include "search/ListaProductosBusqueda.h"
#include "ui/Avisos.h"
#include "ui/Controles.h"
#include "ui/Pantallas.h"

namespace {

const char* const kMensajeFecha =
    "La fecha del sistema no puede ser posterior a al ultima operacion realizada...Verifique!!";

frmCajaRegistradoraFull* gActual = nullptr;

// The tab control's pages: the items, the advance payment, the liquidation.
enum { kPestanaArticulos = 0, kPestanaPago = 1, kPestanaLiquidacion = 2 };

}  // namespace

using CajaFull::Boton;
using CajaFull::Caja;

frmCajaRegistradoraFull* frmCajaRegistradoraFull::Actual() { return gActual; }

frmCajaRegistradoraFull::frmCajaRegistradoraFull(QWidget* parent) : QDialog(parent) {
    gActual = this;
    ConstruirPantalla();
    Form_Load();
}

frmCajaRegistradoraFull::~frmCajaRegistradoraFull() {
    qApp->removeEventFilter(this);
    // A replaced window is deleted later, when the pointer may already be the new one's; it must
    // not clear that.
    if (gActual == this) gActual = nullptr;
    // Not a child of the window, so it is deleted by hand, while the panels it refers to still
    // exist: Qt deletes the window's children after this body.
    delete m_grabacion;
}

void frmCajaRegistradoraFull::Abrir(QWidget* padre) {
    TraspasoCajaFull t = TomarTraspasoCajaFull();
    // One register on screen at a time.
    if (gActual) {
        frmCajaRegistradoraFull* anterior = gActual;
        gActual = nullptr;
        anterior->hide();
        anterior->deleteLater();
    }
    if (t.bDesdeCajaRapida) {
        auto* f = new frmCajaRegistradoraFull(padre);
        f->setAttribute(Qt::WA_DeleteOnClose);
        // Form_Load, run by the constructor, found the date invalid: the window goes without ever
        // being shown.
        if (f->bFinPrograma) {
            f->deleteLater();
            return;
        }
        // The order counts: customer and rows are taken first, the totals are worked out over
        // them, and Inicio then keeps them when the hand-over set bSincronizaPantalla.
        f->TomarTraspaso(t);
        f->CalculaTotales();
        f->Inicio();
        f->show();
        return;
    }
    frmCajaRegistradoraFull f(padre);
    if (f.bFinPrograma) return;
    f.Inicio();
    // Tells Cerrar that an exec loop is running and has to be ended with done.
    f.m_modal = true;
    f.exec();
}

// ---- the panels, placed and connected -----------------------------------------------

void frmCajaRegistradoraFull::ConstruirPantalla() {
    setObjectName("frmCajaRegistradoraFull");
    setWindowTitle(QString::fromUtf8(" Caja Registradora - Versión FULL "));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The panels are built in the order the Tab key visits them.
    m_cabecera = new PanelCabeceraFull(this);
    m_cliente = new PanelClienteFull(this, *this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    m_filas = new PanelFilasFull(this, *this);
    SSTab1->addTab(m_filas->Pagina(), QString::fromUtf8(" Artículos "));
    m_adelanto = new PanelAdelantoFull(this, *this);
    SSTab1->addTab(m_adelanto->Pagina(), "Pago Adelantado");
    m_liquidacion = new PanelLiquidacionFull(this, *this);
    SSTab1->addTab(m_liquidacion->Pagina(), QString::fromUtf8(" Liquidación de Pago - N/C"));
    // The payment panel works over the rows of the item panel, which therefore has to exist
    // already.
    m_pago = new PanelPagoFull(this, m_filas->Filas());
    m_grabacion = new GrabacionPantallaFull(*m_cabecera, *m_cliente, *m_filas, *m_adelanto, *m_liquidacion, *m_pago);
    m_grabacion->ConfirmarRepetido = [] {
        return MsgBox(QString::fromUtf8("Este pago adelantado es igual al registrado en la operación anterior.\n"
                                        "¿Desea registrarlo otra vez?"),
                      Icono::Pregunta, Botones::SiNo) == Respuesta::Si;
    };

    cmdCambio = Boton(nullptr, "cmdCambio", QString());
    cmdCambio->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    cmdCambio->setToolTip("Ir a Caja Registradora");

    // The buttons at the foot.
    const char* const captions[5] = {"&Cancelar ", "Caja &Registradora", "&AC/TC", "&Salir", "&Imprimir Tickets"};
    for (int i = 0; i < 5; ++i) {
        cmdTecla[i] = Boton(this, QString("cmdTecla(%1)").arg(i), captions[i]);
        connect(cmdTecla[i], &QPushButton::clicked, this, [this, i] { cmdTecla_Click(i); });
    }
    txtsupervisor = Caja(this, "txtsupervisor");
    txtsupervisor->setVisible(false);

    // Arrangement: the till, sale and customer frames on top; the tabs
    // across the window's whole width, so the item grid shows every column
    // on a 1024 x 768 screen; under them the payment band (the advance
    // payment an N/C draws on, cash and change, totals, the PADE/PADV
    // amounts, each frame as wide as its figures, then the voucher and the
    // switch to the quick register); the buttons at the foot.
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(m_cabecera->MarcoCaja());
    arriba->addWidget(m_cabecera->MarcoVenta());
    arriba->addWidget(m_cliente->Marco(), 1);
    auto* pagos = new QHBoxLayout;
    pagos->addWidget(m_adelanto->MarcoPagoElegido());
    pagos->addWidget(m_pago->MarcoVuelto());
    pagos->addWidget(m_pago->MarcoTotal());
    pagos->addWidget(m_adelanto->MarcoImporte());
    pagos->addStretch();
    pagos->addWidget(m_pago->BotonVoucher(), 0, Qt::AlignBottom);
    pagos->addWidget(new QLabel("SPACE", this), 0, Qt::AlignBottom);
    pagos->addWidget(cmdCambio, 0, Qt::AlignBottom);
    auto* abajo = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        if (i == 2) abajo->addWidget(new QLabel("CTRL+ENTER", this));
        abajo->addWidget(cmdTecla[i]);
    }
    abajo->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addWidget(SSTab1, 1);
    v->addLayout(pagos);
    v->addLayout(abajo);

    // The screen sees every key first, also those of the grid's editors.
    qApp->installEventFilter(this);

    connect(m_cabecera, &PanelCabeceraFull::tipoElegido, this, &frmCajaRegistradoraFull::cboTipoVenta_Click);
    connect(m_filas, &PanelFilasFull::filasCambiadas, this, &frmCajaRegistradoraFull::CalculaTotales);
    connect(m_liquidacion, &PanelLiquidacionFull::listasCambiadas, this,
            [this](Soles totalPA, Soles totalNC) { m_pago->MostrarLiquidacion(totalPA, totalNC); });
    connect(m_pago, &PanelPagoFull::voucherPulsado, this, &frmCajaRegistradoraFull::cmdVoucher_Click);
    connect(cmdCambio, &QPushButton::clicked, this, &frmCajaRegistradoraFull::cmdCambio_Click);
}

// ---- what other screens and the tests ask --------------------------------------------

FilasVentaFull& frmCajaRegistradoraFull::Filas() { return m_filas->Filas(); }
TotalesVentaFull& frmCajaRegistradoraFull::Totales() { return m_pago->Totales(); }
bool frmCajaRegistradoraFull::VoucherEmitido() const { return m_pago->VoucherEmitido(); }
void frmCajaRegistradoraFull::MarcarVoucherEmitido(bool emitido) { m_pago->MarcarVoucherEmitido(emitido); }
int frmCajaRegistradoraFull::IdClienteLocal() const { return m_cliente->IdClienteLocal(); }
QString frmCajaRegistradoraFull::Liquidacion() const { return m_liquidacion->Liquidacion(); }

void frmCajaRegistradoraFull::TomarTraspaso(const TraspasoCajaFull& t) {
    // Kept until Inicio, which clears it. When it is off, the rest of the hand-over is ignored and
    // the window starts without customer or rows from it.
    bSincronizaPantalla = t.bSincronizaPantalla;
    if (!t.bSincronizaPantalla) return;
    m_cliente->TomarCliente(t.txtTarjeta, t.txtNombres);
    FijarTipoVenta(t.iTipoVenta == VentaVoucher ? TipoOperacion::Tarjeta : TipoOperacion::Efectivo);
    Filas().TomarFilasRapida(t.aLineas);
}

// pOpcion names the search that was opened and so the panel that takes the row; an unknown name is
// ignored.
void frmCajaRegistradoraFull::SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) {
    if (pOpcion == "Cliente") m_cliente->TomarBusqueda(fila);
    else if (pOpcion == "PagoAdelantado") m_adelanto->TomarBusqueda(fila);
    else if (pOpcion == "Liquidacion0") m_liquidacion->TomarBusqueda(0, fila);
    else if (pOpcion == "Liquidacion1") m_liquidacion->TomarBusqueda(1, fila);
    else if (pOpcion == "Producto") m_filas->TomarProducto(fila);
}

void frmCajaRegistradoraFull::CalculaTotales() { m_pago->CalculaTotales(); }
void frmCajaRegistradoraFull::CalculaVuelto() { m_pago->CalculaVuelto(); }

// ---- loading and reset ----------------------------------------------------------

void frmCajaRegistradoraFull::Form_Load() {
    if (!frmCajaRegistradora::ValidarFecha()) {
        // TerminarPorFecha sets bFinPrograma, which Abrir reads after construction; the rest of
        // the loading is skipped.
        TerminarPorFecha(kMensajeFecha);
        return;
    }
    m_liquidacion->InicializarListas();
    if (!bSincronizaPantalla) Filas().Reiniciar();
    // DFlag "S": discounts and surcharges are offered (the percentage column
    // shows and takes typing); otherwise the column is hidden.
    m_filas->MostrarPorcentaje(sDFlag.toUpper() == "S");
    ListaProductosBusqueda::Local().Precargar(cnnLocal);  // the search dialog's list, in the background
}

void frmCajaRegistradoraFull::Inicio() {
    CursorEspera ocupado;
    // The follow-up of a liquidation ends here: no later O/C links to it.
    if (bLiquidaNC) m_liquidacion->OlvidarSeguimiento();
    // Has to be off before ElegirTipo below: with it set, cboTipoVenta_Click takes row 1 for O/C
    // and returns before arranging tabs and boxes.
    bLiquidaNC = false;
    bAcceso = false;
    txtsupervisor->clear();
    m_liquidacion->VaciarListas();
    bVoucherAceptado = false;
    LlenarTipoVenta();
    m_cliente->LlenarComboLocal();
    m_cabecera->MostrarTipoCambio(nTipoCambio);
    m_filas->PermitirEdicion(true);
    // Rows loaded beforehand are shown as they are, and the customer is not cleared. The flag
    // serves a single start, so it is switched off here.
    if (bSincronizaPantalla) {
        ElegirTipo(1);
        m_filas->Mostrar();
        bSincronizaPantalla = false;
    } else {
        m_cliente->LimpiarCliente();
        m_pago->Reiniciar();
        ElegirTipo(0);
        // A voucher accepted with a liquidation pays the sale that follows.
        if (!(iTipoVenta == TipoOperacion::Efectivo && VoucherEmitido())) DescartarVoucher();
    }
    m_cabecera->MostrarCaja(sUsuario, sCaja, sTurno);
    m_adelanto->Reiniciar();
    m_cabecera->LimpiarRUC();
    m_cliente->LimpiarLocal();
    // A failed load of the points rule does not stop the register; it is told only when there is a
    // reason to give.
    if (QString motivo; !CargarReglaPuntos(motivo) && !motivo.isEmpty()) MsgBox(motivo, Icono::Informacion);
}

void frmCajaRegistradoraFull::CargarProductosNC(int nOperCode) {
    QVector<LineaNota> lineas;
    // When the lines cannot be read, the window stays as the last Inicio left it, ready for a new
    // sale.
    if (!LeerLineasLiquidacion(nOperCode, &lineas)) return;
    m_filas->CargarLineasNota(lineas);
    // Makes the Inicio that follows keep these rows and any issued voucher.
    bSincronizaPantalla = true;
    Inicio();
    if (!VoucherEmitido()) CalculaTotales();
    m_filas->Mostrar();
    m_filas->PermitirEdicion(false);
    // An issued voucher fixes the sale as VOUCHER, row 1, and the list is locked; otherwise the
    // choice is between EFECTIVO and O/C, starting at row 0.
    if (VoucherEmitido()) m_cabecera->LlenarTipos({"EFECTIVO", "VOUCHER", "O/C"}, 1);
    else m_cabecera->LlenarTipos({"EFECTIVO", "O/C"}, 0);
    cboTipoVenta_Click();
    m_cabecera->HabilitarTipos(!VoucherEmitido());
    m_pago->MostrarEfectivo(false);
    // Set last, since cboTipoVenta_Click above must still lay out the screen in full; from here on
    // it changes only the type.
    bLiquidaNC = true;
}

// ---- sale types ---------------------------------------------------------------------

void frmCajaRegistradoraFull::LlenarTipoVenta() {
    // The order is a contract with kTipos in cboTipoVenta_Click: rows 0 to 6 are sale types, 7 and
    // 8 open other screens. With -1 no row is chosen yet.
    m_cabecera->LlenarTipos(
        {"EFECTIVO", "VOUCHER", "O/C", "N/C", "PADE", "PADV", "LIQPAD", "ANULAR TRANSACCION", "RECAUDACION - PAGO"},
        -1);
    m_cabecera->HabilitarTipos(true);
}

void frmCajaRegistradoraFull::FijarTipoVenta(TipoOperacion tipo) {
    // The type is held twice, here and in the payment panel, so it should be changed only through
    // this method.
    iTipoVenta = tipo;
    m_pago->FijarTipoVenta(tipo);
}

void frmCajaRegistradoraFull::ElegirTipo(int fila) {
    m_cabecera->ElegirTipo(fila);
    cboTipoVenta_Click();
}

void frmCajaRegistradoraFull::AbrirPestana(int pestana, bool abierta) {
    SSTab1->setTabVisible(pestana, abierta);
    SSTab1->setTabEnabled(pestana, abierta);
}

void frmCajaRegistradoraFull::cboTipoVenta_Click() {
    using T = TipoOperacion;
    const int pos = m_cabecera->FilaTipo();
    if (pos < 0) return;
    // The list's entries, in order: the sale types, then the two entries
    // that open screens of their own; a liquidation's follow-up lists
    // EFECTIVO and O/C.
    static const T kTipos[] = {T::Efectivo,     T::Tarjeta,       T::OrdenConsumo,    T::NotaConsumo,
                               T::PagoEfectivo, T::PagoOtraForma, T::LiquidacionPagos};
    // Row 1 of the short follow-up list becomes row 2, OrdenConsumo; row 0 needs no change.
    const int fila = bLiquidaNC && pos == 1 ? 2 : pos;
    const bool otraPantalla = fila >= 7;
    if (!otraPantalla) FijarTipoVenta(kTipos[fila]);
    // A follow-up takes the new type and nothing else: the steps below would reset its cash and
    // tabs.
    if (bLiquidaNC) return;
    const T t = iTipoVenta;

    // The types share this starting point, items tab open and the other two closed, and the switch
    // adds the differences of each.
    m_pago->ReiniciarEfectivo();
    AbrirPestana(kPestanaArticulos, true);
    AbrirPestana(kPestanaPago, false);
    AbrirPestana(kPestanaLiquidacion, false);
    m_adelanto->OcultarParaTipo();
    m_pago->MostrarTotal(true);
    SSTab1->setCurrentIndex(kPestanaArticulos);
    m_cabecera->AbrirRUC(!otraPantalla && (t == T::Efectivo || t == T::Tarjeta));
    m_pago->MostrarVoucher(false);

    if (otraPantalla) {
        // The entry is no sale type, so the list goes back to EFECTIVO afterwards. The nested call
        // goes no deeper, as row 0 opens no screen.
        Pantallas::Abrir(fila == 7 ? "frmAnulaTransaccion" : "frmPago", this);
        ElegirTipo(0);
        return;
    }
    switch (t) {
    case T::Efectivo:
    case T::OrdenConsumo:
        m_pago->MostrarEfectivo(true);
        m_pago->AbrirEfectivoSoles(true);
        m_pago->AbrirEfectivoDolares(true);
        if (t == T::Efectivo) {
            // ReiniciarEfectivo put cash and change at zero, so they are worked out again over the
            // rows.
            CalculaTotales();
            m_filas->Mostrar();
        }
        break;
    case T::Tarjeta: m_pago->MostrarEfectivo(false); break;
    case T::NotaConsumo:
        m_pago->AbrirEfectivoSoles(true);
        m_pago->AbrirEfectivoDolares(false);
        m_adelanto->MostrarPagoElegido();
        CalculaTotales();
        m_filas->Mostrar();
        m_pago->MostrarEfectivo(false);
        break;
    case T::PagoEfectivo:
    case T::PagoOtraForma:
        m_pago->MostrarEfectivo(false);
        m_adelanto->NuevoImporte(true);
        // The new tab is opened and made current before the items tab closes; the other way round
        // no tab would be left visible.
        AbrirPestana(kPestanaPago, true);
        SSTab1->setCurrentIndex(kPestanaPago);
        AbrirPestana(kPestanaArticulos, false);
        m_pago->MostrarTotal(false);
        break;
    case T::LiquidacionPagos:
        m_pago->MostrarEfectivo(true);
        m_adelanto->NuevoImporte(false);
        m_pago->MostrarVoucher(true);
        AbrirPestana(kPestanaLiquidacion, true);
        SSTab1->setCurrentIndex(kPestanaLiquidacion);
        AbrirPestana(kPestanaArticulos, false);
        m_pago->MostrarTotal(true);
        m_pago->AbrirEfectivoDolares(true);
        break;
    case T::Liquidacion:
    case T::AnulaProducto:
    case T::Retiro:
    case T::ReporteX:
    case T::ReporteZ:
    case T::Numeracion: break;  // not in the list
    }
    // The grid takes input only while its tab is open, which PADE, PADV and LIQPAD rule out.
    m_filas->Habilitar(SSTab1->isTabVisible(kPestanaArticulos) && SSTab1->isTabEnabled(kPestanaArticulos));
}

// ---- buttons ---------------------------------------------------------------------------

void frmCajaRegistradoraFull::TerminarPorFecha(const QString& mensaje) {
    MsgBox(mensaje, Icono::Informacion, Botones::Aceptar, "Mensaje");
    // Set before anything closes, so Abrir can tell. While the constructor runs the window is not
    // visible and there is nothing to reject.
    bFinPrograma = true;
    if (isVisible()) reject();
    if (frmCajaRegistradora::FinalizarPrograma) frmCajaRegistradora::FinalizarPrograma();
}

bool frmCajaRegistradoraFull::FechaValidaEnBoton() {
    if (frmCajaRegistradora::ValidarFecha()) return true;
    TerminarPorFecha(QString(kMensajeFecha) + "\n" + "El sistema se cerrara!!!");
    return false;
}

void frmCajaRegistradoraFull::DescartarVoucher() { m_pago->DescartarVoucher(); }

void frmCajaRegistradoraFull::Cerrar() {
    DescartarVoucher();
    // A modal window ends its exec loop with done; the one opened from the quick register has no
    // loop and is just closed.
    if (m_modal) done(QDialog::Rejected);
    else close();
}

bool frmCajaRegistradoraFull::PreguntaLiquidacion() {
    return MsgBox(QString::fromUtf8("Debe Emitir un documento de venta para la Liquidación") + "\n" +
                      "Se emitirá una Boleta de Venta " + "\n" + "Desea continuar?",
                  Icono::Pregunta, Botones::SiNo, QString::fromUtf8("Liquidación")) == Respuesta::Si;
}

void frmCajaRegistradoraFull::cmdTecla_Click(int Index) {
    if (!FechaValidaEnBoton()) return;
    // A liquidation already recorded still needs its sale document, so Cancelar and Salir do not
    // leave the follow-up. A yes records it as a cash sale, Salir with ValidarVenta first and
    // Cancelar without; a no changes nothing.
    if ((Index == 0 || Index == 3) && bLiquidaNC) {
        if (!PreguntaLiquidacion()) return;
        ElegirTipo(0);
        if (Index == 0) GrabarVentaFull();
        else Guardar();
        return;
    }
    switch (Index) {
    case 0:
        // Inicio does not empty the rows, so they are cleared before it; otherwise its totals
        // would still count them.
        DescartarVoucher();
        Filas().Reiniciar();
        m_filas->Mostrar();
        Inicio();
        break;
    // Returns rather than breaks: the window may have been closed, and its panels are not touched
    // again.
    case 1: cmdCambio_Click(); return;
    case 2: Guardar(); break;
    case 3: Cerrar(); return;
    case 4: Pantallas::Abrir("frmReimpresion", this); break;
    default: break;
    }
    m_pago->OlvidarTecleo();
}

void frmCajaRegistradoraFull::PedirVoucher() {
    Soles efectivo, vuelto;
    if (m_pago->PedirVoucher(iTipoVenta, m_adelanto->PagoAdelantado(), &efectivo, &vuelto))
        m_liquidacion->TomarVoucher(efectivo, vuelto);
}

void frmCajaRegistradoraFull::Guardar() {
    bVoucherAceptado = false;
    // Card payments need a voucher. One already issued is not asked for again, and the other types
    // pass straight on to the checks.
    if (iTipoVenta == TipoOperacion::Tarjeta || iTipoVenta == TipoOperacion::PagoOtraForma) {
        if (!VoucherEmitido()) PedirVoucher();
        else bVoucherAceptado = true;
    } else {
        bVoucherAceptado = true;
    }
    if (!bVoucherAceptado) return;
    if (!ValidarVenta()) return;
    GrabarVentaFull();
    DescartarVoucher();
}

void frmCajaRegistradoraFull::cmdVoucher_Click() {
    // The button asks for a fresh voucher even when one was issued. Unlike Guardar, it does not
    // discard it afterwards, so a liquidation's follow-up sale still finds it.
    MarcarVoucherEmitido(false);
    PedirVoucher();
    if (!bVoucherAceptado) return;
    if (ValidarVenta()) GrabarVentaFull();
}

void frmCajaRegistradoraFull::cmdCambio_Click() {
    if (!cmdCambio->isEnabled()) return;
    // Nothing of the pending sale goes to the quick register; it opens once
    // this screen's own event loop (if any) has ended, so switching back and
    // forth never piles modal loops up.
    QPointer<QWidget> padre = parentWidget();
    Cerrar();
    // The timer hangs on qApp because this window may be gone when it fires; the QPointer turns
    // null should the parent be gone as well.
    QTimer::singleShot(0, qApp, [padre] { Pantallas::Abrir("frmCajaRegistradora", padre.data()); });
}

void frmCajaRegistradoraFull::showEvent(QShowEvent* e) {
    // Sized when first shown, once the sale type has chosen which frames of
    // the payment band show: no sale type shows them all.
    if (!m_dimensionada) TamanoInicial(this, 1340, 700);
    m_dimensionada = true;
    QDialog::showEvent(e);
}

void frmCajaRegistradoraFull::closeEvent(QCloseEvent* e) {
    // Covers the window's own close button, which does not pass through Cerrar.
    DescartarVoucher();
    QDialog::closeEvent(e);
}

// ---- checks and recording ----------------------------------------------------------------

bool frmCajaRegistradoraFull::ValidarVenta() {
    const Desenlace d = m_grabacion->Validar(SSTab1->currentIndex(), bLiquidaNC);
    Mostrar(d);
    return d.Grabado();
}

void frmCajaRegistradoraFull::GrabarVentaFull() {
    // The grid hands a pending edit to its rows.
    m_filas->TerminarEdicion();
    // An issued voucher has already filled cash and change; working them out again could replace
    // those amounts.
    if (!VoucherEmitido()) {
        CalculaTotales();
        CalculaVuelto();
    }
    // Grabar reports the type and code recorded here, because Inicio puts iTipoVenta back to cash
    // before they are needed.
    TipoOperacion tipo = TipoOperacion::Efectivo;
    int nCodigo = 0;
    // What the recording did is told once it is over (and its paper printed).
    const Desenlace d = m_grabacion->Grabar({iTipoVenta, bLiquidaNC}, *this, this, &tipo, &nCodigo);
    Mostrar(d);
    // A refused recording keeps the rows and the follow-up on screen, to be mended and tried
    // again.
    if (!d.Grabado()) return;
    const bool bSeguimiento = bLiquidaNC;
    bLiquidaNC = false;
    // The follow-up document recorded: the liquidation's leftovers are done.
    if (bSeguimiento) m_liquidacion->OlvidarSeguimiento();
    Filas().Reiniciar();
    m_filas->Mostrar();
    m_pago->OlvidarTecleo();
    Inicio();
    m_cliente->EnfocarTarjeta(Qt::OtherFocusReason);
    // Last of all, because it loads new rows and runs Inicio again; done earlier, the reset above
    // would wipe them.
    if (tipo == TipoOperacion::LiquidacionPagos) CargarProductosNC(nCodigo);
}
