/*
 * Lists advance-sale operations that match a kind, a state and a period, and the product lines of
 * the current one. Mostrar creates or reuses the single window and calls Inicio, which sets the
 * columns, the default period and the cleared filters. The combo handlers only store tipoFiltro
 * and iFiltroEstado; BuscarOperaciones reads them when the search runs, fills the upper list and
 * calls MostrarProductos. That method takes the operation code back from the first cell of the
 * current row, so the column order is part of how the two lists are joined.
 */
#include "documents/frmOperacionParalelaConsulta.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/BaseDatos.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/TipoOperacion.h"
#include "documents/ConsultaDocumentos.h"
#include "ui/Controles.h"
#include "ui/Pantallas.h"

namespace {

const QString kImporte = QStringLiteral("###,###,##0.00");

// An amount cell: empty when the field is empty.
QString Importe(const QVariant& v) {
    const QString t = ValidaNulo(v);
    // A stored 0 is still written as an amount; only an empty field leaves the cell blank.
    return t.isEmpty() ? QString() : FormatoNumero(t.toDouble(), kImporte);
}

// A whole number read from a field, empty as 0.
long long Entero(const QVariant& v) {
    const QString t = ValidaNulo(v);
    // The text goes through a double because a decimal field may read "1.00", which toLongLong
    // would reject and turn into 0. The cast drops any fraction.
    return t.isEmpty() ? 0 : static_cast<long long>(t.toDouble());
}

// "O/C", "N/C", "PADE", "PADV", "LIQPAD" of a stored kind.
QString Etiqueta(const QVariant& tipo) {
    const std::optional<TipoOperacion> t = TipoOperacionDe(tipo);
    // A kind that TipoOperacionDe does not recognise gives a blank cell.
    return t ? EtiquetaOperacion(*t) : QString();
}

// These codes are the ones cboEstado_Click filters by: 1 Vigente, 2 Liquidado, 0 Anulado. Any
// other value shows as a blank cell.
QString Estado(const QString& e) {
    if (e == "1") return "VIGT";
    if (e == "2") return "LIQU";
    if (e == "0") return "ANUL";
    return QString();
}

}  // namespace

// Only the widgets and their connections are made here. Columns, combo entries and dates come from
// Inicio, so whoever builds the window without Mostrar must call Inicio before searching.
frmOperacionParalelaConsulta::frmOperacionParalelaConsulta(QWidget* parent) : QDialog(parent) {
    setObjectName("frmOperacionParalelaConsulta");
    setWindowTitle("Operaciones Paralelas");
    lblTipo = new QLabel(QString::fromUtf8("Tipo de Operación:"), this);
    lblEstado = new QLabel("Estado:", this);
    lblFechas = new QLabel("Fechas:", this);
    cboTipoVenta = new QComboBox(this);
    cboTipoVenta->setObjectName("cboTipoVenta");
    cboEstado = new QComboBox(this);
    cboEstado->setObjectName("cboEstado");
    DTDesde = new QDateEdit(this);
    FechaTecleable(DTDesde);
    DTDesde->setObjectName("DTDesde");
    DTHasta = new QDateEdit(this);
    FechaTecleable(DTHasta);
    DTHasta->setObjectName("DTHasta");
    for (QDateEdit* d : {DTDesde, DTHasta}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat("dd/MM/yyyy");
    }
    cmdBuscar = NuevoBoton(this, "cmdBuscar", "&Buscar");
    cmdSalir = NuevoBoton(this, "cmdSalir", "&Salir");
    fraOperacion = new QGroupBox(QString::fromUtf8(" Operación "), this);
    fraProducto = new QGroupBox(" Productos ", this);
    lvwOperacion = new QTreeWidget(fraOperacion);
    lvwOperacion->setObjectName("lvwOperacion");
    lvwProducto = new QTreeWidget(fraProducto);
    lvwProducto->setObjectName("lvwProducto");
    for (QTreeWidget* l : {lvwOperacion, lvwProducto}) {
        // Without sorting, rows keep the order of the query and stay in place while their cells
        // are being filled.
        l->setSortingEnabled(false);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    (new QVBoxLayout(fraOperacion))->addWidget(lvwOperacion);
    (new QVBoxLayout(fraProducto))->addWidget(lvwProducto);

    auto* filtros = new QHBoxLayout;
    filtros->addWidget(lblTipo);
    filtros->addWidget(cboTipoVenta);
    filtros->addWidget(lblEstado);
    filtros->addWidget(cboEstado);
    filtros->addWidget(lblFechas);
    filtros->addWidget(DTDesde);
    filtros->addWidget(new QLabel("-", this));
    filtros->addWidget(DTHasta);
    filtros->addWidget(cmdBuscar);
    filtros->addStretch();
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(filtros);
    // The stretch factors 2 and 1 give the operations about two thirds of the height the lists
    // share.
    raiz->addWidget(fraOperacion, 2);
    raiz->addWidget(fraProducto, 1);
    raiz->addLayout(BarraBotones({cmdSalir}));
    resize(1000, 560);

    // activated fires when the user picks an entry, not when code refills the box. That is why
    // Inicio resets the two filter fields itself.
    connect(cboTipoVenta, &QComboBox::activated, this, &frmOperacionParalelaConsulta::cboTipoVenta_Click);
    connect(cboEstado, &QComboBox::activated, this, &frmOperacionParalelaConsulta::cboEstado_Click);
    connect(cmdBuscar, &QPushButton::clicked, this, &frmOperacionParalelaConsulta::BuscarOperaciones);
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::close);
    // The clicked item is not passed on; MostrarProductos reads the list's current item.
    connect(lvwOperacion, &QTreeWidget::itemClicked, this, [this] { MostrarProductos(); });
}

frmOperacionParalelaConsulta* frmOperacionParalelaConsulta::Mostrar(QWidget* padre) {
    // The window deletes itself on closing, and QPointer then turns null, so the next call builds
    // a new one instead of using a dangling pointer. While the window is open, padre has no
    // effect.
    static QPointer<frmOperacionParalelaConsulta> ventana;
    if (!ventana) {
        ventana = new frmOperacionParalelaConsulta(padre ? padre : VentanaPrincipal());
        ventana->setAttribute(Qt::WA_DeleteOnClose);
    }
    // This runs on each call, so asking for a window that is already open also puts its filters
    // and period back to the defaults.
    ventana->Inicio();
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
    return ventana;
}

void frmOperacionParalelaConsulta::Inicio() {
    cboTipoVenta->clear();
    cboTipoVenta->addItems({"-->", "O/C", "N/C", "PADE", "PADV", "LIQPAD"});
    cboEstado->clear();
    cboEstado->addItems({"-->", "Vigente", "Liquidado", "Anulado"});
    tipoFiltro.reset();
    iFiltroEstado = 9;
    // Titles, widths and alignments are parallel lists of 16 entries, in the order of the cells
    // built in BuscarOperaciones. A new column needs an entry in each of them, and the operation
    // code must stay first because MostrarProductos reads cell 0.
    objListAdmin.InicializarLista(
        lvwOperacion,
        {"TX", "Tipo", "Fecha", "Tarjeta", "Documento", "Glosa", "(S/.)", "Efectivo", "Vuelto", "Estado", "Caja",
         "Sinc.", "Turno", "Usuario", "TXRelac.", "TXAnul."},
        {0.05, 0.1, 0.15, 0.15, 0.15, 0.2, 0.1, 0.1, 0.1, 0.1, 0.1, 0.05, 0.1, 0.1, 0.05, 0.05},
        {ColumnaIzquierda, ColumnaCentro, ColumnaCentro, ColumnaIzquierda, ColumnaIzquierda, ColumnaIzquierda,
         ColumnaDerecha, ColumnaDerecha, ColumnaDerecha, ColumnaCentro, ColumnaIzquierda, ColumnaIzquierda,
         ColumnaIzquierda, ColumnaIzquierda, ColumnaIzquierda, ColumnaIzquierda});
    // The same holds for these 14 columns and the cells built in MostrarProductos.
    objListAdmin.InicializarLista(
        lvwProducto,
        {"Alm.", "Cod.", "Cod. Catalogo", QString::fromUtf8("Descripción"), "Abrev.", "Cant.", "PUnit(S/.)", "Dscto(%)",
         "Serv.(%)", "TipoCanje", "Puntos", "Servicio", "UM", "Estado"},
        {0.05, 0.05, 0.12, 0.2, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.05, 0.1, 0.1},
        {ColumnaIzquierda, ColumnaCentro, ColumnaIzquierda, ColumnaIzquierda, ColumnaDerecha, ColumnaDerecha,
         ColumnaDerecha, ColumnaIzquierda, ColumnaCentro, ColumnaIzquierda, ColumnaIzquierda, ColumnaIzquierda,
         ColumnaIzquierda, ColumnaIzquierda});
    // If today is the 15th, the period runs from the 8th to the 15th.
    DTDesde->setDate(Hoy().addDays(-7));
    DTHasta->setDate(Hoy());
}

void frmOperacionParalelaConsulta::cboTipoVenta_Click(int indice) {
    using T = TipoOperacion;
    // The list's entries after "-->", in order.
    static const T kTipos[] = {T::OrdenConsumo, T::NotaConsumo, T::PagoEfectivo, T::PagoOtraForma, T::LiquidacionPagos};
    // The array has no slot for "-->", hence the shift by one: index 1, "O/C", takes kTipos[0],
    // and index 5, "LIQPAD", takes kTipos[4]. Index 0 or one out of range removes the filter.
    // Entries added to the box in Inicio must be added here in the same position.
    tipoFiltro = indice >= 1 && indice < 6 ? std::optional<T>(kTipos[indice - 1]) : std::nullopt;
}

void frmOperacionParalelaConsulta::cboEstado_Click(int indice) {
    // The position in the box is not the stored code: index 3, "Anulado", gives 0, while index 0
    // gives 9, which stands for no filter.
    static const qint16 kEstados[] = {9, 1, 2, 0};
    iFiltroEstado = indice >= 0 && indice < 4 ? kEstados[indice] : 9;
}

void frmOperacionParalelaConsulta::BuscarOperaciones() {
    lvwOperacion->clear();
    // The query takes the state as text or as no value, so the 9 is translated here and never
    // reaches it.
    const std::optional<QString> estado =
        iFiltroEstado != 9 ? std::optional<QString>(QString::number(iFiltroEstado)) : std::nullopt;
    Recordset rs;
    if (!ConsultaDocumentos::OperacionesParalelas(tipoFiltro, estado, DTDesde->date(), DTHasta->date(), rs)) return;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        // A date that cannot be read leaves its cell empty instead of showing an invalid value.
        const QDateTime fecha = LeerFechaBD(rs["dOperFech"]);
        auto* fila = new QTreeWidgetItem(lvwOperacion);
        const QStringList celdas{
            ValidaNulo(rs["cOperCode"]),
            Etiqueta(rs["cOperTipo"]),
            fecha.isValid() ? FormatoFecha(fecha, "dd/mm/yyyy hh:nn:ss") : QString(),
            ValidaNulo(rs["nTarjNumb"]),
            Documento::DeFila(rs["cDocSerie"], rs["cDocCodigo"]).Texto(Documento::kSinCeros),
            ValidaNulo(rs["sGlosa"]),
            Importe(rs["nMontoSoles"]),
            Importe(rs["nEfectivoSoles"]),
            Importe(rs["nVueltoSoles"]),
            Estado(ValidaNulo(rs["cEstado"])),
            ValidaNulo(rs["cCajaCodi"]),
            ValidaNulo(rs["cFlagSincronizacion"]),
            ValidaNulo(rs["cTurnoCodi"]),
            ValidaNulo(rs["cUserDesc"]),
            ValidaNulo(rs["cOperCodeRela"]),
            ValidaNulo(rs["cOperCodeAnul"]),
        };
        for (int i = 0; i < celdas.size(); ++i) fila->setText(i, celdas[i]);
    }
    lvwOperacion->setFocus();
    // Setting the current item from code does not emit itemClicked, so the products are requested
    // explicitly below. With no rows found, that call just empties the product list.
    if (lvwOperacion->topLevelItemCount() > 0) lvwOperacion->setCurrentItem(lvwOperacion->topLevelItem(0));
    MostrarProductos();
}

void frmOperacionParalelaConsulta::MostrarProductos() {
    // Clearing comes first so that the early returns below leave an empty list and not the
    // products of another operation.
    lvwProducto->clear();
    QTreeWidgetItem* actual = lvwOperacion->currentItem();
    if (lvwOperacion->topLevelItemCount() == 0 || !actual) return;
    bool ok = false;
    // The code is recovered from the cell's text; if it is not a whole number, no query is run.
    const qlonglong codigo = actual->text(0).toLongLong(&ok);
    if (!ok) return;
    Recordset rs;
    if (!ConsultaDocumentos::ProductosOperacionParalela(codigo, rs)) return;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString canje = ValidaNulo(rs["cFlagCanje"]);
        QString tipoCanje;
        // An empty flag leaves the cell blank, "0" gives NO, "1" gives VNTA and any other value
        // PTOS.
        if (!canje.isEmpty()) tipoCanje = canje == "0" ? "NO" : canje == "1" ? "VNTA" : "PTOS";
        auto* fila = new QTreeWidgetItem(lvwProducto);
        // Unlike the amounts of the operation list, an empty quantity, price or percentage is
        // formatted as zero here. Empty flags count as 0 through Entero, so they read NO and
        // Inactivo.
        const QStringList celdas{
            ValidaNulo(rs["cAlmaCode"]),
            ValidaNulo(rs["cProdCode"]),
            ValidaNulo(rs["cCodCatalogo"]),
            ValidaNulo(rs["sProdDesc"]),
            ValidaNulo(rs["sProdDescCrta"]),
            FormatoNumero(ValidaNulo(rs["nProdCant"]).toDouble(), kImporte),
            FormatoNumero(ValidaNulo(rs["nProdPrecUnit"]).toDouble(), kImporte),
            FormatoNumero(ValidaNulo(rs["nDscto"]).toDouble(), kImporte),
            FormatoNumero(ValidaNulo(rs["nServicio"]).toDouble(), kImporte),
            tipoCanje,
            ValidaNulo(rs["nPuntos"]),
            Entero(rs["cFlagServicio"]) == 1 ? "SI" : "NO",
            ValidaNulo(rs["vDscUndMd"]),
            Entero(rs["cProdEstd"]) == 1 ? "Activo" : "Inactivo",
        };
        for (int i = 0; i < celdas.size(); ++i) fila->setText(i, celdas[i]);
    }
}
