/*
 * Builds the liquidation page, with list 0 for advance payments and list 1 for the consumption
 * notes tied to them, and keeps the two in step. A code typed or chosen in the search goes through
 * Agregar, which reads the operation, filters it by type and adds the rows; Quitar undoes this.
 * Both end in CalculaTotalesTX, which sums the amounts stored in the rows and signals the new
 * totals. Separately, m_seguimiento holds the voucher's cash and change and the result of a
 * recorded liquidation until OlvidarSeguimiento clears it; Copiar and TomarGrabacion exchange it
 * with the recording's data.
 */
#include "registers/full/PanelLiquidacionFull.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "registers/full/ControlesCajaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/OperacionesVinculadas.h"
#include "registers/full/TotalesVentaFull.h"
#include "search/frmBusquedaArticulos.h"
#include "ui/Controles.h"

using namespace CajaFull;

namespace {

// Compares numeric codes, not the texts shown, by a linear scan of column 0.
bool EnLista(QTreeWidget* lista, qint64 codigo) {
    for (int r = 0; r < lista->topLevelItemCount(); ++r)
        if (CodigoDeTexto(lista->topLevelItem(r)->text(0)) == codigo) return true;
    return false;
}

}  // namespace

PanelLiquidacionFull::PanelLiquidacionFull(QWidget* ventana, ReceptorBusqueda& receptor)
    : QObject(ventana), m_ventana(ventana), m_receptor(receptor) {
    // Created without a parent: it belongs to whoever places the page, not to this object.
    m_pagina = new QWidget;
    auto* vLiq = new QVBoxLayout(m_pagina);
    const char* const etiquetas[2] = {"PADE/PADV:", "N/C:"};
    for (int i = 0; i < 2; ++i) {
        auto* marco = new QGroupBox(m_pagina);
        txtTXL[i] = Caja(marco, QString("txtTXL(%1)").arg(i));
        cmdTXL[i] = Boton(marco, QString("cmdTXL(%1)").arg(i), "...");
        CmdAdd[i] = Boton(marco, QString("CmdAdd(%1)").arg(i), "+");
        CmdDel[i] = Boton(marco, QString("CmdDel(%1)").arg(i), "-");
        lvwTX[i] = new QTreeWidget(marco);
        lvwTX[i]->setObjectName(QString("lvwTX(%1)").arg(i));
        lvwTX[i]->setRootIsDecorated(false);
        lvwTX[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        lvwTX[i]->setMinimumHeight(90);
        auto* fila = new QHBoxLayout;
        fila->addWidget(new QLabel(etiquetas[i], marco));
        fila->addWidget(txtTXL[i]);
        fila->addWidget(cmdTXL[i]);
        fila->addWidget(CmdAdd[i]);
        fila->addWidget(CmdDel[i]);
        fila->addStretch();
        auto* v = new QVBoxLayout(marco);
        v->addLayout(fila);
        v->addWidget(lvwTX[i], 1);
        vLiq->addWidget(marco, 1);
    }
    txtTotalPA = Caja(m_pagina, "txtTotalPA");
    txtTotalNC = Caja(m_pagina, "txtTotalNC");
    // Set by hand because CalculaTotalesTX first runs when a list changes.
    txtTotalPA->setText("0.00");
    txtTotalNC->setText("0.00");
    SoloLectura(txtTotalPA);
    SoloLectura(txtTotalNC);
    auto* filaTot = new QHBoxLayout;
    filaTot->addWidget(new QLabel("Total PADE/PADV (S/.):", m_pagina));
    filaTot->addWidget(txtTotalPA);
    filaTot->addWidget(new QLabel("Total N/C (S/.):", m_pagina));
    filaTot->addWidget(txtTotalNC);
    vLiq->addLayout(filaTot);

    for (int i = 0; i < 2; ++i) {
        // i is captured by value, since the loop variable is gone by the time a button is clicked.
        connect(CmdAdd[i], &QPushButton::clicked, this, [this, i] { Agregar(i); });
        connect(CmdDel[i], &QPushButton::clicked, this, [this, i] { Quitar(i); });
        connect(cmdTXL[i], &QPushButton::clicked, this, [this, i] { Buscar(i); });
    }
}

void PanelLiquidacionFull::InicializarListas() {
    for (int i = 0; i < 2; ++i)
        objListAdmin.InicializarLista(lvwTX[i], TitulosLista(i), AnchosLista(i), AlineacionesLista(i), 3);
}

// Only the rows go: the total boxes and m_totalPA keep their figures, and no listasCambiadas is
// emitted, until CalculaTotalesTX next runs.
void PanelLiquidacionFull::VaciarListas() {
    lvwTX[0]->clear();
    lvwTX[1]->clear();
}

// Adds the row without checking type or duplicates and without touching the totals: the caller
// checks first and runs CalculaTotalesTX afterwards.
void PanelLiquidacionFull::AgregarOperacion(int Index, const OperacionVinculada& op) {
    auto* item = new QTreeWidgetItem(op.Columnas(Index));
    // Its amount kept as a figure beside the text the list shows.
    item->setData(4, Qt::UserRole, op.nMontoSoles.centimos());
    const QVector<int> alineaciones = AlineacionesLista(Index);
    for (int c = 0; c < alineaciones.size(); ++c)
        item->setTextAlignment(c, alineaciones[c] == ColumnaDerecha  ? Qt::AlignRight | Qt::AlignVCenter
                                  : alineaciones[c] == ColumnaCentro ? Qt::AlignCenter
                                                                     : Qt::AlignLeft | Qt::AlignVCenter);
    // From here the tree owns the item and deletes it when the list is cleared.
    lvwTX[Index]->addTopLevelItem(item);
}

// Also reached from TomarBusqueda, so a code chosen in the search passes the same checks as a
// typed one.
void PanelLiquidacionFull::Agregar(int Index) {
    if (Index < 0 || Index > 1) return;
    if (txtTXL[Index]->text().trimmed().isEmpty()) {
        MsgBox(QString::fromUtf8("Debe ingresar el código de transacción."), Icono::Ninguno);
        txtTXL[Index]->setFocus(Qt::OtherFocusReason);
        return;
    }
    const qint64 codigo = CodigoDeTexto(txtTXL[Index]->text());
    if (EnLista(lvwTX[Index], codigo)) {
        MsgBox(QString::fromUtf8("El código de transacciòn ya existe."), Icono::Ninguno);
        return;
    }
    QVector<OperacionVinculada> ops;
    bool agregado = false;
    if (LeerOperacionVinculada(codigo, &ops)) {
        for (const OperacionVinculada& op : ops) {
            // Advance payments in the first list, consumption notes in the
            // second: anything else would be liquidated as what it is not.
            if (!TipoAdmitidoEnLista(Index, op.tipo)) {
                MsgBox(Index == 0
                           ? QString::fromUtf8("La operación %1 no es un pago adelantado (PADE o PADV).").arg(codigo)
                           : QString::fromUtf8("La operación %1 no es una nota de consumo (N/C).").arg(codigo),
                       Icono::Ninguno);
                continue;
            }
            AgregarOperacion(Index, op);
            agregado = true;
        }
    }
    // Notes are fetched only if the advance itself was listed, so a code refused for its type
    // brings none. ops is reused here, its first contents being already in the list.
    if (agregado && Index == 0 && LeerOperacionesDeAdelanto(codigo, &ops)) {
        // A note already listed, for instance one added by hand before its advance, is skipped so
        // its amount is not counted twice.
        for (const OperacionVinculada& op : ops)
            if (TipoAdmitidoEnLista(1, op.tipo) && !EnLista(lvwTX[1], op.cOperCode)) AgregarOperacion(1, op);
    }
    CalculaTotalesTX();
}

void PanelLiquidacionFull::Quitar(int Index) {
    if (Index < 0 || Index > 1 || lvwTX[Index]->topLevelItemCount() == 0) return;
    // Nothing selected: nothing removed.
    QTreeWidgetItem* item = lvwTX[Index]->currentItem();
    // The current item can remain set without being selected, so both are checked.
    if (!item || !item->isSelected()) return;
    // Read before the delete, as the notes are matched against this code once the item is gone.
    const qint64 codigo = CodigoDeTexto(item->text(0));
    // Deleting a tree item also takes it out of its list.
    delete item;
    if (Index == 0) {
        // Column 6 of a note holds the code of its advance. The loop runs from the last row
        // because removing one shifts those below it up: with matches in rows 1 and 2, a forward
        // loop would remove row 1 and then step over the other.
        for (int r = lvwTX[1]->topLevelItemCount() - 1; r >= 0; --r)
            if (CodigoDeTexto(lvwTX[1]->topLevelItem(r)->text(6)) == codigo) delete lvwTX[1]->takeTopLevelItem(r);
    }
    CalculaTotalesTX();
}

void PanelLiquidacionFull::Buscar(int Index) {
    frmBusquedaArticulos dlg(m_ventana);
    dlg.frmPadre = &m_receptor;
    dlg.pOpcion = QString("Liquidacion%1").arg(Index);
    dlg.Inicio();
    dlg.exec();
}

void PanelLiquidacionFull::TomarBusqueda(int Index, const QStringList& fila) {
    // Pads to six digits: "42" becomes "00000042", whose last six characters are "000042".
    txtTXL[Index]->setText(("000000" + fila.value(0)).right(6));
    Agregar(Index);
}

bool PanelLiquidacionFull::SinNotas() const { return lvwTX[1]->topLevelItemCount() == 0; }

void PanelLiquidacionFull::CalculaTotalesTX() {
    // Adds the whole centimos kept in column 4, not the displayed text: rows of 1050 and 250 give
    // 1300, that is 13 soles. An empty list gives zero.
    auto suma = [](QTreeWidget* lista) {
        Soles s;
        for (int r = 0; r < lista->topLevelItemCount(); ++r)
            s += Soles::Centimos(lista->topLevelItem(r)->data(4, Qt::UserRole).toLongLong());
        return s;
    };
    m_totalPA = suma(lvwTX[0]);
    const Soles NC = suma(lvwTX[1]);
    txtTotalPA->setText(TotalesVentaFull::Formatear(m_totalPA));
    txtTotalNC->setText(TotalesVentaFull::Formatear(NC));
    // The advance total is also kept in m_totalPA for Copiar; the notes' total is handed out only
    // here.
    emit listasCambiadas(m_totalPA, NC);
}

// With nLiquidacion back at 0, Liquidacion() returns an empty string again.
void PanelLiquidacionFull::OlvidarSeguimiento() { m_seguimiento = Seguimiento(); }

// Changes only these two amounts; the rest of the payment and the liquidation's code stay as they
// were.
void PanelLiquidacionFull::TomarVoucher(Soles efectivo, Soles vuelto) {
    m_seguimiento.pago.nEfectivoSoles = efectivo;
    m_seguimiento.pago.nVueltoSoles = vuelto;
}

// The codes are appended to the operation lists of p, in row order, so those lists should arrive
// empty.
void PanelLiquidacionFull::Copiar(PantallaVentaFull& p) const {
    p.pagoLiquidacion = m_seguimiento.pago;
    p.nPadeLiquidacion = m_seguimiento.nPade;
    p.nLiquidacion = m_seguimiento.nLiquidacion;
    p.nTotalPA = m_totalPA;
    for (int i = 0; i < 2; ++i)
        for (int r = 0; r < lvwTX[i]->topLevelItemCount(); ++r)
            (i == 0 ? p.aOperaciones0 : p.aOperaciones1) << CodigoDeTexto(lvwTX[i]->topLevelItem(r)->text(0));
}

// Takes back the same three follow-up values that Copiar hands over; the rows and totals are not
// touched.
void PanelLiquidacionFull::TomarGrabacion(const PantallaVentaFull& p) {
    m_seguimiento.pago = p.pagoLiquidacion;
    m_seguimiento.nPade = p.nPadeLiquidacion;
    m_seguimiento.nLiquidacion = p.nLiquidacion;
}

// Returns false even after padding the code, so the box still handles its own loss of focus. A
// blank box is left blank, which lets Agregar ask for a code instead of reading "000000".
bool PanelLiquidacionFull::Evento(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusOut && (objeto == txtTXL[0] || objeto == txtTXL[1])) {
        // The code typed, as six digits.
        auto* c = static_cast<QLineEdit*>(objeto);
        if (!c->text().trimmed().isEmpty()) c->setText(("000000" + c->text().trimmed()).right(6));
    }
    return false;
}
