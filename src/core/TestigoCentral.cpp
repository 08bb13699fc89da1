#include "core/TestigoCentral.h"

#include <QDate>
#include <algorithm>
#include <functional>

#include "core/BaseDatos.h"
#include "core/Dinero.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/LecturaDiario.h"
#include "core/TipoDocumento.h"
#include "core/TipoOperacion.h"

namespace TestigoCentral {

namespace {

bool Fallo(QString* error, const QString& que) {
    if (error) *error = que + " " + objDBAdmin.UltimoAviso();
    return false;
}

const char* const kNoLeidaCentral = "No se pudo leer lo que la central tiene de esta caja.";
const char* const kNoLeidaLocal = "No se pudo leer lo que tiene la base de datos de la caja.";

QString Fecha(const QVariant& v) {
    const QDateTime f = LeerFechaBD(v);
    return f.isValid() ? QString::fromUtf8(" del ") + FormatoFecha(f, QStringLiteral("dd/mm/yyyy hh:nn")) : QString();
}

// A document of the head office's advance sales ("Factura 005-000001").
QString DocumentoCentral(const Recordset& rs) {
    const Documento d = Documento::DeFila(rs["cSerieDoc"], rs["NroDoc"], TipoDocumentoDe(rs["TipoDoc"]));
    return LecturaDiario::Nombre(d.tipo) + " " + d.Texto();
}

// What the head office holds past a key of the file: its rows named, in the
// order of their keys, and how many there are.
struct Faltantes {
    QList<QPair<qint64, QString>> nombrados;
    qint64 n = 0;
};

// Runs the count and the naming query of one kind (both bound to the till
// and the file's key), each row named by `nombre`.
bool Buscar(Conexion& central, const QString& conteo, const QString& lista, const QString& caja, qint64 desde,
            const std::function<QString(const Recordset&)>& nombre, Faltantes* f) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(central, Sentencia(conteo, {caja, desde}), rs, false)) return false;
    const qint64 n = rs.Eof() ? 0 : Documento::LeerNumero(rs[0]);
    if (n == 0) return true;
    f->n += n;
    if (!objDBAdmin.EjecutarConsulta(
            central, Sentencia(lista + " LIMIT " + QString::number(kNombrados + 1), {caja, desde}), rs, false))
        return false;
    for (; !rs.Eof(); rs.MoveNext()) f->nombrados << qMakePair(Documento::LeerNumero(rs["clave"]), nombre(rs));
    return true;
}

void Agregar(Lectura* l, Faltantes f) {
    std::stable_sort(f.nombrados.begin(), f.nombrados.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& n : std::as_const(f.nombrados))
        if (l->faltantes.size() < kNombrados) l->faltantes << n.second;
    l->nFaltantes += f.n;
}

}  // namespace

bool Leer(Conexion& central, Conexion& local, const QString& caja, Lectura* l, QString* error) {
    *l = Lectura();
    // The file's highest keys, and what was accepted of the till.
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            local,
            Sentencia("SELECT MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'Operacion'), 0), "
                      "COALESCE((SELECT MAX(cOperID) FROM Operacion), 0)) AS nOperID, COALESCE((SELECT "
                      "MAX(cOperCode) FROM OperacionParalela), 0) AS nParalela, COALESCE((SELECT MAX(nCodigo) FROM "
                      "GrabacionCentral), 0) AS nDocumento, COALESCE((SELECT MAX(IdZ) FROM CabeceraZ), 0) AS nIdZ, "
                      "(SELECT MAX(dOperFech) FROM Operacion WHERE cOperTipo IS NOT NULL) AS dOperacion, (SELECT "
                      "MAX(dOperFech) FROM OperacionParalela WHERE cOperTipo IS NOT ?) AS dParalela, (SELECT "
                      "MAX(dFecha) FROM "
                      "GrabacionCentral) AS dDocumento",
                      {Valor(TipoOperacion::Numeracion)}),
            rs, false))
        return Fallo(error, QString::fromUtf8(kNoLeidaLocal));
    l->archivo = Claves{rs["nOperID"].toLongLong(), rs["nParalela"].toLongLong(), rs["nDocumento"].toLongLong(),
                        rs["nIdZ"].toLongLong()};
    l->dUltimaArchivo =
        std::max({LeerFechaBD(rs["dOperacion"]), LeerFechaBD(rs["dParalela"]), LeerFechaBD(rs["dDocumento"])});
    if (!objDBAdmin.EjecutarConsulta(
            local,
            Sentencia("SELECT nOperID, nParalela, nDocumento, nIdZ FROM TestigoCentral WHERE cCajaCodi = ?", {caja}),
            rs, false))
        return Fallo(error, QString::fromUtf8(kNoLeidaLocal));
    if (!rs.Eof()) {
        l->bTomar = rs["nOperID"].isNull();
        Claves& a = l->archivo;
        a.nOperID = std::max(a.nOperID, rs["nOperID"].toLongLong());
        a.nParalela = std::max(a.nParalela, rs["nParalela"].toLongLong());
        a.nDocumento = std::max(a.nDocumento, rs["nDocumento"].toLongLong());
        a.nIdZ = std::max(a.nIdZ, rs["nIdZ"].toLongLong());
    }

    // The head office's highest keys of the till, each by an index.
    if (!objDBAdmin.EjecutarConsulta(
            central,
            Sentencia("SELECT (SELECT MAX(cOperIdCaja) FROM Operacion WHERE cCajaCodi = ?) AS nOperID, (SELECT "
                      "MAX(cOperCode) FROM OperacionParalela WHERE cCajaCodi = ?) AS nParalela, (SELECT "
                      "MAX(cCodOperLocal) FROM Venta01 WHERE cCodCaja = ?) AS nFacturas, (SELECT "
                      "MAX(cCodLiquidacionLocal) FROM Venta01 WHERE cCajaLiquidacion = ?) AS nLiquidaciones, "
                      "(SELECT MAX(cCodOperLocal) FROM Pagos WHERE cCodCaja = ?) AS nPagos, (SELECT "
                      "MAX(cCodOperLocal) FROM AnulacionCtaCte WHERE cCodCaja = ?) AS nAnulaciones, (SELECT "
                      "MAX(IdZ) FROM CabeceraZ WHERE Caja = ?) AS nIdZ",
                      {caja, caja, caja, caja, caja, caja, caja}),
            rs, false))
        return Fallo(error, QString::fromUtf8(kNoLeidaCentral));
    auto n = [&](const char* campo) { return Documento::LeerNumero(rs[campo]); };
    l->central = Claves{n("nOperID"), n("nParalela"),
                        std::max({n("nFacturas"), n("nLiquidaciones"), n("nPagos"), n("nAnulaciones")}), n("nIdZ")};
    if (l->bTomar) return true;

    const Claves& a = l->archivo;
    const Claves& c = l->central;
    Faltantes f;
    // Sales: one per operation, named by its document.
    if (c.nOperID > a.nOperID &&
        !Buscar(
            central, "SELECT COUNT(DISTINCT cOperCode) FROM Operacion WHERE cCajaCodi = ? AND cOperIdCaja > ?",
            "SELECT cOperCode, cDocTipo, cDocSerie, cDocCodigo, MIN(dOperFech) AS fecha, MIN(cOperIdCaja) AS "
            "clave FROM Operacion WHERE cCajaCodi = ? AND cOperIdCaja > ? GROUP BY cOperCode, cDocTipo, "
            "cDocSerie, cDocCodigo ORDER BY MIN(cOperIdCaja)",
            caja, a.nOperID,
            [](const Recordset& r) {
                const Documento d = Documento::DeFila(r["cDocSerie"], r["cDocCodigo"], TipoDocumentoDe(r["cDocTipo"]));
                return (d.Numerado() ? LecturaDiario::Nombre(d.tipo) + " " + d.Texto()
                                     : QString::fromUtf8("Operación %1").arg(Documento::LeerNumero(r["cOperCode"]))) +
                       Fecha(r["fecha"]);
            },
            &f))
        return Fallo(error, QString::fromUtf8(kNoLeidaCentral));
    Agregar(l, std::exchange(f, Faltantes()));
    // Advance-sale operations.
    if (c.nParalela > a.nParalela &&
        !Buscar(
            central, "SELECT COUNT(*) FROM OperacionParalela WHERE cCajaCodi = ? AND cOperCode > ?",
            "SELECT cOperCode AS clave, cDocTipo, cDocSerie, cDocCodigo, nMontoSoles, dOperFech FROM "
            "OperacionParalela WHERE cCajaCodi = ? AND cOperCode > ? ORDER BY cOperCode",
            caja, a.nParalela,
            [](const Recordset& r) {
                const Documento d = Documento::DeFila(r["cDocSerie"], r["cDocCodigo"], TipoDocumentoDe(r["cDocTipo"]));
                return (d.Numerado() ? LecturaDiario::Nombre(d.tipo) + " " + d.Texto()
                                     : QString::fromUtf8("Operación de venta futura %1")
                                           .arg(Documento::LeerNumero(r["clave"]))) +
                       Fecha(r["dOperFech"]) +
                       (r["nMontoSoles"].isNull() ? QString()
                                                  : ", S/ " + Dinero::Texto(Soles::DeColumna(r["nMontoSoles"])));
            },
            &f))
        return Fallo(error, QString::fromUtf8(kNoLeidaCentral));
    Agregar(l, std::exchange(f, Faltantes()));
    // Advance-sale documents the head office got first: invoices, payments,
    // liquidation marks and voids, by the station's key of their recording.
    if (c.nDocumento > a.nDocumento) {
        const bool bien =
            Buscar(
                central, "SELECT COUNT(*) FROM Venta01 WHERE cCodCaja = ? AND cCodOperLocal > ?",
                "SELECT cCodOperLocal AS clave, TipoDoc, cSerieDoc, NroDoc, TotVta, fechaemision FROM Venta01 "
                "WHERE cCodCaja = ? AND cCodOperLocal > ? ORDER BY cCodOperLocal",
                caja, a.nDocumento,
                [](const Recordset& r) {
                    return DocumentoCentral(r) + Fecha(r["fechaemision"]) + ", S/ " +
                           Dinero::Texto(Soles::DeColumna(r["TotVta"]));
                },
                &f) &&
            Buscar(
                central, "SELECT COUNT(*) FROM Pagos WHERE cCodCaja = ? AND cCodOperLocal > ?",
                "SELECT cCodOperLocal AS clave, cSerieDocPago, NroDocPago, Monto, Moneda, FechaPago, TipoDoc, "
                "cSerieDoc, NroDoc FROM Pagos WHERE cCodCaja = ? AND cCodOperLocal > ? ORDER BY cCodOperLocal",
                caja, a.nDocumento,
                [](const Recordset& r) {
                    const QDate dia = QDate::fromString(ValidaNulo(r["FechaPago"]), QStringLiteral("yyyyMMdd"));
                    const bool dolares = ValidaNulo(r["Moneda"]) == QLatin1String("E");
                    return QString::fromUtf8("Pago ") + Documento::DeFila(r["cSerieDocPago"], r["NroDocPago"]).Texto() +
                           QString::fromUtf8(" de la ") + DocumentoCentral(r) +
                           (dia.isValid() ? " del " + FormatoFecha(dia, QStringLiteral("dd/mm/yyyy")) : QString()) +
                           (dolares ? ", US$ " + Dinero::Texto(Dolares::DeColumna(r["Monto"]))
                                    : ", S/ " + Dinero::Texto(Soles::DeColumna(r["Monto"])));
                },
                &f) &&
            Buscar(
                central, "SELECT COUNT(*) FROM Venta01 WHERE cCajaLiquidacion = ? AND cCodLiquidacionLocal > ?",
                "SELECT cCodLiquidacionLocal AS clave, TipoDoc, cSerieDoc, NroDoc FROM Venta01 WHERE "
                "cCajaLiquidacion = ? AND cCodLiquidacionLocal > ? ORDER BY cCodLiquidacionLocal",
                caja, a.nDocumento,
                [](const Recordset& r) {
                    return QString::fromUtf8("Liquidación de la ") + DocumentoCentral(r) +
                           QString::fromUtf8(" (la central la tiene marcada liquidada)");
                },
                &f) &&
            Buscar(
                central, "SELECT COUNT(*) FROM AnulacionCtaCte WHERE cCodCaja = ? AND cCodOperLocal > ?",
                "SELECT cCodOperLocal AS clave, TipoDoc, cSerieDoc, NroDoc, FechaAnulacion FROM AnulacionCtaCte "
                "WHERE cCodCaja = ? AND cCodOperLocal > ? ORDER BY cCodOperLocal",
                caja, a.nDocumento,
                [](const Recordset& r) {
                    const QString tipo = ValidaNulo(r["TipoDoc"]);
                    const QString doc =
                        tipo == QLatin1String("PA")
                            ? QString::fromUtf8("del Pago ") + Documento::DeFila(r["cSerieDoc"], r["NroDoc"]).Texto()
                            : QString::fromUtf8("de la ") + DocumentoCentral(r);
                    return QString::fromUtf8("Anulación ") + doc + Fecha(r["FechaAnulacion"]);
                },
                &f);
        if (!bien) return Fallo(error, QString::fromUtf8(kNoLeidaCentral));
        Agregar(l, std::exchange(f, Faltantes()));
    }
    // Closings.
    if (c.nIdZ > a.nIdZ &&
        !Buscar(
            central, "SELECT COUNT(*) FROM CabeceraZ WHERE Caja = ? AND IdZ > ?",
            "SELECT IdZ AS clave, Fecha, CodigoRep FROM CabeceraZ WHERE Caja = ? AND IdZ > ? ORDER BY IdZ", caja,
            a.nIdZ,
            [](const Recordset& r) {
                const QDate dia = QDate::fromString(ValidaNulo(r["Fecha"]).left(10), QStringLiteral("yyyy-MM-dd"));
                return QString::fromUtf8("Cierre de caja (Z1) ") + QString::number(Documento::LeerNumero(r["clave"])) +
                       (dia.isValid() ? " del " + FormatoFecha(dia, QStringLiteral("dd/mm/yyyy")) : QString());
            },
            &f))
        return Fallo(error, QString::fromUtf8(kNoLeidaCentral));
    Agregar(l, std::exchange(f, Faltantes()));
    if (!l->Anterior()) return true;

    // The numbers the file would issue next, by its numbering rows.
    if (!objDBAdmin.EjecutarConsulta(
            local, Sentencia("SELECT cTipoDoc, cSerieDoc, nDocCodigo FROM Config_Documento ORDER BY cTipoDoc"), rs,
            false))
        return Fallo(error, QString::fromUtf8(kNoLeidaLocal));
    for (; !rs.Eof(); rs.MoveNext()) {
        const std::optional<TipoDocumento> tipo = TipoDocumentoDe(rs["cTipoDoc"]);
        const QString serie = ValidaNulo(rs["cSerieDoc"]);
        if (!tipo || serie.isEmpty()) continue;
        const QString que =
            *tipo == TipoDocumento::Boleta ? QString::fromUtf8("Boleta y Factura") : LecturaDiario::Nombre(tipo);
        l->siguientes
            << que + " desde " +
                   Documento{tipo, serie, std::max<qint64>(Documento::LeerNumero(rs["nDocCodigo"]), 0) + 1}.Texto();
    }
    return true;
}

bool Aceptar(Conexion& local, const QString& caja, const Claves& c, const QString& sSupervisor, QString* error) {
    if (!objDBAdmin.EjecutarSentencia(
            local,
            Sentencia("INSERT OR REPLACE INTO TestigoCentral (cCajaCodi, nOperID, nParalela, nDocumento, nIdZ, "
                      "cSupervisor, dFecha) VALUES (?, ?, ?, ?, ?, ?, ?)",
                      {caja, c.nOperID, c.nParalela, c.nDocumento, c.nIdZ, sSupervisor, FechaBD(Ahora())}),
            false))
        return Fallo(error, QString::fromUtf8("No se pudo anotar la decisión en la base de datos de la caja."));
    return true;
}

}  // namespace TestigoCentral
