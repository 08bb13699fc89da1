#include "sync/DetalleZ1.h"

#include <QDate>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QVariant>
#include <cmath>
#include <map>
#include <tuple>

#include "core/Dialecto.h"
#include "core/Dinero.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/InsercionLotes.h"
#include "core/ProcedimientosCentral.h"
#include "core/Puntero.h"
#include "core/TipoDocumento.h"
#include "core/TipoOperacion.h"
#include "motor/FilaGuardada.h"

namespace {

// The period the next Z1 detail covers: the rows after those the last
// recorded detail counted (else after the bounds an older version left
// pending, else after the last closing's watermarks; the open rows when none
// is stored), up to the highest rows there are now. Every row is counted by
// exactly one closing's detail, also one closed after its closing's detail
// was recorded.
struct PeriodoZ1 {
    QVariant nDesdeId, nDesdeIdP;  // exclusive; null: the open rows
    qlonglong nHastaId = 0, nHastaIdP = 0;
    bool bPendienteAnterior = false;
    bool Acotado() const { return !nDesdeId.isNull() && !nDesdeIdP.isNull(); }
};

bool LeerPeriodoZ1(PeriodoZ1& p) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     "SELECT (SELECT COALESCE(MAX(cOperID), 0) FROM Operacion) AS nHasta, "
                                     "(SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela) AS nHastaP, "
                                     "(SELECT cOperIdFin FROM EnvioZ1 ORDER BY nEnvio DESC LIMIT 1) AS nFinZ1, "
                                     "(SELECT cOperIdPFin FROM EnvioZ1 ORDER BY nEnvio DESC LIMIT 1) AS nFinZ1P, "
                                     "c.cOperId, c.cOperIdP, c.cZ1PendOperId, c.cZ1PendOperIdP "
                                     "FROM (SELECT 1 AS x) u LEFT JOIN Configuracion c ON 1 = 1 LIMIT 1",
                                     rs))
        return false;
    p.nHastaId = rs["nHasta"].toLongLong();
    p.nHastaIdP = rs["nHastaP"].toLongLong();
    auto par = [&](const char* a, const char* b) {
        if (rs[a].isNull() || rs[b].isNull()) return false;
        p.nDesdeId = rs[a].toLongLong();
        p.nDesdeIdP = rs[b].toLongLong();
        return true;
    };
    if (!par("nFinZ1", "nFinZ1P")) {
        p.bPendienteAnterior = par("cZ1PendOperId", "cZ1PendOperIdP");
        if (!p.bPendienteAnterior && !par("cOperId", "cOperIdP")) p.nDesdeId = p.nDesdeIdP = QVariant();
    }
    return true;
}

// The rows the detail of the period counts, one per line, each with the
// key it is counted by (ContarFilasEnCentral): sale
// lines not voided and advance-sale product lines of valid consumption
// orders or notes, or of consumption-note documents; only products this
// station has. Columns nClaveEnvio, cCajaCodi, dDia, cAlmaCode, cDocTipo,
// cProdCode, cant, and the line's unit price and percentage, of which the
// station works out its amount (LeerFilasZ1).
Sentencia FilasDetalleZ1(const PeriodoZ1& p) {
    const QString diaO = Dialecto::SoloFecha(cnnLocal, "o.dOperFech");
    const QString desde = p.Acotado() ? " AND o.cOperID > ? " : " AND o.cOperFlagAbierto = 1 ";
    const QString desdeP = p.Acotado() ? " AND o.cOperCode > ? " : " AND o.cOperFlagAbierto = 1 ";
    const QString sql = " SELECT " + ClaveVentaContada("o") + " AS nClaveEnvio, o.cCajaCodi, " + diaO +
                        " AS dDia, o.cAlmaCode, "
                        "o.cDocTipo, o.cProdCode, "
                        "o.nProdCant AS cant, o.nProdPrecUnit AS precio, o.nDscto AS pct"
                        " FROM Operacion o"
                        " WHERE o.cProdCode <> 0"
                        "  AND EXISTS (SELECT 1 FROM Producto p WHERE p.cProdCode = o.cProdCode)" +
                        desde +
                        "  AND o.cOperID <= ? AND o.cOperFlagAnula = 0"
                        " UNION ALL"
                        " SELECT o.nClaveEnvio, o.cCajaCodi, " +
                        diaO +
                        " AS dDia, d.cAlmaCode, o.cDocTipo, d.cProdCode, "
                        "d.nProdCant AS cant, d.nProdPrecUnit AS precio, d.nDscto AS pct"
                        " FROM OperacionParalelaProducto d JOIN OperacionParalela o ON d.cOperCode = o.cOperCode"
                        " WHERE d.cProdCode <> 0"
                        "  AND EXISTS (SELECT 1 FROM Producto p WHERE p.cProdCode = d.cProdCode)" +
                        desdeP +
                        "  AND o.cOperCode <= ? AND o.cOperCodeAnul = 0"
                        "  AND ((o.cEstado = '1' AND o.cOperTipo IN (?, ?)) OR o.cDocTipo = ?)";
    QVariantList valores;
    if (p.Acotado()) valores << p.nDesdeId.toLongLong();
    valores << p.nHastaId;
    if (p.Acotado()) valores << p.nDesdeIdP.toLongLong();
    valores << p.nHastaIdP << Valores({TipoOperacion::OrdenConsumo, TipoOperacion::NotaConsumo})
            << Valor(TipoDocumento::NotaConsumo);
    return Sentencia(sql, valores);
}

// One line the detail counts: the key it is counted by, its group (till,
// day, warehouse, document type, product), its quantity and its amount as
// its document printed it; a group's amount is its lines' sum.
struct FilaZ1 {
    QVariant nClaveEnvio;
    QString cCajaCodi, dDia, cAlmaCode, cDocTipo;
    qint64 cProdCode = 0;
    double nProdCant = 0;
    Dinero::MontoFino<Dinero::MonedaSoles> nMonto;
};

// The period's lines, each amount as the engine reads a stored line
// (motor/FilaGuardada.h): quantity x price with its percentage (a discount
// is negative), to the cent, as the document printed it.
bool LeerFilasZ1(const Sentencia& consulta, QList<FilaZ1>& filas) {
    filas.clear();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, consulta, rs)) return false;
    filas.reserve(rs.RecordCount());
    for (const QVector<QVariant>& f : rs.Filas()) {
        FilaZ1 z;
        z.nClaveEnvio = f[0];
        z.cCajaCodi = f[1].toString();
        z.dDia = f[2].toString();
        z.cAlmaCode = f[3].toString();
        z.cDocTipo = f[4].toString();
        z.cProdCode = f[5].toLongLong();
        z.nProdCant = f[6].toDouble();
        z.nMonto = MotorVenta::ImporteFila(MotorVenta::FilaGuardada::DeColumnas(f[6], f[7], f[8], QVariant()));
        filas << z;
    }
    return true;
}

// One detail row per till, day, warehouse, document type and product (a
// sale group and an advance-sale group of the same keys summed into one),
// in that order; its amount the sum of its lines rounded once to the cent.
struct GrupoZ1 {
    double nProdCant = 0;
    Dinero::MontoFino<Dinero::MonedaSoles> nMonto;
};
using ClaveGrupoZ1 = std::tuple<QString, QString, QString, QString, qint64>;
std::map<ClaveGrupoZ1, GrupoZ1> AgruparZ1(const QList<FilaZ1>& filas) {
    std::map<ClaveGrupoZ1, GrupoZ1> grupos;
    for (const FilaZ1& f : filas) {
        GrupoZ1& g = grupos[{f.cCajaCodi, f.dDia, f.cAlmaCode, f.cDocTipo, f.cProdCode}];
        g.nProdCant += f.nProdCant;
        g.nMonto += f.nMonto;
    }
    return grupos;
}

// A delivery key of the station's own: a random 63-bit number, which a
// local database restored from a copy cannot repeat.
qlonglong NuevaClaveEnvio() {
    qlonglong n = 0;
    while (n == 0) n = qlonglong(QRandomGenerator::system()->generate64() & 0x7FFFFFFFFFFFFFFFULL);
    return n;
}

// The head office's header of a detail, by its key (its id in *sId). False
// when the query failed.
bool BuscarCabeceraZ1(Conexion& cnn, const QString& sCajaDetalle, const QString& sNombre, bool& bExiste,
                      QString* sId = nullptr) {
    Recordset previo;
    if (!objDBAdmin.EjecutarConsulta(
            cnn,
            Sentencia("SELECT nidZ1 FROM TCABECERAZ1 WHERE cCajaCodi = ? AND cCierre = ?", {sCajaDetalle, sNombre}),
            previo))
        return false;
    bExiste = !previo.Eof();
    if (bExiste && sId) *sId = previo["nidZ1"].toString();
    return true;
}

// One recorded detail at the head office: header (state nEstado), rows and
// totals in one head-office transaction; nothing when its header is there
// already. The rows another detail of the till counted already are left
// out. *sId gets the header's id.
bool EnviarDetalleZ1(Conexion& cnn, qlonglong nEnvio, const QString& sCajaDetalle, const QString& sNombre, int nEstado,
                     QString* sId) {
    bool bExiste = false;
    if (!BuscarCabeceraZ1(cnn, sCajaDetalle, sNombre, bExiste, sId)) return false;
    if (bExiste) return true;
    TransaccionLocal t(cnn);
    if (!t.Abierta()) return false;
    QString id;
    if (!ProcedimientosCentral::spr_insertar_cabecera_z1(cnn, sCajaDetalle, nEstado, id, false, sNombre)) return false;
    const qlonglong nId = id.toLongLong();
    QList<qlonglong> contadas;
    if (!ContarFilasEnCentral(cnn, "Z1", sCajaDetalle, sNombre,
                              Sentencia("SELECT DISTINCT nClaveEnvio FROM EnvioZ1Fila WHERE nEnvio = ?", {nEnvio}),
                              contadas))
        return false;
    // Each row's amount to the cent: as recorded, or, without the lines the
    // head office counted already, the rest of its lines summed again and
    // rounded once.
    QList<Sentencia> filas;
    auto fila = [&](const QString& sCaja, const QString& sDia, const QString& sAlma, const QString& sDoc,
                    const QString& sProd, double nCantidad, Soles nMonto) {
        filas << Sentencia(
            "INSERT INTO TDETALLEZ1 (nidZ1, cCajaCodi, dOperFech, cAlmaCode, cdocTipo, cProdCode, nProdCant, nMonto) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {nId, sCaja, QDateTime(QDate::fromString(sDia.left(10), Qt::ISODate), QTime(0, 0)), sAlma, sDoc, sProd,
             nCantidad, nMonto.Valor()});
    };
    Recordset rs;
    if (contadas.isEmpty()) {
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT cCajaCodi, dDia, cAlmaCode, cDocTipo, cProdCode, nProdCant, nMonto FROM "
                          "EnvioZ1Detalle WHERE nEnvio = ? ORDER BY rowid",
                          {nEnvio}),
                rs))
            return false;
        for (const QVector<QVariant>& f : rs.Filas())
            fila(f[0].toString(), f[1].toString(), f[2].toString(), f[3].toString(), f[4].toString(), f[5].toDouble(),
                 Soles::DeColumna(f[6]));
    } else {
        if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                         Sentencia("SELECT nClaveEnvio, cCajaCodi, dDia, cAlmaCode, cDocTipo, "
                                                   "cProdCode, nProdCant, nMonto FROM EnvioZ1Fila WHERE nEnvio = ? "
                                                   "AND (nClaveEnvio IS NULL OR nClaveEnvio NOT IN (" +
                                                       Dialecto::FilasDeLista(cnnLocal) + "))",
                                                   {nEnvio, Dialecto::ListaJson(contadas)}),
                                         rs))
            return false;
        QList<FilaZ1> resto;
        for (const QVector<QVariant>& f : rs.Filas()) {
            FilaZ1 z;
            z.cCajaCodi = f[1].toString();
            z.dDia = f[2].toString();
            z.cAlmaCode = f[3].toString();
            z.cDocTipo = f[4].toString();
            z.cProdCode = f[5].toLongLong();
            z.nProdCant = f[6].toDouble();
            z.nMonto = Dinero::MontoFino<Dinero::MonedaSoles>::DeDecimal(f[7].toDouble());
            resto << z;
        }
        for (const auto& [clave, g] : AgruparZ1(resto))
            fila(std::get<0>(clave), std::get<1>(clave), std::get<2>(clave), std::get<3>(clave),
                 QString::number(std::get<4>(clave)), g.nProdCant, g.nMonto.Redondeado());
    }
    if (!InsertarEnLotes(cnn, filas)) return false;
    if (!ProcedimientosCentral::spr_promediar_montos_z1(cnn, id, false)) return false;
    if (!t.Confirmar()) return false;
    if (sId) *sId = id;
    return true;
}

}  // namespace

bool ConsultaDetalleZ1(Sentencia* filas) {
    PeriodoZ1 p;
    if (!LeerPeriodoZ1(p)) return false;
    *filas = FilasDetalleZ1(p);
    return true;
}

bool GrabarDetalleZ1(int nEstadoSiguiente) {
    TransaccionLocal t;
    if (!t.Abierta()) return false;
    PeriodoZ1 p;
    if (!LeerPeriodoZ1(p)) return false;
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO EnvioZ1 (nClaveEnvio, cCajaCodi, dFecha, cOperIdIni, cOperIdFin, cOperIdPIni, "
                      "cOperIdPFin, cSincroFlag) VALUES (?, ?, ?, ?, ?, ?, ?, 0)",
                      {NuevaClaveEnvio(), sCaja, FechaBD(Ahora()), p.nDesdeId, p.nHastaId, p.nDesdeIdP, p.nHastaIdP}),
            true))
        return false;
    Recordset id;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT last_insert_rowid() AS nEnvio", id)) return false;
    const qlonglong nEnvio = id["nEnvio"].toLongLong();
    // Its rows, each with what it adds to its group (the cent its line
    // printed), then the groups, their sums.
    QList<FilaZ1> lineas;
    if (!LeerFilasZ1(FilasDetalleZ1(p), lineas)) return false;
    QList<Sentencia> filas;
    filas.reserve(lineas.size());
    for (const FilaZ1& f : lineas)
        filas << Sentencia(
            "INSERT INTO EnvioZ1Fila (nEnvio, nClaveEnvio, cCajaCodi, dDia, cAlmaCode, cDocTipo, cProdCode, "
            "nProdCant, nMonto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {nEnvio, f.nClaveEnvio, f.cCajaCodi, f.dDia, f.cAlmaCode, f.cDocTipo, f.cProdCode, f.nProdCant,
             f.nMonto.Decimal()});
    for (const auto& [clave, g] : AgruparZ1(lineas))
        filas << Sentencia(
            "INSERT INTO EnvioZ1Detalle (nEnvio, cCajaCodi, dDia, cAlmaCode, cDocTipo, cProdCode, nProdCant, "
            "nMonto) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {nEnvio, std::get<0>(clave), std::get<1>(clave), std::get<2>(clave), std::get<3>(clave), std::get<4>(clave),
             g.nProdCant, g.nMonto.Redondeado().Valor()});
    if (!InsertarEnLotes(cnnLocal, filas, true)) return false;
    if (p.bPendienteAnterior &&
        !objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE Configuracion SET cZ1PendOperId = NULL, cZ1PendOperIdP = NULL",
                                      true))
        return false;
    if (nEstadoSiguiente > 0 &&
        !objDBAdmin.EjecutarSentencia(cnnLocal,
                                      Sentencia("UPDATE Configuracion SET iCierreCaja = ?", {nEstadoSiguiente}), true))
        return false;
    return t.Confirmar();
}

bool EntregarDetallesZ1() {
    Recordset pendientes;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     "SELECT nEnvio, nClaveEnvio, cCajaCodi, (SELECT MAX(nEnvio) FROM EnvioZ1) AS "
                                     "nUltimo, (SELECT iCierreCaja FROM Configuracion LIMIT 1) AS iCierreCaja "
                                     "FROM EnvioZ1 WHERE cSincroFlag = 0 ORDER BY nEnvio",
                                     pendientes))
        return false;
    if (pendientes.Eof()) return true;
    Conexion* cnn = CentralMantenida(false);
    if (!cnn) return false;
    for (pendientes.MoveFirst(); !pendientes.Eof(); pendientes.MoveNext()) {
        const qlonglong nEnvio = pendientes["nEnvio"].toLongLong();
        const int nCierre = ValidaNulo(pendientes["iCierreCaja"]).toInt();
        // The detail of a closing still under way goes pending (-1) until its
        // last step closes it; any other is of a closing that has ended.
        const bool bEnCurso = nCierre >= 1 && nCierre <= 5 && nEnvio == pendientes["nUltimo"].toLongLong();
        QString id;
        if (!EnviarDetalleZ1(*cnn, nEnvio, ValidaNulo(pendientes["cCajaCodi"]),
                             "Z1:" + ValidaNulo(pendientes["nClaveEnvio"]), bEnCurso ? -1 : 0, &id))
            return false;
        // Delivered, its rows' keys are the head office's: the station's
        // list of them goes with the mark.
        TransaccionLocal marca;
        if (!marca.Abierta() ||
            !objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("UPDATE EnvioZ1 SET cSincroFlag = 1 WHERE nEnvio = ?", {nEnvio}), false) ||
            !objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("DELETE FROM EnvioZ1Fila WHERE nEnvio = ?", {nEnvio}),
                                          false) ||
            !marca.Confirmar())
            return false;
        if (bEnCurso) sIdZ1 = id;
    }
    return true;
}

int DetallesZ1Pendientes() {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT COUNT(*) AS n FROM EnvioZ1 WHERE cSincroFlag = 0", rs, false))
        return -1;
    return rs["n"].toInt();
}

bool GenerarZ1(bool bCierre) {
    PunteroEspera();
    struct Fin {
        ~Fin() { PunteroNormal(); }
    } fin;
    return GrabarDetalleZ1(bCierre ? 2 : 0) && EntregarDetallesZ1();
}

bool CerrarCabecerasZ1(bool bMensaje) {
    Conexion* cnn = CentralMantenida(false);
    return cnn &&
           objDBAdmin.EjecutarSentencia(
               *cnn, Sentencia("UPDATE TCABECERAZ1 SET nidEstado = 0 WHERE nidEstado = -1 AND cCajaCodi = ?", {sCaja}),
               bMensaje);
}

bool ContarFilasEnCentral(Conexion& cnn, const QString& sCuenta, const QString& sCaja, const QString& sEntrega,
                          const Sentencia& claveDeFilas, QList<qlonglong>& contadas) {
    contadas.clear();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, claveDeFilas, rs)) return false;
    // Rows of an older version, without a key, are always counted.
    QList<qlonglong> claves;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        if (!rs[0].isNull()) claves << rs[0].toLongLong();
    return ContarFilasEnCentral(cnn, sCuenta, sCaja, sEntrega, claves, contadas);
}

bool ContarFilasEnCentral(Conexion& cnn, const QString& sCuenta, const QString& sCaja, const QString& sEntrega,
                          const QList<qlonglong>& todas, QList<qlonglong>& contadas) {
    contadas.clear();
    // Each key once (an advance-sale operation's lines share it).
    QSet<qlonglong> vistas;
    QList<qlonglong> claves;
    for (const qlonglong clave : todas) {
        if (vistas.contains(clave)) continue;
        vistas << clave;
        claves << clave;
    }
    if (claves.isEmpty()) return true;
    Recordset rs;
    const QString lista = Dialecto::ListaJson(claves);
    int nuevas = 0;
    if (!objDBAdmin.EjecutarSentencia(
            cnn,
            Sentencia(
                "INSERT INTO FilaContada (cCajaCodi, cCuenta, nClaveEnvio, cEntrega) SELECT ?, ?, value, ? FROM (" +
                    Dialecto::FilasDeLista(cnn) +
                    ") l WHERE 1 = 1 ON CONFLICT (cCajaCodi, cCuenta, nClaveEnvio) DO NOTHING",
                {sCaja, sCuenta, sEntrega, lista}),
            false, &nuevas))
        return false;
    if (nuevas == claves.size()) return true;
    if (!objDBAdmin.EjecutarConsulta(
            cnn,
            Sentencia("SELECT nClaveEnvio FROM FilaContada WHERE cCajaCodi = ? AND cCuenta = ? AND cEntrega <> ? AND "
                      "nClaveEnvio IN (" +
                          Dialecto::FilasDeLista(cnn) + ")",
                      {sCaja, sCuenta, sEntrega, lista}),
            rs))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) contadas << rs[0].toLongLong();
    return true;
}

bool CerrarContadas(QString* error) {
    auto fallo = [error] {
        if (error)
            *error = QString::fromUtf8(
                         "No se pudo consultar en la central qué ventas de la caja ya contó un cierre "
                         "anterior. ") +
                     objDBAdmin.UltimoAviso();
        return false;
    };
    // One failure, one message: the caller tells the one handed back.
    const AvisosBDRetenidos unSoloAviso;
    // The open documents by the keys a count knows them by: the open rows
    // through their index (+: not the whole table walked in the codes'
    // order).
    Recordset abiertos;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     "SELECT 0 AS t, o.cOperCode, " + ClaveVentaContada("o") +
                                         " AS nClave FROM Operacion o WHERE o.cOperFlagAbierto = 1 GROUP BY "
                                         "+o.cOperCode UNION ALL SELECT 1, cOperCode, nClaveEnvio FROM "
                                         "OperacionParalela WHERE cOperFlagAbierto = 1",
                                     abiertos, false))
        return fallo();
    QHash<qlonglong, std::pair<int, qlonglong>> documento;  // by key: table, cOperCode
    QList<qlonglong> claves;
    for (abiertos.MoveFirst(); !abiertos.Eof(); abiertos.MoveNext()) {
        if (abiertos["nClave"].isNull()) continue;
        const qlonglong clave = abiertos["nClave"].toLongLong();
        documento.insert(clave, {abiertos["t"].toInt(), abiertos["cOperCode"].toLongLong()});
        claves << clave;
    }
    Conexion* cnn = CentralMantenida(false);
    if (!cnn) return fallo();
    if (claves.isEmpty()) return true;

    // Which of them the head office has counted, and by which delivery
    // (both counts named: the table's key, by till and count, serves it).
    QHash<QString, QList<qlonglong>> porEntrega;
    constexpr int kPorConsulta = 1000;
    for (int i = 0; i < claves.size(); i += kPorConsulta) {
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(
                *cnn,
                Sentencia("SELECT DISTINCT nClaveEnvio, cEntrega FROM FilaContada WHERE cCajaCodi = ? AND cCuenta "
                          "IN ('Z1', 'Z') AND nClaveEnvio IN (" +
                              Dialecto::FilasDeLista(*cnn) + ")",
                          {sCaja, Dialecto::ListaJson(claves.mid(i, kPorConsulta))}),
                rs, false))
            return fallo();
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            porEntrega[ValidaNulo(rs["cEntrega"])] << rs["nClaveEnvio"].toLongLong();
    }
    // A delivery this station holds is one of its own closings: the one
    // under way, whose Z1 detail went before its rows are closed.
    QSet<qlonglong> contadas;
    for (auto it = porEntrega.cbegin(); it != porEntrega.cend(); ++it) {
        const QString entrega = it.key();
        const QString tipo = entrega.section(':', 0, 0);
        Recordset propia;
        const QString tabla = tipo == "Z1" ? "EnvioZ1" : tipo == "Z" ? "CabeceraZ" : QString();
        if (!tabla.isEmpty()) {
            if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                             Sentencia("SELECT COUNT(*) AS n FROM " + tabla + " WHERE nClaveEnvio = ?",
                                                       {entrega.section(':', 1).toLongLong()}),
                                             propia, false))
                return fallo();
            if (propia["n"].toLongLong() > 0) continue;
        }
        for (qlonglong clave : it.value()) contadas << clave;
    }
    if (contadas.isEmpty()) return true;

    QList<qlonglong> tickets, operaciones;
    for (qlonglong clave : std::as_const(contadas)) {
        const auto d = documento.value(clave);
        (d.first == 0 ? tickets : operaciones) << d.second;
    }
    RegistrarError(QString("La central tiene contados por un cierre anterior %1 tickets y %2 operaciones de venta "
                           "futura que la caja tenía abiertos (base local repuesta desde una copia): se cierran en "
                           "la caja.")
                       .arg(tickets.size())
                       .arg(operaciones.size()));
    auto cerrar = [](const QString& tabla, const QList<qlonglong>& codigos) {
        return codigos.isEmpty() ||
               objDBAdmin.EjecutarSentencia(cnnLocal,
                                            Sentencia("UPDATE " + tabla +
                                                          " SET cOperFlagAbierto = 0 WHERE cOperFlagAbierto = 1 AND "
                                                          "cOperCode IN (" +
                                                          Dialecto::FilasDeLista(cnnLocal) + ")",
                                                      {Dialecto::ListaJson(codigos)}),
                                            false);
    };
    TransaccionLocal t(cnnLocal);
    if (!t.Abierta() || !cerrar("Operacion", tickets) || !cerrar("OperacionParalela", operaciones) || !t.Confirmar())
        return fallo();
    return true;
}
