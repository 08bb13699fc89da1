#pragma once
// What a Z1's closing summary counted (ResumenContado, one row of
// CabeceraZContada per summary): the key of every document the closing's
// reports count (sales, consumption orders and notes, payments on account,
// voids, withdrawals), so the head office knows each as counted
// (CerrarContadas); and what each line adds to the summary: to its totals
// the sales' and consumption orders' items and amounts, to its product's
// line every product line it lists (the figures of section 01 for the whole
// period). The upload takes off what the head office counted already (a
// local database restored from a copy closes the copy's sales again).

#include <QString>
#include <unordered_map>
#include <vector>

#include "core/NativoSqlite.h"
#include "core/ResumenContado.h"
#include "reports/shift/LineasReporte.h"

namespace ReporteX1Z1Filas {

// What the summary counts over the period: the documents' keys (a line
// without a key counts nothing: it is left out) and the lines' parts.
struct Contado {
    std::vector<qint64> claves;
    std::vector<ResumenContado::Aporte> aportes;
};

// What the summary counts of the period's rows of Operacion, gathered row
// by row from a pass over them: the report's own (CifrasX1Z1), so the
// period is read once, or one of Reunir's.
class VentasContadas {
public:
    // One row of the pass: its operation code's and its key's cells, its
    // product's cell; whether it is a sale line the summary lists (a
    // product, not voided), its quantity (NaN: none), whether it is a sale
    // (types 1 to 3) and its amount.
    void Fila(const NativoSqlite::Celda& codigo, const NativoSqlite::Celda& clave, const NativoSqlite::Celda& producto,
              bool bLinea, double cantidad, bool bVenta, Soles monto);
    // Every row of the period was given.
    void Terminar();
    bool Terminada() const { return m_bTerminada; }

    enum class Fin { Hecho, Fallo, OtraVia };
    // Each code's key from all of its rows (a code with rows outside the
    // period is looked up) and each product's line when the station has the
    // product; Fallo when a read failed (told by the database object),
    // OtraVia when a code, key or product is no whole number (the
    // statements are to read the period). Then Dar adds what is counted.
    Fin Completar(sqlite3* db);
    void Dar(Contado& c) const;

private:
    struct Codigo {
        qint64 filas = 0;
        bool bClave = false;
        qint64 clave = 0;
        void Sumar(qint64 nFilas, bool bConClave, qint64 nClave);
    };
    void Volcar();
    struct Linea {
        qint64 codigo = 0, producto = 0;
        double cantidad = 0, items = 0;
        Soles monto;
    };
    Fin Falla(const NativoSqlite::Consulta& q, const QString& sql);
    Fin CodigosCompletos(sqlite3* db);
    Fin ProductosLocales(sqlite3* db);

    std::unordered_map<qint64, Codigo> m_codigos;
    // The rows of the last code read, not yet in m_codigos.
    Codigo m_seguidas;
    bool m_bSeguidas = false;
    qint64 m_nSeguidas = 0;
    std::vector<Linea> m_lineas;
    std::unordered_map<qint64, bool> m_productos;  // the station has it
    bool m_bOtraVia = false, m_bTerminada = false;
};

// Read over the period (clauses on Operacion o and OperacionParalela o):
// with bPasada, the rows of Operacion in one pass over the period (a
// statement per kind of row would look each key up again for every row),
// the rest by the statements; without it all by the statements. delReporte:
// the rows of Operacion as the report's pass gave them, taken instead of a
// pass of its own when that pass read them all. False on a failure, told by
// the database object.
bool Reunir(const Clausula& oper, const Clausula& paralela, Contado& c, bool bPasada = true,
            VentasContadas* delReporte = nullptr);

// What the summary IdZ nIdZ of till sCajaRep counts, read and written on the
// station's connection inside the summary's open transaction, in one row
// under the summary's delivery key. False on a failure, told by the
// database object.
bool Grabar(const Clausula& oper, const Clausula& paralela, qlonglong nIdZ, const QString& sCajaRep,
            VentasContadas* delReporte = nullptr);

// The statements that read what is counted, one per kind of row: [0] the
// sale lines and [1] the advance-sale product lines (columns: the key, the
// product when the summary lists it, whether the row adds its quantity,
// whether it is a sale, which adds its items and amount; then the stored
// line: quantity, price, percentage), [2] the key of each operation code of
// Operacion, [3] of each OperacionParalela row. Each sale's key is the one
// ClaveVentaContada gives. A line's amount is the engine's
// (motor/FilaGuardada.h): AporteDeLinea.
QList<Sentencia> Sentencias(const Clausula& oper, const Clausula& paralela);
// What a row of [0] or [1] adds, its columns read from `col` (the product).
ResumenContado::Aporte AporteDeLinea(const NativoSqlite::Consulta& q, int col, qint64 clave);

// What Reunir reads the rows of Operacion with when the report's pass did
// not: one pass over the period (the period's values bound first), its
// columns those VentasContadas::Fila takes (code, key, product, type,
// void flag, quantity, price, discount).
QString PasadaVentas(const Clausula& oper);

}  // namespace ReporteX1Z1Filas
