// What a sale with a loyalty card asks and writes, statement by statement
// (queries, writes and the transactions around them, as the database object
// notes them), against the least it needs: the card looked up once (who
// earns, the name and the balance, the customer's highest points row, and
// what the station still owes that balance), the document
// number checked once against the till's highest here and at the head
// office, the sale's rows in one local transaction, then its points
// delivered to the customer database and marked here. Shared by the card
// sale's benchmark and its test.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/BaseDatos.h"
#include "core/Globales.h"

namespace Medicion {

// One noted step as "<database>: <its first four words>", the database being
// local, clientes (the customer database) or central (the head office).
inline QString ResumenSentencia(const clsDBAdmin::SentenciaEjecutada& n) {
    using N = clsDBAdmin::SentenciaEjecutada;
    const bool cliente = !n.base.isEmpty() && sConnectStringCliente.contains("=" + n.base);
    const QString base = n.bLocal  ? QStringLiteral("local")
                         : cliente ? QStringLiteral("clientes")
                                   : QStringLiteral("central");
    switch (n.tipo) {
    case N::Inicio: return base + ": BEGIN";
    case N::Confirmacion: return base + ": COMMIT";
    case N::Deshacer: return base + ": ROLLBACK";
    default: break;
    }
    return base + ": " + n.sentencia.sql.simplified().section(' ', 0, 3);
}

inline QStringList ResumenSentencias(const QList<clsDBAdmin::SentenciaEjecutada>& notas) {
    QStringList r;
    for (const auto& n : notas) r << ResumenSentencia(n);
    return r;
}

// The least of a card sale of `lineas` lines paid in cash (the quick
// register's, or the full register's), its points delivered at once to a
// customer database on the engine `clientes`.
inline QStringList MinimoVentaTarjeta(bool bRapida, int lineas, Motor clientes) {
    QStringList r;
    if (bRapida) r << "local: SELECT nDocCodigo, cSerieDoc, observacion";
    r << "local: SELECT MAX(cOperCode) AS maximo";
    if (bRapida) r << "local: SELECT sCabeDescripcion FROM CABECERA_IMPRESION";
    // The card: customer, type, name, balance and highest points row at
    // once; what the station owes the balance (nothing, here: the customer
    // database is asked no more).
    r << "clientes: SELECT t.cClieCode AS Codigo,";
    r << "local: SELECT SUM(nPuntCant) AS Puntos,";
    r << "local: BEGIN";
    if (!bRapida) r << "local: SELECT nDocCodigo, cSerieDoc, observacion";
    // The number checked once.
    r << "central: SELECT TipoDoc, cSerieDoc, (CASE"
      << "local: SELECT MAX(n) AS maximo";
    // The numbering row written with the sale (made on the till's first).
    r << "local: INSERT INTO Config_Documento (cTipoDoc,";
    if (!bRapida) r << "local: SELECT sCabeDescripcion FROM CABECERA_IMPRESION";
    r << "local: SELECT idct + 1"
      << "local: UPDATE _tmp1 set idct=?";
    for (int i = 0; i < lineas + 1; ++i)  // the lines and the payment
        r << (bRapida ? "local: INSERT INTO OPERACION (cOperCode," : "local: INSERT INTO Operacion (cOperCode,");
    r << "local: INSERT INTO Acumulacion_Punto (cClieCode,"
      << "local: UPDATE Cliente SET nPuntCant"
      << "local: SELECT last_insert_rowid()"
      << "local: INSERT INTO UltimoTicket (cRegistro,"
      << "local: COMMIT";
    // The drawer's and printer's settings, read once for the sale.
    r << "local: SELECT GAVETA, PRINTER, PuertoPrinter";
    // The delivery: what is owed, whether another program holds the local
    // database, the owed customers (none but the sale's) and rows.
    r << "local: SELECT (SELECT COUNT(*) FROM"
      << "local: PRAGMA busy_timeout = 1500"
      << "local: BEGIN IMMEDIATE"
      << "local: ROLLBACK"
      << "local: PRAGMA busy_timeout = 20000"
      << "local: SELECT rowid AS nFilaLocal,"
      << "local: SELECT * FROM Acumulacion_Punto";
    // At the customer database: the customer's row held, a fresh row number,
    // the row under the station's key, the balance.
    r << "clientes: BEGIN";
    if (clientes == Motor::PostgreSQL) r << "clientes: SELECT cClieCode FROM Cliente";
    r << "clientes: SELECT MAX(cAcumCode) AS Codigo"
      << "clientes: INSERT INTO Acumulacion_Punto (cClieCode,"
      << "clientes: UPDATE Cliente SET nPuntCant"
      << "clientes: COMMIT";
    // Marked delivered here.
    r << "local: BEGIN"
      << "local: UPDATE Acumulacion_Punto SET cSincroFlag"
      << "local: UPDATE Cliente SET cSincroFlag"
      << "local: COMMIT";
    return r;
}

}  // namespace Medicion
