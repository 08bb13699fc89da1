// The floor of a recorded sale: the rows a sale of n lines writes (its
// numbering row, the print correlative, the line rows and the payment row,
// the ticket kept for a reprint) in one transaction on the bare sqlite3 C
// API, statements prepared once, on a database file of the station's schema
// opened with the station's settings (rollback journal, synchronous FULL).
#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

#include "core/Esquema.h"

// Replays the writes of a sale straight on sqlite3, as a baseline for timing. Abrir builds the
// database file, opens it and prepares five statements that stay alive for the object's lifetime;
// Venta binds and steps them inside a single transaction, and Cerrar releases them before the
// connection. Abrir must have returned true before Venta is called. The statements hang on m_db,
// so they cannot outlive it.
class PisoVenta {
public:
    ~PisoVenta() { Cerrar(); }

    bool Abrir(const QString& ruta, QString* error) {
        if (!Esquema::CrearBaseSQLite(ruta, Esquema::kLocal, error)) return false;
        // On failure sqlite3_open_v2 normally still leaves a handle in m_db, which is where Fallo
        // reads the message; Cerrar releases it later.
        if (sqlite3_open_v2(ruta.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return Fallo(error);
        sqlite3_busy_timeout(m_db, 20000);
        sqlite3_exec(m_db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        // Gives m_numero and m_codigo a row of type '02' to update. An UPDATE that matches no row
        // still ends in SQLITE_DONE, so a missing row would go unnoticed and the sale would write
        // less.
        sqlite3_exec(m_db,
                     "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc) "
                     "VALUES ('02', 0, 0, 'B01')",
                     nullptr, nullptr, nullptr);
        return Preparar(m_numero, "UPDATE Config_Documento SET cSerieDoc = ?, nDocCodigo = ? WHERE cTipoDoc = ?",
                        error) &&
               Preparar(m_correlativo, "UPDATE _tmp1 SET idct = ? WHERE prn = ?", error) &&
               Preparar(m_codigo, "UPDATE Config_Documento SET cOperCode = ?, cUserDesc = ? WHERE cTipoDoc = ?",
                        error) &&
               Preparar(m_fila,
                        "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, "
                        "nProdPrecUnit, nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nServicio, "
                        "nMontoSoles, nVueltoDolares, cDocCodigo, cRuc, cDocSerie, cDocTipo, IdLocal) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        error) &&
               Preparar(m_ticket,
                        "INSERT INTO UltimoTicket (cRegistro, cOperCode, sTexto) VALUES (?, ?, ?) "
                        "ON CONFLICT (cRegistro) DO UPDATE SET cOperCode = excluded.cOperCode, "
                        "sTexto = excluded.sTexto",
                        error);
    }

    bool Venta(int n, int nLineas, const QString& sTexto) {
        if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        // The correlative stays within 1 to 999999 for n from zero up: n = 999998 gives 999999,
        // and n = 999999 starts again at 1.
        bool ok = Ejecutar(m_numero, {"B01", n, "02"}) && Ejecutar(m_correlativo, {n % 999999 + 1, 1});
        // Product and price vary with the line: i = 3 writes product 103 at 7.5. A failed insert
        // ends the loop.
        for (int i = 1; ok && i <= nLineas; ++i)
            ok = Ejecutar(m_fila, {n, "cajero", "", "01", 100 + i, 1, 2.5 * i, 0, "2026-12-12 10:30:00", 1, "03", "1",
                                   0.0, QVariant(), QVariant(), n, "", "B01", "02", QVariant()});
        // The payment row reuses the line insert with product 0 and price 0, and carries 37.5 in
        // nMontoSoles, which line rows leave NULL.
        ok = ok &&
             Ejecutar(m_fila, {n, "cajero", "", "01", 0, 1, 0.0, 0, "2026-12-12 10:30:00", 1, "03", "1", QVariant(),
                               37.5, 0.0, n, "", "B01", "02", QVariant()}) &&
             Ejecutar(m_codigo, {n, "cajero", "02"}) && Ejecutar(m_ticket, {"RAPIDA", n, sTexto});
        // A successful ROLLBACK also returns SQLITE_OK, so ok is needed to report the failed sale
        // as false.
        return sqlite3_exec(m_db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    }

    void Cerrar() {
        // Finalized first because sqlite3_close refuses with SQLITE_BUSY while statements remain.
        // Finalizing a null pointer does nothing, so a half-finished Abrir or a second Cerrar is
        // fine.
        for (sqlite3_stmt* s : {m_numero, m_correlativo, m_codigo, m_fila, m_ticket}) sqlite3_finalize(s);
        m_numero = m_correlativo = m_codigo = m_fila = m_ticket = nullptr;
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    bool Fallo(QString* error) {
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    bool Preparar(sqlite3_stmt*& s, const char* sql, QString* error) {
        // Fallo returns false, so the expression both stores the message and yields the failure.
        return sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) == SQLITE_OK || Fallo(error);
    }
    static bool Ejecutar(sqlite3_stmt* s, const QVariantList& valores) {
        for (int i = 0; i < valores.size(); ++i) {
            const QVariant& v = valores[i];
            if (v.isNull()) {
                sqlite3_bind_null(s, i + 1);
            } else if (v.typeId() == QMetaType::Int) {
                sqlite3_bind_int64(s, i + 1, v.toInt());
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(s, i + 1, v.toDouble());
            } else {
                const QByteArray t = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes; t is gone by the time the
                // statement is stepped.
                sqlite3_bind_text(s, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        const bool ok = sqlite3_step(s) == SQLITE_DONE;
        // Without the reset the statement could not take new bindings on its next use.
        sqlite3_reset(s);
        return ok;
    }
    sqlite3* m_db = nullptr;
    sqlite3_stmt *m_numero = nullptr, *m_correlativo = nullptr, *m_codigo = nullptr, *m_fila = nullptr,
                 *m_ticket = nullptr;
};
