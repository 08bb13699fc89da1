// The reconciliation window "Cuadre del Día" over 20,000 open operation rows:
// opening it (both cash sets worked out, the products' list, the window made
// and filled) must take at most twice its floor.
// The floor is the same window opened bare: the open rows read once on the
// sqlite3 C API (Operacion, the advance-sale payments and the lines of the
// consumption orders and notes, the products' catalogue and descriptions,
// the opening), both cash sets and each product's units added up in whole
// céntimos and plain integers, their texts written, and a dialog of Qt alone
// made like the station's (three tabs, the products' list of nine columns
// and its detail boxes, two sets of thirteen cash boxes) and filled with
// them. The first run checks that both windows show the same texts: every
// cash box of both sets and every row of the list. The window and its floor
// take turns.
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <vector>

#include "CifrasDesnudas.h"
#include "Medicion.h"
#include "PisoEscrito.h"
#include "PlanesConsulta.h"
#include "core/BaseDatos.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "till/frmCuadre.h"

namespace {

// Fills the local base with rows whose every value follows from the loop index, so the same sums
// come out on every run. The values are picked to reach most branches of the reconciliation:
// several types, two documents, product and payment rows, rows with and without an issuer.
void Poblar(int filas) {
    // One transaction holds all the inserts; left to themselves, SQLite would commit each of the
    // more than 20,000 statements apart.
    TransaccionLocal t;
    // Each product code goes in twice, once for each warehouse, so a reader of Producto has to
    // fold the two rows into one or count the product double.
    for (int p = 1; p <= 500; ++p)
        for (const char* almacen : {"A1", "A2"})
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, cCodCatalogo) "
                                    "VALUES (?, ?, ?, ?)",
                                    {almacen, p, QString("PRODUCTO %1").arg(p), QString("CAT%1").arg(p)}));
    // Three rows in a row share a cOperCode: rows 1, 2 and 3 get code 1, row 4 gets code 2. Every
    // third row is a payment, with product 0, no unit price and 30 soles; the other two carry a
    // product at 2.50 and no amount. The type changes from row to row, not by code: row 1 is type
    // 2, row 2 type 1, row 11 type 5.
    for (int i = 1; i <= filas; ++i) {
        const bool pago = i % 3 == 0;
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cProdCode, nProdCant, nProdPrecUnit, "
                      "nDscto, nMontoSoles, nMontoDolares, nVueltoDolares, cEmisor, cOperFlagAbierto) "
                      "VALUES (?, ?, ?, ?, ?, ?, 0, ?, 0, 0, ?, 1)",
                      {(i + 2) / 3, i % 11 == 0 ? 5 : 1 + i % 2, i % 5 ? "02" : "01", pago ? 0 : 1 + i % 500,
                       pago ? 1 : 1 + i % 4, pago ? 0.0 : 2.5, pago ? 30.0 : 0.0, i % 7 ? "" : "VI"}));
    }
    // For 20,000 rows this makes 1,000 headers, 250 of each type from 20 to 23. Type and currency
    // both hang on i, so type 22 (i even) always has nMoneda 1 and type 23 (i odd) always has 2:
    // 250 x 50 = 12,500 soles for type 22 and 250 x 5 = 1,250 dollars for type 23.
    for (int i = 1; i <= filas / 20; ++i) {
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, nEfectivoSoles, "
                                "nEfectivoDolares, nMoneda, cOperCodeAnul, cOperFlagAbierto) "
                                "VALUES (?, ?, ?, 50, 5, ?, 0, 1)",
                                {i, 20 + i % 4, i % 3 ? "1" : "2", 1 + i % 2}));
        // Two units of one product for each header, whatever its type; the readers must leave out
        // the lines of types 22 and 23 themselves.
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant) "
                                "VALUES (?, 'A1', ?, 2)",
                                {i, 1 + i % 500}));
    }
    // An UPDATE only changes a row that is already there, so the configuration row has to exist
    // before this runs.
    objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE CONFIGURACION SET nImporApertSol = 100, "
                                                     "nImporApertDol = 10"));
    // The rows must be confirmed before main opens the floor's own access to the base, since
    // another connection does not see uncommitted rows.
    t.Confirmar();
}

// ---- the floor: the window opened bare ------------------------------------

// The thirteen cash boxes of a set, in this order.
enum {
    // The order is a contract: the constructor of VentanaDesnuda numbers the boxes as it makes
    // them, and the list in Textos(frmCuadre&) follows the same sequence. A box moved in one place
    // must be moved in all three.
    kVoucher,
    kVoucherDolares,
    kPagos,
    kAperturaSoles,
    kAperturaDolares,
    kCash,
    kCashDolares,
    kCashDRW,
    kCashDRWDolares,
    kCaja,
    kCajaDolares,
    kFaltSob,
    kFaltSobDolares,
    kCajas
};

// The window, Qt alone: three tabs (the first empty), the products' list
// and the product detail's boxes, the two cash sets (the second hidden).
class VentanaDesnuda : public QDialog {
public:
    // Builds the whole dialog but fills in no figures; Llenar does that. Every widget has a parent
    // or goes into a layout of this dialog, so destroying the dialog frees them all.
    VentanaDesnuda() {
        setWindowTitle(QString::fromUtf8("Cuadre del Día"));
        auto* pestanas = new QTabWidget(this);
        pestanas->addTab(new QWidget(pestanas), "Cuadre de Fichas");
        auto* productos = new QWidget(pestanas);
        auto* salida = new QGroupBox(" Salida de  Productos ", productos);
        lista = new QTreeWidget(salida);
        lista->setRootIsDecorated(false);
        lista->setColumnCount(8);
        lista->setHeaderLabels({QString::fromUtf8("Cód."), QString::fromUtf8("Cód. Catalog."), "Producto", "Ingreso",
                                "Inv.Inic.", "Salidas", "Inv.Finl.", "FALT/SOB"});
        (new QVBoxLayout(salida))->addWidget(lista);
        auto* detalle = new QGroupBox(" Detalle De Productos ", productos);
        auto* g = new QGridLayout(detalle);
        const char* const etiquetas[] = {"Producto :",    "Ingreso del Dia:",   "Inventario Inicial :",
                                         "Ticketeadas :", "Inventario Final :", "FALT/SOB :"};
        for (int i = 0; i < 6; ++i) {
            auto* caja = new QLineEdit(i == 0 ? QString() : QStringLiteral("0"), detalle);
            // Two label and box pairs to a grid row: i = 3 lands in row 1, with its label in
            // column 2 and its box in column 3. The six pairs take rows 0 to 2, which leaves row 3
            // for the button.
            g->addWidget(new QLabel(etiquetas[i], detalle), i / 2, (i % 2) * 2);
            g->addWidget(caja, i / 2, (i % 2) * 2 + 1);
        }
        g->addWidget(new QPushButton("Aceptar", detalle), 3, 3);
        auto* v = new QVBoxLayout(productos);
        v->addWidget(salida, 1);
        v->addWidget(detalle);
        pestanas->addTab(productos, "Cuadre de Productos");
        auto* caja = new QWidget(pestanas);
        auto* vc = new QVBoxLayout(caja);
        const char* const filas[] = {
            "Voucher :", "Pagos :", "Imp. Apertura :", "Total Cash :", "Cash-DRW :", "Saldo CAJA :", "FALT/SOB :"};
        for (int s = 0; s < 2; ++s) {
            auto* marco = new QGroupBox(" Cuadre de Caja ", caja);
            auto* gc = new QGridLayout(marco);
            gc->addWidget(new QLabel("Soles", marco), 0, 1);
            gc->addWidget(new QLabel(QString::fromUtf8("Dólares"), marco), 0, 2);
            int c = 0;
            for (int f = 0; f < 7; ++f) {
                gc->addWidget(new QLabel(filas[f], marco), f + 1, 0);
                // "Pagos :" (f = 1) has a single box and the other six rows have two, which gives
                // 6 x 2 + 1 = 13, the value of kCajas. Changing the rows here without the enum
                // would run c past the array or leave pointers unset.
                for (int k = 0; k < (f == 1 ? 1 : 2); ++k) {
                    cajas[s][c] = new QLineEdit(marco);
                    cajas[s][c]->setAlignment(Qt::AlignRight);
                    gc->addWidget(cajas[s][c++], f + 1, k + 1);
                }
            }
            // The second set is hidden but still made and filled, because its boxes are compared
            // too; text() does not depend on a widget being visible.
            marco->setVisible(s == 0);
            vc->addWidget(marco);
        }
        auto* entregado = new QLineEdit(caja);
        entregado->setVisible(false);
        vc->addStretch();
        pestanas->addTab(caja, "Cuadre de Caja");
        // The third tab is made current before the other two are disabled; disabling the current
        // tab would make Qt pick another one by itself.
        pestanas->setCurrentIndex(2);
        pestanas->setTabEnabled(0, false);
        pestanas->setTabEnabled(1, false);
        auto* botones = new QHBoxLayout;
        botones->addStretch();
        botones->addWidget(new QPushButton("&Cerrar Caja", this));
        auto* w = new QVBoxLayout(this);
        w->addWidget(pestanas);
        w->addLayout(botones);
        resize(1000, 600);
    }
    // Owned by the widget tree, like the boxes below; these are only handles for filling and
    // reading.
    QTreeWidget* lista;
    // First index the set (0 shown, 1 hidden), second the box by the enum above.
    QLineEdit* cajas[2][kCajas];
};

// Compares the column's bytes in place, without making a QString for each row. The match is exact,
// so "1" is not "01", and a NULL column gives an empty view that equals none of the codes asked
// for.
bool EsDocumento(sqlite3_stmt* q, int c, std::initializer_list<const char*> tipos) {
    const QByteArrayView doc(reinterpret_cast<const char*>(sqlite3_column_text(q, c)), sqlite3_column_bytes(q, c));
    for (const char* t : tipos)
        if (doc == t) return true;
    return false;
}

// The reconciliation worked out bare into the window.
class CuadreDesnudo {
public:
    bool Abrir(const QString& base) { return m_piso.AbrirLocal(base); }

    // Does all its reading first and touches the window only at the end, so a statement that
    // cannot be prepared returns false with the boxes still blank. It adds rows to the list
    // without clearing it, so each call needs a new window.
    bool Llenar(VentanaDesnuda& v) {
        using Medicion::Centimos;
        using Medicion::PisoEscrito;
        // The open operation rows, once: the drawer's cash rows and
        // withdrawals, the vouchers, the registers' cash, the units that
        // left.
        qint64 cobradoSoles = 0, cobradoDolares = 0, retiros = 0, nRetiros = 0, voucher = 0, liquidaciones = 0,
               tarjetaEfectivo = 0, tarjetaEfectivoPrecio = 0, cajaSoles = 0, cajaDolares = 0;
        // These tell a sum over no rows from a sum that came to zero, since the hidden set writes
        // the two differently.
        bool hayVoucher = false, hayCajaSoles = false, hayCajaDolares = false;
        // Units are added as doubles, as nProdCant is read, and rounded only once when the product
        // list is made.
        std::unordered_map<qint64, double> unidades;
        sqlite3_stmt* q = m_piso.Leer(
            "SELECT cOperTipo, cDocTipo, cProdCode, nProdCant, nProdPrecUnit, nDscto, nMontoSoles, nMontoDolares, "
            "nVueltoDolares, cEmisor, cOperCodeAnula FROM Operacion WHERE cOperFlagAbierto = 1 AND cOperFlagAnula = 0");
        if (!q) return false;
        // The tests below are not exclusive, and one row may feed several sums. Row 42 of Poblar
        // (type 1, document "02", product 0, 30 soles, issuer "VI") adds 3,000 céntimos to
        // cobradoSoles, tarjetaEfectivo, tarjetaEfectivoPrecio and cajaSoles alike.
        while (sqlite3_step(q) == SQLITE_ROW) {
            const int tipo = sqlite3_column_int(q, 0);
            const qint64 producto = sqlite3_column_int64(q, 2);
            const qint64 precio = Centimos(sqlite3_column_double(q, 4)), soles = Centimos(sqlite3_column_double(q, 6));
            // Dollars are taken net of the change given back in dollars.
            const qint64 dolares = Centimos(sqlite3_column_double(q, 7)) - Centimos(sqlite3_column_double(q, 8));
            if (tipo == 1 && EsDocumento(q, 1, {"01", "02", "10", "14"})) {
                // Only payment rows (product 0) bring soles in here, while dollars are added from
                // product rows as well.
                if (producto == 0) cobradoSoles += soles + precio;
                cobradoDolares += dolares;
            }
            if (tipo == 5) {
                // A withdrawal's amount is read from the unit price, not from nMontoSoles. The
                // rows are counted apart because a withdrawal of zero is still shown differently
                // from having none.
                retiros += precio;
                ++nRetiros;
            }
            // sqlite3_column_int64 gives 0 for NULL too, so a row with no value in cOperCodeAnula
            // passes this test.
            if (tipo == 2 && sqlite3_column_int64(q, 10) == 0) {
                voucher += Medicion::ImporteLinea(sqlite3_column_double(q, 3), sqlite3_column_double(q, 4),
                                                  sqlite3_column_double(q, 5));
                hayVoucher = true;
            }
            if (tipo == 2 && EsDocumento(q, 1, {"14"})) liquidaciones += soles + precio;
            if (tipo == 1 && sqlite3_column_type(q, 9) != SQLITE_NULL) {
                const QByteArray emisor =
                    QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(q, 9)), sqlite3_column_bytes(q, 9))
                        .trimmed();
                // An issuer of blanks alone counts as none. Two sums are kept because the shown
                // set deducts the amount with the price and the hidden set the amount without it.
                if (!emisor.isEmpty()) {
                    tarjetaEfectivo += soles;
                    tarjetaEfectivoPrecio += soles + precio;
                }
            }
            // Type 3 counts here but not in cobradoSoles, and documents "10" and "14" count there
            // but not here; the two cash figures may therefore differ on other data.
            if ((tipo == 1 || tipo == 3) && EsDocumento(q, 1, {"01", "02"})) {
                cajaDolares += dolares;
                hayCajaDolares = true;
                if (producto == 0) {
                    cajaSoles += soles + precio;
                    hayCajaSoles = true;
                }
            }
            // Every row with a product adds its units, whatever its type or document.
            if (producto != 0) unidades[producto] += sqlite3_column_double(q, 3);
        }
        PisoEscrito::Soltar(q);
        // The advance-sale payments (cash ones in the drawer, the others by
        // state) and the lines of the valid consumption orders and notes.
        qint64 adelantoSoles = 0, adelantoDolares = 0, otraSoles = 0, otraDolares = 0;
        q = m_piso.Leer(
            "SELECT cOperTipo, nMoneda, nEfectivoSoles, nEfectivoDolares FROM OperacionParalela WHERE "
            "cOperFlagAbierto = 1 AND cOperTipo IN (22, 23) AND cEstado IN ('1', '2') AND cOperCodeAnul = 0");
        if (!q) return false;
        while (sqlite3_step(q) == SQLITE_ROW) {
            const bool enDolares = sqlite3_column_int(q, 1) == 2;
            const qint64 monto = Centimos(sqlite3_column_double(q, enDolares ? 3 : 2));
            // Picks which of the four sums the row belongs to. The query lets through only types
            // 22 and 23, so whatever is not 22 is 23, and any currency other than 2 is taken as
            // soles.
            qint64& a = sqlite3_column_int(q, 0) == 22 ? (enDolares ? adelantoDolares : adelantoSoles)
                                                       : (enDolares ? otraDolares : otraSoles);
            a += monto;
        }
        PisoEscrito::Soltar(q);
        // State '1' alone counts here, unlike the payments above, which also take '2'. Header 4
        // (type 20, state '1') adds 2 units to product 5; header 9 (type 21, state '2') adds
        // nothing.
        q = m_piso.Leer(
            "SELECT d.cProdCode, d.nProdCant FROM OperacionParalelaProducto d JOIN OperacionParalela o ON d.cOperCode "
            "= o.cOperCode WHERE d.cProdCode <> 0 AND o.cOperFlagAbierto = 1 AND o.cOperCodeAnul = 0 AND o.cEstado = "
            "'1' AND o.cOperTipo IN (20, 21)");
        if (!q) return false;
        while (sqlite3_step(q) == SQLITE_ROW) unidades[sqlite3_column_int64(q, 0)] += sqlite3_column_double(q, 1);
        PisoEscrito::Soltar(q);
        qint64 aperturaSoles = 0, aperturaDolares = 0;
        q = m_piso.Leer("SELECT nImporApertSol, nImporApertDol FROM Configuracion");
        if (!q) return false;
        // With no configuration row both openings stay at 0.
        if (sqlite3_step(q) == SQLITE_ROW) {
            aperturaSoles = Centimos(sqlite3_column_double(q, 0));
            aperturaDolares = Centimos(sqlite3_column_double(q, 1));
        }
        PisoEscrito::Soltar(q);

        // The products that left, by catalogue code.
        struct Producto {
            qint64 codigo;
            QString catalogo, descripcion;
            qint64 unidades;
        };
        std::vector<Producto> productos;
        // GROUP BY joins the warehouse rows of a product into one; MAX is there to choose a single
        // text when they differ.
        q = m_piso.Leer("SELECT cProdCode, MAX(cCodCatalogo), MAX(sProdDesc) FROM Producto GROUP BY cProdCode");
        if (!q) return false;
        while (sqlite3_step(q) == SQLITE_ROW) {
            const auto u = unidades.find(sqlite3_column_int64(q, 0));
            // A product is listed when some row moved it, even if its units add up to 0, and units
            // of a code absent from the catalogue are dropped.
            if (u != unidades.end())
                productos.push_back(
                    {u->first, PisoEscrito::Texto(q, 1), PisoEscrito::Texto(q, 2), std::llround(u->second)});
        }
        PisoEscrito::Soltar(q);
        // The order is that of text, not of numbers: "CAT10" comes before "CAT2". It matters
        // because the comparison in main goes row by row; products with equal codes keep the order
        // of the query.
        std::stable_sort(productos.begin(), productos.end(),
                         [](const Producto& a, const Producto& b) { return a.catalogo < b.catalogo; });

        // The window filled.
        using Medicion::TextoImporte;
        // Fills the boxes both sets work out alike; voucher and payments differ and are set
        // outside. Cash comes as ready text because only the hidden set writes a plain "0" for no
        // rows. With the balance box at 0.00, the difference shown is the whole drawer figure.
        const auto caja = [&](int s, const QString& cash, const QString& cashDolares, qint64 drw, qint64 drwDolares) {
            QLineEdit* const* c = v.cajas[s];
            c[kAperturaSoles]->setText(TextoImporte(aperturaSoles));
            c[kAperturaDolares]->setText(TextoImporte(aperturaDolares));
            c[kCash]->setText(cash);
            c[kCashDolares]->setText(cashDolares);
            c[kCashDRW]->setText(TextoImporte(drw));
            c[kCashDRWDolares]->setText(TextoImporte(drwDolares));
            c[kCaja]->setText(QStringLiteral("0.00"));
            c[kCajaDolares]->setText(QStringLiteral("0.00"));
            c[kFaltSob]->setText(TextoImporte(drw));
            c[kFaltSobDolares]->setText(TextoImporte(drwDolares));
        };
        // The set shown: with the advance-sale payments.
        QLineEdit* const* c0 = v.cajas[0];
        c0[kPagos]->setText(nRetiros == 0 ? QStringLiteral("0") : TextoImporte(retiros));
        c0[kVoucher]->setText(TextoImporte(voucher + liquidaciones + otraSoles - tarjetaEfectivoPrecio));
        c0[kVoucherDolares]->setText(TextoImporte(otraDolares));
        // Drawer soles are cash plus opening less withdrawals; withdrawals never touch the
        // dollars. Taking all of Poblar's rows: 90,900 collected + 12,500 of type 22 + 100 opening
        // - 3,030 withdrawn = 100,470 soles.
        caja(0, TextoImporte(cobradoSoles + adelantoSoles), TextoImporte(cobradoDolares + adelantoDolares),
             cobradoSoles + adelantoSoles + aperturaSoles - retiros,
             cobradoDolares + adelantoDolares + aperturaDolares);
        // The hidden set: the registers' cash alone (a sum of no row shows 0).
        QLineEdit* const* c1 = v.cajas[1];
        c1[kPagos]->setText(nRetiros == 0 ? QStringLiteral("0.00") : TextoImporte(retiros));
        // With no voucher row the issuers' deduction is dropped as well, as a NULL sum would drop
        // it in SQL. The dollar voucher box of this set is never written, so the comparison
        // expects it blank in the real window too.
        c1[kVoucher]->setText(TextoImporte((hayVoucher ? voucher - tarjetaEfectivo : 0) + liquidaciones));
        caja(1, hayCajaSoles ? TextoImporte(cajaSoles) : QStringLiteral("0"),
             hayCajaDolares ? TextoImporte(cajaDolares) : QStringLiteral("0"), cajaSoles + aperturaSoles - retiros,
             cajaDolares + aperturaDolares);
        // Making the item with the list as parent appends it and hands over its ownership. Income
        // and opening stock are 0 here, so the final stock is simply the units that left with the
        // sign turned.
        for (const Producto& p : productos) {
            auto* fila = new QTreeWidgetItem(
                v.lista, QStringList{QString::number(p.codigo), p.catalogo, p.descripcion, QStringLiteral("0"),
                                     QStringLiteral("0"), Medicion::TextoEntero(p.unidades),
                                     Medicion::TextoEntero(-p.unidades), QStringLiteral("0")});
            for (int k = 3; k <= 7; ++k) fila->setTextAlignment(k, Qt::AlignRight | Qt::AlignVCenter);
        }
        return true;
    }

private:
    // Opened once by Abrir and kept for all the runs, so opening the base is not part of the
    // floor's time.
    Medicion::PisoEscrito m_piso;
};

// What a window shows: both cash sets' boxes, then every row of the list.
QStringList Textos(const std::vector<QVector<QLineEdit*>>& cajas, QTreeWidget* lista) {
    QStringList r;
    // The 26 box texts come first, then 8 for each row, so a position can be traced back: text 31
    // is (31 - 26) = 5, column 5 of the first row, "Salidas".
    for (int s = 0; s < 2; ++s)
        for (const QVector<QLineEdit*>& c : cajas) r << c[s]->text();
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        for (int k = 0; k < 8; ++k) r << lista->topLevelItem(i)->text(k);
    return r;
}
// Each member is a pair of boxes, shown set at 0 and hidden set at 1; the sequence must match the
// enum for the texts to line up.
QStringList Textos(frmCuadre& f) {
    return Textos(
        {f.txtVoucher, f.txtVoucherDolares, f.txtPagos, f.txtapersoles, f.txtaperdolares, f.txtCash, f.txtCashDolares,
         f.txtCashDRW, f.txtCashDRWDolares, f.txtCaja, f.txtCajaDolares, f.txtFALTSOB, f.txtFALTSOBDolares},
        f.lvwProductos);
}
QStringList Textos(VentanaDesnuda& v) {
    std::vector<QVector<QLineEdit*>> cajas(kCajas);
    // Turns [set][box] into [box][set], the shape the real window keeps, so both go through the
    // same walk.
    for (int k = 0; k < kCajas; ++k) cajas[k] = {v.cajas[0][k], v.cajas[1][k]};
    return Textos(cajas, v.lista);
}

constexpr int kVeces = 15;

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin when QApplication is made, so this must come first. A value
    // already set outside is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("VELQAPOS_HOME", dir.path().toLocal8Bit());
    qputenv("VELQAPOS_TEMP", dir.path().toLocal8Bit());
    const QString base = QDir(dir.path()).filePath("VelqaPos.db");
    QString error;
    // Exit code 2 means the bench could not be set up; 1 is kept for a bench that ran and did not
    // pass.
    if (!Esquema::CrearBaseSQLite(base, Esquema::kLocal, &error) ||
        !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base))) {
        std::fprintf(stderr, "base local: %s\n", qPrintable(error));
        return 2;
    }
    Poblar(20000);
    CuadreDesnudo desnudo;
    if (!desnudo.Abrir(base)) return 2;

    // The window and its floor in turns, the first run of each unmeasured
    // (the widget machinery set up) and compared.
    std::vector<double> ventana, piso;
    bool igual = true, hecho = true;
    int filas = 0;
    QStringList sentencias;  // the window's, as its first opening ran them
    // Run -1 is the unmeasured one, so there are kVeces + 1 openings and kVeces times.
    for (int i = -1; i < kVeces; ++i) {
        QStringList textos, textosPiso;
        // The optional lets the recording start and stop around the window alone: it lives only in
        // the first run and ends before the floor starts, so measured runs carry no recording.
        std::optional<PlanesConsulta::Registro> registro;
        if (i < 0) registro.emplace();
        QElapsedTimer r;
        r.start();
        {
            // The block ends before the clock is read, so destroying the window is timed as well,
            // the same as for the floor below.
            frmCuadre f;
            f.Inicio(1);
            filas = f.lvwProductos->topLevelItemCount();
            if (i < 0) textos = Textos(f);
        }
        const double msVentana = r.nsecsElapsed() / 1e6;
        // The statements have to be copied out before reset() destroys the recorder.
        if (registro) sentencias = registro->Sentencias();
        registro.reset();
        r.restart();
        {
            VentanaDesnuda v;
            // Llenar stands on the left so that it runs every time; the other way round, one
            // failure would skip the later fillings and leave the floor too quick.
            hecho = desnudo.Llenar(v) && hecho;
            if (i < 0) textosPiso = Textos(v);
        }
        const double msPiso = r.nsecsElapsed() / 1e6;
        if (i < 0) {
            igual = textos == textosPiso;
            // Walks to the longer list, as value() gives an empty string past the end. Lists that
            // differ only by blank texts at the end print nothing here, but igual is still false.
            for (int k = 0; !igual && k < std::max(textos.size(), textosPiso.size()); ++k)
                if (textos.value(k) != textosPiso.value(k)) {
                    std::printf("  el piso no muestra lo mismo: texto %d '%s' en la ventana, '%s' en el piso\n", k,
                                qPrintable(textos.value(k)), qPrintable(textosPiso.value(k)));
                    break;
                }
            continue;
        }
        ventana.push_back(msVentana);
        piso.push_back(msPiso);
    }
    std::printf("productos: %d\n", filas);
    const bool bien = Medicion::Informar("cuadre del dia (20.000 filas abiertas)", Medicion::Resumir(ventana),
                                         Medicion::Resumir(piso), 2.0);
    if (!hecho) std::printf("  el piso no se hizo entero\n");
    // Worked out before the return rather than inside it, so that the plans are reported even when
    // an earlier check has failed.
    const bool planes = PlanesConsulta::Informar("cuadre del día", sentencias) == 0;
    // An empty list fails the bench: two windows with no products would agree and be quick without
    // proving anything.
    return bien && igual && hecho && planes && filas > 0 ? 0 : 1;
}
