/*
 * Builds the current account of the advance-sale customers and shows it as a tree. Three
 * statements read customers, invoices and payments; Cargar relates the rows in memory through hash
 * keys, adds the money in cents and works out each invoice's state and each customer's debt. The
 * result is flat lists joined by indexes, so the lists of invoices and payments must keep their
 * order once related. ModeloCtaCte takes that result whole and serves it to a view in three
 * levels, packing the level and the position into each index's internal id. Its filter changes
 * only which customers have a row.
 */
#include "advance_sales/ConsultaCtaCte.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "motor/SaldoPago.h"

namespace {

double Redondear2(double v) { return RedondearComercial(v, 2); }

// A customer code as both tables keep it (an invoice's card text "00000123",
// a payment's number 123): without blanks and leading zeros.
QString CodigoCliente(const QVariant& v) {
    // The loop stops before the last character, so "000" gives "0" and not an empty text; an empty
    // text comes back as it is.
    QString t = ValidaNulo(v);
    int i = 0;
    while (i < t.size() - 1 && t[i] == '0') ++i;
    return i == 0 ? t : t.mid(i);
}

// Two texts as one key (no text is built for it).
using Clave = std::pair<QString, QString>;

// A date as the head office keeps it: a timestamp, or the payments' text
// "yyyyMMdd" (read digit by digit: the format parser costs microseconds a
// row, and the query reads thousands).
QDate FechaDe(const QVariant& v) {
    // Values that already carry a date type skip the text reading below.
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) return LeerFechaBD(v).date();
    const QString t = ValidaNulo(v);
    if (t.size() == 8) {
        int n[8];
        bool digitos = true;
        // Stops at the first character that is not a digit; n is then only partly filled, and is
        // read only when all eight were digits.
        for (int i = 0; i < 8 && digitos; ++i) {
            digitos = t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9');
            n[i] = t[i].unicode() - '0';
        }
        // "20240315" gives 2024, 3 and 15. Eight digits that form no real date give an invalid
        // QDate, without trying the general reader.
        if (digitos) return QDate(n[0] * 1000 + n[1] * 100 + n[2] * 10 + n[3], n[4] * 10 + n[5], n[6] * 10 + n[7]);
    }
    return LeerFechaBD(v).date();
}

QString Dos(double v) { return FormatoNumero(v, Formato::kDosDecimales); }

}  // namespace

namespace ConsultaCtaCte {

// The name is part of the grouping, so a code written with two names gives two rows, each with its
// own sales total.
Sentencia SentenciaClientes() {
    return Sentencia(
        "SELECT cClienteCode, IdLocal, DscCliente, SUM(TotVta) AS TotVentas FROM Venta01 "
        "WHERE FechaAnulacion IS NULL GROUP BY cClienteCode, IdLocal, DscCliente");
}

// Cargar reads the columns by position, so their order here must match f[0] to f[10] there. The
// left join keeps invoices without a known credit type, and the ORDER BY is what leaves each
// customer's invoices by issue date.
Sentencia SentenciaVentas() {
    return Sentencia(
        "SELECT V.cSerieDoc, V.NroDoc, V.cClienteCode, V.IdLocal, V.TotVta, V.TotVtaUSD, V.cCodMoneda, "
        "T.vDscTipoCredito, V.fechaemision, COALESCE(V.bLiquidado, 0) AS bLiquidado, V.nTipoCambio FROM Venta01 V "
        "LEFT JOIN TipoCredito T ON T.cCodTipoCredito = V.cCodTipoCredito "
        "WHERE V.FechaAnulacion IS NULL ORDER BY V.fechaemision, V.cCodVta");
}

// Read by position too, f[0] to f[10]. The order by date passes on to each invoice's list of
// payments, which is filled in this sequence.
Sentencia SentenciaPagos() {
    return Sentencia(
        "SELECT P.cSerieDoc, P.NroDoc, P.cSerieDocPago, P.NroDocPago, P.FechaPago, F.vDscTipoPago, P.Moneda, "
        "P.Monto, P.nTipoCambio, P.cClieCode, P.idLocal FROM Pagos P "
        "LEFT JOIN tipoformapago F ON F.cCodTipoPago = P.FormaPago "
        "WHERE P.FechaAnulacion IS NULL ORDER BY P.FechaPago, P.NroItem");
}

QString Estado(double nTotal, double nPagado) {
    // A difference of 0.004 counts as settled. One paid beyond its total is "Pendiente" as well,
    // since the difference is not 0.
    return Redondear2(nTotal - nPagado) == 0 ? QStringLiteral("Cancelado") : QStringLiteral("Pendiente");
}

// Payments are read first because the invoices need their amounts, then the invoices are settled,
// and the customers come last because their debt needs both sums. The result is emptied at the
// start, so a failed query leaves it empty and the queries after it are not run.
bool Cargar(Conexion& central, CuentaCorriente& cc) {
    cc = CuentaCorriente();
    Recordset rc, rv, rp;
    if (!objDBAdmin.EjecutarConsulta(central, SentenciaClientes(), rc) ||
        !objDBAdmin.EjecutarConsulta(central, SentenciaVentas(), rv) ||
        !objDBAdmin.EjecutarConsulta(central, SentenciaPagos(), rp))
        return false;

    // The money is added up in whole cents: each amount as the head office
    // keeps it (to the cent), each payment's other currency rounded to the
    // cent as the station stores it; sums of cents are exact.
    // Payments: amounts in both currencies, and the sums by customer.
    QHash<Clave, qint64> pagosCliente;
    // These run parallel to cc.aPagos: the same index gives a payment and its cents.
    QVector<qint64> pagoSol, pagoUSD;
    cc.aPagos.reserve(rp.RecordCount());
    pagoSol.reserve(rp.RecordCount());
    pagoUSD.reserve(rp.RecordCount());
    for (const auto& f : rp.Filas()) {
        PagoCtaCte p;
        p.cSerieDoc = ValidaNulo(f[0]);
        p.NroDoc = ValidaNulo(f[1]);
        p.cSerieDocPago = ValidaNulo(f[2]);
        p.NroDocPago = ValidaNulo(f[3]);
        p.dFecPago = FechaDe(f[4]);
        p.sFormaPago = ValidaNulo(f[5]);
        // Any code other than "E" is taken as soles here, whereas an invoice with an unknown code
        // is left without a currency text.
        const bool dolares = ValidaNulo(f[6]) == "E";
        p.sMoneda = dolares ? "Dolares" : "Soles";
        const double monto = f[7].toDouble();
        const double cambio = f[8].toDouble();
        // Each payment's other currency to the cent, as the station stores it.
        const qint64 sol = Centimos(dolares ? monto * cambio : monto);
        // A payment of 100.00 soles at 3.75 counts as 26.67 dollars. Without a rate the dollar
        // side is 0, which avoids the division by zero.
        const qint64 usd = dolares ? Centimos(monto) : (cambio != 0 ? Centimos(monto / cambio) : 0);
        p.nPagSol = DeCentimos(sol);
        p.nPagUSD = DeCentimos(usd);
        // The customer's sum takes in every payment read, even one whose invoice is not among
        // those loaded. The code is normalised because invoices and payments write it differently.
        pagosCliente[Clave(CodigoCliente(f[9]), ValidaNulo(f[10]))] += sol;
        pagoSol << sol;
        pagoUSD << usd;
        cc.aPagos << p;
    }

    // Invoices, with their payments (by series and number).
    QHash<Clave, QVector<int>> ventasDe;  // series and number -> invoices
    // Keyed by the code as the invoice keeps it, not normalised: the customers' rows are grouped
    // from the same table and carry the same text.
    QHash<Clave, QVector<int>> ventasCliente;
    QVector<qint64> ventaSol, ventaUSD, pagadoSol, pagadoUSD;
    cc.aVentas.reserve(rv.RecordCount());
    for (const auto& f : rv.Filas()) {
        VentaCtaCte v;
        v.cSerieDoc = ValidaNulo(f[0]);
        v.NroDoc = ValidaNulo(f[1]);
        v.cClienteCode = ValidaNulo(f[2]);
        v.IdLocal = ValidaNulo(f[3]);
        v.nVtaSoles = f[4].toDouble();
        v.nVtaUSD = f[5].toDouble();
        const QString moneda = ValidaNulo(f[6]);
        v.sMoneda = moneda == "N" ? "Soles" : moneda == "E" ? "Dolares" : QString();
        v.sCredito = ValidaNulo(f[7]);
        v.dFecEmision = FechaDe(f[8]);
        v.bLiquidado = ValidaNulo(f[9]) == "1";
        v.nTipoCambio = f[10].toDouble();
        // The index is taken before the append at the end of the loop, so it is the place this
        // invoice will have; ventaSol and ventaUSD grow in step with it.
        const int i = cc.aVentas.size();
        ventasDe[Clave(v.cSerieDoc, v.NroDoc)] << i;
        ventasCliente[Clave(v.cClienteCode, v.IdLocal)] << i;
        ventaSol << Centimos(v.nVtaSoles);
        ventaUSD << Centimos(v.nVtaUSD);
        cc.aVentas << v;
    }
    // Sized only now that the number of invoices is known, with one zeroed sum for each.
    pagadoSol.fill(0, cc.aVentas.size());
    pagadoUSD.fill(0, cc.aVentas.size());
    for (int p = 0; p < cc.aPagos.size(); ++p) {
        const PagoCtaCte& pago = cc.aPagos[p];
        const auto it = ventasDe.constFind(Clave(pago.cSerieDoc, pago.NroDoc));
        // Such a payment appears under no invoice, though it stays in the list and in its
        // customer's total.
        if (it == ventasDe.constEnd()) continue;
        // When several invoices share series and number, the payment counts in full for each of
        // them.
        for (int i : *it) {
            pagadoSol[i] += pagoSol[p];
            pagadoUSD[i] += pagoUSD[p];
            cc.aVentas[i].aPagos << p;
        }
    }
    // What each invoice owes differs from its soles less its payments' soles
    // when it is liquidated (it owes nothing: what was consumed beyond the
    // payments was paid at the liquidation, what was paid beyond it handed
    // back) or in dollars: a dollar invoice owes its dollar balance, in soles
    // what a payment in soles takes today (the day's rate; its own while
    // the station has none), whatever rate each payment was converted at.
    // The customer's debt takes that difference off.
    QHash<Clave, qint64> ajusteCliente;
    // Debt is sales less payments less this adjustment. A liquidated invoice of 100.00 with 80.00
    // paid adds 20.00, so it leaves a debt of 0. For a dollar invoice sold at 370.00 soles with
    // 150.00 paid, whose dollar balance costs 228.00 soles today, the adjustment is 220.00 -
    // 228.00 = -8.00 and the debt becomes 370.00 - 150.00 + 8.00 = 228.00.
    for (int i = 0; i < cc.aVentas.size(); ++i) {
        VentaCtaCte& v = cc.aVentas[i];
        v.nPagSol = DeCentimos(pagadoSol[i]);
        v.nPagUSD = DeCentimos(pagadoUSD[i]);
        const Clave cliente(CodigoCliente(v.cClienteCode), v.IdLocal);
        if (v.bLiquidado) {
            v.sEstado = QStringLiteral("Cancelado");
            ajusteCliente[cliente] += ventaSol[i] - pagadoSol[i];
        } else if (v.sMoneda == "Dolares") {
            // Settled in dollars, whatever the soles say, and only on an exact match in cents; a
            // dollar overpayment also reads "Pendiente".
            v.sEstado = ventaUSD[i] == pagadoUSD[i] ? QStringLiteral("Cancelado") : QStringLiteral("Pendiente");
            // The rate falls back in order: the station's, the invoice's own, then the one implied
            // by its two totals (375.00 soles over 100.00 dollars gives 3.75).
            const double tasa = nTipoCambio > 0     ? nTipoCambio
                                : v.nTipoCambio > 0 ? v.nTipoCambio
                                                    : (v.nVtaUSD != 0 ? v.nVtaSoles / v.nVtaUSD : 0.0);
            // With no rate at all there is no adjustment, and the invoice weighs on the debt by
            // its soles difference.
            if (tasa > 0)
                ajusteCliente[cliente] +=
                    ventaSol[i] - pagadoSol[i] -
                    SaldoPago::Abono(Dolares::Centimos(ventaUSD[i] - pagadoUSD[i]), Dinero::TipoCambio::DeDecimal(tasa))
                        .centimos();
        } else {
            // Invoices with an unknown currency code are settled in soles here too. They need no
            // adjustment, because the soles difference is already what they owe.
            v.sEstado = ventaSol[i] == pagadoSol[i] ? QStringLiteral("Cancelado") : QStringLiteral("Pendiente");
        }
    }

    // Customers, by name in Spanish order.
    cc.aClientes.reserve(rc.RecordCount());
    for (const auto& f : rc.Filas()) {
        ClienteCtaCte c;
        c.cClienteCode = ValidaNulo(f[0]);
        c.IdLocal = ValidaNulo(f[1]);
        c.DscCliente = ValidaNulo(f[2]);
        c.Local = c.IdLocal == "1" ? "Sur" : c.IdLocal == "2" ? "Norte" : QString();
        c.nTotVentas = f[3].toDouble();
        // The normalised key finds the payments and the adjustment; the invoices are looked up
        // below with the code as it stands. Each map must be read with the kind of key it was
        // filled with.
        const Clave cliente(CodigoCliente(f[0]), c.IdLocal);
        const qint64 pagado = pagosCliente.value(cliente);
        c.nTotPagos = DeCentimos(pagado);
        c.nTotDeuda = DeCentimos(Centimos(c.nTotVentas) - pagado - ajusteCliente.value(cliente));
        c.aVentas = ventasCliente.value(Clave(c.cClienteCode, c.IdLocal));
        cc.aClientes << c;
    }
    QCollator orden(QLocale(QLocale::Spanish, QLocale::Peru));
    // Sorting is harmless to the relations because nothing refers to a customer by index yet.
    // Customers whose names compare equal keep the order of the query.
    std::stable_sort(cc.aClientes.begin(), cc.aClientes.end(), [&](const ClienteCtaCte& a, const ClienteCtaCte& b) {
        return orden.compare(a.DscCliente, b.DscCliente) < 0;
    });
    return true;
}

}  // namespace ConsultaCtaCte

// ---- the model ------------------------------------------------------------------

const QColor ModeloCtaCte::kBanda[3] = {QColor(0xC0, 0xC0, 0xFF), QColor(0xC0, 0xFF, 0xC0), QColor(0xFF, 0xE0, 0xC0)};
const QColor ModeloCtaCte::kPendiente = QColor(0xFF, 0xFF, 0x00);

namespace {

// Internal ids: the level in the top byte; for an invoice the customer, for
// a payment the customer and the invoice's place under it.
constexpr quint64 kNivel1 = quint64(1) << 56;
// A payment's id holds the customer from bit 24 up and the invoice's place in the low 24 bits:
// customer 5, fourth invoice is kNivel2 | 5 << 24 | 3. A customer can therefore have at most
// 16,777,216 invoices before the two fields overlap.
constexpr quint64 kNivel2 = quint64(2) << 56;
// Customer rows carry id 0 and so are level 0. Keeping the level in the top byte requires a 64-bit
// quintptr.
int Nivel(quintptr id) { return int(quint64(id) >> 56); }

// Captions for the cashier (the hidden key columns keep their field names).
const char* const kTitulos[ModeloCtaCte::kColumnas] = {
    "",          "cClienteCode", "IdLocal",   "Cliente", "Local",        "Tot.Ventas",
    "Tot.Pagos", "Tot.Deuda",    "Serie",     "Número",  "cClienteCode", "IdLocal",
    "Vta Soles", "Vta USD",      "Moneda",    "Crédito", "Fec Emisión",  "Pag Sol",
    "Pag USD",   "Estado",       "cSerieDoc", "NroDoc",  "Serie Pago",   "Nro Pago",
    "Fec Pago",  "Forma Pago",   "Moneda",    "Pag Sol", "Pag USD"};
// The widest text a column shows, for its width.
const char* const kMuestras[ModeloCtaCte::kColumnas] = {
    "", "", "",           "",          "Norte",      "999,999.00", "999,999.00", "999,999.00", "001",       "000000",
    "", "", "999,999.00", "99,999.00", "Dolares",    "",           "00/00/0000", "999,999.00", "99,999.00", "Pendiente",
    "", "", "PA1",        "000000",    "00/00/0000", "",           "Dolares",    "999,999.00", "99,999.00"};

// Widths in twips (-1: the default; 0 hides).
const int kAnchos[ModeloCtaCte::kColumnas] = {-1,  0,   0,   4400, 600, 850,  850, 850,  // customers
                                              600, 700, 0,   0,    750, 750,  750, 1300, -1, 750, 750, 850,  // invoices
                                              0,   0,   600, 700,  -1,  1100, 750, 750,  750};               // payments

// Money columns of the invoice and payment bands; data() adds the customers' columns 5 to 7.
bool Derecha(int col) { return col == 12 || col == 13 || col == 17 || col == 18 || col == 27 || col == 28; }

}  // namespace

ModeloCtaCte::ModeloCtaCte(QObject* parent) : QAbstractItemModel(parent) {}

// Fifteen twips make a pixel at 96 dpi, so 4400 becomes 293. The column must be within 0 to
// kColumnas - 1, as the table is read without a check.
int ModeloCtaCte::Ancho(int columna) {
    const int t = kAnchos[columna];
    return t < 0 ? -1 : t / 15;
}

QString ModeloCtaCte::Muestra(int columna) { return QString::fromLatin1(kMuestras[columna]); }

// Takes the account over by move and drops any filter: every customer is shown, with row and index
// equal. The reset invalidates all the indexes handed out before, which hold positions in the old
// lists.
void ModeloCtaCte::Cargar(CuentaCorriente cc) {
    beginResetModel();
    m_cc = std::move(cc);
    m_visibles.resize(m_cc.aClientes.size());
    m_filaDe.resize(m_cc.aClientes.size());
    for (int i = 0; i < m_visibles.size(); ++i) m_visibles[i] = m_filaDe[i] = i;
    endResetModel();
}

// m_visibles and m_filaDe are inverse maps and must change together. With three customers of which
// only the last matches, they become {2} and {-1, -1, 0}. The whole model is reset, so a view
// loses its expanded branches and its selection.
void ModeloCtaCte::Filtrar(const QString& sTexto) {
    beginResetModel();
    m_visibles.clear();
    m_filaDe.fill(-1);
    for (int i = 0; i < m_cc.aClientes.size(); ++i)
        if (sTexto.isEmpty() || m_cc.aClientes[i].DscCliente.contains(sTexto, Qt::CaseInsensitive)) {
            // The size before the append is the row this customer is about to take.
            m_filaDe[i] = m_visibles.size();
            m_visibles << i;
        }
    endResetModel();
}

QModelIndex ModeloCtaCte::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= kColumnas) return {};
    // A customer is identified by its row alone; m_visibles turns the row into the customer.
    if (!parent.isValid()) return row < m_visibles.size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    const quint64 id = parent.internalId();
    switch (Nivel(id)) {
    case 0: {  // an invoice under a customer
        const int c = m_visibles.value(parent.row(), -1);
        if (c < 0 || row >= m_cc.aClientes[c].aVentas.size()) return {};
        // The id keeps the customer's index in aClientes, not its row, so parent() can find the
        // row through m_filaDe.
        return createIndex(row, column, quintptr(kNivel1 | quint64(c)));
    }
    case 1: {  // a payment under an invoice
        const int c = int(id & 0xFFFFFFFF);
        const int v = m_cc.aClientes[c].aVentas.value(parent.row(), -1);
        if (v < 0 || row >= m_cc.aVentas[v].aPagos.size()) return {};
        // The parent's row is the invoice's place in the customer's list, not its index in
        // m_cc.aVentas; parent() needs it as a row.
        return createIndex(row, column, quintptr(kNivel2 | (quint64(c) << 24) | quint64(parent.row())));
    }
    default: return {};
    }
}

// Undoes the packing of index(). Parents are given in column 0, the column under which rowCount()
// reports children.
QModelIndex ModeloCtaCte::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const quint64 id = child.internalId();
    switch (Nivel(id)) {
    case 1: {
        const int c = int(id & 0xFFFFFFFF);
        // A customer hidden by the filter has no row, so its invoices get no parent index.
        const int fila = m_filaDe.value(c, -1);
        return fila < 0 ? QModelIndex() : createIndex(fila, 0, quintptr(0));
    }
    case 2: {
        const int c = int((id >> 24) & 0xFFFFFFFF);
        const int pos = int(id & 0xFFFFFF);
        // The same row and id that index() gives the invoice, so that both indexes compare equal.
        return createIndex(pos, 0, quintptr(kNivel1 | quint64(c)));
    }
    default: return {};
    }
}

int ModeloCtaCte::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return m_visibles.size();
    // By Qt's convention only the first column has children; without this each cell of a row would
    // carry its own branch.
    if (parent.column() != 0) return 0;
    const quint64 id = parent.internalId();
    switch (Nivel(id)) {
    case 0: {
        const int c = m_visibles.value(parent.row(), -1);
        return c < 0 ? 0 : m_cc.aClientes[c].aVentas.size();
    }
    case 1: {
        const int c = int(id & 0xFFFFFFFF);
        const int v = m_cc.aClientes[c].aVentas.value(parent.row(), -1);
        return v < 0 ? 0 : m_cc.aVentas[v].aPagos.size();
    }
    // Payments are the leaves of the tree.
    default: return 0;
    }
}

int ModeloCtaCte::columnCount(const QModelIndex&) const { return kColumnas; }

// Relies on indexes made by index() since the last reset: the lists are read with the row and the
// id unchecked.
QVariant ModeloCtaCte::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid()) return {};
    const quint64 id = idx.internalId();
    const int nivel = Nivel(id);
    const int col = idx.column();
    if (role == Qt::BackgroundRole) {
        // The state cell of a pending invoice takes its own colour over the band's.
        if (nivel == 1 && col == kEstado) {
            const int c = int(id & 0xFFFFFFFF);
            const VentaCtaCte& v = m_cc.aVentas[m_cc.aClientes[c].aVentas[idx.row()]];
            if (v.sEstado == "Pendiente") return kPendiente;
        }
        // The level serves as index of the three colours, and the colour goes to every column of
        // the row, including those of the other bands, which are blank.
        return kBanda[nivel];
    }
    if (role == Qt::TextAlignmentRole)
        return Derecha(col) || (col >= 5 && col <= 7) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole) return {};
    if (nivel == 0) {
        const ClienteCtaCte& c = m_cc.aClientes[m_visibles[idx.row()]];
        switch (col) {
        case 1: return c.cClienteCode;
        case 2: return c.IdLocal;
        case 3: return c.DscCliente;
        case 4: return c.Local;
        case 5: return Dos(c.nTotVentas);
        case 6: return Dos(c.nTotPagos);
        case 7: return Dos(c.nTotDeuda);
        default: return {};
        }
    }
    if (nivel == 1) {
        const int c = int(id & 0xFFFFFFFF);
        const VentaCtaCte& v = m_cc.aVentas[m_cc.aClientes[c].aVentas[idx.row()]];
        switch (col) {
        case 8: return v.cSerieDoc;
        case 9: return v.NroDoc;
        case 10: return v.cClienteCode;
        case 11: return v.IdLocal;
        case 12: return Dos(v.nVtaSoles);
        case 13: return Dos(v.nVtaUSD);
        case 14: return v.sMoneda;
        case 15: return v.sCredito;
        // An invalid date gives an empty text.
        case 16: return v.dFecEmision.toString("dd/MM/yyyy");
        case 17: return Dos(v.nPagSol);
        case 18: return Dos(v.nPagUSD);
        case 19: return v.sEstado;
        default: return {};
        }
    }
    // Only payments reach this point. The id leads to the customer and the invoice, and the row
    // picks the payment within that invoice.
    const int c = int((id >> 24) & 0xFFFFFFFF);
    const int pos = int(id & 0xFFFFFF);
    const VentaCtaCte& v = m_cc.aVentas[m_cc.aClientes[c].aVentas[pos]];
    const PagoCtaCte& p = m_cc.aPagos[v.aPagos[idx.row()]];
    switch (col) {
    case 20: return p.cSerieDoc;
    case 21: return p.NroDoc;
    case 22: return p.cSerieDocPago;
    case 23: return p.NroDocPago;
    case 24: return p.dFecPago.toString("dd/MM/yyyy");
    case 25: return p.sFormaPago;
    case 26: return p.sMoneda;
    case 27: return Dos(p.nPagSol);
    case 28: return Dos(p.nPagUSD);
    default: return {};
    }
}

QVariant ModeloCtaCte::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnas) return {};
    // The captions hold accented letters, so they are read as UTF-8, unlike the plain ASCII
    // samples of Muestra().
    return QString::fromUtf8(kTitulos[section]);
}
