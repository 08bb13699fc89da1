/*
 * Liquidates an advance-sale invoice: lists it with the operations recorded against it, works out
 * the balance and passes the result to GrabacionLiquidacion. ConstruirLiquidacion has to create
 * the controls before InicializarListasLiquidacion sets up the columns, and both come before any
 * row. A sale code enters through TomarDocumentoLiquidacion, which empties the lists and calls
 * CmdAdd_Click to read the invoice from the central database and its operations from the local
 * one. The list rows are the working data: totals, removal and recording read codes and amounts
 * back from fixed columns.
 */
#include "advance_sales/PestanaLiquidacion.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>

#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/PestanaFactura.h"
#include "advance_sales/PestanasVentaFutura.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/ProcedimientosCentral.h"
#include "core/TipoDocumento.h"
#include "core/TipoOperacion.h"
#include "ui/Avisos.h"
#include "ui/Controles.h"

using namespace VentaFutura;

// The invoice tab is held by const reference and must outlive this object. Its customer boxes are
// read when the liquidation is checked and recorded, so they need to be built by then.
PestanaLiquidacion::PestanaLiquidacion(VentanaVentaFutura& ventana, const PestanaFactura& factura)
    : m_ventana(ventana), m_factura(factura) {}

void PestanaLiquidacion::ConstruirLiquidacion(QWidget* tab) {
    cboTipoDocumento3 = Nombrar(new QComboBox(tab), "cboTipoDocumento3");
    // Index 0 is the FADE/BADE row and index 1 the N/C row. The second row's box and buttons stay
    // hidden, since CmdAdd_Click fills its list from the invoice; the add buttons of both rows are
    // hidden too.
    for (int i = 0; i < 2; ++i) {
        txtTXL[i] = Nombrar(new QLineEdit(tab), QString("txtTXL(%1)").arg(i));
        cmdTXL[i] = Nombrar(new QPushButton("...", tab), QString("cmdTXL(%1)").arg(i));
        CmdAdd[i] = Nombrar(new QPushButton("+", tab), QString("CmdAdd(%1)").arg(i));
        CmdDel[i] = Nombrar(new QPushButton("-", tab), QString("CmdDel(%1)").arg(i));
        lvwTX[i] = Nombrar(new QTreeWidget(tab), QString("lvwTX(%1)").arg(i));
        lvwTX[i]->setRootIsDecorated(false);
        CmdAdd[i]->setVisible(false);
        if (i == 1) {
            txtTXL[i]->setVisible(false);
            cmdTXL[i]->setVisible(false);
            CmdDel[i]->setVisible(false);
        }
    }
    txtTotalPA = CajaTotal(tab, "txtTotalPA");
    txtTotalNC = CajaTotal(tab, "txtTotalNC");
    txtSolesLQ = CajaTotal(tab, "txtSolesLQ");
    txtDolaresLQ = CajaTotal(tab, "txtDolaresLQ");
    auto* fraEfectivo = new QGroupBox(tab);
    // The group is never shown, but PantallaDeLiquidacion still reads its two cash boxes, so they
    // have to exist.
    fraEfectivo->setVisible(false);
    txtEfectivoSolesLQ = CajaTotal(fraEfectivo, "txtEfectivoSolesLQ");
    txtEfectivoDolaresLQ = CajaTotal(fraEfectivo, "txtEfectivoDolaresLQ");
    txtVueltoSolesLQ = CajaTotal(fraEfectivo, "txtVueltoSolesLQ");
    txtVueltoDolaresLQ = CajaTotal(fraEfectivo, "txtVueltoDolaresLQ");
    cmdGrabaLiq = Nombrar(new QPushButton("&Grabar", tab), "cmdGrabaLiq");
    Command1 = Nombrar(new QPushButton("&Salir", tab), "Command1");

    auto* g = new QGridLayout(tab);
    g->addWidget(new QLabel("Tipo Doc:", tab), 0, 0);
    g->addWidget(cboTipoDocumento3, 0, 1);
    g->addWidget(new QLabel("FADE/BADE:", tab), 1, 0);
    g->addWidget(txtTXL[0], 1, 1);
    g->addWidget(cmdTXL[0], 1, 2);
    g->addWidget(CmdDel[0], 1, 3);
    g->addWidget(lvwTX[0], 2, 0, 1, 4);
    g->addWidget(new QLabel("Total FADE/BADE (S/.):", tab), 3, 2);
    g->addWidget(txtTotalPA, 3, 3);
    g->addWidget(new QLabel("N/C:", tab), 4, 0);
    g->addWidget(lvwTX[1], 5, 0, 1, 4);
    g->addWidget(new QLabel("Total N/C (S/.):", tab), 6, 2);
    g->addWidget(txtTotalNC, 6, 3);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(new QLabel("S/.", tab));
    abajo->addWidget(txtSolesLQ);
    abajo->addWidget(new QLabel("U$", tab));
    abajo->addWidget(txtDolaresLQ);
    abajo->addStretch();
    abajo->addWidget(cmdGrabaLiq);
    abajo->addWidget(Command1);
    g->addLayout(abajo, 7, 0, 1, 4);
    g->addWidget(fraEfectivo, 8, 0);

    // The invoice to liquidate is the one the picker lists: the box only
    // shows its code.
    txtTXL[0]->setReadOnly(true);
    QObject::connect(cmdTXL[0], &QPushButton::clicked, tab, [this] { cmdTXL_Click(0); });
    QObject::connect(CmdDel[0], &QPushButton::clicked, tab, [this] { CmdDel_Click(0); });
    QObject::connect(cmdGrabaLiq, &QPushButton::clicked, tab, [this] { cmdGrabaLiq_Click(); });
    // activated fires when the user picks an entry, not when code changes the index. The listed
    // invoice was chosen under the former type, so a new pick empties the lists.
    QObject::connect(cboTipoDocumento3, QOverload<int>::of(&QComboBox::activated), tab,
                     [this] { LimpiarLiquidacion(); });
}

void PestanaLiquidacion::InicializarListasLiquidacion() {
    // The positions are used elsewhere by number: column 0 is the code, 2 the document and 4 the
    // amount. Moving a heading means changing those indexes as well.
    objListAdmin.InicializarLista(
        lvwTX[0], {"TX", "Tipo", "Doc", "Tarjeta", "Total(S/.)", "Fecha", "Monto Orig.", "Cliente - Glosa"},
        {0, 0, 0.15, 0.15, 0.2, 0.23, 0.25, 0.5},
        {ColumnaIzquierda, ColumnaIzquierda, ColumnaCentro, ColumnaIzquierda, ColumnaDerecha, ColumnaCentro,
         ColumnaCentro, ColumnaIzquierda});
    // Column 6 holds the code of the invoice that the operation belongs to; CmdDel_Click uses it
    // to find the rows to remove with an invoice.
    objListAdmin.InicializarLista(lvwTX[1], {"TX", "Tipo", "Doc", "Tarjeta", "Total(S/.)", "Fecha", "FADE/BADE"},
                                  {0, 0, 0.15, 0.15, 0.2, 0.23, 0.22},
                                  {ColumnaIzquierda, ColumnaIzquierda, ColumnaCentro, ColumnaIzquierda, ColumnaDerecha,
                                   ColumnaCentro, ColumnaIzquierda});
}

namespace {

// A code of a list row as a whole number ("0012" is 12).
qint64 CodigoFila(const QString& texto) { return std::llround(NumeroInicial(texto)); }

QString FechaLista(const QVariant& v) {
    const QDateTime f = LeerFechaBD(v);
    // A value that cannot be read as a date is shown as its first ten characters, the length of a
    // date with a four-digit year, instead of being left out.
    return f.isValid() ? FormatoFecha(f, "dd/mm/yyyy") : ValidaNulo(v).left(10);
}

// A row of a list, each cell aligned as its column's header.
QTreeWidgetItem* AgregarFilaLista(QTreeWidget* lista, const QStringList& celdas) {
    // Creating the item with the list as parent appends it and gives the list its ownership, so
    // callers need not add or keep it.
    auto* item = new QTreeWidgetItem(lista, celdas);
    for (int c = 0; c < celdas.size(); ++c)
        item->setTextAlignment(c, Qt::Alignment(lista->headerItem()->textAlignment(c)));
    return item;
}

// Codes are compared as numbers, so one with leading zeros matches the same code without them. The
// default column is the one where both lists keep their own code.
bool ListaTieneCodigo(QTreeWidget* lista, qint64 codigo, int columna = 0) {
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (CodigoFila(lista->topLevelItem(i)->text(columna)) == codigo) return true;
    return false;
}

}  // namespace

void PestanaLiquidacion::CmdAdd_Click(int Index) {
    if (Index != 0) return;
    if (txtTXL[0]->text().trimmed().isEmpty()) {
        MsgBox(QString::fromUtf8("Debe ingresar el código de transacción."), Icono::Ninguno);
        txtTXL[0]->setFocus();
        return;
    }
    // A repeated invoice is refused, because its payments would otherwise be counted twice in the
    // totals.
    const qint64 codigo = CodigoFila(txtTXL[0]->text());
    if (ListaTieneCodigo(lvwTX[0], codigo)) {
        MsgBox(QString::fromUtf8("El código de transacciòn ya existe."), Icono::Ninguno);
        return;
    }
    // A null connection ends the attempt before any query. The message is completed with the
    // reason that ReclamarCaida gives.
    Conexion* pCentral = CentralMantenida(true);
    if (!pCentral) {
        MsgBox(QString::fromUtf8("No se pudo agregar la transacción.\n") + ReclamarCaida(BaseConexion::Central),
               Icono::Informacion);
        // The lists are empty now: so are their totals.
        CalculaTotalesLiquidacion();
        return;
    }
    Conexion& cnn = *pCentral;
    Recordset rs;
    const bool ok = objDBAdmin.EjecutarConsulta(
        cnn,
        Sentencia("SELECT v.cCodVta, v.TipoDoc, v.cSerieDoc, v.NroDoc, v.FechaEmision, v.DscCliente, v.cClienteCode, "
                  "v.IdLocal, CASE v.cCodMoneda WHEN 'N' THEN 'SOLES' WHEN 'E' THEN 'DOLARES' END AS Moneda, "
                  "v.TotVta, v.TotVtaUSD FROM Venta01 v WHERE v.cCodVta = ?",
                  {codigo}),
        rs);
    int agregadas = 0;
    // What the customer has paid on it: the advance that the consumption is
    // set against.
    double nPagado = 0;
    // The amount paid is needed before the row is added, so a failed read leaves the invoice out
    // rather than listing it with 0 paid. It is asked for only when the sale was found.
    if (ok && !rs.Eof() && !ProcedimientosCentral::PagadoDocumento(cnn, codigo, nPagado)) {
        CalculaTotalesLiquidacion();
        return;
    }
    if (ok) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            // Column 4 shows the total in soles for either currency, and "Monto Orig." the total
            // in the sale's own. A dollar sale with TotVta 350 and TotVtaUSD 100 shows 350.00 and
            // "US$ 100.00".
            const bool dolares = ValidaNulo(rs["Moneda"]) == "DOLARES";
            QTreeWidgetItem* fila = AgregarFilaLista(
                lvwTX[0],
                {ValidaNulo(rs["cCodVta"]).trimmed(), EsTipo(rs["TipoDoc"], TipoDocumento::Factura) ? "FADE" : "BADE",
                 ValidaNulo(rs["cSerieDoc"]) + "-" + ValidaNulo(rs["NroDoc"]), ValidaNulo(rs["cClienteCode"]),
                 DosDecimales(ValidaNulo(rs["TotVta"]).toDouble()), FechaLista(rs["FechaEmision"]),
                 dolares ? "US$ " + DosDecimales(ValidaNulo(rs["TotVtaUSD"]).toDouble())
                         : "S/. " + DosDecimales(ValidaNulo(rs["TotVta"]).toDouble()),
                 ValidaNulo(rs["DscCliente"])});
            // The amount paid sits behind the visible cell, and CalculaTotalesLiquidacion adds
            // this figure, not the text. An invoice of 500.00 with 300.00 paid shows 500.00 but
            // counts as 300.00.
            fila->setData(4, Qt::UserRole, nPagado);
            ++agregadas;
        }
    }
    // Operations are looked up only if the invoice was listed, so the second list gets no rows
    // without their invoice.
    if (agregadas > 0) {
        Recordset ro;
        // The left join keeps operations whose card matches no customer, with an empty card cell.
        // The inner GROUP BY yields each card once, so the join does not repeat an operation. Only
        // rows with cEstado '1' are taken.
        if (objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT b.cOperCode, c.nTarjNumb, b.dOperFech, b.cOperTipo, b.cOperCodeRela, "
                          "b.cDocSerie, b.cDocCodigo FROM OperacionParalela b LEFT JOIN "
                          "(SELECT Tarjeta.nTarjNumb FROM Cliente INNER JOIN Tarjeta "
                          "ON Cliente.cClieCode = Tarjeta.cClieCode GROUP BY Tarjeta.nTarjNumb) c "
                          "ON b.nTarjNumb = c.nTarjNumb "
                          "WHERE b.cOperCodeRela = ? AND b.cEstado = '1' ORDER BY b.cOperCode",
                          {codigo}),
                ro)) {
            for (ro.MoveFirst(); !ro.Eof(); ro.MoveNext()) {
                const qint64 oper = ValidaNulo(ro["cOperCode"]).toLongLong();
                // An operation already in the list is skipped, as a second row would count its
                // amount twice.
                if (ListaTieneCodigo(lvwTX[1], oper)) continue;
                // The type may come back empty when the code is not recognised. Such a row is
                // labelled "N/C", as is any type that EsPagoAdelantado does not accept.
                const std::optional<TipoOperacion> tipo = TipoOperacionDe(ro["cOperTipo"]);
                // What the note came to as it printed it: the piece the
                // recording and its ticket add (a failed read is told).
                OperacionLiquidada op;
                op.nOperCode = oper;
                if (!LeerLineasOperacion(oper, op.lineas)) break;
                // Column 4 gets the subtotal of the lines just read, as text that the totals later
                // add up. The last cell is the invoice's code, which ties the row to it.
                AgregarFilaLista(lvwTX[1],
                                 {QString::number(oper),
                                  tipo && EsPagoAdelantado(*tipo) ? EtiquetaOperacion(*tipo) : QStringLiteral("N/C"),
                                  ValidaNulo(ro["cDocSerie"]) + "-" + ValidaNulo(ro["cDocCodigo"]),
                                  ValidaNulo(ro["nTarjNumb"]), Dinero::Texto(op.Subtotal(), Formato::kDosDecimales),
                                  FechaLista(ro["dOperFech"]), ValidaNulo(ro["cOperCodeRela"])});
            }
        }
    }
    CalculaTotalesLiquidacion();
}

void PestanaLiquidacion::CmdDel_Click(int Index) {
    if (Index != 0 || lvwTX[0]->topLevelItemCount() == 0) return;
    QTreeWidgetItem* item = lvwTX[0]->currentItem();
    if (!item) return;  // none selected: nothing removed
    // The code is read before the delete, because the item and its text are gone afterwards.
    // Deleting a QTreeWidgetItem also takes it out of its list.
    const qint64 codigo = CodigoFila(item->text(0));
    delete item;
    // The loop runs backwards because each delete moves the later rows up. Going forwards,
    // removing row 1 would turn row 2 into row 1 and the loop would step over it.
    for (int i = lvwTX[1]->topLevelItemCount() - 1; i >= 0; --i)
        if (CodigoFila(lvwTX[1]->topLevelItem(i)->text(6)) == codigo) delete lvwTX[1]->topLevelItem(i);
    CalculaTotalesLiquidacion();
}

void PestanaLiquidacion::CalculaTotalesLiquidacion() {
    // The two lists feed the sum differently: invoices give the paid amount stored behind column
    // 4, operations the text shown in it. With no rows both lists are empty, and the boxes take
    // whatever the calculation returns for that.
    QStringList a, b;
    for (int i = 0; i < lvwTX[0]->topLevelItemCount(); ++i)
        a << FormatoNumero(lvwTX[0]->topLevelItem(i)->data(4, Qt::UserRole).toDouble(), Formato::kDosDecimales);
    for (int i = 0; i < lvwTX[1]->topLevelItemCount(); ++i) b << lvwTX[1]->topLevelItem(i)->text(4);
    // The leading :: calls the free function, which receives only texts and the exchange rate and
    // touches no control.
    const TotalesLiquidacion t = ::CalcularTotalesLiquidacion(a, b, Dinero::TipoCambio::DeDecimal(nTipoCambio));
    txtTotalPA->setText(t.sTotalPA);
    txtTotalNC->setText(t.sTotalNC);
    txtSolesLQ->setText(t.sSoles);
    txtDolaresLQ->setText(t.sDolares);
}

void PestanaLiquidacion::LimpiarLiquidacion() {
    // The document type is left as it is, which lets this serve as the handler of that list and
    // keeps the type ready for the next liquidation.
    for (QLineEdit* c : {txtTXL[0], txtTXL[1], txtTotalPA, txtTotalNC, txtSolesLQ, txtDolaresLQ}) c->clear();
    lvwTX[0]->clear();
    lvwTX[1]->clear();
}

PantallaLiquidacion PestanaLiquidacion::PantallaDeLiquidacion() const {
    PantallaLiquidacion p;
    p.sTipoDocTexto = cboTipoDocumento3->currentText();
    p.txtTXL = txtTXL[0]->text();
    // Every listed invoice contributes its code, in list order, but the document number below is
    // taken from the first row only.
    for (int i = 0; i < lvwTX[0]->topLevelItemCount(); ++i) p.facturas << lvwTX[0]->topLevelItem(i)->text(0);
    if (lvwTX[0]->topLevelItemCount() > 0) p.sDocFactura = lvwTX[0]->topLevelItem(0)->text(2);
    for (int i = 0; i < lvwTX[1]->topLevelItemCount(); ++i) p.operaciones << lvwTX[1]->topLevelItem(i)->text(0);
    p.txtTotalPA = txtTotalPA->text();
    p.txtSolesLQ = txtSolesLQ->text();
    p.txtDolaresLQ = txtDolaresLQ->text();
    p.txtEfectivoSolesLQ = txtEfectivoSolesLQ->text();
    p.txtEfectivoDolaresLQ = txtEfectivoDolaresLQ->text();
    // The customer comes from the boxes of the invoice tab as they stand at this moment, not from
    // the sale read from the central database.
    p.txtRUC = m_factura.txtRUC->text();
    p.txtTarjeta = m_factura.txtTarjeta->text();
    p.txtLocal = m_factura.txtLocal->text();
    p.txtNombres = m_factura.txtNombres->toPlainText();
    p.txtSoles = m_factura.txtSoles->text();
    return p;
}

bool PestanaLiquidacion::ValidarLiquidacion() {
    // The RUC lives on the invoice tab and is checked first; RucAceptable shows its own message,
    // so nothing more is said here.
    if (!m_factura.RucAceptable()) return false;
    const QString error = ::ValidarLiquidacion(PantallaDeLiquidacion());
    if (error.isEmpty()) return true;
    MsgBox(error, Icono::Ninguno);
    // The focus is chosen by comparing the message text, so rewording either message in the free
    // ValidarLiquidacion must be repeated here. Any other error sends the focus to the invoice
    // list.
    if (error == "Ingrese el Tipo Documento") cboTipoDocumento3->setFocus();
    else if (error == "Ingrese correctamente el nro documento") txtTXL[0]->setFocus();
    else lvwTX[0]->setFocus();
    return false;
}

void PestanaLiquidacion::cmdGrabaLiq_Click() {
    if (!ValidarLiquidacion()) return;
    // The question appears only for a negative balance: -25.00 asks, while 0.00 goes straight on.
    // Any answer but Si leaves the tab untouched.
    if (NumeroInicial(txtSolesLQ->text()) < 0 &&
        MsgBox(QString::fromUtf8("Hay un saldo a favor del cliente...¿Desea liquidar de todas maneras?"),
               Icono::Pregunta, Botones::SiNo, "Confirmar") != Respuesta::Si)
        return;
    // The tab is read again after validation and the question, so the recording gets the controls
    // as they are now.
    GrabacionLiquidacion g(PantallaDeLiquidacion());
    const bool grabado = g.Grabar();
    // The outcome is shown for success and failure alike, before the boxes are cleared.
    // g.desenlace and g.documento are read after Grabar has run.
    Mostrar(ConAvisoGrabado(g.desenlace, QString::fromUtf8("la liquidación"), g.documento));
    if (!grabado) return;  // not stored: the tab keeps the liquidation
    m_factura.txtTarjeta->setFocus();
    LimpiarLiquidacion();
}

void PestanaLiquidacion::cmdTXL_Click(int Index) {
    if (Index != 0) return;
    // The list's index tells the dialog which kind of document to show, so without a choice it is
    // not opened.
    const int i = cboTipoDocumento3->currentIndex();
    if (i < 0) {
        MsgBox("Seleccione tipo documento", Icono::Informacion);
        cboTipoDocumento3->setFocus();
        return;
    }
    frmDocumentosPendientesLQ dlg(m_ventana.Ventana());
    // The dialog needs to know this tab before it is shown, to have somewhere to return the chosen
    // document. It is a local object and ends with this method.
    dlg.frmPadre = this;
    dlg.Mostrar(i);
}

void PestanaLiquidacion::TomarDocumentoLiquidacion(const QString& cCodVta) {
    // Both lists are emptied first, so one invoice is liquidated at a time and picking the same
    // one again is not refused as a duplicate by CmdAdd_Click.
    lvwTX[0]->clear();
    lvwTX[1]->clear();
    // CmdAdd_Click takes the code from this box, so it must be set before the call. The box is
    // read-only for the user, but setText still works.
    txtTXL[0]->setText(cCodVta);
    CmdAdd_Click(0);
}

bool PestanaLiquidacion::LiquidacionSinGrabar() const {
    // Only rows count as unsaved work; a code left in the box after a failed read does not.
    return lvwTX[0]->topLevelItemCount() > 0 || lvwTX[1]->topLevelItemCount() > 0;
}
