#include "core/TestigoCentral.h"

#include <QDate>
#include <algorithm>
#include <functional>
#include <iterator>

#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Dinero.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/LecturaDiario.h"
#include "core/NumeracionCentral.h"
#include "core/RegistroErrores.h"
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

// The keys the head office keeps of a till's work, each kind in its table
// and column, with the column that names the till; in the order of Claves
// (the advance-sale documents' four together). `que` names the work in the
// cashier's words.
struct ClaveCentral {
    const char* tabla;
    const char* columna;
    const char* caja;
    const char* que;
};
const ClaveCentral kClaves[] = {
    {"Operacion", "cOperIdCaja", "cCajaCodi", "sus ventas"},
    {"OperacionParalela", "cOperCode", "cCajaCodi", "sus operaciones de venta futura"},
    {"Venta01", "cCodOperLocal", "cCodCaja", "sus facturas de venta futura"},
    {"Venta01", "cCodLiquidacionLocal", "cCajaLiquidacion", "sus liquidaciones"},
    {"Pagos", "cCodOperLocal", "cCodCaja", "sus pagos a cuenta"},
    {"AnulacionCtaCte", "cCodOperLocal", "cCodCaja", "sus anulaciones de venta futura"},
    {"CabeceraZ", "IdZ", "Caja", "sus cierres de caja"},
};

// The start-up refused: keys of the till at the head office that are no
// whole number, each kind named to the cashier with its table and column
// for the technician; how many, in the error log.
bool Ilegibles(Conexion& central, const QString& caja, const QList<const ClaveCentral*>& claves, QString* error) {
    QStringList que, donde;
    for (const ClaveCentral* k : claves) {
        const QString cuantas = NoEnterosCentral(central, QString::fromLatin1(k->tabla), QString::fromLatin1(k->caja),
                                                 QString::fromLatin1(k->columna), caja, QStringLiteral("algunas"));
        RegistrarError(QString::fromUtf8("Testigo de la central: claves de la caja %1 que no son números enteros en la "
                                         "columna %2 de la tabla %3: %4")
                           .arg(caja, k->columna, k->tabla, cuantas));
        que << QString::fromUtf8(k->que);
        donde << QString::fromUtf8("columna %1 de la tabla %2").arg(k->columna, k->tabla);
    }
    if (error)
        *error = QString::fromUtf8(
                     "La central tiene entre las claves de %1 de esta caja valores que no son números enteros (un "
                     "texto o una fracción): la caja no puede saber si su base de datos es anterior a lo que la "
                     "central tiene de ella, y no se inició. Avise al encargado de sistemas para que los corrija en "
                     "la central (%2; el detalle quedó en el archivo Err_%3.log).")
                     .arg(Enumeracion(que), Enumeracion(donde), Ahora().toString("yyyyMMdd"));
    return false;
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

    // The head office's highest keys of the till, each by an index. A key
    // that is no whole number (a text, a fraction: an embedded head office
    // edited by hand) can hide the till's work only as the highest: a text
    // sorts above every number, so wherever one is the highest reads as no
    // number, and a fraction below the highest hides nothing the highest
    // does not show. Such a highest says nothing of how far the till got:
    // the start-up stops, naming where it is, rather than take the file as
    // new. Below a highest that is a number, the keys past the file's that
    // the queries below compare are numbers too.
    QStringList maximos;
    QVariantList valores;
    for (const ClaveCentral& k : kClaves) {
        maximos << QString("(SELECT MAX(%1) FROM %2 WHERE %3 = ?)").arg(k.columna, k.tabla, k.caja);
        valores << caja;
    }
    if (!objDBAdmin.EjecutarConsulta(central, Sentencia("SELECT " + maximos.join(", "), valores), rs, false))
        return Fallo(error, QString::fromUtf8(kNoLeidaCentral));
    qint64 maximo[std::size(kClaves)] = {};
    QList<const ClaveCentral*> ilegibles;
    for (size_t i = 0; i < std::size(kClaves); ++i) {
        const std::optional<qint64> n = Documento::LeerEntero(rs[int(i)]);
        if (n) maximo[i] = *n;
        else ilegibles << &kClaves[i];
    }
    if (!ilegibles.isEmpty()) return Ilegibles(central, caja, ilegibles, error);
    l->central = Claves{maximo[0], maximo[1], std::max({maximo[2], maximo[3], maximo[4], maximo[5]}), maximo[6]};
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
