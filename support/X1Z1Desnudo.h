// The X-1 and Z1 reports written bare by hand, the floor of the shift's
// report (bench_x1z1) and of the same report for a typed day
// (bench_reportesfecha): on the sqlite3 C API and libpq, on connections
// opened beforehand, with the station's durability (synchronous FULL on its
// write-ahead log), every figure in whole céntimos and plain integers
// (support/CifrasDesnudas.h). What it shares with the station is the
// version number the paper prints.
//
// The shift's report: its marker row (committed); the period (above the
// last closing's marks, the rows still open), the rate of the first dollar
// sale's day, the header lines; the period's rows of Operacion read once,
// every figure the paper shows added up (each line's amount, IGV and service
// by the rule for a stored line); the consumption orders' and notes' lines,
// the product listings, the advance payments of both kinds with the head
// office's voided payments, the liquidated ones, the drawer, the voided
// orders; for the Z1 its block; the appendix with the head office's
// advance-sale invoices; the Z1's number; the lines formatted; the print
// correlative, for the Z1 in one transaction with the closing summary, its
// detail, what the summary counts (its keys and the lines' parts, packed)
// and the counters; the Z1's paper marked sent and printed (each committed)
// around the blocks written to their print file, the day's copy and the
// port, a file.
// The day's report: the same sections over the day's rows (read through the
// date index), with the day's rate, the day's Z code and no writes at all.
#pragma once

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CifrasDesnudas.h"
#include "PisoEscrito.h"
#include "core/Version.h"

namespace Medicion {

// What the station keeps in its settings and the report prints.
struct EstacionX1Z1 {
    // The last two characters of the trimmed caja form the document series that Apendice looks up
    // at the head office, while caja as given is the value stored in and searched for in
    // CabeceraZ. turno narrows the X-1's figures; a Z1 passes an empty value instead and just
    // prints it.
    QString caja, turno, usuario, serieImpresora;
    // 1800 stands for 18.00 %, the same scale that Partes gets when it puts a row's service
    // percentage through Centimos (10 becomes 1000), so the two can be added.
    qint64 igv = 1800;                        // in hundredths of a percent
    // Goes into the appendix's headings and no sum: the service amounts use the percentage each
    // row carries, so changing this text changes the titles alone.
    QString servicio = QStringLiteral("10");  // the service's percentage as its appendix names it
};

// Builds one paper from two databases: Abrir first, then Hacer or Dia, which set the period's
// values, let Secciones, BloqueZ1 and Apendice add lines to a PapelDesnudo, and hand its blocks to
// the printing step. The kind of period is fixed at construction, because the prepared statements
// kept here already have that period's clauses in their text. An object built with bDia true is
// for Dia, one built with false is for Hacer; crossing them leaves the clauses' named values
// without a match in m_valores.
class X1Z1Desnudo {
public:
    // bDia: the report of a typed day; else the shift's.
    explicit X1Z1Desnudo(bool bDia = false) : m_bDia(bDia) {}
    // The object owns prepared statements, and a copy would finalize the same handles a second
    // time.
    X1Z1Desnudo(const X1Z1Desnudo&) = delete;
    X1Z1Desnudo& operator=(const X1Z1Desnudo&) = delete;
    // A destructor's body runs before the members are destroyed, so the statements are finalized
    // while m_piso, whose connection they were prepared on, still exists.
    ~X1Z1Desnudo() {
        for (sqlite3_stmt* s : std::as_const(m_sentencias)) sqlite3_finalize(s);
    }

    // Must succeed before any report is asked for. The settings are copied before the connections
    // are tried, and the head office is tried only once the local file has opened, so false can
    // mean either one failed.
    bool Abrir(const QString& base, const QString& central, const QString& puertoPg, const QString& carpeta,
               const EstacionX1Z1& estacion) {
        m_carpeta = carpeta;
        m_e = estacion;
        // A caja of "07" gives the series "B07" and "F07"; with " 012 " the trim comes first and
        // the result is "B12" and "F12". They are kept as members because Apendice passes pointers
        // to their bytes to libpq.
        m_series[0] = ("B" + estacion.caja.trimmed().right(2)).toUtf8();
        m_series[1] = ("F" + estacion.caja.trimmed().right(2)).toUtf8();
        return m_piso.AbrirLocal(base) && (m_central = m_piso.AbrirPg(central, puertoPg));
    }
    SqliteDirecto& Local() { return m_piso.Local(); }

    // The shift's X-1 (bZ false) or the closing's Z1; its paper's bytes to
    // `papel` too.
    bool Hacer(bool bZ, QByteArray* papel);
    // The Z1 of a typed day; its paper's bytes to `papel` too.
    bool Dia(const QDate& dia, QByteArray* papel);

private:
    // The running figures of the single pass over Operacion, amounts in céntimos. Mind the two
    // index orders: igv and servicio hold facturas at 0 and boletas at 1, while rango, lineas and
    // montos hold boletas at 0 and facturas at 1. SumarFilas, BloqueZ1, Apendice and Hacer each
    // rely on the order of the array they touch.
    struct Sumas {
        // A double because quantities can have fractions; rounding to whole items waits until
        // Secciones has the full sum.
        double items = 0;
        qint64 ventas = 0, voucher = 0, voucherEfectivo = 0, voucherLiquidacion = 0, nulos = 0;
        qint64 igv[2] = {0, 0}, servicio[2] = {0, 0};  // facturas [0], boletas [1]
        // Sets of operation codes rather than counters, since one operation has a row for each of
        // its lines: a ticket with three products must count once.
        std::unordered_set<qint64> tickets, vouchers, nulosTk;
        // These tell "no ticket yet" from a ticket numbered 0, so the first number found is taken
        // as it is and not compared with the initial zeros.
        bool hayTicket = false, hayRango[2] = {false, false};
        qint64 primero = 0, ultimo = 0, rango[2][2] = {{0, 0}, {0, 0}};
        qint64 lineas[2] = {0, 0};  // boletas [0], facturas [1]
        qint64 montos[2] = {0, 0};
    };
    // suma and cuenta come from an aggregate query over nMontoSoles; soles and dolares are added
    // up from the listed lines, each line going to the one matching its currency.
    struct Liquidado {
        qint64 suma = 0, soles = 0, dolares = 0, cuenta = 0;
    };
    // One kind of advance payment. suma, cuenta, soles and dolares include the payments voided at
    // the head office; the anulados figures hold those apart so that Secciones can subtract them.
    // nAnulados is an amount and iAnulados a count. liqDia covers liquidations in the period, liq
    // those of payments taken before it.
    struct Adelanto {
        qint64 suma = 0, soles = 0, anuladosSoles = 0, nAnulados = 0, dolares = 0, anuladosDolares = 0;
        qint64 cuenta = 0, iAnulados = 0;
        QString sAnulados;
        Liquidado liq, liqDia;
    };
    struct Detalle {
        qint64 codigo;
        QString descripcion;
        double cantidad;
    };
    // What the sections leave for the Z1's block, its summary and its foot.
    struct Totales {
        // Here items is the rounded total with the consumption orders added, unlike s.items.
        // montoTotal and detalle go on to the closing's CabeceraZ and DetalleZ rows.
        Sumas s;
        double items = 0;
        qint64 montoTotal = 0;
        std::vector<Detalle> detalle;
    };
    // At most one of the two amounts is set, according to the payment's currency.
    struct Pago {
        QString texto;
        qint64 soles = 0, dolares = 0;
    };

    // The paper's pieces.
    static QString Imp(qint64 centimos) { return TextoImporte(centimos); }
    // The argument's type chooses the unit: a qint64 is taken as céntimos, a double as whole
    // units. Imp(qint64(5)) prints five céntimos, Imp(5.0) prints five units, so dropping a cast
    // at a call changes the figure a hundredfold.
    static QString Imp(double n) { return TextoImporte(Centimos(n)); }
    // The six zeros are put in front of the number as literal text, not as padding to a width: 12
    // becomes "00000012", followed by three spaces.
    static QString Cuenta(qint64 n) { return Derecha(27, "000000" + QString::number(n) + "   "); }
    // The quantity is rounded to a whole number, halves away from zero (2.5 prints as 3), and
    // turned back into a double so that Imp reads it as units and not as céntimos.
    static QString Producto(const QString& catalogo, const QString& descripcion, double cantidad) {
        return Ajustada(catalogo, 10) + " " + Ajustada(descripcion, 17) + " " +
               Derecha(10, Imp(double(std::llround(cantidad))));
    }
    // Takes units, not céntimos, so callers holding an integer count cast it to double first; a
    // count of 4 then prints as four units.
    static QString TotalCuenta(double n) { return "TOTAL     " + Derecha(29, "*" + Imp(n)); }
    static QString Seguida(const QString& marca, const QString& importe) {
        return QString(12, ' ') + Derecha(27, marca + importe);
    }
    static QString Fecha(const QDateTime& t, bool hora) {
        return t.toString(hora ? "dd/MM/yyyy HH:mm" : "dd/MM/yyyy") + " (" + DiaCorto(t.date()) + ")";
    }
    static QString Texto(sqlite3_stmt* q, int c) { return PisoEscrito::Texto(q, c); }
    // Reads three neighbouring columns starting at `c`: quantity, unit price and discount
    // percentage. Each SELECT that feeds it must keep them together in that order; SumarFilas has
    // them at 5, the advance-sale queries at 0.
    static qint64 Linea(sqlite3_stmt* q, int c) {
        return ImporteLinea(sqlite3_column_double(q, c), sqlite3_column_double(q, c + 1),
                            sqlite3_column_double(q, c + 2));
    }
    // The IGV and the service inside a line's amount, at the service
    // percentage the row carries (in column `c`).
    std::pair<qint64, qint64> Partes(qint64 importe, sqlite3_stmt* q, int c) const {
        // Both shares are taken against the same combined rate. With an IGV of 1800 and a row at
        // 10 % service, s is 1000 and ParteDentro gets 1800 of 2800 for the first share and 1000
        // of 2800 for the second.
        const qint64 s = Centimos(sqlite3_column_double(q, c));
        return {ParteDentro(importe, m_e.igv, m_e.igv + s), ParteDentro(importe, s, m_e.igv + s)};
    }

    // A read of the station's file: its text with the period's clauses put
    // in ({O} on Operacion o, {P} on OperacionParalela o), prepared the first
    // time it is seen; its named values bound from `extra` and the period's.
    sqlite3_stmt* Leer(const char* plantilla, std::initializer_list<std::pair<const char*, QVariant>> extra = {}) {
        // The table is keyed by the address of the template, not by its text, so templates have to
        // be string literals that outlive the object; a buffer reused for another query would
        // fetch the old statement. `st` refers to the slot in the table, which lets the prepare
        // call below fill it directly.
        sqlite3_stmt*& st = m_sentencias[plantilla];
        if (!st) {
            QByteArray sql(plantilla);
            // The shift's period is what lies past the last closing's mark and is still open; the
            // day's runs from its midnight up to, but not including, the next one. The clauses
            // name the alias o, so a query that uses {O} or {P} must give that alias to the right
            // table.
            sql.replace("{O}", m_bDia ? "o.dOperFech >= :desde AND o.dOperFech < :hasta"
                                      : "o.cOperId > :marca AND o.cOperFlagAbierto = 1");
            sql.replace("{P}", m_bDia ? "o.dOperFech >= :desde AND o.dOperFech < :hasta"
                                      : "o.cOperCode > :marcaP AND o.cOperFlagAbierto = 1");
            if (sqlite3_prepare_v3(m_piso.db(), sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                   nullptr) != SQLITE_OK) {
                // A failed prepare leaves no entry behind, so the table holds usable statements
                // and a later call tries again. `st` refers to the removed slot from here on,
                // hence the plain nullptr returned.
                m_sentencias.remove(plantilla);
                PisoEscrito::Fallo(plantilla, m_piso.Local().Error());
                return nullptr;
            }
        }
        // SQLite numbers parameters from 1 and gives a repeated name such as :turno a single
        // number. Each parameter is bound anew at each use, so no value from an earlier call stays
        // behind. SQLite refuses to bind a statement that has been stepped and not reset, so a
        // reader must release it before the same template is read again.
        for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
            const char* nombre = sqlite3_bind_parameter_name(st, i);
            QVariant v;
            for (const auto& [n, x] : extra)
                if (nombre && std::strcmp(n, nombre) == 0) v = x;
            // Runs after `extra`, so the period's value wins if both carry the same name. A name
            // found in neither is bound from an empty QVariant.
            for (const auto& [n, x] : std::as_const(m_valores))
                if (nombre && n == nombre) v = x;
            SqliteDirecto::Enlazar(st, i, v);
        }
        return st;
    }
    // The first column of the first row as a whole number (0 for none).
    qint64 Entero(const char* plantilla, std::initializer_list<std::pair<const char*, QVariant>> extra = {}) {
        sqlite3_stmt* q = Leer(plantilla, extra);
        if (!q) return 0;
        const qint64 n = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : 0;
        PisoEscrito::Soltar(q);
        return n;
    }

    void Cabecera(PapelDesnudo& p);
    double Cambio(const QDate& dia);
    bool SumarFilas(bool bZ, const QVariant& turno, Sumas& s);
    bool Secciones(PapelDesnudo& p, const QString& letra, bool bZ, const QVariant& turno, Totales& t);
    void BloqueZ1(PapelDesnudo& p, const QDateTime& fecha, const Sumas& s);
    bool Apendice(PapelDesnudo& p, const Sumas& s, const QVariant& turno);
    static void ListaProductos(PapelDesnudo& p, const QStringList& l);
    // The same of a query's rows: catalogue code, description, quantity.
    static void ListaProductos(PapelDesnudo& p, sqlite3_stmt* q) {
        // The rows are gathered before anything is printed, because the heading must appear only
        // when there is at least one product. `q` must not be null, and its first three columns
        // must be code, description and quantity.
        QStringList l;
        while (sqlite3_step(q) == SQLITE_ROW) l << Producto(Texto(q, 0), Texto(q, 1), sqlite3_column_double(q, 2));
        PisoEscrito::Soltar(q);
        ListaProductos(p, l);
    }
    static void Resumen(PapelDesnudo& p, const QString& titulo, qint64 cuenta, qint64 suma);
    static Pago PagoDe(sqlite3_stmt* q);
    template <class F>
    static void Lista(PapelDesnudo& p, sqlite3_stmt* q, qint64& soles, qint64& dolares, F cuando);
    bool Pagos(PapelDesnudo& p, const QString& titulo, int tipo, const QVariant& turno, Adelanto& a);
    void Liquidados(PapelDesnudo& p, const QString& titulo, int tipo, const QVariant& turno, bool bAnterior,
                    Liquidado& l);
    bool Contado(QByteArray& claves, QByteArray& aportes);

    // Decides which period clauses Leer writes into the SQL; it must not change after the first
    // statement is prepared.
    bool m_bDia;
    PisoEscrito m_piso;
    // Obtained from m_piso in Abrir and null until then; this class uses the connection but does
    // not close it.
    PGconn* m_central = nullptr;
    QString m_carpeta;
    EstacionX1Z1 m_e;
    QByteArray m_series[2];
    QHash<const char*, sqlite3_stmt*> m_sentencias;
    // Hacer and Dia assign this before their first call to Leer, since the clauses' parameters
    // take their values from here.
    std::vector<std::pair<QByteArray, QVariant>> m_valores;  // the period's named values
    // Soles for a dollar. It is printed beside the dollars in the drawer and converts no amount.
    double m_cambio = 0;
};

// ---- the sections ----------------------------------------------------------

inline void X1Z1Desnudo::Cabecera(PapelDesnudo& p) {
    // Goes through m_piso.Leer and not this class's Leer, as the header has no period. Lines that
    // are blank after trimming are dropped, so they leave no gap on the paper.
    if (sqlite3_stmt* q = m_piso.Leer("SELECT sCabeDescripcion FROM CABECERA_IMPRESION ORDER BY cCabeLinea")) {
        while (sqlite3_step(q) == SQLITE_ROW) {
            const QString l = Texto(q, 0);
            if (!l.trimmed().isEmpty()) p.Linea(Centrada(l, 40, 18));
        }
        PisoEscrito::Soltar(q);
    }
}

// Gives 0 when the day has no rate, and the first row's rate if it has several. The stored moment
// is cut to its date in SQL, so the hour at which the rate was entered does not matter.
inline double X1Z1Desnudo::Cambio(const QDate& dia) {
    double cambio = 0;
    if (sqlite3_stmt* q = m_piso.Leer("SELECT nTipoCambMont FROM Tipo_Cambio WHERE date(dTipoCambFech) = ?", {dia})) {
        if (sqlite3_step(q) == SQLITE_ROW) cambio = sqlite3_column_double(q, 0);
        PisoEscrito::Soltar(q);
    }
    return cambio;
}

// The period's rows of Operacion, once: code, kind, document, number,
// product, the line (quantity, price, percentage, service), soles, card
// issuer, void flag, voided code, whether the row is of the shift reported,
// whether it is a product's void row.
inline bool X1Z1Desnudo::SumarFilas(bool bZ, const QVariant& turno, Sumas& s) {
    // The columns are read by position below, so the list and the indexes must change together.
    // The last column marks a void that stands: it points back to an earlier operation and no
    // later void points at it. A void row 12 that names 10 counts; if a void row 15 then names 12,
    // row 12 stops counting.
    sqlite3_stmt* q = Leer(
        "SELECT o.cOperCode, o.cOperTipo, o.cDocTipo, o.cDocCodigo, o.cProdCode, o.nProdCant, o.nProdPrecUnit, "
        "o.nDscto, o.nServicio, o.nMontoSoles, o.cEmisor, o.cOperFlagAnula, o.cOperCodeAnula, :turno IS NULL OR "
        "o.cTurnoCodi = :turno, CASE WHEN o.cOperFlagAnula = 1 AND o.cProdCode <> 0 AND o.cOperCodeAnula <> 0 AND "
        "o.cOperCodeAnula < o.cOperCode THEN NOT EXISTS (SELECT 1 FROM Operacion v WHERE v.cOperCodeAnula = "
        "o.cOperCode AND v.cOperFlagAnula = 1 AND v.cOperCode > o.cOperCode) ELSE 0 END FROM Operacion o WHERE {O}",
        {{":turno", turno}});
    if (!q) return false;
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        // The shift test is a column of the query; with an empty :turno it is true for each row,
        // which is how the Z1 and the day's report take in all the shifts.
        if (!sqlite3_column_int(q, 13)) continue;
        const qint64 codigo = sqlite3_column_int64(q, 0);
        const int tipo = sqlite3_column_int(q, 1);
        // The view points into SQLite's own memory, which is good only until the next step or
        // reset. It is used within this turn of the loop and must not be stored.
        const QByteArrayView doc(reinterpret_cast<const char*>(sqlite3_column_text(q, 2)), sqlite3_column_bytes(q, 2));
        const bool factura = doc == "01", boleta = doc == "02", documento = factura || boleta;
        // NULL and 0 both mean a row without a product; such a row adds nothing to items, sales,
        // IGV or service.
        const bool conProducto = sqlite3_column_type(q, 4) != SQLITE_NULL && sqlite3_column_int64(q, 4) != 0;
        const bool noAnulada = sqlite3_column_int(q, 11) == 0;
        // The rule for a sold line: a product, a kind from 1 to 3 and no void flag. It feeds the
        // sales total as well as the Z1's separate boleta and factura figures, so those agree on
        // which lines they take.
        const bool vendida = conProducto && tipo >= 1 && tipo <= 3 && noAnulada;
        const qint64 importe = Linea(q, 5);
        if (vendida) {
            s.items += sqlite3_column_double(q, 5);
            s.ventas += importe;
        }
        if (noAnulada) {
            const QByteArrayView emisor(reinterpret_cast<const char*>(sqlite3_column_text(q, 10)),
                                        sqlite3_column_bytes(q, 10));
            bool conTexto = false;
            // The issuer is tested in two ways. An amount goes to voucherEfectivo only if the text
            // has something other than spaces, while the set of vouchers below takes any issuer
            // that is not empty; an issuer of two spaces counts as a voucher but adds no amount
            // there.
            for (char c : emisor) conTexto = conTexto || c != ' ';
            const qint64 soles = Centimos(sqlite3_column_double(q, 9));
            // Three partial sums that Secciones later joins into the voucher figure. This one
            // takes the amounts of kind 2 lines that name no voided operation; a NULL there reads
            // as 0 and so passes too.
            if (tipo == 2 && sqlite3_column_int64(q, 12) == 0) s.voucher += importe;
            if (tipo == 1 && conTexto) s.voucherEfectivo += soles;
            if (tipo == 2 && doc == "14") s.voucherLiquidacion += soles + Centimos(sqlite3_column_double(q, 6));
            // Inserting a code already present changes nothing, so the size of the set is the
            // number of tickets however many lines each has.
            if (documento) s.tickets.insert(codigo);
            if (!emisor.isEmpty() || tipo == 2) s.vouchers.insert(codigo);
            if (conProducto && documento) {
                const auto [igv, servicio] = Partes(importe, q, 8);
                // The shares are worked out line by line in whole céntimos and then added, so the
                // total equals the sum of the lines' shares and can differ slightly from a share
                // taken of the total.
                s.igv[factura ? 0 : 1] += igv;
                s.servicio[factura ? 0 : 1] += servicio;
            }
        }
        // Stands outside the branch for rows not voided, because the rows it adds carry the void
        // flag themselves.
        if (sqlite3_column_int(q, 14)) {
            s.nulos += importe;
            s.nulosTk.insert(codigo);
        }
        // The ranges are gathered for the Z1 and the day's report. They take kinds 1 to 5 and do
        // not look at the void flag, so a voided ticket's number still widens the range, although
        // its amount is left out below.
        if (bZ && documento) {
            if (tipo >= 1 && tipo <= 5) {
                const qint64 n = sqlite3_column_int64(q, 3);
                // The first number seen replaces the initial 0; taking the minimum straight away
                // would keep 0 as the start. Numbers 57, 55 and 60 give 55 to 60 in whatever order
                // the rows arrive.
                s.primero = s.hayTicket ? std::min(s.primero, n) : n;
                s.ultimo = s.hayTicket ? std::max(s.ultimo, n) : n;
                s.hayTicket = true;
                const int i = boleta ? 0 : 1;
                s.rango[i][0] = s.hayRango[i] ? std::min(s.rango[i][0], n) : n;
                s.rango[i][1] = s.hayRango[i] ? std::max(s.rango[i][1], n) : n;
                s.hayRango[i] = true;
            }
            if (vendida) {
                // Counts sold lines, not tickets: a boleta with three products adds 3.
                ++s.lineas[boleta ? 0 : 1];
                s.montos[boleta ? 0 : 1] += importe;
            }
        }
    }
    PisoEscrito::Soltar(q);
    // The loop also ends on a read error, and only SQLITE_DONE says that all the rows were seen.
    // Partial sums therefore come back as false, and Secciones stops the report.
    return rc == SQLITE_DONE;
}

inline void X1Z1Desnudo::ListaProductos(PapelDesnudo& p, const QStringList& l) {
    // An empty list prints nothing at all, neither heading nor closing rule.
    if (l.isEmpty()) return;
    p.Linea("Producto" + QString(24, ' ') + "Cant.  ");
    p.Linea(QString(39, '-'));
    for (const QString& x : l) p.Linea(x);
    p.Linea(QString(39, '='));
}

// Prints even when count and amount are zero, so the numbered sections are on each paper. The
// count is cast so that it reads as units, while the sum stays in céntimos.
inline void X1Z1Desnudo::Resumen(PapelDesnudo& p, const QString& titulo, qint64 cuenta, qint64 suma) {
    p.Linea(titulo);
    p.Linea(QString(39, '='));
    p.Linea(TotalCuenta(double(cuenta)));
    p.Linea(QString(10, ' ') + Derecha(29, "S/. *" + Imp(suma)));
    p.Linea(QString(39, '='));
}

// One advance payment's list line and its amount in its currency, from the
// columns card number, gloss, soles, dollars, currency.
inline X1Z1Desnudo::Pago X1Z1Desnudo::PagoDe(sqlite3_stmt* q) {
    // Currency 2 is dollars and any other value, NULL included, is taken as soles. The SELECTs
    // that feed this keep the five columns in this order and may add others after them.
    const bool bDolares = sqlite3_column_int(q, 4) == 2;
    Pago p;
    if (bDolares) p.dolares = Centimos(sqlite3_column_double(q, 3));
    else p.soles = Centimos(sqlite3_column_double(q, 2));
    QString g = Texto(q, 1);
    // A line break inside the gloss would split the list line on the paper.
    g.remove("\r\n");
    const QString importe = Imp(bDolares ? p.dolares : p.soles);
    // A long amount takes its extra width from the gloss, so the line stays 39 wide. With 8
    // characters the pieces are 18 + 1 + 8 + 4 + 8; with 10 the gloss shrinks to 16 and the sum is
    // still 39. The inner maximum keeps the gloss from getting a negative width.
    const int ancho = std::max(8, int(importe.size()));
    p.texto = Ajustada(g, std::max(0, 18 - (ancho - 8))) + " " +
              Ajustada(sqlite3_column_type(q, 0) == SQLITE_NULL ? QString() : Texto(q, 0), 8) +
              (bDolares ? " US$" : " S/.") + Derecha(ancho, importe);
    return p;
}

// A section's list lines; `cuando` runs before each line.
template <class F>
void X1Z1Desnudo::Lista(PapelDesnudo& p, sqlite3_stmt* q, qint64& soles, qint64& dolares, F cuando) {
    // The heading waits for the first row, so a section without payments shows its summary alone.
    // `cuando` gets the row still current in `q`, so it can read columns that PagoDe ignores, such
    // as the series and number that Pagos needs.
    bool primera = true;
    while (sqlite3_step(q) == SQLITE_ROW) {
        if (primera) {
            p.Linea("Glosa              Tarjeta     Importe ");
            p.Linea(QString(39, '-'));
            primera = false;
        }
        const Pago l = PagoDe(q);
        cuando(q, l);
        p.Linea(l.texto);
        soles += l.soles;
        dolares += l.dolares;
    }
    if (!primera) p.Linea(QString(39, '='));
    PisoEscrito::Soltar(q);
}

// Sections 02 and 06: the valid payments of a kind, those voided at the
// head office told apart.
inline bool X1Z1Desnudo::Pagos(PapelDesnudo& p, const QString& titulo, int tipo, const QVariant& turno, Adelanto& a) {
    // Counts and adds the payments valid at the station, including those the head office has
    // voided, which this query cannot see. With no rows SUM gives NULL, which SQLite reads as 0.
    if (sqlite3_stmt* q = Leer("SELECT SUM(o.nMontoSoles), COUNT(*) FROM OperacionParalela o WHERE o.cOperTipo = :tipo "
                               "AND o.cEstado IN ('1') AND o.cOperCodeAnul = 0 AND {P} AND (:turno IS NULL OR "
                               "o.cTurnoCodi = :turno)",
                               {{":tipo", tipo}, {":turno", turno}})) {
        if (sqlite3_step(q) == SQLITE_ROW) {
            a.suma = Centimos(sqlite3_column_double(q, 0));
            a.cuenta = sqlite3_column_int64(q, 1);
        }
        PisoEscrito::Soltar(q);
    }
    Resumen(p, titulo, a.cuenta, a.suma);
    // Repeats the conditions of the sum above, so the list and its count describe the same rows; a
    // change to one belongs in the other. The gloss is the user's full name, or the stored user
    // text when Usuario has no match. Columns 5 and 6, number and series, are there for the match
    // with the head office.
    sqlite3_stmt* q = Leer(
        "SELECT o.nTarjNumb, CASE WHEN u.sUserDesc IS NULL THEN o.cUserDesc ELSE COALESCE(u.sUserName, '') || ' ' || "
        "COALESCE(u.sUserApel, '') END, o.nMontoSoles, o.nMontoDolares, o.nMoneda, o.cDocCodigo, o.cDocSerie FROM "
        "OperacionParalela o LEFT JOIN Usuario u ON o.cUserDesc = u.sUserDesc WHERE o.cOperTipo = :tipo AND o.cEstado "
        "IN ('1') AND o.cOperCodeAnul = 0 AND {P} AND (:turno IS NULL OR o.cTurnoCodi = :turno) ORDER BY o.cOperCode",
        {{":tipo", tipo}, {":turno", turno}});
    if (!q) return false;
    // The head office's voided payments among the series listed.
    QSet<QByteArray> series;
    // A first walk over the rows only to learn which series occur, so that the head office is
    // asked about those and not about its whole PAGOS table.
    while (sqlite3_step(q) == SQLITE_ROW)
        series << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(q, 6)), sqlite3_column_bytes(q, 6));
    // A reset keeps the bound values, so Lista can walk the same rows again from the start.
    sqlite3_reset(q);
    QSet<QByteArray> anulados;
    // Without payments there is no series, and "IN ()" is not valid in PostgreSQL, so the head
    // office is not asked.
    if (!series.isEmpty()) {
        QByteArray sql =
            "SELECT cSerieDocPago, NroDocPago FROM PAGOS WHERE FechaAnulacion IS NOT NULL AND "
            "cSerieDocPago IN (";
        std::vector<const char*> valores;
        // `valores` holds pointers into these byte arrays, so the list has to stay alive and
        // unchanged until PQexecParams returns.
        const QList<QByteArray> lista = series.values();
        for (int i = 0; i < lista.size(); ++i) {
            // One placeholder for each series: two series give "$1, $2". The values travel apart
            // from the SQL text, so nothing in a series needs quoting.
            sql += (i ? ", $" : "$") + QByteArray::number(i + 1);
            valores.push_back(lista[i].constData());
        }
        sql += ")";
        PGresult* r =
            PQexecParams(m_central, sql.constData(), int(valores.size()), nullptr, valores.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            for (int i = 0; i < PQntuples(r); ++i) {
                bool ok = false;
                // The number arrives as text and is turned into an integer so that leading zeros
                // do not matter: "000123" of series F07 gives the key "F07|123", the same that the
                // station's integer 123 gives below. Text that is not a number is left out.
                const qint64 n = QByteArray(PQgetvalue(r, i, 1)).toLongLong(&ok);
                if (ok) anulados << QByteArray(PQgetvalue(r, i, 0)) + "|" + QByteArray::number(n);
            }
        PQclear(r);
    }
    Lista(p, q, a.soles, a.dolares, [&](sqlite3_stmt* f, const Pago& l) {
        // Must be built exactly like the keys in `anulados`: series, bar, number without leading
        // zeros.
        const QByteArray clave =
            QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(f, 6)), sqlite3_column_bytes(f, 6)) + "|" +
            QByteArray::number(sqlite3_column_int64(f, 5));
        // A NULL number would read as 0 and could match a payment numbered 0, so it is ruled out
        // first.
        if (sqlite3_column_type(f, 5) == SQLITE_NULL || !anulados.contains(clave)) return;
        ++a.iAnulados;
        // Adds the soles column whatever the currency, for the summary of section 05 or 09. The
        // two sums after it follow the payment's own currency, since they are subtracted from
        // soles and dollars separately.
        a.nAnulados += Centimos(sqlite3_column_double(f, 2));
        a.anuladosSoles += l.soles;
        a.anuladosDolares += l.dolares;
        a.sAnulados += l.texto + "\r\n";
    });
    return true;
}

// Sections 03/07 (liquidated in the period) and 04/08 (liquidated in the
// period, taken before it).
inline void X1Z1Desnudo::Liquidados(PapelDesnudo& p, const QString& titulo, int tipo, const QVariant& turno,
                                    bool bAnterior, Liquidado& l) {
    // Shared by the sum and the list. The braces' values live as long as this variable, so passing
    // it twice is sound.
    const std::initializer_list<std::pair<const char*, QVariant>> valores = {{":tipo", tipo}, {":turno", turno}};
    // The two cases apply the period to different rows. For the period's own liquidations {P}
    // tests the row itself; for earlier payments it tests the operation named in cOperCodeRela,
    // while the row must already be closed, which shows that it belongs to a past period.
    sqlite3_stmt* q =
        bAnterior ? Leer(
                        "SELECT SUM(nMontoSoles), COUNT(*) FROM OperacionParalela WHERE cOperTipo = :tipo AND "
                        "cOperFlagAbierto = 0 AND cEstado IN ('2') AND cOperCodeRela IN (SELECT o.cOperCode FROM "
                        "OperacionParalela o WHERE o.cOperCodeAnul = 0 AND {P}) AND cOperCodeAnul = 0 AND (:turno IS "
                        "NULL OR cTurnoCodi = :turno)",
                        valores)
                  : Leer(
                        "SELECT SUM(o.nMontoSoles), COUNT(*) FROM OperacionParalela o WHERE o.cOperTipo = :tipo AND "
                        "o.cEstado IN ('2') AND {P} AND o.cOperCodeAnul = 0 AND (:turno IS NULL OR o.cTurnoCodi = "
                        ":turno)",
                        valores);
    if (q) {
        if (sqlite3_step(q) == SQLITE_ROW) {
            l.suma = Centimos(sqlite3_column_double(q, 0));
            l.cuenta = sqlite3_column_int64(q, 1);
        }
        PisoEscrito::Soltar(q);
    }
    Resumen(p, titulo, l.cuenta, l.suma);
    // The same conditions as the sum, this time row by row. The first five columns follow the
    // order PagoDe expects, with sGlosa as the gloss where Pagos uses the user's name.
    q = bAnterior ? Leer(
                        "SELECT nTarjNumb, sGlosa, nMontoSoles, nMontoDolares, nMoneda FROM OperacionParalela WHERE "
                        "cOperTipo = :tipo AND cOperFlagAbierto = 0 AND cEstado IN ('2') AND cOperCodeRela IN (SELECT "
                        "o.cOperCode FROM OperacionParalela o WHERE o.cOperCodeAnul = 0 AND {P}) AND cOperCodeAnul = "
                        "0 AND (:turno IS NULL OR cTurnoCodi = :turno) ORDER BY cOperCode",
                        valores)
                  : Leer(
                        "SELECT o.nTarjNumb, o.sGlosa, o.nMontoSoles, o.nMontoDolares, o.nMoneda FROM "
                        "OperacionParalela o WHERE o.cOperTipo = :tipo AND o.cEstado IN ('2') AND {P} AND "
                        "o.cOperCodeAnul = 0 AND (:turno IS NULL OR o.cTurnoCodi = :turno) ORDER BY o.cOperCode",
                        valores);
    if (q) Lista(p, q, l.soles, l.dolares, [](sqlite3_stmt*, const Pago&) {});
}

// Sections 01 to 11 over the period.
inline bool X1Z1Desnudo::Secciones(PapelDesnudo& p, const QString& letra, bool bZ, const QVariant& turno, Totales& t) {
    const QString regla(39, '='), simple(39, '-');
    Sumas& s = t.s;
    // Comes before any printing, since sections 01, 10 and 11 and later the Z1's block and the
    // appendix all draw on these sums.
    if (!SumarFilas(bZ, turno, s)) return PisoEscrito::Fallo("pasada", m_piso.Local().Error());

    // The lines of the advance-sale operations that match.
    const auto lineas = [&](sqlite3_stmt* q, double& items, qint64& monto) {
        // A query that could not be prepared leaves the figures as they were. Otherwise columns 0
        // to 2 must be quantity, price and percentage, as Linea reads them.
        if (!q) return;
        while (sqlite3_step(q) == SQLITE_ROW) {
            items += sqlite3_column_double(q, 0);
            monto += Linea(q, 0);
        }
        PisoEscrito::Soltar(q);
    };
    // The consumption orders: kind 20, in state '1' and not voided.
    double itemsOC = 0;
    qint64 montoOC = 0;
    lineas(Leer("SELECT p.nProdCant, p.nProdPrecUnit, p.nDscto FROM OperacionParalelaProducto p, OperacionParalela o "
                "WHERE p.cOperCode = o.cOperCode AND o.cOperCodeAnul = 0 AND o.cEstado = '1' AND o.cOperTipo = 20 AND "
                "{P} AND (:turno IS NULL OR o.cTurnoCodi = :turno)",
                {{":turno", turno}}),
           itemsOC, montoOC);
    // Sales and orders are rounded separately and then added: 2.5 of each gives 3 + 3 = 6, where
    // rounding the joint sum would give 5.
    t.items = double(std::llround(s.items) + std::llround(itemsOC));
    // The amount on the paper is also what the Z1 writes to its summary and adds to the till's
    // running total, so the orders' lines are part of both.
    t.montoTotal = s.ventas + montoOC;

    // 01: sales and O/C, their products.
    p.Linea(regla);
    p.Linea(letra + "1 CHECK                             01");
    p.Linea(regla);
    p.Linea(TotalCuenta(t.items));
    p.Linea(QString(10, ' ') + Derecha(29, "*" + Imp(t.montoTotal)));
    p.Linea(regla);
    // Producto is reduced to one row for each code before the join; a code stored twice there
    // would otherwise double the quantity. A product missing from Producto drops out of the list.
    // No branch tests :turno, so the list spans the whole period even on an X-1, and it takes in
    // the notes (kind 21) as well as the orders.
    if (sqlite3_stmt* q = Leer(
            "SELECT t.cProdCode, SUM(t.Cant), MAX(p.cCodCatalogo), MAX(p.sProdDesc) FROM (SELECT o.cProdCode AS "
            "cProdCode, SUM(o.nProdCant) AS Cant FROM Operacion o WHERE o.cProdCode <> 0 AND o.cOperFlagAnula = 0 AND "
            "{O} GROUP BY o.cProdCode UNION ALL SELECT d.cProdCode, SUM(d.nProdCant) FROM OperacionParalelaProducto "
            "d, OperacionParalela o WHERE d.cOperCode = o.cOperCode AND d.cProdCode <> 0 AND o.cOperCodeAnul = 0 AND "
            "o.cEstado = '1' AND o.cOperTipo IN (20, 21) AND {P} GROUP BY d.cProdCode) t, (SELECT cProdCode, "
            "MAX(sProdDesc) AS sProdDesc, MAX(cCodCatalogo) AS cCodCatalogo FROM Producto GROUP BY cProdCode) p "
            "WHERE t.cProdCode = p.cProdCode GROUP BY t.cProdCode ORDER BY 3, 1")) {
        QStringList l;
        while (sqlite3_step(q) == SQLITE_ROW) {
            const double cantidad = sqlite3_column_double(q, 1);
            l << Producto(Texto(q, 2), Texto(q, 3), cantidad);
            // Kept in the printed order, which becomes the item number in DetalleZ. An X-1 fills
            // it as well but does not store it.
            t.detalle.push_back({sqlite3_column_int64(q, 0), Texto(q, 3), cantidad});
        }
        PisoEscrito::Soltar(q);
        ListaProductos(p, l);
    }

    // The consumption notes not yet liquidated.
    double itemsNC = 0;
    qint64 montoNC = 0;
    lineas(Leer("SELECT p.nProdCant, p.nProdPrecUnit, p.nDscto FROM OperacionParalelaProducto p, OperacionParalela o "
                "WHERE p.cOperCode = o.cOperCode AND o.cOperCodeAnul = 0 AND {P} AND o.cEstado = '1' AND o.cOperTipo "
                "= 21"),
           itemsNC, montoNC);
    // The whole block, heading included, is left out when the period has no pending notes.
    if (itemsNC > 0) {
        p.Linea(letra + "1 CHECK NC S/LIQUIDAR                ");
        p.Linea(regla);
        p.Linea(TotalCuenta(itemsNC));
        p.Linea(QString(10, ' ') + Derecha(29, "*" + Imp(montoNC)));
        p.Linea(regla);
        if (sqlite3_stmt* q = Leer(
                "SELECT p.cCodCatalogo, p.sProdDesc, t.Cantidad FROM (SELECT d.cProdCode AS cProdCode, "
                "SUM(d.nProdCant) AS Cantidad FROM OperacionParalelaProducto d, OperacionParalela o WHERE d.cOperCode "
                "= o.cOperCode AND d.cProdCode <> 0 AND {P} AND o.cOperCodeAnul = 0 AND o.cEstado = '1' AND "
                "o.cOperTipo = 21 GROUP BY d.cProdCode) t, (SELECT cProdCode, MAX(sProdDesc) AS sProdDesc, "
                "MAX(cCodCatalogo) AS cCodCatalogo FROM Producto GROUP BY cProdCode) p WHERE t.cProdCode = "
                "p.cProdCode ORDER BY 2, t.cProdCode"))
            ListaProductos(p, q);
    }

    // 02 to 09: the advance payments, PADE then PADV.
    Adelanto adelantos[2];
    const char* const titulos[2][4] = {
        {"1 CHECK PADE                        02", "1 CHECK PADE LIQ  Dia               03",
         "1 CHECK PADE LIQ                    04", "1 CHECK PADE ANULADOS               05"},
        {"1 CHECK PADV                        06", "1 CHECK PADV LIQ Dia                07",
         "1 CHECK PADV LIQ                    08", "1 CHECK PADV ANULADOS               09"}};
    for (int k = 0; k < 2; ++k) {
        Adelanto& a = adelantos[k];
        // Kind 22 is PADE and 23 is PADV, so `k` selects the titles, the kind and the totals
        // together.
        const int tipo = 22 + k;
        // Has to run before the voided section further down, which prints the count, amount and
        // text that Pagos collected while listing.
        if (!Pagos(p, letra + titulos[k][0], tipo, turno, a)) return false;
        Liquidados(p, letra + titulos[k][1], tipo, turno, false, a.liqDia);
        Liquidados(p, letra + titulos[k][2], tipo, turno, true, a.liq);
        Resumen(p, letra + titulos[k][3], a.iAnulados, a.nAnulados);
        if (a.iAnulados > 0) {
            p.Linea("Glosa              Tarjeta     Importe ");
            p.Linea(simple);
            // The collected text already ends each payment with a line break, so it goes out as a
            // single piece.
            p.Linea(a.sAnulados);
            p.Linea(regla);
        }
    }

    // 10: transactions.
    const qint64 voucher = s.voucher - s.voucherEfectivo + s.voucherLiquidacion;
    // Prints a count and then a soles and a dollars line; the parentheses mark the amounts of
    // payments that were taken before the period.
    const auto solesDolares = [&](const QString& titulo, qint64 n, qint64 so, qint64 d, bool parentesis) {
        p.Linea(titulo + Cuenta(n));
        p.Linea(parentesis ? QString(12, ' ') + Derecha(27, "S/. *(" + Imp(so) + ")") : Seguida("S/. *", Imp(so)));
        p.Linea(parentesis ? QString(12, ' ') + Derecha(27, "US$ *(" + Imp(d) + ")") : Seguida("US$ *", Imp(d)));
    };
    p.Linea(regla);
    p.Linea(letra + "1 CHECK  TOTAL TRANSACCIONES       10");
    p.Linea(regla);
    if (!s.tickets.empty()) {
        p.Linea("TICKET      " + Cuenta(qint64(s.tickets.size())));
        p.Linea(Seguida("*", Imp(s.ventas)));
    }
    const char* const nombres[2] = {"PADE", "PADV"};
    for (int k = 0; k < 2; ++k) {
        // The count shown still includes the payments voided at the head office, while the amounts
        // have them taken off.
        const Adelanto& a = adelantos[k];
        if (a.cuenta != 0)
            solesDolares(QString(nombres[k]) + "        ", a.cuenta, a.soles - a.anuladosSoles,
                         a.dolares - a.anuladosDolares, false);
        if (a.liq.suma != 0)
            solesDolares(QString(nombres[k]) + " LIQ    ", a.liq.cuenta, a.liq.soles, a.liq.dolares, true);
    }
    if (itemsOC != 0) {
        p.Linea("O/C         " + Cuenta(std::llround(itemsOC)));
        p.Linea(Seguida("*", Imp(montoOC)) + "\r\n");
    }
    p.Linea(simple);
    if (!s.vouchers.empty()) {
        p.Linea("VOUCHER VTA " + Cuenta(qint64(s.vouchers.size())));
        p.Linea(Seguida("*", Imp(voucher)));
    }
    for (int k = 0; k < 2; ++k)
        if (adelantos[k].liqDia.suma != 0)
            solesDolares(QString(nombres[k]) + QString::fromUtf8(" LQ Día "), adelantos[k].liqDia.cuenta,
                         adelantos[k].liqDia.soles, adelantos[k].liqDia.dolares, false);
    // The drawer of the whole period.
    qint64 cobradoSoles = 0, retiros = 0, adelantoSoles = 0, aperturaSoles = 0, cobradoDolares = 0, adelantoDolares = 0,
           aperturaDolares = 0, nRetiros = 0;
    // A CASE without ELSE gives NULL, which SUM skips, and a sum with nothing to add reads back as
    // 0. Cash in soles comes from rows without a product, each giving nMontoSoles plus
    // nProdPrecUnit; dollars are net of the change given in dollars; withdrawals are the kind 5
    // rows, whose amount is in nProdPrecUnit.
    if (sqlite3_stmt* q = Leer(
            "SELECT SUM(CASE WHEN o.cOperTipo = 1 AND o.cDocTipo IN ('01', '02', '10', '14') AND o.cOperFlagAnula = 0 "
            "AND o.cProdCode = 0 THEN o.nMontoSoles + o.nProdPrecUnit END), SUM(CASE WHEN o.cOperTipo = 1 AND "
            "o.cDocTipo IN ('01', '02', '10', '14') AND o.cOperFlagAnula = 0 THEN o.nMontoDolares - o.nVueltoDolares "
            "END), SUM(CASE WHEN o.cOperTipo = 5 AND o.cOperFlagAnula = 0 THEN o.nProdPrecUnit END), SUM(CASE WHEN "
            "o.cOperTipo = 5 AND o.cOperFlagAnula = 0 THEN 1 ELSE 0 END) FROM Operacion o WHERE o.cOperTipo IN (1, 5) "
            "AND {O}")) {
        if (sqlite3_step(q) == SQLITE_ROW) {
            cobradoSoles = Centimos(sqlite3_column_double(q, 0));
            cobradoDolares = Centimos(sqlite3_column_double(q, 1));
            retiros = Centimos(sqlite3_column_double(q, 2));
            nRetiros = sqlite3_column_int64(q, 3);
        }
        PisoEscrito::Soltar(q);
    }
    // The cash part of the PADE payments, pending or liquidated, since both brought money into the
    // drawer. Each row goes to one currency, so the same payment is not counted twice.
    if (sqlite3_stmt* q = Leer("SELECT SUM(CASE WHEN o.nMoneda = 2 THEN NULL ELSE o.nEfectivoSoles END), SUM(CASE "
                               "WHEN o.nMoneda = 2 THEN o.nEfectivoDolares END) FROM OperacionParalela o WHERE "
                               "o.cOperTipo = 22 AND o.cEstado IN ('1', '2') AND o.cOperCodeAnul = 0 AND {P}")) {
        if (sqlite3_step(q) == SQLITE_ROW) {
            adelantoSoles = Centimos(sqlite3_column_double(q, 0));
            adelantoDolares = Centimos(sqlite3_column_double(q, 1));
        }
        PisoEscrito::Soltar(q);
    }
    // The opening amounts are settings and not rows of the period, hence the plain read without
    // period clauses.
    if (sqlite3_stmt* q = m_piso.Leer("SELECT nImporApertSol, nImporApertDol FROM Configuracion")) {
        if (sqlite3_step(q) == SQLITE_ROW) {
            aperturaSoles = Centimos(sqlite3_column_double(q, 0));
            aperturaDolares = Centimos(sqlite3_column_double(q, 1));
        }
        PisoEscrito::Soltar(q);
    }
    if (retiros > 0) {
        p.Linea("RECAUDACION " + Derecha(29, "000000" + QString::number(nRetiros) + "   ") + "   ");
        p.Linea(QString(10, ' ') + Derecha(29, "(" + Imp(retiros) + ")"));
    }

    // 11: totals.
    const Adelanto &pade = adelantos[0], &padv = adelantos[1];
    p.Linea(regla);
    p.Linea(letra + "1 CHECK  TOTALES                    11");
    p.Linea(regla);
    // 500.00 from sales, 50.00 from advances and 100.00 at opening, less 200.00 withdrawn, leave
    // 450.00. Withdrawals are taken from the soles alone.
    const qint64 cajaSoles = cobradoSoles + adelantoSoles + aperturaSoles - retiros;
    const qint64 cajaDolares = cobradoDolares + adelantoDolares + aperturaDolares;
    if (aperturaSoles > 0) p.Linea("APERT.  S/  " + Derecha(27, "*" + Imp(aperturaSoles)));
    if (aperturaDolares > 0) p.Linea("APERT. US$  " + Derecha(27, "*" + Imp(aperturaDolares)));
    // The test looks at the drawer before the payments voided at the head office are taken off, so
    // the line still prints when that subtraction brings it to zero.
    if (cajaSoles != 0) {
        p.Linea(simple);
        p.Linea("CASH-DRW S/." + Derecha(27, "*" + Imp(cajaSoles - pade.anuladosSoles)));
    }
    if (cajaDolares != 0)
        p.Linea("CASH-DRW$(TC S/." + Derecha(5, QString::number(m_cambio, 'g', 15)) + ")" +
                Derecha(17, "*" + Imp(cajaDolares - pade.anuladosDolares)));
    if (!s.vouchers.empty()) p.Linea("VOUCHER     " + Derecha(27, "*" + Imp(voucher)));
    if (padv.soles + padv.liqDia.soles != 0)
        p.Linea("PADEV S/.   " + Derecha(27, "*" + Imp(padv.soles - padv.anuladosSoles + padv.liqDia.soles)));
    if (padv.dolares + padv.liqDia.dolares != 0)
        p.Linea("PADEV US$   " + Derecha(27, "*" + Imp(padv.dolares - padv.anuladosDolares + padv.liqDia.dolares)));
    // An aggregate without GROUP BY returns a row even when nothing matches, so the count decides
    // whether the lines are printed.
    if (sqlite3_stmt* q = Leer("SELECT SUM(o.nMontoSoles), COUNT(*) FROM OperacionParalela o WHERE o.cOperCodeAnul <> "
                               "0 AND o.cDocTipo = '10' AND {P}")) {
        if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_int64(q, 1) != 0) {
            p.Linea("NULOS  OC   " + Cuenta(sqlite3_column_int64(q, 1)) + "   ");
            p.Linea(Seguida("*-", Imp(Centimos(sqlite3_column_double(q, 0)))));
        }
        PisoEscrito::Soltar(q);
    }
    if (!s.nulosTk.empty()) {
        p.Linea("NULOS  TK   " + Cuenta(qint64(s.nulosTk.size())) + "   ");
        p.Linea(Seguida("*", Imp(s.nulos)));
    }
    p.Linea(QString());
    return true;
}

// The Z1's block: the ticket range, the boletas' and facturas' totals, the
// consumption notes' products.
inline void X1Z1Desnudo::BloqueZ1(PapelDesnudo& p, const QDateTime& fecha, const Sumas& s) {
    // `fecha` is the moment of closing for the Z1 and the typed day's midnight for the day's
    // report; only its date is printed.
    const QString regla(39, '='), dia = QString(6, ' ') + Fecha(fecha, false);
    p.Linea(regla);
    p.Linea("TICKETS ");
    p.Linea(regla);
    p.Linea(dia);
    // With no ticket in the period the brackets are printed with both ends blank, not with zeros.
    p.Linea("RANGO [ " + (s.hayTicket ? QString::number(s.primero) : QString()) + "  ---  " +
            (s.hayTicket ? QString::number(s.ultimo) : QString()) + " ]");
    // 0 is boletas and 1 facturas, the order of Sumas::lineas and Sumas::montos, which is the
    // reverse of Sumas::igv.
    for (int i = 0; i < 2; ++i) {
        p.Linea(regla);
        p.Linea(regla);
        p.Linea(i ? "TICKETS -- FACTURA TOTAL TRANSACC." : "TICKETS -- BOLETA TOTAL TRANSACC.");
        p.Linea(regla);
        p.Linea(dia);
        p.Linea("TICKET      " + Cuenta(s.lineas[i]));
        p.Linea(Seguida("*", Imp(s.montos[i])));
    }
    p.Linea(regla);
    p.Linea(regla);
    p.Linea("NOTAS DE CONSUMO X VENTA FUTURA ");
    p.Linea(regla);
    p.Linea(dia);
    // Selects by document type '11' and leaves the state open, so unlike the list in section 01 it
    // also shows notes that have been liquidated.
    if (sqlite3_stmt* q = Leer(
            "SELECT p.cCodCatalogo, p.sProdDescCrta, SUM(t.Cant) FROM (SELECT d.cProdCode AS cProdCode, "
            "SUM(d.nProdCant) AS Cant FROM OperacionParalela o INNER JOIN OperacionParalelaProducto d ON o.cOperCode "
            "= d.cOperCode WHERE o.cDocTipo = '11' AND o.cOperCodeAnul = 0 AND {P} GROUP BY d.cProdCode) t INNER "
            "JOIN (SELECT cProdCode, MAX(sProdDescCrta) AS sProdDescCrta, MAX(cCodCatalogo) AS cCodCatalogo FROM "
            "Producto GROUP BY cProdCode) p ON t.cProdCode = p.cProdCode GROUP BY p.cCodCatalogo, p.sProdDescCrta "
            "ORDER BY 1, 2"))
        ListaProductos(p, q);
}

// The appendix: the IGV and service the documents printed, with the head
// office's advance-sale invoices of this till's series, and the
// consumption orders' service.
inline bool X1Z1Desnudo::Apendice(PapelDesnudo& p, const Sumas& s, const QVariant& turno) {
    // Facturas at 0 and boletas at 1, matching Sumas::igv, so the totals below can add equal
    // indexes.
    qint64 igvCentral[2] = {0, 0};
    const char* series[2] = {m_series[0].constData(), m_series[1].constData()};
    PGresult* r = PQexecParams(m_central,
                               "SELECT TipoDoc, SUM(igv) FROM VENTA01 WHERE TipoDoc IN ('01', '02') AND cSerieDoc IN "
                               "($1, $2) GROUP BY TipoDoc",
                               2, nullptr, series, nullptr, nullptr, 0);
    // Without the head office's figures the IGV totals would come out too low, so the report
    // stops. The message belongs to the connection and can still be read after the result is
    // cleared.
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        PQclear(r);
        return PisoEscrito::Fallo("VENTA01", QString::fromUtf8(PQerrorMessage(m_central)));
    }
    for (int i = 0; i < PQntuples(r); ++i) {
        // Grouping gives at most one row for each type, so the figure is assigned and not added.
        const QByteArray t = PQgetvalue(r, i, 0);
        if (t == "01" || t == "02") igvCentral[t == "01" ? 0 : 1] = Centimos(std::atof(PQgetvalue(r, i, 1)));
    }
    PQclear(r);
    const QString regla(39, '=');
    // Each figure gets its own framed heading. The rule that opens one block closes the one before
    // it, which is why a last rule is printed by hand after the services and again at the end.
    const auto total = [&](const QString& titulo, qint64 x) {
        p.Linea(regla);
        p.Linea(titulo);
        p.Linea(regla);
        p.Linea(" TOTAL    " + Derecha(29, "*" + Imp(x)));
    };
    total("        IGV FACTURA        ", igvCentral[0] + s.igv[0]);
    total("        IGV BOLETA         ", s.igv[1] + igvCentral[1]);
    total("        TOTAL IGV          ", igvCentral[0] + s.igv[0] + s.igv[1] + igvCentral[1]);
    total("     SERVICIOS ( " + m_e.servicio + " % )       ", s.servicio[0] + s.servicio[1]);
    p.Linea(regla);
    // Only the service share is wanted here, worked out for each order line from the percentage in
    // column 3 and rounded before it is added.
    qint64 servicioOC = 0;
    if (sqlite3_stmt* q =
            Leer("SELECT p.nProdCant, p.nProdPrecUnit, p.nDscto, p.nServicio FROM "
                 "OperacionParalelaProducto p INNER JOIN OperacionParalela o ON p.cOperCode = o.cOperCode "
                 "WHERE o.cOperTipo = 20 AND p.cProdCode <> 0 AND o.cOperCodeAnul = 0 AND {P} AND "
                 "(:turno IS NULL OR o.cTurnoCodi = :turno)",
                 {{":turno", turno}})) {
        while (sqlite3_step(q) == SQLITE_ROW) servicioOC += Partes(Linea(q, 0), q, 3).second;
        PisoEscrito::Soltar(q);
    }
    total("     SERV PARALELO( " + m_e.servicio + " % )       ", servicioOC);
    p.Linea(regla);
    return true;
}

// What the closing summary counts: the key of each code of the period's
// rows and each sale line's part, then the consumption lines' and the
// advance-sale operations', packed as the station keeps them (8 bytes a
// value, little-endian; a line's part its product flag, key, product,
// quantity, items and amount).
inline bool X1Z1Desnudo::Contado(QByteArray& claves, QByteArray& aportes) {
    // Keys from all four queries are gathered here with repeats; they are sorted and made unique
    // once at the end.
    std::vector<qint64> c;
    aportes.clear();
    const auto poner = [&](quint64 v) {
        // The shifts put the lowest byte first whatever the machine's own order: 258 becomes the
        // bytes 2, 1 and six zeros.
        for (int i = 0; i < 8; ++i) aportes += char((v >> (8 * i)) & 0xFF);
    };
    const auto real = [&](double d) {
        quint64 v;
        // Copies the double's bit pattern unchanged, so the value read back is identical to the
        // last digit.
        std::memcpy(&v, &d, 8);
        poner(v);
    };
    // Returns false for a statement that was not prepared or a read that broke off. Rows with a
    // NULL key add neither a key nor a part. With bAportes false the query needs the key column
    // alone.
    const auto leer = [&](sqlite3_stmt* q, bool bAportes) {
        if (!q) return false;
        int rc;
        while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
            if (sqlite3_column_type(q, 0) == SQLITE_NULL) continue;
            const qint64 clave = sqlite3_column_int64(q, 0);
            c.push_back(clave);
            if (!bAportes) continue;
            // The queries give NULL for a product that Producto does not have. The flag is then 0
            // and a 0 takes the product's place, so each part keeps its fixed length of 1 + 5 × 8
            // = 41 bytes.
            const bool bProducto = sqlite3_column_type(q, 1) != SQLITE_NULL;
            const double cantidad = sqlite3_column_double(q, 4);
            const bool venta = sqlite3_column_int(q, 3) != 0;
            aportes += char(bProducto ? 1 : 0);
            poner(quint64(clave));
            poner(quint64(bProducto ? sqlite3_column_int64(q, 1) : 0));
            // Columns 2 and 3 are switches: the first says whether the line's quantity counts for
            // its product, the second whether it counts as items and amount. A consumption note's
            // line (kind 21) therefore gives its quantity but zero items and zero amount.
            real(sqlite3_column_int(q, 2) ? cantidad : 0.0);
            real(venta ? cantidad : 0.0);
            real(venta ? double(ImporteLinea(cantidad, sqlite3_column_double(q, 5), sqlite3_column_double(q, 6))) / 100
                       : 0.0);
        }
        PisoEscrito::Soltar(q);
        return rc == SQLITE_DONE;
    };
    // The chain stops at the first query that fails. The order of the two queries that write parts
    // fixes the order inside `aportes`; the order of the keys does not matter, as they are sorted
    // afterwards. The key-only queries bring in operations that have no countable line.
    const bool ok =
        leer(Leer("SELECT (SELECT MIN(v.nClaveEnvio) FROM Operacion v WHERE v.cOperCode = o.cOperCode), CASE WHEN "
                  "EXISTS (SELECT 1 FROM Producto p WHERE p.cProdCode = o.cProdCode) THEN o.cProdCode END, 1, CASE "
                  "WHEN o.cOperTipo IN (1, 2, 3) THEN 1 ELSE 0 END, o.nProdCant, o.nProdPrecUnit, o.nDscto FROM "
                  "Operacion o WHERE o.cProdCode <> 0 AND o.cOperFlagAnula = 0 AND {O}"),
             true) &&
        leer(Leer("SELECT (SELECT MIN(v.nClaveEnvio) FROM Operacion v WHERE v.cOperCode = o.cOperCode) FROM Operacion "
                  "o WHERE {O} GROUP BY o.cOperCode"),
             false) &&
        leer(Leer("SELECT o.nClaveEnvio, CASE WHEN d.cProdCode <> 0 AND EXISTS (SELECT 1 FROM Producto p WHERE "
                  "p.cProdCode = d.cProdCode) THEN d.cProdCode END, CASE WHEN d.cProdCode <> 0 THEN 1 ELSE 0 END, CASE "
                  "WHEN o.cOperTipo = 20 THEN 1 ELSE 0 END, d.nProdCant, d.nProdPrecUnit, d.nDscto FROM "
                  "OperacionParalelaProducto d JOIN OperacionParalela o ON d.cOperCode = o.cOperCode WHERE "
                  "o.cOperCodeAnul = 0 AND o.cEstado = '1' AND o.cOperTipo IN (20, 21) AND {P}"),
             true) &&
        leer(Leer("SELECT o.nClaveEnvio FROM OperacionParalela o WHERE {P}"), false);
    if (!ok) return PisoEscrito::Fallo("resumen", m_piso.Local().Error());
    std::sort(c.begin(), c.end());
    // unique removes neighbouring repeats only, which is why the sort has to come first.
    c.erase(std::unique(c.begin(), c.end()), c.end());
    claves.clear();
    claves.reserve(qsizetype(c.size() * 8));
    for (const qint64 k : c)
        for (int i = 0; i < 8; ++i) claves += char((quint64(k) >> (8 * i)) & 0xFF);
    return true;
}

// ---- the reports -------------------------------------------------------------

inline bool X1Z1Desnudo::Hacer(bool bZ, QByteArray* papel) {
    SqliteDirecto& local = m_piso.Local();
    // An empty value makes the Z1 cover all shifts, while the X-1 keeps to the station's current
    // one.
    const QVariant deTurno = bZ ? QVariant() : QVariant(m_e.turno);
    // The marker row, before anything is read.
    const QDateTime ahora = QDateTime::currentDateTime();
    // The seconds are always written as 00: a report made at 14:07:39 is stored as 14:07:00.
    const QString minuto = ahora.toString("yyyy-MM-dd HH:mm:00");
    // Written outside the later transaction, so the marker stays even if the report fails further
    // on. Its kinds, 10 and 11, lie outside the 1 to 5 that SumarFilas adds up.
    if (!local.Ejecutar(Sentencia("INSERT INTO Operacion (cOperCode, cUserDesc, dOperFech, cOperTipo, cCajaCodi, "
                                  "cTurnoCodi) VALUES (?, ?, ?, ?, ?, ?)",
                                  {m_piso.Entero("SELECT MAX(cOperCode) FROM Operacion") + 1, m_e.usuario, minuto,
                                   bZ ? 11 : 10, m_e.caja, m_e.turno})))
        return m_piso.FalloLocal();
    const qint64 idZ = m_piso.Entero("SELECT MAX(IdZ) FROM CabeceraZ") + 1;
    // The period: past the last closing's marks, the rows still open.
    qint64 marca = 0, marcaP = 0;
    if (sqlite3_stmt* q = m_piso.Leer("SELECT cOperId, cOperIdP FROM Configuracion")) {
        if (sqlite3_step(q) == SQLITE_ROW) {
            marca = sqlite3_column_int64(q, 0);
            marcaP = sqlite3_column_int64(q, 1);
        }
        PisoEscrito::Soltar(q);
    }
    // Has to be set before the next statement, the first one here that uses {O}.
    m_valores = {{":marca", marca}, {":marcaP", marcaP}};
    // The rate of the first dollar sale's day.
    QDate diaCambio = ahora.date();
    // The date is the first ten characters of the stored text. Without a dollar sale MIN gives
    // NULL, and today's date stays.
    if (sqlite3_stmt* q = Leer("SELECT MIN(dOperFech) FROM Operacion o WHERE o.nMontoDolares > 0 AND "
                               "o.cOperFlagAnula = 0 AND {O}")) {
        if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_type(q, 0) != SQLITE_NULL)
            diaCambio = QDate::fromString(Texto(q, 0).left(10), "yyyy-MM-dd");
        PisoEscrito::Soltar(q);
    }
    // Needed before Secciones, which prints the rate next to the drawer's dollars.
    m_cambio = Cambio(diaCambio);

    PapelDesnudo p;
    Cabecera(p);
    p.Linea("\r\n" + Fecha(ahora, true) + " NS:" + Imprimible(m_e.serieImpresora));
    Totales t;
    if (!Secciones(p, bZ ? "Z" : "X", bZ, deTurno, t)) return false;
    if (bZ) BloqueZ1(p, QDateTime::currentDateTime(), t.s);
    if (!Apendice(p, t.s, deTurno)) return false;
    p.Linea(QString());
    p.Linea(" " + Imprimible(m_e.usuario.left(10)) + " " + QDateTime::currentDateTime().toString("HH:mm") + " ");

    // The Z1's number: past this till's counter and the head office's
    // latest Z1 of it; the summary this period already has, if any.
    QString codigo;
    qint64 acumulado = 0, numeroZ = 1;
    if (bZ) {
        // Gives the last number used, the highest number allowed and the total accumulated before
        // this closing.
        const PisoEscrito::ContadorZ contador = m_piso.LeerContadorZ(2);
        qint64 idz = contador.ultimo;
        const qint64 maxid = contador.limite;
        acumulado = contador.acumulado;
        const QByteArray caja = m_e.caja.toUtf8();
        const char* valores[1] = {caja.constData()};
        PGresult* r = PQexecParams(m_central,
                                   "SELECT CodigoRep, nClaveEnvio FROM CabeceraZ WHERE Caja = $1 AND "
                                   "COALESCE(CodigoRep, '') <> '' ORDER BY IdZ DESC LIMIT 1",
                                   1, nullptr, valores, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            PQclear(r);
            return PisoEscrito::Fallo("CabeceraZ", QString::fromUtf8(PQerrorMessage(m_central)));
        }
        // The head office's number counts only if its closing has no key or one this station does
        // not hold; one that came from here is already covered by the local counter. The number is
        // the last six characters of the stored code, so "000123" gives 123, and the larger of the
        // two is kept.
        if (PQntuples(r) > 0 &&
            (PQgetisnull(r, 0, 1) || m_piso.Entero("SELECT COUNT(*) FROM CabeceraZ WHERE nClaveEnvio = ?",
                                                   {QByteArray(PQgetvalue(r, 0, 1)).toLongLong()}) == 0))
            idz = std::max(idz, QByteArray(PQgetvalue(r, 0, 0)).right(6).toLongLong());
        PQclear(r);
        // The number starts again at 1 once the limit is passed: with a limit of 9999, last number
        // 41 gives 42 and 9999 gives 1. A limit of 0 means no wrap.
        numeroZ = maxid && idz + 1 > maxid ? 1 : idz + 1;
        codigo = QString::fromUtf8("Código Rep. Z1: ") + QString::number(numeroZ).rightJustified(6, '0');
        // A summary of this till with the same starting marks covers this very period. Stopping
        // here comes before the transaction opens and before a correlative or a Z number is used
        // up.
        if (sqlite3_stmt* q = m_piso.Leer("SELECT CodigoRep FROM CabeceraZ WHERE Caja = ? AND cOperIdIni = ? AND "
                                          "cOperIdPIni = ? ORDER BY IdZ DESC",
                                          {m_e.caja, marca, marcaP})) {
            if (sqlite3_step(q) == SQLITE_ROW) {
                PisoEscrito::Soltar(q);
                return PisoEscrito::Fallo("resumen", "ya grabado");
            }
            PisoEscrito::Soltar(q);
        }
        p.Linea(codigo);
        // The total before this closing plus this period's; the UPDATE of _Tmp1 below adds the
        // same amount to the stored one.
        p.Linea("Total acumulado: *" + Imp(acumulado + t.montoTotal));
    }
    p.Linea("CAJA: " + Imprimible(m_e.caja) + "   TURNO: " + Imprimible(m_e.turno));
    p.Linea(QString::fromUtf8("Versión ") + NumeroVersion());

    // The correlative; for the Z1 in one transaction with the closing
    // summary and its counters, before the paper.
    if (bZ && !local.Sql("BEGIN")) return m_piso.FalloLocal();
    // For the Z1 this runs after BEGIN, so the number is committed together with the summary. A 0
    // means it could not be taken.
    const qint64 correlativo = m_piso.Correlativo(2);
    bool ok = correlativo != 0;
    p.Linea("Correlativo: " + QString::number(correlativo).rightJustified(6, '0'));
    // The end marks of the period, in the same units as the start marks: cOperId for Operacion and
    // cOperCode for OperacionParalela. They are read after the marker row was inserted, so they
    // reach past it.
    const qint64 fin = m_piso.Entero("SELECT MAX(cOperId) FROM Operacion");
    const qint64 finP = m_piso.Entero("SELECT MAX(cOperCode) FROM OperacionParalela");
    // Stays 0 for an X-1, which has no _Tmp row to mark as printed.
    qint64 filaZ = 0;
    if (bZ && ok) {
        const Sumas& s = t.s;
        const auto rangoTexto = [&](int i) {
            return s.hayRango[i]
                       ? "RANGO [ " + QString::number(s.rango[i][0]) + "  ---  " + QString::number(s.rango[i][1]) + " ]"
                       : QString("");
        };
        // The summary stores units, so céntimos are divided by 100. Each later write runs only if
        // those before it succeeded, and the COMMIT comes last.
        ok = local.Ejecutar(Sentencia(
            "INSERT INTO CabeceraZ (IdZ, Caja, CantidadTotal, MontoTotal, Fecha, RangoTKBOL, RangoTKFAC, CodigoRep, "
            "cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {idZ, m_e.caja, t.items, double(t.montoTotal) / 100, ahora.date(), rangoTexto(0), rangoTexto(1), codigo,
             marca, fin, marcaP, finP}));
        // Items are numbered from 1 in the printed order; the loop ends at the first insert that
        // fails.
        for (size_t i = 0; ok && i < t.detalle.size(); ++i)
            ok = local.Ejecutar(Sentencia(
                "INSERT INTO DetalleZ (IdZ, Caja, nItem, CodProd, DscProd, Cantidad) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {idZ, m_e.caja, qint64(i + 1), t.detalle[i].codigo, t.detalle[i].descripcion, t.detalle[i].cantidad}));
        QByteArray claves, aportes;
        ok = ok && Contado(claves, aportes);
        // Under the summary's key (none without its row: a failure).
        ok = ok &&
             local.Ejecutar(Sentencia("INSERT INTO CabeceraZContada (nClaveResumen, bClaves, bAportes) SELECT "
                                      "nClaveEnvio, ?, ? FROM CabeceraZ WHERE IdZ = ? AND Caja = ? AND nClaveEnvio "
                                      "IS NOT NULL",
                                      {claves, aportes, idZ, m_e.caja})) &&
             sqlite3_changes(local.db()) == 1;
        // The counter and the running total move on in the same transaction as the summary, so a
        // number is not used without its closing. COALESCE covers the first closing, when Imac is
        // still NULL.
        ok = ok &&
             local.Ejecutar(Sentencia("UPDATE _Tmp1 SET idz = ?, Imac = COALESCE(Imac, 0) + ? WHERE prn = 2",
                                      {numeroZ, double(t.montoTotal) / 100})) &&
             local.Ejecutar(Sentencia("INSERT INTO _Tmp (idz, tvd, fec, prn, bImpreso) VALUES (?, ?, ?, 2, 0)",
                                      {numeroZ, double(t.montoTotal) / 100, minuto}));
        // Must directly follow the insert into _Tmp, because any other insert on this connection
        // would replace the value. It identifies the row to mark while printing.
        filaZ = sqlite3_last_insert_rowid(local.db());
        ok = ok && local.Sql("COMMIT");
    }
    // Printing comes after this check, so a Z1 whose summary was not committed does not reach the
    // paper.
    if (!ok) return m_piso.FalloLocal();

    // The paper, the Z1's marked sent and printed around it.
    return m_piso.ImprimirCierre(filaZ, p.Bloques(), m_carpeta + "/piso-RptX1OZ1.prn",
                                 m_carpeta + "/piso-RptX1OZ1_dia.prn", m_carpeta + "/papel-piso.prn", papel);
}

inline bool X1Z1Desnudo::Dia(const QDate& dia, QByteArray* papel) {
    // From midnight up to the next midnight, which is left out, so a sale at 23:59:59 belongs to
    // the day and one at 00:00:00 to the next. The text has the same fixed layout as the stored
    // moments, so comparing it as text follows the order of time.
    m_valores = {{":desde", QDateTime(dia, QTime(0, 0)).toString("yyyy-MM-dd HH:mm:ss")},
                 {":hasta", QDateTime(dia.addDays(1), QTime(0, 0)).toString("yyyy-MM-dd HH:mm:ss")}};
    m_cambio = Cambio(dia);
    const QDateTime inicio(dia, QTime(0, 0));
    PapelDesnudo p;
    Cabecera(p);
    p.Linea(QString());
    p.Linea(dia.toString("dd/MM/yyyy") + " " + QDateTime::currentDateTime().toString("HH:mm") + " (" + DiaCorto(dia) +
            ") NS:" + m_e.serieImpresora);
    Totales t;
    // Asks for the ticket ranges and passes no shift, so the paper has the Z1's sections for the
    // whole day.
    if (!Secciones(p, "Z", true, QVariant(), t)) return false;
    BloqueZ1(p, inicio, t.s);
    if (!Apendice(p, t.s, QVariant())) return false;
    p.Linea(QString());
    p.Linea(m_e.usuario.left(10) + " " + QDateTime::currentDateTime().toString("HH:mm") + " ");
    // The day's highest Z code ("1" without one).
    QString codigo = QStringLiteral("000001");
    // MAX returns a row even when the day has no summary, and its NULL then leaves the text empty,
    // which prints as "1". The initial value remains only when the query yields no row at all.
    if (sqlite3_stmt* q =
            m_piso.Leer("SELECT MAX(CodigoRep) FROM CabeceraZ WHERE Fecha = ?", {dia.toString("yyyy-MM-dd")})) {
        if (sqlite3_step(q) == SQLITE_ROW) codigo = Texto(q, 0).trimmed();
        PisoEscrito::Soltar(q);
    }
    p.Linea(codigo.isEmpty() ? QStringLiteral("1") : codigo);
    // The day's own total under the Z1's label; the till's running counter is neither read nor
    // changed here.
    p.Linea("Total acumulado: *" + Imp(t.montoTotal));
    p.Linea("CAJA: " + Imprimible(m_e.caja) + "   TURNO: " + Imprimible(m_e.turno));
    p.Linea(QString::fromUtf8("Versión ") + NumeroVersion());
    // Uses the same three output paths as Hacer, but the plain printing step, as there is no
    // closing row to mark as sent and printed.
    return PisoEscrito::ImprimirBloques(p.Bloques(), m_carpeta + "/piso-RptX1OZ1.prn",
                                        m_carpeta + "/piso-RptX1OZ1_dia.prn", m_carpeta + "/papel-piso.prn", papel);
}

}  // namespace Medicion
