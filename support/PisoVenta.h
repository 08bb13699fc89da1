// The floor of a recorded sale: the rows a sale of n lines writes (its
// numbering row, the print correlative, the line rows and the payment row,
// the ticket kept for a reprint) in one transaction on the bare sqlite3 C
// API, statements prepared once, on a database file of the station's schema
// opened with the station's settings (write-ahead log, synchronous FULL).
#pragma once

#include <QString>
#include <QVariant>

#include "SqliteDirecto.h"
#include "core/Esquema.h"

class PisoVenta {
public:
    bool Abrir(const QString& ruta, QString* error) {
        if (!Esquema::CrearBaseSQLite(ruta, Esquema::kLocal, error)) return false;
        if (!m_bd.Abrir(ruta, true) ||
            !m_bd.Sql("INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc) "
                      "VALUES ('02', 0, 0, 'B01')")) {
            *error = m_bd.Error();
            return false;
        }
        return true;
    }

    bool Venta(int n, int nLineas, const QString& sTexto) {
        if (!m_bd.Sql("BEGIN")) return false;
        bool ok =
            m_bd.Ejecutar(Sentencia("UPDATE Config_Documento SET cSerieDoc = ?, nDocCodigo = ? WHERE cTipoDoc = ?",
                                    {"B01", n, "02"})) &&
            m_bd.Ejecutar(Sentencia("UPDATE _tmp1 SET idct = ? WHERE prn = ?", {n % 999999 + 1, 1}));
        for (int i = 1; ok && i <= nLineas; ++i)
            ok = m_bd.Ejecutar(Sentencia(
                kFila, {n,    "cajero",  "",  "01", 100 + i,    1,          2.5 * i, 0,  "2026-12-12 10:30:00",
                        1,    "03",      "1", 0.0,  QVariant(), QVariant(), n,       "", "B01",
                        "02", QVariant()}));
        ok =
            ok &&
            m_bd.Ejecutar(Sentencia(kFila, {n,    "cajero",  "",  "01",       0,    1,   0.0, 0,  "2026-12-12 10:30:00",
                                            1,    "03",      "1", QVariant(), 37.5, 0.0, n,   "", "B01",
                                            "02", QVariant()})) &&
            m_bd.Ejecutar(Sentencia("UPDATE Config_Documento SET cOperCode = ?, cUserDesc = ? WHERE cTipoDoc = ?",
                                    {n, "cajero", "02"})) &&
            m_bd.Ejecutar(Sentencia("INSERT INTO UltimoTicket (cRegistro, cOperCode, sTexto) VALUES (?, ?, ?) "
                                    "ON CONFLICT (cRegistro) DO UPDATE SET cOperCode = excluded.cOperCode, "
                                    "sTexto = excluded.sTexto",
                                    {"RAPIDA", n, sTexto}));
        return m_bd.Sql(ok ? "COMMIT" : "ROLLBACK") && ok;
    }

    void Cerrar() { m_bd.Cerrar(); }

private:
    inline static const QString kFila = QStringLiteral(
        "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, "
        "nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nServicio, nMontoSoles, nVueltoDolares, "
        "cDocCodigo, cRuc, cDocSerie, cDocTipo, IdLocal) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Medicion::SqliteDirecto m_bd;
};
