// The account query over 5,000 invoices of 500 customers and 20,000
// payments (one in ten voided) on a loopback PostgreSQL head office: opening
// it (the three queries on the kept connection, relating them, the tree
// filled) must take at most twice its floor; a keystroke in the customer
// filter, with the tree redrawn, under 16 ms.
// The floor is the same query shown bare: the three queries on libpq (a
// connection opened beforehand, as the station asks its kept one), their
// rows related in plain hashes (an invoice to its customer, a payment to its
// invoice), every sum in whole céntimos (what each invoice was paid, whether
// it is settled, each customer's debt, a dollar invoice's balance at its
// rate), the customers in Spanish order, and a window of Qt alone (a filter
// box, a tree view of three levels and 29 columns on a model of its own,
// the columns sized as the station sizes them) showing them. The first run
// checks that both trees show the same texts, every cell of every level.
// The window and its floor take turns.
#include <libpq-fe.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCollator>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "CifrasDesnudas.h"
#include "Medicion.h"
#include "PisoEscrito.h"
#include "advance_sales/ConsultaCtaCte.h"
#include "advance_sales/frmConsCtaCteCliente.h"
#include "core/BaseDatos.h"
#include "core/Esquema.h"
#include "core/Globales.h"

namespace {

// Every connection string here is built from the port in VELQAPOS_PG_PORT, read again on each
// call; main leaves early when that variable is empty, so no call sees it blank.
QString Cadena(const QString& base) {
    return "Driver=QPSQL;User ID=postgres;Password=;Initial Catalog=" + base +
           ";Data Source=127.0.0.1:" + QString::fromLocal8Bit(qgetenv("VELQAPOS_PG_PORT"));
}

// On failure prints the server's error and then the statement, and returns false, so a chain of
// calls joined by && stops at the first statement that fails.
bool Ejecutar(Conexion& cnn, const QString& sql) {
    if (objDBAdmin.EjecutarSentencia(cnn, Sentencia(sql))) return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(objDBAdmin.UltimoError()), qPrintable(sql));
    return false;
}

// Invoice g goes to customer g % 500 and local 1 + g % 2; as 500 is even, a customer's invoices
// all fall in one local, which gives 500 customer rows. Payments go four to an invoice: g = 17 to
// 20 give (g - 1) / 4 + 1 = 5, items 1 to 4 of invoice 5. Invoices pad the customer code to eight
// digits and payments do not, so relating them needs SinCeros.
bool Poblar(Conexion& cnn) {
    return Ejecutar(cnn, "INSERT INTO TipoCredito VALUES ('01', '30 DIAS')") &&
           Ejecutar(cnn,
                    "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cClienteCode, IdLocal, DscCliente, "
                    "cCodMoneda, TotVta, TotVtaUSD, cCodTipoCredito, fechaemision) "
                    "SELECT g, '01', '005', lpad(g::text, 6, '0'), lpad((g % 500)::text, 8, '0'), 1 + g % 2, "
                    "'CLIENTE ' || (g % 500), CASE WHEN g % 5 = 0 THEN 'E' ELSE 'N' END, 1000, 285.71, '01', "
                    "timestamp '2026-01-01' + g * interval '1 hour' FROM generate_series(1, 5000) g") &&
           Ejecutar(cnn,
                    "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
                    "FechaPago, Monto, Moneda, nTipoCambio, cClieCode, idLocal, FechaAnulacion) "
                    "SELECT 'PA1', lpad(g::text, 6, '0'), '01', '005', lpad(((g - 1) / 4 + 1)::text, 6, '0'), "
                    "(g - 1) % 4 + 1, '01', to_char(date '2026-01-01' + g / 10, 'YYYYMMDD'), 100, "
                    "CASE WHEN g % 2 = 0 THEN 'N' ELSE 'E' END, 3.5, ((g - 1) / 4 + 1) % 500, "
                    "1 + ((g - 1) / 4 + 1) % 2, CASE WHEN g % 10 = 0 THEN now() END "
                    "FROM generate_series(1, 20000) g") &&
           Ejecutar(cnn, "ANALYZE");
}

// ---- the floor: the query shown bare --------------------------------------

using Clave = std::pair<QByteArray, QByteArray>;

// A value of a row without its blanks at the ends.
QByteArray Valor(PGresult* r, int f, int c) { return QByteArray(PQgetvalue(r, f, c)).trimmed(); }
// A customer code as both tables keep it, without leading zeros.
QByteArray SinCeros(const QByteArray& t) {
    // The loop stops one short of the end, so a code of zeros keeps its last one: "00000000"
    // becomes "0", which is how the payments of customer 0 carry it. An empty code stays empty.
    qsizetype i = 0;
    while (i < t.size() - 1 && t[i] == '0') ++i;
    return t.mid(i);
}
// A head-office date ("yyyy-MM-dd..." or "yyyyMMdd") as "dd/MM/yyyy".
QString Fecha(const QByteArray& f) {
    // libpq hands a null over as an empty string, so a missing date ends up as an empty cell.
    if (f.isEmpty()) return QString();
    // Eight characters can only be the form without dashes: "20260115" gives "15/01/2026". The
    // other form is cut at fixed places, so a time after the date is ignored.
    if (f.size() == 8) return f.mid(6, 2) + "/" + f.mid(4, 2) + "/" + f.left(4);
    return f.mid(8, 2) + "/" + f.mid(5, 2) + "/" + f.left(4);
}

// The rows of the three queries in flat vectors, related by position and not by pointer:
// Cliente::ventas_ holds indexes into ventas, and Venta::pagos indexes into pagos. The whole can
// therefore be moved, and the customers sorted, without breaking a relation; reordering ventas or
// pagos would break them. Amounts are whole céntimos.
struct Cuenta {
    struct Pago {
        QString serie, numero, seriePago, numeroPago, fecha, forma, moneda;
        qint64 soles = 0, dolares = 0;
    };
    // pagadoSoles and pagadoDolares start at zero and grow as LeerCuenta hands each payment to its
    // invoice.
    struct Venta {
        QString serie, numero, cliente, local, moneda, credito, fecha, estado;
        qint64 soles = 0, dolares = 0, pagadoSoles = 0, pagadoDolares = 0;
        std::vector<int> pagos;
    };
    struct Cliente {
        QString codigo, local, nombre, sede;
        qint64 ventas = 0, pagos = 0, deuda = 0;
        std::vector<int> ventas_;
    };
    std::vector<Cliente> clientes;
    std::vector<Venta> ventas;
    std::vector<Pago> pagos;
};

// The three queries, related, with the station's rate of the day
// (`cambioDia`: 0 when it has none).
bool LeerCuenta(PGconn* pg, double cambioDia, Cuenta& cc) {
    cc = Cuenta();
    PGresult* rc = PQexec(pg,
                          "SELECT cClienteCode, IdLocal, DscCliente, SUM(TotVta) AS TotVentas FROM Venta01 WHERE "
                          "FechaAnulacion IS NULL GROUP BY cClienteCode, IdLocal, DscCliente");
    PGresult* rv = PQexec(pg,
                          "SELECT V.cSerieDoc, V.NroDoc, V.cClienteCode, V.IdLocal, V.TotVta, V.TotVtaUSD, "
                          "V.cCodMoneda, T.vDscTipoCredito, V.fechaemision, COALESCE(V.bLiquidado, 0) AS bLiquidado, "
                          "V.nTipoCambio FROM Venta01 V LEFT JOIN TipoCredito T ON T.cCodTipoCredito = "
                          "V.cCodTipoCredito WHERE V.FechaAnulacion IS NULL ORDER BY V.fechaemision, V.cCodVta");
    PGresult* rp = PQexec(pg,
                          "SELECT P.cSerieDoc, P.NroDoc, P.cSerieDocPago, P.NroDocPago, P.FechaPago, F.vDscTipoPago, "
                          "P.Moneda, P.Monto, P.nTipoCambio, P.cClieCode, P.idLocal FROM Pagos P LEFT JOIN "
                          "tipoformapago F ON F.cCodTipoPago = P.FormaPago WHERE P.FechaAnulacion IS NULL ORDER BY "
                          "P.FechaPago, P.NroItem");
    // A failed query does not return at once: ok keeps the loops below from running, and control
    // still reaches the PQclear calls, so the three results are released either way.
    const bool ok = PQresultStatus(rc) == PGRES_TUPLES_OK && PQresultStatus(rv) == PGRES_TUPLES_OK &&
                    PQresultStatus(rp) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "piso: %s", PQerrorMessage(pg));
    const auto texto = [](PGresult* r, int f, int c) { return QString::fromUtf8(PQgetvalue(r, f, c)).trimmed(); };
    // A null arrives as an empty string and atof makes it 0, which the code below takes as "no
    // rate" or "no amount".
    const auto numero = [](PGresult* r, int f, int c) { return std::atof(PQgetvalue(r, f, c)); };
    // Keyed by the customer code without leading zeros and the local, both taken from the payment
    // itself and not from the invoice it pays.
    QHash<Clave, qint64> pagosCliente;
    for (int f = 0; ok && f < PQntuples(rp); ++f) {
        Cuenta::Pago p;
        p.serie = texto(rp, f, 0);
        p.numero = texto(rp, f, 1);
        p.seriePago = texto(rp, f, 2);
        p.numeroPago = texto(rp, f, 3);
        p.fecha = Fecha(Valor(rp, f, 4));
        p.forma = texto(rp, f, 5);
        const bool dolares = Valor(rp, f, 6) == "E";
        p.moneda = dolares ? QStringLiteral("Dolares") : QStringLiteral("Soles");
        const double monto = numero(rp, f, 7), cambio = numero(rp, f, 8);
        // Both currencies are kept for each payment. At a rate of 3.5, 100 dollars are 35000
        // céntimos of sol and 10000 of dollar; 100 soles are 10000 and 2857. In soles with no
        // rate, the dollars stay 0 instead of dividing by zero.
        p.soles = Medicion::Centimos(dolares ? monto * cambio : monto);
        p.dolares = dolares ? Medicion::Centimos(monto) : cambio != 0 ? Medicion::Centimos(monto / cambio) : 0;
        pagosCliente[{SinCeros(Valor(rp, f, 9)), Valor(rp, f, 10)}] += p.soles;
        // One element for each row, in row order: the pass that relates payments to invoices uses
        // the same number for the row in rp and the element in cc.pagos.
        cc.pagos.push_back(std::move(p));
    }
    // ventasDe finds invoices by series and number, for the payments; ventasCliente by customer
    // code and local, for the customers. Both hold lists of row numbers, which are also positions
    // in cc.ventas.
    QHash<Clave, std::vector<int>> ventasDe, ventasCliente;
    // Kept beside the invoices by row number, as the tree has no column for the rate or for the
    // liquidated mark; only the debt and the state need them.
    std::vector<double> cambios(PQntuples(rv));
    std::vector<bool> liquidadas(PQntuples(rv));
    for (int f = 0; ok && f < PQntuples(rv); ++f) {
        Cuenta::Venta v;
        v.serie = texto(rv, f, 0);
        v.numero = texto(rv, f, 1);
        v.cliente = texto(rv, f, 2);
        v.local = texto(rv, f, 3);
        v.soles = Medicion::Centimos(numero(rv, f, 4));
        v.dolares = Medicion::Centimos(numero(rv, f, 5));
        const QByteArray moneda = Valor(rv, f, 6);
        v.moneda = moneda == "N" ? QStringLiteral("Soles") : moneda == "E" ? QStringLiteral("Dolares") : QString();
        v.credito = texto(rv, f, 7);
        v.fecha = Fecha(Valor(rv, f, 8));
        liquidadas[f] = Valor(rv, f, 9) == "1";
        // The invoice's own rate, or else the one its two totals imply: 1000 / 285.71 is about
        // 3.50005, which becomes 3500 thousandths further down. With neither, 0 stands for no
        // rate.
        cambios[f] = numero(rv, f, 10) > 0   ? numero(rv, f, 10)
                     : numero(rv, f, 5) != 0 ? numero(rv, f, 4) / numero(rv, f, 5)
                                             : 0.0;
        ventasDe[{Valor(rv, f, 0), Valor(rv, f, 1)}].push_back(f);
        ventasCliente[{Valor(rv, f, 2), Valor(rv, f, 3)}].push_back(f);
        cc.ventas.push_back(std::move(v));
    }
    // The invoices must all be in place before this pass. Going through the payments in the
    // query's order leaves each invoice's list sorted by date and item, the order in which the
    // tree shows them.
    for (int p = 0; ok && p < PQntuples(rp); ++p) {
        const auto it = ventasDe.constFind({Valor(rp, p, 0), Valor(rp, p, 1)});
        // A payment whose invoice was not read (a voided one, for instance) hangs from no invoice,
        // yet it has already been added to its customer's total in pagosCliente.
        if (it == ventasDe.constEnd()) continue;
        for (int i : *it) {
            cc.ventas[i].pagadoSoles += cc.pagos[p].soles;
            cc.ventas[i].pagadoDolares += cc.pagos[p].dolares;
            cc.ventas[i].pagos.push_back(p);
        }
    }
    // What an invoice owes differs from its soles less its payments' when
    // it is liquidated (nothing) or in dollars (its dollar balance at the
    // day's rate, or its own): the customer's debt takes that off.
    QHash<Clave, qint64> ajuste;
    // Each adjustment is the invoice's soles less its payments' soles less what it really owes, so
    // that subtracting it from the customer's plain difference leaves the real debt. An invoice in
    // soles that is not liquidated needs none.
    for (int i = 0; ok && i < int(cc.ventas.size()); ++i) {
        Cuenta::Venta& v = cc.ventas[i];
        const Clave cliente{SinCeros(Valor(rv, i, 2)), Valor(rv, i, 3)};
        // A liquidated invoice owes nothing whatever its payments add up to: with 1000 soles and
        // 400 paid, the adjustment is 600 and its share of the debt 0. This is tested before the
        // currency, so it holds for dollars too.
        if (liquidadas[i]) {
            v.estado = QStringLiteral("Cancelado");
            ajuste[cliente] += v.soles - v.pagadoSoles;
        } else if (v.moneda == QLatin1String("Dolares")) {
            // Whole céntimos make this equality exact; with floating sums, a settled invoice could
            // differ by a tiny fraction and stay pending.
            v.estado = v.dolares == v.pagadoDolares ? QStringLiteral("Cancelado") : QStringLiteral("Pendiente");
            // The rate is held in whole thousandths and the product in 128 bits, so that the
            // division rounds once, at the end. Take 1000.00 soles or 285.71 dollars, with 800.00
            // soles and 228.57 dollars paid, at 3.5: 5714 x 3500 / 1000 = 19999, so 199.99 is owed
            // and the adjustment is 0.01. Without any rate nothing is adjusted and the debt stays
            // the difference in soles.
            const qint64 milesimas = std::llround((cambioDia > 0 ? cambioDia : cambios[i]) * 1000);
            if (milesimas > 0)
                ajuste[cliente] +=
                    v.soles - v.pagadoSoles -
                    Medicion::DividirRedondeando(__int128(v.dolares - v.pagadoDolares) * milesimas, 1000);
        } else {
            v.estado = v.soles == v.pagadoSoles ? QStringLiteral("Cancelado") : QStringLiteral("Pendiente");
        }
    }
    for (int f = 0; ok && f < PQntuples(rc); ++f) {
        Cuenta::Cliente c;
        c.codigo = texto(rc, f, 0);
        c.local = texto(rc, f, 1);
        c.nombre = texto(rc, f, 2);
        c.sede = c.local == QLatin1String("1")   ? QStringLiteral("Sur")
                 : c.local == QLatin1String("2") ? QStringLiteral("Norte")
                                                 : QString();
        c.ventas = Medicion::Centimos(numero(rc, f, 3));
        // Two forms of the key are needed: payments and adjustments were added up under the code
        // without zeros, while ventasCliente uses the code as Venta01 stores it, the same table
        // this row comes from.
        const Clave cliente{SinCeros(Valor(rc, f, 0)), Valor(rc, f, 1)};
        c.pagos = pagosCliente.value(cliente);
        c.deuda = c.ventas - c.pagos - ajuste.value(cliente);
        c.ventas_ = ventasCliente.value({Valor(rc, f, 0), Valor(rc, f, 1)});
        cc.clientes.push_back(std::move(c));
    }
    // Freed only now because the passes above go back to the rows for their keys after the
    // structures are filled.
    PQclear(rc);
    PQclear(rv);
    PQclear(rp);
    QCollator orden(QLocale(QLocale::Spanish, QLocale::Peru));
    // Customers can be moved here because nothing refers to them by position yet; the model
    // numbers them only after this. Equal names keep the order the query gave.
    std::stable_sort(cc.clientes.begin(), cc.clientes.end(), [&](const Cuenta::Cliente& a, const Cuenta::Cliente& b) {
        return orden.compare(a.nombre, b.nombre) < 0;
    });
    return ok;
}

// The tree's model: customers, their invoices, the invoices' payments, each
// level in its own band of columns.
class ModeloDesnudo : public QAbstractItemModel {
public:
    // The model's indexes are made of row numbers in m_cc, so replacing the data makes the old
    // ones meaningless; the reset around the change tells the view to drop them.
    void Cargar(Cuenta cc) {
        beginResetModel();
        m_cc = std::move(cc);
        endResetModel();
    }
    // An index carries its ancestors in its id, with no node to allocate: the top byte is the
    // level (0 customer, 1 invoice, 2 payment) and the rest are row numbers of 24 bits. An invoice
    // keeps its customer's row; a payment keeps the customer's row above the invoice's. A payment
    // of the third invoice of customer row 7 has level 2, then 7, then 2. This needs a quintptr of
    // 64 bits.
    QModelIndex index(int fila, int col, const QModelIndex& padre = QModelIndex()) const override {
        if (!padre.isValid())
            return fila < int(m_cc.clientes.size()) ? createIndex(fila, col, quintptr(0)) : QModelIndex();
        const quintptr id = padre.internalId();
        if (id == 0) return createIndex(fila, col, quintptr(1) << 56 | quintptr(padre.row()));
        if (id >> 56 == 1)
            return createIndex(fila, col, quintptr(2) << 56 | (id & 0xFFFFFF) << 24 | quintptr(padre.row()));
        return {};
    }
    // Undoes the packing of index(): an invoice's low 24 bits are its customer's row, and a
    // payment's are its invoice's row, with the customer's in the 24 above them going back into
    // the parent's id. Parents are given in column 0, the one column where rowCount reports
    // children.
    QModelIndex parent(const QModelIndex& hijo) const override {
        const quintptr id = hijo.internalId();
        if (id >> 56 == 1) return createIndex(int(id & 0xFFFFFF), 0, quintptr(0));
        if (id >> 56 == 2) return createIndex(int(id & 0xFFFFFF), 0, quintptr(1) << 56 | ((id >> 24) & 0xFFFFFF));
        return {};
    }
    int rowCount(const QModelIndex& padre = QModelIndex()) const override {
        if (!padre.isValid()) return int(m_cc.clientes.size());
        // Children hang from the first column alone, as Qt's tree models do; otherwise a walk over
        // the cells could find the same branch under several columns.
        if (padre.column() != 0) return 0;
        const quintptr id = padre.internalId();
        if (id == 0) return int(m_cc.clientes[padre.row()].ventas_.size());
        if (id >> 56 == 1) return int(Venta(int(id & 0xFFFFFF), padre.row()).pagos.size());
        return 0;
    }
    // The same count at all levels: a row fills only its own band, and data() returns an empty
    // value for the other columns.
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 29; }
    QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override {
        static const char* const kTitulos[29] = {
            "",          "cClienteCode", "IdLocal",   "Cliente", "Local",        "Tot.Ventas",
            "Tot.Pagos", "Tot.Deuda",    "Serie",     "Número",  "cClienteCode", "IdLocal",
            "Vta Soles", "Vta USD",      "Moneda",    "Crédito", "Fec Emisión",  "Pag Sol",
            "Pag USD",   "Estado",       "cSerieDoc", "NroDoc",  "Serie Pago",   "Nro Pago",
            "Fec Pago",  "Forma Pago",   "Moneda",    "Pag Sol", "Pag USD"};
        if (o != Qt::Horizontal || rol != Qt::DisplayRole || seccion < 0 || seccion >= 29) return {};
        return QString::fromUtf8(kTitulos[seccion]);
    }
    QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override {
        const quintptr id = i.internalId();
        const int nivel = int(id >> 56), col = i.column();
        if (rol == Qt::BackgroundRole) {
            static const QColor kBanda[3] = {QColor(0xC0, 0xC0, 0xFF), QColor(0xC0, 0xFF, 0xC0),
                                             QColor(0xFF, 0xE0, 0xC0)};
            // Only the state cell of a pending invoice leaves its level's colour; it is tested
            // first because the return below would cover it.
            if (nivel == 1 && col == 19 && Venta(int(id & 0xFFFFFF), i.row()).estado == QLatin1String("Pendiente"))
                return QColor(0xFF, 0xFF, 0x00);
            return kBanda[nivel];
        }
        if (rol == Qt::TextAlignmentRole)
            return (col >= 5 && col <= 7) || col == 12 || col == 13 || col == 17 || col == 18 || col == 27 || col == 28
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant();
        if (rol != Qt::DisplayRole) return {};
        const auto dos = [](qint64 c) { return Medicion::TextoImporte(c, false); };
        if (nivel == 0) {
            const Cuenta::Cliente& c = m_cc.clientes[i.row()];
            switch (col) {
            case 1: return c.codigo;
            case 2: return c.local;
            case 3: return c.nombre;
            case 4: return c.sede;
            case 5: return dos(c.ventas);
            case 6: return dos(c.pagos);
            case 7: return dos(c.deuda);
            default: return {};
            }
        }
        if (nivel == 1) {
            const Cuenta::Venta& v = Venta(int(id & 0xFFFFFF), i.row());
            switch (col) {
            case 8: return v.serie;
            case 9: return v.numero;
            case 10: return v.cliente;
            case 11: return v.local;
            case 12: return dos(v.soles);
            case 13: return dos(v.dolares);
            case 14: return v.moneda;
            case 15: return v.credito;
            case 16: return v.fecha;
            case 17: return dos(v.pagadoSoles);
            case 18: return dos(v.pagadoDolares);
            case 19: return v.estado;
            default: return {};
            }
        }
        // The id gives the customer's row and the invoice's row within that customer; the index's
        // own row is a place in that invoice's payment list, whose value is the position in
        // m_cc.pagos.
        const Cuenta::Pago& p = m_cc.pagos[Venta(int((id >> 24) & 0xFFFFFF), int(id & 0xFFFFFF)).pagos[i.row()]];
        switch (col) {
        case 20: return p.serie;
        case 21: return p.numero;
        case 22: return p.seriePago;
        case 23: return p.numeroPago;
        case 24: return p.fecha;
        case 25: return p.forma;
        case 26: return p.moneda;
        case 27: return dos(p.soles);
        case 28: return dos(p.dolares);
        default: return {};
        }
    }

private:
    // `fila` is the invoice's place among its customer's, not its position in m_cc.ventas; going
    // through ventas_ turns one into the other.
    const Cuenta::Venta& Venta(int cliente, int fila) const {
        return m_cc.ventas[m_cc.clientes[cliente].ventas_[fila]];
    }
    Cuenta m_cc;
};

// The window, Qt alone: the filter box, the tree, the close button.
class VentanaDesnuda : public QDialog {
public:
    VentanaDesnuda() {
        setWindowTitle("Consulta Cta. Cte. de Clientes");
        filtro = new QLineEdit(this);
        arbol = new QTreeView(this);
        arbol->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Spares the view from measuring rows one by one, which would weigh on the floor's time
        // with thousands of them.
        arbol->setUniformRowHeights(true);
        arbol->setModel(&modelo);
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel("Cliente:", this));
        h->addWidget(filtro, 1);
        auto* abajo = new QHBoxLayout;
        abajo->addStretch();
        abajo->addWidget(new QPushButton("&Cerrar", this));
        auto* v = new QVBoxLayout(this);
        v->addLayout(h);
        v->addWidget(arbol, 1);
        v->addLayout(abajo);
        resize(1340, 620);
    }
    // The account read and shown, each column as wide as its caption and
    // its widest figure (the key columns hidden).
    bool Cargar(PGconn* pg) {
        Cuenta cc;
        // The day's rate goes in as 0, so a dollar invoice's balance is valued at its own rate.
        if (!LeerCuenta(pg, 0, cc)) return false;
        modelo.Cargar(std::move(cc));
        // A 0 hides the column, -1 sets no minimum, and other values are divided by 15: 4400 gives
        // 293 pixels.
        static const int kAnchos[29] = {-1,   0,  0,   4400, 600, 850, 850, 850, 600, 700, 0,    0,   750, 750, 750,
                                        1300, -1, 750, 750,  850, 0,   0,   600, 700, -1,  1100, 750, 750, 750};
        static const char* const kMuestras[29] = {"",           "",           "",           "",          "Norte",
                                                  "999,999.00", "999,999.00", "999,999.00", "001",       "000000",
                                                  "",           "",           "999,999.00", "99,999.00", "Dolares",
                                                  "",           "00/00/0000", "999,999.00", "99,999.00", "Pendiente",
                                                  "",           "",           "PA1",        "000000",    "00/00/0000",
                                                  "",           "Dolares",    "999,999.00", "99,999.00"};
        // Widths come from one sample text for each column and not from the cells, so this work
        // does not grow with the rows loaded.
        for (int c = 0; c < 29; ++c) {
            const int ancho = kAnchos[c] < 0 ? -1 : kAnchos[c] / 15;
            arbol->setColumnHidden(c, ancho == 0);
            if (ancho == 0) continue;
            const QString titulo = modelo.headerData(c, Qt::Horizontal).toString();
            arbol->setColumnWidth(c, std::max({ancho, arbol->header()->fontMetrics().horizontalAdvance(titulo) + 16,
                                               arbol->fontMetrics().horizontalAdvance(kMuestras[c]) + 16}));
        }
        return true;
    }
    QLineEdit* filtro;
    QTreeView* arbol;
    ModeloDesnudo modelo;
};

// Every cell a tree shows, level by level.
void Textos(const QAbstractItemModel* m, const QModelIndex& padre, QStringList& r) {
    for (int f = 0; f < m->rowCount(padre); ++f) {
        for (int c = 0; c < m->columnCount(padre); ++c) r << m->index(f, c, padre).data().toString();
        // A row's children follow its own cells at once, so two trees give equal lists only if
        // their nesting agrees as well as their texts. Payments have no rows below them, which
        // ends the recursion.
        Textos(m, m->index(f, 0, padre), r);
    }
}

// Measured turns of each side, besides the first one, which is left out of the figures.
constexpr int kVeces = 9;

}  // namespace

// Ends with 2 when the server, the database or its data cannot be prepared, 1 when a goal or the
// comparison of the trees fails, and 0 otherwise.
int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when built; a value already
    // set is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VELQAPOS_PG_PORT")) {
        std::fprintf(stderr, "Sin servidor PostgreSQL (VELQAPOS_PG_PORT)\n");
        return 2;
    }
    // The process number in the name keeps two runs at once from sharing a database.
    const QString base = QString("bench_consctacte_%1").arg(QCoreApplication::applicationPid());
    Conexion admin;
    // The database is created and dropped from a session on "postgres", since PostgreSQL does not
    // let a session drop the database it is connected to.
    if (!objDBAdmin.AbrirBD(admin, Cadena("postgres"))) return 2;
    objDBAdmin.EjecutarSentencia(admin, "DROP DATABASE IF EXISTS " + base);
    if (!Ejecutar(admin, "CREATE DATABASE " + base)) return 2;
    sConnectStringLogistica = Cadena(base);
    int codigo = 1;
    {
        Conexion cnn;
        QString error;
        if (!objDBAdmin.AbrirBD(cnn, sConnectStringLogistica) || !Esquema::Aplicar(cnn, Esquema::kLogistica, &error) ||
            !Poblar(cnn)) {
            std::fprintf(stderr, "central: %s\n", qPrintable(error));
            objDBAdmin.CerrarBD(cnn);
            return 2;
        }
        objDBAdmin.CerrarBD(cnn);

        // The floor's connection, opened beforehand as the kept one is.
        Medicion::PisoEscrito conexiones;
        PGconn* pg = conexiones.AbrirPg(base, qEnvironmentVariable("VELQAPOS_PG_PORT"));
        if (!pg) return 2;
        // Both windows are built and shown before the turns begin, so neither side's time includes
        // creating its widgets.
        frmConsCtaCteCliente w;
        w.show();
        VentanaDesnuda d;
        d.show();
        // The window's load and its floor's in turns, the first of each
        // unmeasured and compared.
        std::vector<double> carga, piso;
        bool igual = true, hecho = true;
        // Turn -1 is the unmeasured one; the measured turns go from 0 to kVeces - 1.
        for (int i = -1; i < kVeces; ++i) {
            QElapsedTimer r;
            r.start();
            w.CargarConsulta();
            // Handled inside the timed span, on both sides alike, so that the layout and painting
            // the load leaves queued count as part of it.
            QCoreApplication::processEvents();
            const double msCarga = r.nsecsElapsed() / 1e6;
            r.restart();
            // Cargar stands to the left of && so that it runs in every turn, even after one has
            // failed; the other way round, later turns would time nothing.
            hecho = d.Cargar(pg) && hecho;
            QCoreApplication::processEvents();
            const double msPiso = r.nsecsElapsed() / 1e6;
            if (i < 0) {
                QStringList a, b;
                Textos(w.MSHFlexGrid2->model(), QModelIndex(), a);
                Textos(&d.modelo, QModelIndex(), b);
                // Two empty trees would also be equal, so at least one cell is required.
                igual = a == b && !a.isEmpty();
                // Only the first difference is printed. value() gives an empty text past the end
                // of the shorter list, so lists of different lengths can be walked together.
                for (int k = 0; !igual && k < std::max(a.size(), b.size()); ++k)
                    if (a.value(k) != b.value(k)) {
                        std::printf("  el piso no muestra lo mismo: celda %d '%s' en la ventana, '%s' en el piso\n", k,
                                    qPrintable(a.value(k)), qPrintable(b.value(k)));
                        break;
                    }
                // Hidden columns count too. With 500 customers, 5,000 invoices and the 18,000
                // payments not voided, the tree has 23,500 rows of 29 cells, 681,500 in all.
                std::printf("celdas: %lld; clientes: %d\n", qlonglong(a.size()), w.MSHFlexGrid2->model()->rowCount());
                continue;
            }
            carga.push_back(msCarga);
            piso.push_back(msPiso);
        }
        const bool cargaBien = Medicion::Informar("consulta cta. cte. (5000 vtas, 20000 pagos)",
                                                  Medicion::Resumir(carga), Medicion::Resumir(piso), 2.0);
        if (!hecho) std::printf("  el piso no se hizo entero\n");

        // A keystroke in the filter, the tree redrawn.
        const QStringList textos{"CLIENTE 1", "CLIENTE 12", "CLIENTE 123", "CLIENTE 12", "CLIENTE 1", ""};
        const auto tecla = Medicion::Medir(60, [&](int i) {
            // A negative turn is made positive first, since in C++ -1 % 6 is -1 and would fall
            // outside the list. Neighbouring texts differ, also from the last back to the first,
            // because setting the same text again would signal no change.
            w.txtFiltro->setText(textos[(i < 0 ? -i : i) % textos.size()]);
            // repaint() paints at once, where update() would only queue it, so the drawing falls
            // within the measured time.
            w.MSHFlexGrid2->viewport()->repaint();
        });
        const bool teclaBien = Medicion::InformarTiempo("tecla en el filtro de clientes", tecla, 16);
        codigo = cargaBien && teclaBien && igual && hecho ? 0 : 1;
    }
    // Run after the block above has closed, with its windows and the floor's connection gone;
    // FORCE ends any session still open on the database, which would otherwise make the drop fail.
    objDBAdmin.EjecutarSentencia(admin, "DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
    objDBAdmin.CerrarBD(admin);
    return codigo;
}
