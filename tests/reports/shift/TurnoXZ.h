// The station of the X and Z report tests: till 05 of shift 1 printing to a
// port that is a file of the work folder, its Operacion rows written one by
// one, and the printed lines read back.
#pragma once

#include <QDir>
#include <QSqlQuery>

#include "Prueba.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "reports/shift/ReporteXZ.h"

namespace TurnoXZ {

inline const QString R2 = QString(39, '=');

inline QString Blancos(int n) { return QString(n, ' '); }
// A 12-column label and a right-aligned value ending at column 39.
inline QString Fila(const QString& etiqueta, const QString& valor) {
    return etiqueta + Blancos(39 - etiqueta.size() - valor.size()) + valor;
}

inline QString Puerto(EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("puerto.bin"); }

// The in-memory values of the station (also in a crash test's child).
inline void ValoresZ(EstacionPrueba& e) {
    (void)e;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    sImpresora = "TICKETERA";
    nFlagCortaPapel = 1;
    sNroSerieImpresora1 = "MQ0001";
    Impresoras::UsarPausa([](int) {});
}

// Till 05, shift 1, IGV 18 %, service 10 %, the main printer printing files
// to a port that is a file, one header line, and a head office on an engine.
inline bool Preparar(EstacionPrueba& e, Motor motor = Motor::SQLite) {
    if (!e.CrearCentrales(motor)) return false;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    sImpresora = "TICKETERA";
    nFlagCortaPapel = 1;
    sNroSerieImpresora1 = "MQ0001";
    Impresoras::UsarPausa([](int) {});
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?, cCodiTurno = '1'", {Puerto(e)});
    e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'LA FINCA')");
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, cCodCatalogo) "
               "VALUES ('01', 101, 'GASEOSA', 5, 1, 'C101'), ('01', 102, 'HAMBURGUESA DOBLE QUESO', 11.8, 1, 'C102')");
    return true;
}

// One Operacion row; columns not given take the table's defaults.
inline void Op(EstacionPrueba& e, const QVariantMap& c) {
    QVariantMap v{
        {"cCajaCodi", "05"}, {"cTurnoCodi", "1"}, {"dOperFech", "2026-12-12 09:00:00"}, {"cUserDesc", "cajero"}};
    for (auto it = c.begin(); it != c.end(); ++it) v[it.key()] = it.value();
    QStringList marcas(v.size(), "?");
    e.Ejecutar(cnnLocal, "INSERT INTO Operacion (" + v.keys().join(", ") + ") VALUES (" + marcas.join(", ") + ")",
               v.values());
}

// A sale line and, for cash, its payment row.
inline void Linea(EstacionPrueba& e, int codigo, int tipo, const QString& doc, int numero, int prod, double cant,
                  double precio, double servicio = 0, const QVariantMap& extra = {}) {
    QVariantMap v{{"cOperCode", codigo},     {"cOperTipo", tipo},     {"cDocTipo", doc},
                  {"cDocCodigo", numero},    {"cProdCode", prod},     {"nProdCant", cant},
                  {"nProdPrecUnit", precio}, {"nServicio", servicio}, {"nMontoDolares", 0}};
    for (auto it = extra.begin(); it != extra.end(); ++it) v[it.key()] = it.value();
    Op(e, v);
}
inline void Pago(EstacionPrueba& e, int codigo, const QString& doc, int numero, double soles, double vuelto,
                 double dolares = 0, double vueltoDolares = 0) {
    Op(e, {{"cOperCode", codigo},
           {"cOperTipo", 1},
           {"cDocTipo", doc},
           {"cDocCodigo", numero},
           {"cProdCode", 0},
           {"nProdCant", 1},
           {"nProdPrecUnit", -vuelto},
           {"nMontoSoles", soles},
           {"nMontoDolares", dolares},
           {"nVueltoDolares", vueltoDolares}});
}

// The lines of the buffer as printed (a report line holding CR LF gives
// several).
inline QStringList Lineas(const BufferReporte& b) {
    QString t;
    // Each block is printed on its own: a full block, which ends without a
    // line break, still ends its line.
    for (const QString& bloque : b.BloquesImpresos()) t += bloque.endsWith("\r\n") ? bloque : bloque + "\r\n";
    QStringList l = t.split("\r\n");
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

inline int Filas(const QString& sql, const QVariantList& v = {}) {
    Recordset rs;
    objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(sql, v), rs);
    return rs.Eof() ? -1 : rs[0].toInt();
}

}  // namespace TurnoXZ
