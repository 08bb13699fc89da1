/*
 * Shows customer accounts in a read-only tree and filters them by name. Abrir builds the window,
 * loads the accounts through the head-office connection into a ModeloCtaCte, and then runs it
 * modally. Formatear sizes the columns after each successful load. Typing in the filter box works
 * on the loaded model alone and does not query the database again.
 */
#include "advance_sales/frmConsCtaCteCliente.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "advance_sales/ConsultaCtaCte.h"
#include "core/BaseDatos.h"
#include "core/Globales.h"
#include "ui/Controles.h"

frmConsCtaCteCliente::frmConsCtaCteCliente(QWidget* parent) : QDialog(parent) {
    setObjectName("frmConsCtaCteCliente");
    setWindowTitle("Consulta Cta. Cte. de Clientes");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    txtFiltro = new QLineEdit(this);
    txtFiltro->setObjectName("txtFiltro");
    MSHFlexGrid2 = new QTreeView(this);
    MSHFlexGrid2->setObjectName("MSHFlexGrid2");
    MSHFlexGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the tree skip measuring each row, which holds only while the rows share one height.
    MSHFlexGrid2->setUniformRowHeights(true);
    MSHFlexGrid2->setAlternatingRowColors(false);
    m_modelo = new ModeloCtaCte(this);
    MSHFlexGrid2->setModel(m_modelo);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel("Cliente:", this));
    h->addWidget(txtFiltro, 1);
    cmdCerrar = new QPushButton("&Cerrar", this);
    cmdCerrar->setObjectName("cmdCerrar");
    // Keeps Enter in the filter box from pressing this button and closing the window.
    cmdCerrar->setAutoDefault(false);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(cmdCerrar);
    auto* v = new QVBoxLayout(this);
    v->addLayout(h);
    v->addWidget(MSHFlexGrid2, 1);
    v->addLayout(abajo);
    TamanoInicial(this, 1340, 620);
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(txtFiltro, &QLineEdit::textChanged, this, &frmConsCtaCteCliente::txtFiltro_Change);
}

// The window is shown even when the load fails; the user then sees an empty tree after the
// message.
void frmConsCtaCteCliente::Abrir(QWidget* padre) {
    frmConsCtaCteCliente w(padre);
    w.CargarConsulta();
    w.exec();
}

void frmConsCtaCteCliente::CargarConsulta() {
    // Failures are told by the database object, the head office away here
    // (an empty account is no answer for it); the grid keeps what it has.
    Conexion* central = CentralMantenida(true);
    if (!central) {
        MsgBox(QString::fromUtf8("No se pudo consultar la cuenta corriente.\n") + ReclamarCaida(BaseConexion::Central),
               Icono::Informacion);
        return;
    }
    CuentaCorriente cc;
    if (!ConsultaCtaCte::Cargar(*central, cc)) return;
    // The account is moved into the model, so cc must not be read after this line.
    m_modelo->Cargar(std::move(cc));
    Formatear();
}

void frmConsCtaCteCliente::Formatear() {
    for (int c = 0; c < ModeloCtaCte::kColumnas; ++c) {
        const int ancho = ModeloCtaCte::Ancho(c);
        // A model width of 0 means a hidden column. The call also passes false for the others, so
        // formatting again shows them.
        MSHFlexGrid2->setColumnHidden(c, ancho == 0);
        if (ancho == 0) continue;
        // Never narrower than its caption or its widest figure.
        const QString titulo = m_modelo->headerData(c, Qt::Horizontal).toString();
        // Caption and sample are measured against the header and the tree respectively. With a
        // model width of 80, a caption needing 95 and a sample needing 70, the column gets 95.
        MSHFlexGrid2->setColumnWidth(c, std::max({ancho, AnchoPara(MSHFlexGrid2->header(), titulo),
                                                  AnchoPara(MSHFlexGrid2, ModeloCtaCte::Muestra(c))}));
    }
}

void frmConsCtaCteCliente::txtFiltro_Change() {
    // The typed text as plain text anywhere in the name; the customers are
    // shown collapsed again.
    m_modelo->Filtrar(txtFiltro->text());
}
