// The floor of a recorded sale: the rows a sale of n lines writes (its
// numbering row, the print correlative, the line rows and the payment row,
// the ticket kept for a reprint) in one bare SQLite transaction, statements
// prepared once, on a database file of the station's schema opened by the
// station's own connection code (so with the same settings).
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "core/BaseDatos.h"
#include "core/Esquema.h"

class PisoVenta {
public:
    bool Abrir(const QString& ruta, QString* error) {
        if (!Esquema::CrearBaseSQLite(ruta, Esquema::kLocal, error)) return false;
        // The station's own connection, so that its settings are the same.
        if (!objDBAdmin.AbrirBD(m_cnn, CadenaConexionLocal(ruta))) {
            *error = objDBAdmin.UltimoError();
            return false;
        }
        QSqlDatabase db = m_cnn.db();
        m_numero = QSqlQuery(db);
        m_correlativo = QSqlQuery(db);
        m_codigo = QSqlQuery(db);
        m_fila = QSqlQuery(db);
        m_ticket = QSqlQuery(db);
        QSqlQuery(db).exec("INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc) "
                           "VALUES ('02', 0, 0, 'B01')");
        const bool ok =
            m_numero.prepare("UPDATE Config_Documento SET cSerieDoc = ?, nDocCodigo = ? WHERE cTipoDoc = ?") &&
            m_correlativo.prepare("UPDATE _tmp1 SET idct = ? WHERE prn = ?") &&
            m_codigo.prepare("UPDATE Config_Documento SET cOperCode = ?, cUserDesc = ? WHERE cTipoDoc = ?") &&
            m_fila.prepare("INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, "
                           "nProdPrecUnit, nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nServicio, "
                           "nMontoSoles, nVueltoDolares, cDocCodigo, cRuc, cDocSerie, cDocTipo, IdLocal) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)") &&
            m_ticket.prepare("INSERT INTO UltimoTicket (cRegistro, cOperCode, sTexto) VALUES (?, ?, ?) "
                             "ON CONFLICT (cRegistro) DO UPDATE SET cOperCode = excluded.cOperCode, "
                             "sTexto = excluded.sTexto");
        if (!ok) *error = m_fila.lastError().text();
        return ok;
    }

    bool Venta(int n, int nLineas, const QString& sTexto) {
        QSqlDatabase db = m_cnn.db();
        if (!db.transaction()) return false;
        bool ok = Ejecutar(m_numero, {"B01", n, "02"}) && Ejecutar(m_correlativo, {n % 999999 + 1, 1});
        for (int i = 1; ok && i <= nLineas; ++i)
            ok = Ejecutar(m_fila, {n, "cajero", "", "01", 100 + i, 1, 2.5 * i, 0, "2026-12-12 10:30:00", 1, "03", "1",
                                   0.0, QVariant(), QVariant(), n, "", "B01", "02", QVariant()});
        ok = ok &&
             Ejecutar(m_fila, {n, "cajero", "", "01", 0, 1, 0.0, 0, "2026-12-12 10:30:00", 1, "03", "1", QVariant(),
                               37.5, 0.0, n, "", "B01", "02", QVariant()}) &&
             Ejecutar(m_codigo, {n, "cajero", "02"}) && Ejecutar(m_ticket, {"RAPIDA", n, sTexto});
        return ok ? db.commit() : (db.rollback(), false);
    }

    void Cerrar() { objDBAdmin.CerrarBD(m_cnn); }

private:
    static bool Ejecutar(QSqlQuery& q, const QVariantList& valores) {
        for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
        return q.exec();
    }
    Conexion m_cnn;
    QSqlQuery m_numero, m_correlativo, m_codigo, m_fila, m_ticket;
};
