/*
 * Builds the search dialog and runs its searches one page at a time for the mode in pOpcion. The
 * button and key handlers only set the page wanted (iPaginaActual) and the kind of search
 * (iBuscarInicio); LlenarListado then searches, fills the list and works out iTotalPaginas, and
 * ActualizarPaginado must follow it to bring the paging buttons in line. pOpcion and frmPadre have
 * to be set before Inicio, which picks columns and the first search by them. Products come from
 * the shared ListaProductosBusqueda, whose count a timer may finish later; other modes read a
 * Recordset. The row chosen goes to frmPadre as texts.
 */
#include "search/frmBusquedaArticulos.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <limits>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/Puntero.h"
#include "search/BusquedaListado.h"
#include "search/ListaProductosBusqueda.h"
#include "ui/Controles.h"

frmBusquedaArticulos::frmBusquedaArticulos(QWidget* parent) : QDialog(parent) {
    setObjectName("frmBusquedaArticulos");
    setWindowTitle(QString::fromUtf8("Listado de Artículos"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    lblTexto = new QLabel("Texto:", this);
    txtBuscar = new QLineEdit(this);
    cmdBuscar = new QPushButton("&Buscar", this);
    lvwListado = new QTreeWidget(this);
    txtNroPagina = new QLineEdit(this);
    cmdSeleccionar = new QPushButton("&Seleccionar", this);
    cmdSalir = new QPushButton("C&ancelar", this);
    lblTexto->setObjectName("lblTexto");
    txtBuscar->setObjectName("txtBuscar");
    cmdBuscar->setObjectName("cmdBuscar");
    lvwListado->setObjectName("lvwListado");
    txtNroPagina->setObjectName("txtNroPagina");
    cmdSeleccionar->setObjectName("cmdSeleccionar");
    cmdSalir->setObjectName("cmdSalir");
    lblTexto->setBuddy(txtBuscar);

    lvwListado->setRootIsDecorated(false);
    lvwListado->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwListado->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwListado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is one line of text: the list takes the first row's height
    // for all, so a page filled (and its first row made current) is laid
    // out without measuring every cell of every row again.
    lvwListado->setUniformRowHeights(true);
    // No columns yet: they depend on pOpcion, which is set after construction, so
    // InicializarColumnas makes them.
    lvwListado->setColumnCount(0);
    lvwListado->setHeaderLabels({});
    lvwListado->setMinimumSize(860, 380);

    txtNroPagina->setReadOnly(true);
    txtNroPagina->setFixedWidth(50);
    txtNroPagina->setAlignment(Qt::AlignCenter);
    txtNroPagina->setFocusPolicy(Qt::NoFocus);
    // The read-only box takes the window's colour, so it doesn't look like a field to type in.
    QPalette gris = txtNroPagina->palette();
    gris.setColor(QPalette::Base, palette().color(QPalette::Window));
    txtNroPagina->setPalette(gris);

    const char* const paginas[4] = {"<<", "<", ">", ">>"};
    for (int i = 0; i < 4; ++i) {
        cmdPaginado[i] = new QPushButton(paginas[i], this);
        cmdPaginado[i]->setObjectName(QString("cmdPaginado(%1)").arg(i));
        cmdPaginado[i]->setFixedWidth(40);
        // i is captured by value, so each button keeps its own index, the one the switch in
        // cmdPaginado_Click expects.
        connect(cmdPaginado[i], &QPushButton::clicked, this, [this, i] { cmdPaginado_Click(i); });
    }

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(lblTexto);
    arriba->addWidget(txtBuscar, 1);
    arriba->addWidget(cmdBuscar);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(cmdPaginado[0]);
    abajo->addWidget(cmdPaginado[1]);
    abajo->addWidget(txtNroPagina);
    abajo->addWidget(cmdPaginado[2]);
    abajo->addWidget(cmdPaginado[3]);
    abajo->addStretch();
    abajo->addWidget(cmdSeleccionar);
    abajo->addWidget(cmdSalir);
    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addWidget(lvwListado, 1);
    v->addLayout(abajo);

    // Enter acts through the search box and the list, never through a
    // default button; Esc is the cancel button's.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(cmdBuscar, &QPushButton::clicked, this, &frmBusquedaArticulos::cmdBuscar_Click);
    connect(txtBuscar, &QLineEdit::returnPressed, this, &frmBusquedaArticulos::cmdBuscar_Click);
    connect(txtBuscar, &QLineEdit::textChanged, this, &frmBusquedaArticulos::txtBuscar_Change);
    connect(cmdSeleccionar, &QPushButton::clicked, this, &frmBusquedaArticulos::cmdSeleccionar_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmBusquedaArticulos::cmdSalir_Click);
    // A double click doesn't pass through cmdSeleccionar, so disabling that button wouldn't stop
    // it: the bar is checked here too.
    connect(lvwListado, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!SeleccionBloqueada()) cmdSeleccionar_Click();
    });
    m_contar = new QTimer(this);
    // An interval of 0 fires whenever the event loop has dealt with what was pending, so counting
    // goes on between keystrokes. LlenarListado starts the timer and ContarResto stops it.
    m_contar->setInterval(0);
    connect(m_contar, &QTimer::timeout, this, &frmBusquedaArticulos::ContarResto);
    // A header click sorts the rows of the page, in plain text order.
    OrdenarAlPulsarCabecera(lvwListado);
    lvwListado->installEventFilter(this);

    ActualizarPaginado();
}

// The mode, the caller's form and its sale type must all match for choosing to be barred. The sale
// type is asked for at each call, so the answer follows the caller's state.
bool frmBusquedaArticulos::SeleccionBloqueada() const {
    if (!frmPadre || pOpcion != "PagoAdelantado") return false;
    if (frmPadre->NombreFormulario() != "frmCajaRegistradoraFull") return false;
    return EsPagoAdelantado(frmPadre->TipoVentaReceptor());
}

void frmBusquedaArticulos::BuscarClientes(QWidget* padre, ReceptorBusqueda* receptor, const QString& tarjeta,
                                          bool* bVisible) {
    if (bVisible) *bVisible = true;
    frmBusquedaArticulos dlg(padre);
    dlg.frmPadre = receptor;
    dlg.pOpcion = "Cliente";
    dlg.Inicio();
    // Setting a new text fires txtBuscar_Change, which doesn't search in "Cliente" mode; the
    // search is the explicit call that follows. The list is thus filled before the dialog is
    // shown.
    dlg.txtBuscar->setText(tarjeta);
    dlg.cmdBuscar_Click();
    // Returns only once the dialog is closed, so `receptor` and `bVisible` must live until then.
    dlg.exec();
    if (bVisible) *bVisible = false;
}

void frmBusquedaArticulos::Inicio() {
    PunteroEspera();
    if (SeleccionBloqueada()) cmdSeleccionar->setEnabled(false);
    if (pOpcion == "Cliente") ConectarBDCliente(true);
    iPaginaActual = 1;
    iBuscarInicio = 0;
    iTotalPaginas = 0;
    InicializarColumnas();
    // Clients start with an empty list and, iTotalPaginas being 0, with paging off; the other
    // modes show their first page at once.
    if (pOpcion != "Cliente") LlenarListado();
    ActualizarPaginado();
    PunteroNormal();
}

void frmBusquedaArticulos::InicializarColumnas() {
    QStringList titulos;
    QVector<double> anchos;
    QVector<int> alineaciones;
    for (const ColumnaBusqueda& c : ColumnasBusqueda(pOpcion)) {
        titulos << c.titulo;
        anchos << c.ancho;
        alineaciones << c.alineacion;
    }
    // The widths are fractions of the list as it will be shown.
    if (QLayout* l = layout()) l->activate();
    objListAdmin.InicializarLista(lvwListado, titulos, anchos, alineaciones, 3);
    // A column of width 0 is hidden, not left out: its text still reaches the caller, and the
    // indexes of `fila` stay the same.
    for (int i = 0; i < anchos.size(); ++i) lvwListado->setColumnHidden(i, anchos[i] == 0);
}

void frmBusquedaArticulos::LlenarListado(bool bHastaElFinal) {
    PunteroEspera();
    iTotalPaginas = 0;
    lvwListado->clear();
    const QString T = TextoBusqueda(txtBuscar->text());
    if (const QString titulo = TituloBusqueda(pOpcion); !titulo.isEmpty()) setWindowTitle(titulo);

    // The rows of the page asked for, and how many rows the search found.
    QList<QStringList> pagina;
    int total = 0;
    bool bien = false;
    // A page beyond the result (the text changed without a new search)
    // shows the last one; a page before the first shows the first.
    auto paginar = [this](int filas) {
        // Called only with at least one row, as qBound needs an upper limit no lower than 1. Page
        // 3 starts at row 2 * kFilasPorPagina, counting from 0.
        iTotalPaginas = PaginasBusqueda(filas);
        iPaginaActual = qBound(1, iPaginaActual, iTotalPaginas);
        return (iPaginaActual - 1) * kFilasPorPagina;
    };
    if (pOpcion == "Producto") {
        // The products are searched in memory (or in the table while the
        // list is being read: up to the rows this page needs and one more,
        // which tells whether a next page exists); only the page is read.
        ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
        // For page 2 this asks for 2 * kFilasPorPagina + 1 rows. With bHastaElFinal the product
        // isn't computed, which matters because iPaginaActual is then the largest int and would
        // overflow.
        total = lista.Buscar(cnnLocal, T, iBuscarInicio, bHastaElFinal ? -1 : iPaginaActual * kFilasPorPagina + 1);
        bien = total >= 0;
        // A negative total is a failure; 0 is a good search with nothing to read, which leaves
        // iTotalPaginas at 0.
        if (total > 0) bien = lista.Pagina(cnnLocal, paginar(total), kFilasPorPagina, &pagina);
        // Stopping matters as much as starting: a count begun for an earlier search must not run
        // on once this one is exact, failed or answered by the table.
        if (bien && lista.UltimaEnMemoria() && !lista.CuentaExacta()) m_contar->start();
        else m_contar->stop();
    } else {
        Recordset rs;
        bien = BuscarFilas(pOpcion, T, iBuscarInicio, bConectadoCliente, rs);
        if (bien && rs.RecordCount() > 0) {
            total = rs.RecordCount();
            const int desde = paginar(total);
            const int hasta = qMin(desde + kFilasPorPagina, total);
            for (int i = desde; i < hasta; ++i) {
                rs.Mover(i);
                pagina << FilaBusqueda(pOpcion, rs);
            }
        }
    }
    if (!bien) {
        // paginar may have set a page count before the read failed; 0 turns paging off. The list
        // was already cleared, so no old rows remain.
        iTotalPaginas = 0;
        PunteroNormal();
        MsgBox("No se pudo recuperar los datos", Icono::Ninguno, Botones::Aceptar);
        return;
    }
    if (!pagina.isEmpty()) {
        QList<QTreeWidgetItem*> filas;
        for (const QStringList& f : std::as_const(pagina)) filas << new QTreeWidgetItem(f);
        // The tree owns the items from here on, and its clear() deletes them at the next search.
        lvwListado->addTopLevelItems(filas);
        // With a current row, Enter or the button can choose at once, without a click first.
        lvwListado->setCurrentItem(filas.first());
    }
    PunteroNormal();
}

void frmBusquedaArticulos::ContarResto() {
    // A few milliseconds at a time: a key typed meanwhile waits no longer.
    constexpr int kGrupos = 128;
    ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
    // True means groups are left, so the timer stays on. A group's rows fit one 64-bit word, so a
    // tick looks at 8,192 rows at most.
    if (lista.Continuar(kGrupos)) return;
    m_contar->stop();
    if (pOpcion == "Producto" && lista.UltimaEnMemoria() && lista.CuentaExacta() && iTotalPaginas > 0)
        iTotalPaginas = PaginasBusqueda(lista.Cuantas());
}

// On page 1 of 3 only the forward pair is enabled, on page 3 of 3 only the back pair; without
// pages all four are off and the box shows 0.
void frmBusquedaArticulos::ActualizarPaginado() {
    if (iTotalPaginas > 0) {
        const bool atras = iPaginaActual > 1;
        const bool adelante = iPaginaActual < iTotalPaginas;
        cmdPaginado[0]->setEnabled(atras);
        cmdPaginado[1]->setEnabled(atras);
        cmdPaginado[2]->setEnabled(adelante);
        cmdPaginado[3]->setEnabled(adelante);
        txtNroPagina->setText(QString::number(iPaginaActual));
    } else {
        for (QPushButton* b : cmdPaginado) b->setEnabled(false);
        txtNroPagina->setText("0");
    }
}

void frmBusquedaArticulos::cmdBuscar_Click() {
    iPaginaActual = 1;
    // 0 finds the text anywhere in a product's fields, 1 only at their beginning
    // (txtBuscar_Change). The value stays set, so turning pages repeats the same kind of search.
    iBuscarInicio = 0;
    LlenarListado();
    ActualizarPaginado();
}

void frmBusquedaArticulos::txtBuscar_Change() {
    iPaginaActual = 1;
    // Only products are searched at each change of the text; the other modes wait for the button
    // or Enter.
    if (pOpcion == "Producto") {
        iBuscarInicio = 1;
        LlenarListado();
    }
    ActualizarPaginado();
}

void frmBusquedaArticulos::cmdPaginado_Click(int Index) {
    switch (Index) {
    case 0: iPaginaActual = 1; break;
    case 1: --iPaginaActual; break;
    case 2: ++iPaginaActual; break;
    case 3: iPaginaActual = iTotalPaginas; break;
    default: return;
    }
    // The last page of products counted only up to the page shown (the
    // table answered while the list is read) needs every row counted.
    const bool bHastaElFinal = Index == 3 && pOpcion == "Producto" && !ListaProductosBusqueda::Local().CuentaExacta();
    // Stands for "the last page": once every row is counted, LlenarListado brings it down to the
    // real number.
    if (bHastaElFinal) iPaginaActual = std::numeric_limits<int>::max();
    LlenarListado(bHastaElFinal);
    ActualizarPaginado();
}

// Doesn't look at SeleccionBloqueada itself: Inicio disables the button, and the double click and
// Enter check before calling. A new way in must check too.
void frmBusquedaArticulos::cmdSeleccionar_Click() {
    if (lvwListado->topLevelItemCount() == 0) return;
    QTreeWidgetItem* item = lvwListado->currentItem();
    if (!item) item = lvwListado->topLevelItem(0);
    QStringList fila;
    for (int i = 0; i < lvwListado->columnCount(); ++i) fila << item->text(i);
    if (frmPadre) frmPadre->SeleccionBusqueda(pOpcion, fila);
    accept();
}

void frmBusquedaArticulos::cmdSalir_Click() { reject(); }

bool frmBusquedaArticulos::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == lvwListado && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (!SeleccionBloqueada()) cmdSeleccionar_Click();
            // The key is consumed even when choosing is barred, so neither the list nor the dialog
            // acts on it.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
