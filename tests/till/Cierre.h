/*
 * Builds the closing scenario step by step and reads its results back. Preparar creates the
 * central databases, has Valores set the global variables and the printer ports, then fills the
 * local database through cnnLocal. Op, Paralela and Ventas add operation rows to that same local
 * database. Afterwards Veces looks into the printed files, while Central and FilasZ1 query the
 * logistics database, each over a connection it opens and closes itself.
 */
#pragma once
// The till's closing tests: a station of till 05 with its printers into
// files, a supervisor, today's rate and a head office on an engine; its
// operations written row by row, and what the head office holds of the Z1
// detail.

#include <QDir>
#include <QFile>

#include "Prueba.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "sync/Sincronizacion.h"

namespace cierre {

inline QString Archivo(EstacionPrueba& e, const QString& nombre) { return QDir(e.carpetaTrabajo()).filePath(nombre); }

// Latin-1 turns each byte into one character, so printer control bytes cannot upset the decoding.
// Overlapping matches count too, and a file that does not open gives 0, the same as one without
// the text.
inline int Veces(EstacionPrueba& e, const QString& archivo, const QString& texto) {
    QFile f(Archivo(e, archivo));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return QString::fromLatin1(f.readAll()).count(texto);
}

// Till 05, shift 01, both printers printing to files, a supervisor, today's
// rate, products 101 (in two warehouses) and 102, a head office on an engine.
// The in-memory values of the station (also set in a crash test's child).
inline void Valores(EstacionPrueba& e) {
    sCaja = "05";
    sTurno = "01";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    sImpresora = "TICKETERA";
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapel = 1;
    nFlagCortaPapelALT = 1;
    sNroSerieImpresora1 = "MQ0001";
    // Only the alternate printer gets its file here; the main one takes its path from
    // PuertoPrinter, which Preparar writes to CONFIGURACION.
    e.impresion.puertos["ALTERNA"] = Archivo(e, "alterna.bin");
    Impresoras::UsarPausa([](int) {});
    Sincronizacion::UsarAlTerminar([](frmUpdt&, bool) {});
}

// Returns false before this function has written anything local when the central databases cannot
// be created.
inline bool Preparar(EstacionPrueba& e, Motor motor) {
    if (!e.CrearCentrales(motor)) return false;
    Valores(e);
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?, cCodiTurno = '01', cOperId = 0, cOperIdP = 0",
               {Archivo(e, "principal.bin")});
    e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
    e.Ejecutar(cnnLocal, "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES (?, ?, '1', 1)",
               {"super", ClaveGuardada("s1")});
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, cCodCatalogo) "
               "VALUES ('01', 101, 'GASEOSA', 5, 1, 'C101'), ('02', 101, 'GASEOSA', 5, 1, 'C101'), "
               "('01', 102, 'PAN', 2, 1, 'C102')");
    return true;
}

// The caller's entries replace the defaults or add columns. Keys go into the SQL text as column
// names; values are bound.
inline void Op(EstacionPrueba& e, const QVariantMap& c) {
    QVariantMap v{{"cCajaCodi", "05"},     {"cTurnoCodi", "01"}, {"dOperFech", "2026-12-12 09:00:00"},
                  {"cUserDesc", "cajero"}, {"cAlmaCode", "01"},  {"cDocTipo", "02"},
                  {"nMontoDolares", 0}};
    for (auto it = c.begin(); it != c.end(); ++it) v[it.key()] = it.value();
    // Counted after the merge: the first line of Ventas adds 5 keys to the 7 defaults, giving 12
    // marks. keys() and values() both follow the map's key order, so columns and values stay
    // paired.
    QStringList marcas(v.size(), "?");
    e.Ejecutar(cnnLocal, "INSERT INTO Operacion (" + v.keys().join(", ") + ") VALUES (" + marcas.join(", ") + ")",
               v.values());
}

// Writes a header and one product line joined by cOperCode, so a second call with the same code
// adds a second header too.
inline void Paralela(EstacionPrueba& e, int codigo, int tipo, const QString& estado, const QString& doc, int prod,
                     double cant, double precio) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cEstado, cCajaCodi, cDocTipo, "
               "cTurnoCodi) VALUES (?, ?, '2026-12-12 11:00:00', ?, '05', ?, '01')",
               {codigo, tipo, estado, doc});
    e.Ejecutar(cnnLocal,
               "INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, nProdCant, nProdPrecUnit, "
               "nDscto) VALUES ('01', ?, ?, ?, ?, 0)",
               {codigo, prod, cant, precio});
}

// A boleta of three lines of product 101 (one with 10 % off) and its
// payment.
inline void Ventas(EstacionPrueba& e) {
    Op(e, {{"cOperCode", 1}, {"cOperTipo", 1}, {"cProdCode", 101}, {"nProdCant", 1}, {"nProdPrecUnit", 5}});
    Op(e, {{"cOperCode", 1}, {"cOperTipo", 1}, {"cProdCode", 101}, {"nProdCant", 2}, {"nProdPrecUnit", 5}});
    Op(e, {{"cOperCode", 1},
           {"cOperTipo", 1},
           {"cProdCode", 101},
           {"nProdCant", 3},
           {"nProdPrecUnit", 5},
           {"nDscto", -10}});
    // The payment is a row with product 0. Its amount is the sum of the lines: 5 + 10 + 15 less 10
    // % (13.5) = 28.5.
    Op(e, {{"cOperCode", 1},
           {"cOperTipo", 1},
           {"cProdCode", 0},
           {"nProdCant", 1},
           {"nProdPrecUnit", 0},
           {"nMontoSoles", 28.5}});
}

// Gives the first column of the first row. A failed connection, a failed query and an empty result
// all give an invalid QVariant, which toInt() turns into 0.
inline QVariant Central(const QString& sql, const QVariantList& valores = {}) {
    Conexion c;
    if (!objDBAdmin.AbrirBD(c, sConnectStringLogistica)) return QVariant();
    Recordset rs;
    QVariant v;
    if (objDBAdmin.EjecutarConsulta(c, Sentencia(sql, valores), rs) && !rs.Eof()) v = rs[0];
    objDBAdmin.CerrarBD(c);
    return v;
}

// The ORDER BY makes the list comparable as a whole. QString::number drops trailing zeros and
// keeps six significant digits, so 5.0 reads "5" and 28.5 reads "28.5".
inline QStringList FilasZ1() {
    Conexion c;
    QStringList filas;
    if (!objDBAdmin.AbrirBD(c, sConnectStringLogistica)) return filas;
    Recordset rs;
    if (objDBAdmin.EjecutarConsulta(
            c,
            "SELECT cCajaCodi, cAlmaCode, cdocTipo, cProdCode, nProdCant, nMonto FROM TDETALLEZ1 "
            "ORDER BY cdocTipo, cAlmaCode, cProdCode",
            rs))
        for (; !rs.Eof(); rs.MoveNext())
            filas << QStringList{rs["cCajaCodi"].toString(),
                                 rs["cAlmaCode"].toString(),
                                 rs["cdocTipo"].toString(),
                                 rs["cProdCode"].toString(),
                                 QString::number(rs["nProdCant"].toDouble()),
                                 QString::number(rs["nMonto"].toDouble())}
                         .join("|");
    objDBAdmin.CerrarBD(c);
    return filas;
}

}  // namespace cierre
