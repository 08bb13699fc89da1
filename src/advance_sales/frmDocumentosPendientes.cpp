/*
 * Loads a list of pending documents, filters it by customer and hands the chosen row to the
 * derived picker. Cargar runs the derived class's Consultar into m_rs, replaces premises ids by
 * names and copies the formatted text into m_modelo, which the grid shows through the m_filtro
 * proxy. Rows of m_rs and m_modelo must stay in the same order, because a double-click maps the
 * shown row back to m_rs by position before calling Elegir.
 */
#include "advance_sales/frmDocumentosPendientes.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "ui/Controles.h"

namespace {

// The column "Local" of the list holds the premises id: it is shown by the
// name the customer database gives that premises (its id when that database
// cannot be reached or does not know it).
void NombrarLocales(Recordset& rs) {
    // The anchors demand the whole field name, in upper or lower case. Without such a field, or
    // without rows, the premises are not read at all.
    const int columna = rs.Campos().indexOf(QRegularExpression("^local$", QRegularExpression::CaseInsensitiveOption));
    if (columna < 0 || rs.RecordCount() == 0) return;
    QVector<QPair<int, QString>> locales;
    LeerLocales(&locales);
    QHash<QString, QString> nombres;
    for (const auto& l : locales) nombres.insert(QString::number(l.first), l.second);
    Recordset nombrado;
    // The rows are rebuilt in a second recordset with the same fields and order, each from a copy,
    // and replace the original only when complete.
    nombrado.Definir(rs.Campos());
    for (QVector<QVariant> fila : rs.Filas()) {
        const QString id = ValidaNulo(fila[columna]);
        fila[columna] = nombres.value(id, id);
        nombrado.Agregar(fila);
    }
    rs = nombrado;
}

}  // namespace

frmDocumentosPendientes::frmDocumentosPendientes(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    m_modelo = new QStandardItemModel(this);
    m_filtro = new QSortFilterProxyModel(this);
    m_filtro->setSourceModel(m_modelo);
    m_filtro->setFilterCaseSensitivity(Qt::CaseInsensitive);
    DgdPendientes = new QTableView(this);
    DgdPendientes->setObjectName("DgdPendientes");
    DgdPendientes->setModel(m_filtro);
    DgdPendientes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DgdPendientes->setSelectionBehavior(QAbstractItemView::SelectRows);
    DgdPendientes->setSelectionMode(QAbstractItemView::SingleSelection);
    txtCliente = new QLineEdit(this);
    txtCliente->setObjectName("txtCliente");
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel("Cliente", this));
    h->addWidget(txtCliente, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(h);
    v->addWidget(DgdPendientes, 1);
    resize(900, 420);
    connect(txtCliente, &QLineEdit::textChanged, this, &frmDocumentosPendientes::txtCliente_Change);
    connect(DgdPendientes, &QTableView::doubleClicked, this, &frmDocumentosPendientes::DgdPendientes_DblClick);
}

void frmDocumentosPendientes::Mostrar(int nTipoElegido) {
    // Only 0 gives Factura; other values, including the -1 of a box with nothing chosen, give
    // Boleta, so the caller has to make sure a type was picked.
    tipoDoc = nTipoElegido == 0 ? TipoDocumento::Factura : TipoDocumento::Boleta;
    if (Cargar()) exec();
}

bool frmDocumentosPendientes::Cargar() {
    // Emptied before the connection is asked for, so a failed load leaves no rows of an earlier
    // type on screen or in m_rs.
    m_modelo->clear();
    m_rs.Cerrar();
    Conexion* central = CentralMantenida(true);
    if (!central) {
        MsgBox(QString::fromUtf8("No se pueden listar los documentos pendientes.\n") +
                   ReclamarCaida(BaseConexion::Central),
               Icono::Informacion);
        return false;
    }
    if (!Consultar(*central, m_rs)) {
        m_rs.Cerrar();
        return false;
    }
    NombrarLocales(m_rs);
    const QVector<ColumnaPendiente> columnas = Columnas();
    m_columnaCliente = -1;
    QStringList titulos;
    for (int c = 0; c < m_rs.FieldCount(); ++c) {
        // value() gives a default column for positions beyond the derived class's list: it is
        // visible and titled with the field's own name.
        const ColumnaPendiente col = columnas.value(c);
        titulos << (col.sTitulo.isEmpty() ? m_rs.NombreCampo(c) : col.sTitulo);
        if (m_rs.NombreCampo(c).compare("DscCliente", Qt::CaseInsensitive) == 0) m_columnaCliente = c;
    }
    m_modelo->setHorizontalHeaderLabels(titulos);
    for (const auto& fila : m_rs.Filas()) {
        QList<QStandardItem*> items;
        for (int c = 0; c < fila.size(); ++c) {
            const ColumnaPendiente col = columnas.value(c);
            QString texto = ValidaNulo(fila[c]);
            // An amount is formatted from the raw field, not from its text. An empty date stays
            // empty instead of being parsed.
            if (col.bImporte) texto = FormatoNumero(fila[c].toDouble(), Formato::kDosDecimales);
            else if (col.bFecha && !texto.isEmpty()) texto = FormatoFecha(LeerFechaBD(fila[c]), "dd/mm/yyyy");
            auto* item = new QStandardItem(texto);
            if (col.bImporte) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        m_modelo->appendRow(items);
    }
    // Each column at least as wide as its title; the window as wide as the
    // columns, within the screen.
    int ancho = DgdPendientes->verticalHeader()->sizeHint().width() + 40;
    for (int c = 0; c < m_rs.FieldCount(); ++c) {
        const ColumnaPendiente col = columnas.value(c);
        DgdPendientes->setColumnHidden(c, col.bOculta);
        if (col.bOculta) continue;
        // A width of 0 keeps the view's own column width. Others are twips, 15 to a pixel at 96
        // dpi: 1800 becomes 120, and a title needing 130 raises it to 130.
        if (col.nAncho > 0)
            DgdPendientes->setColumnWidth(
                c, qMax(col.nAncho / 15, AnchoPara(DgdPendientes->horizontalHeader(), titulos.value(c))));
        ancho += DgdPendientes->columnWidth(c);
    }
    // A reload while the dialog is showing keeps the size the user gave it.
    if (!isVisible()) TamanoInicial(this, qMax(ancho, 900), 420);
    // If the result has no DscCliente field this is -1, and the proxy then searches the text in
    // all columns.
    m_filtro->setFilterKeyColumn(m_columnaCliente);
    SeleccionarFila(0);
    return true;
}

void frmDocumentosPendientes::txtCliente_Change() {
    // The typed text anywhere in the customer's name, taken as plain text.
    m_filtro->setFilterFixedString(txtCliente->text());
    if (txtCliente->text().isEmpty()) SeleccionarFila(0);
}

int frmDocumentosPendientes::FilasVisibles() const { return m_filtro->rowCount(); }

void frmDocumentosPendientes::SeleccionarFila(int fila) {
    // The row counts among the filtered rows, and one out of range is ignored, so asking for row 0
    // of an empty list does nothing.
    if (fila >= 0 && fila < m_filtro->rowCount()) DgdPendientes->setCurrentIndex(m_filtro->index(fila, 0));
}

void frmDocumentosPendientes::DgdPendientes_DblClick() {
    QModelIndex actual = DgdPendientes->currentIndex();
    // Also met when the filter matches nothing. The dialog may then close as accepted without
    // Elegir having been called.
    if (m_filtro->rowCount() == 0 || !m_rs.Abierto()) {
        if (CerrarSinFilas()) accept();
        return;
    }
    if (!actual.isValid()) actual = m_filtro->index(0, 0);
    // The shown row is not the row in m_rs once a filter is on: if source rows 2 and 5 remain, the
    // second shown row maps to 5.
    const int fila = m_filtro->mapToSource(actual).row();
    m_rs.Mover(fila);
    // Runs before accept(), while the dialog is still open and m_rs stands on the chosen row.
    Elegir(m_rs);
    accept();
}
