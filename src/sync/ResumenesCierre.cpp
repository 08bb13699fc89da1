#include "sync/ResumenesCierre.h"

#include <QHash>
#include <QSet>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "core/BaseDatos.h"
#include "core/Dinero.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/InsercionLotes.h"
#include "core/ResumenContado.h"
#include "sync/DetalleZ1.h"
#include "sync/ValoresSubida.h"

namespace ResumenesCierre {

namespace {

using SubidaTurnos::Numero;
using SubidaTurnos::Texto;

const char* const kNoSincronizados = "No se pudo sincronizar los Z";

enum class Paso { Hecho, Renumerado };

// What the summary of delivery key `resumen` counted: its documents' keys
// and its lines' parts, kept in one row (CabeceraZContada) or, by a version
// before it, in a row per document and product (CabeceraZFila), read alike.
bool LeerContado(const QVariant& resumen, QList<qlonglong>& claves, std::vector<ResumenContado::Aporte>& aportes) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT nClaveEnvio, CodProd, nCantidad, nItems, nMonto FROM "
                                               "CabeceraZFila WHERE nClaveResumen = ?",
                                               {resumen}),
                                     rs))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (rs[0].isNull()) continue;  // a row without a key counts nothing
        ResumenContado::Aporte a;
        a.clave = rs[0].toLongLong();
        a.bProducto = !rs[1].isNull();
        a.producto = rs[1].toLongLong();
        a.cantidad = rs[2].toDouble();
        a.items = rs[3].toDouble();
        a.monto = Soles::DeColumna(rs[4]);
        claves << a.clave;
        aportes.push_back(a);
    }
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal, Sentencia("SELECT bClaves, bAportes FROM CabeceraZContada WHERE nClaveResumen = ?", {resumen}),
            rs))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        if (!ResumenContado::DesempacarClaves(rs[0].toByteArray(), claves) ||
            !ResumenContado::DesempacarAportes(rs[1].toByteArray(), aportes)) {
            RegistrarError("CabeceraZContada: lista de largo no valido en el resumen de clave " + ValidaNulo(resumen));
            return false;
        }
    return true;
}

// The summaries whose number the head office holds for another summary take
// the next number free at both ends, with their lines, in one local
// transaction.
bool Renumerar(const QList<std::pair<QVariant, QString>>& choques) {
    Recordset maxCentral, maxLocal;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLogistica, Sentencia("SELECT COALESCE(MAX(IdZ), 0) AS n FROM CabeceraZ WHERE Caja = ?", {sCaja}),
            maxCentral) ||
        !objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT COALESCE(MAX(IdZ), 0) AS n FROM CabeceraZ", maxLocal))
        return false;
    qlonglong siguiente = std::max(maxCentral["n"].toLongLong(), maxLocal["n"].toLongLong());
    TransaccionLocal local(cnnLocal);
    if (!local.Abierta()) return false;
    for (const auto& [idz, caja] : choques) {
        const QVariantList valores{++siguiente, idz, caja};
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("UPDATE CabeceraZ SET IdZ = ? WHERE IdZ = ? AND Caja = ?", valores), true) ||
            !objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("UPDATE DetalleZ SET IdZ = ? WHERE IdZ = ? AND Caja = ?", valores), true))
            return false;
    }
    return local.Confirmar();
}

// One try: every summary not delivered yet, with its lines, in one
// head-office transaction, marked here after that commit. A summary is known at the head
// office by its delivery key. A summary there under the same number with no
// key was sent before the key existed: it only gets its note. One there under
// the same number with another key is another summary (this local database
// was restored from a copy and numbered again): this one takes the next free
// number, here and there, and goes.
Paso Intento(Entrega& r, const std::function<bool()>& trasConfirmar) {
    Recordset cab;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            "SELECT IdZ,Caja,CantidadTotal,MontoTotal,Fecha,RangoTKBOL,RangoTKFAC,CodigoRep,cOperIdIni,cOperIdFin,"
            "cOperIdPIni,cOperIdPFin,nClaveEnvio,CodigoRepZ FROM CabeceraZ WHERE bFlagSincro=0 ORDER BY IdZ",
            cab)) {
        r.sLinea = QString::fromUtf8(kNoSincronizados);
        return Paso::Hecho;
    }
    if (cab.RecordCount() == 0) return Paso::Hecho;

    bool ok = true;
    QList<std::pair<QVariant, QString>> choques;
    TransaccionLocal central(cnnLogistica);
    ok = central.Abierta();
    for (cab.MoveFirst(); ok && !cab.Eof(); cab.MoveNext()) {
        const QVariant idz = cab["IdZ"];
        const QVariant caja = Texto(cab["Caja"]);
        const QVariant clave = cab["nClaveEnvio"];
        Recordset srv;
        ok = objDBAdmin.EjecutarConsulta(
            cnnLogistica, Sentencia("SELECT IdZ FROM CabeceraZ WHERE Caja = ? AND nClaveEnvio = ?", {caja, clave}),
            srv);
        if (!ok || srv.RecordCount() > 0) continue;  // delivered already
        ok = objDBAdmin.EjecutarConsulta(
            cnnLogistica, Sentencia("SELECT nClaveEnvio FROM CabeceraZ WHERE IdZ = ? AND Caja = ?", {idz, caja}), srv);
        if (!ok) break;
        if (srv.RecordCount() > 0 && !srv["nClaveEnvio"].isNull()) {
            choques.append({idz, caja.toString()});
            continue;
        }
        if (srv.RecordCount() == 0) {
            // What the head office counted already of its rows (a copy's
            // sales closed again after a restore) is taken off its totals
            // and product lines.
            QVariant cantidad = Numero(cab["CantidadTotal"]), monto = Numero(cab["MontoTotal"]);
            Soles montoMenos;
            QHash<qlonglong, double> menosProducto;
            QList<qlonglong> claves, contadas;
            std::vector<ResumenContado::Aporte> aportes;
            ok = LeerContado(clave, claves, aportes) &&
                 ContarFilasEnCentral(cnnLogistica, "Z", caja.toString(), "Z:" + ValidaNulo(clave), claves, contadas);
            if (ok && !contadas.isEmpty()) {
                // Taken off as the lines' sums, product by product.
                const QSet<qlonglong> yaContadas(contadas.cbegin(), contadas.cend());
                std::map<std::pair<bool, qlonglong>, std::array<double, 2>> menos;
                for (const ResumenContado::Aporte& a : aportes) {
                    if (!yaContadas.contains(a.clave)) continue;
                    std::array<double, 2>& m = menos[{a.bProducto, a.bProducto ? a.producto : 0}];
                    m[0] += a.cantidad;
                    m[1] += a.items;
                    montoMenos += a.monto;
                }
                for (const auto& [producto, m] : menos) {
                    if (producto.first) menosProducto[producto.second] += m[0];
                    cantidad = cantidad.toDouble() - m[1];
                }
                // The amount on the money type: the summary's, less what was counted.
                monto = (Soles::DeColumna(monto) - montoMenos).Valor();
            }
            ok = ok &&
                 objDBAdmin.EjecutarSentencia(
                     cnnLogistica,
                     Sentencia("INSERT INTO CabeceraZ(IdZ,Caja,CantidadTotal,MontoTotal,Fecha,RangoTKBOL,RangoTKFAC,"
                               "CodigoRep,cOperIdIni,cOperIdFin,cOperIdPIni,cOperIdPFin,nClaveEnvio,CodigoRepZ) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                               {idz, caja, cantidad, monto, Texto(cab["Fecha"]), Texto(cab["RangoTKBOL"]),
                                Texto(cab["RangoTKFAC"]), Texto(cab["CodigoRep"]), Numero(cab["cOperIdIni"]),
                                Numero(cab["cOperIdFin"]), Numero(cab["cOperIdPIni"]), Numero(cab["cOperIdPFin"]),
                                clave, cab["CodigoRepZ"].isNull() ? QVariant() : Texto(cab["CodigoRepZ"])}),
                     true);
            Recordset det;
            ok = ok && objDBAdmin.EjecutarConsulta(
                           cnnLocal,
                           Sentencia("SELECT IdZ,Caja,nItem,CodProd,DscProd,Cantidad FROM DetalleZ WHERE bFlagSincro=0 "
                                     "AND IdZ = ? AND Caja = ? ORDER BY IdZ,nItem",
                                     {idz, caja}),
                           det);
            // Its lines in a few statements, not one round trip each.
            QList<Sentencia> lineas;
            for (det.MoveFirst(); ok && !det.Eof(); det.MoveNext()) {
                QVariant cantidadLinea = Numero(det["Cantidad"]);
                const auto menos = menosProducto.constFind(det["CodProd"].toLongLong());
                if (menos != menosProducto.cend()) {
                    cantidadLinea = cantidadLinea.toDouble() - menos.value();
                    if (std::abs(cantidadLinea.toDouble()) < 0.005) continue;  // all of it counted already
                }
                lineas << Sentencia(
                    "INSERT INTO DetalleZ(IdZ,Caja,nItem,CodProd,DscProd,Cantidad) VALUES (?,?,?,?,?,?)",
                    {idz, caja, Numero(det["nItem"]), Numero(det["CodProd"]), Texto(det["DscProd"]), cantidadLinea});
            }
            ok = ok && InsertarEnLotes(cnnLogistica, lineas, true);
        } else {
            ok = objDBAdmin.EjecutarSentencia(
                cnnLogistica,
                Sentencia("UPDATE CabeceraZ SET obs = 'Ya existe registro' WHERE IdZ = ? AND Caja = ?", {idz, caja}),
                true);
        }
    }
    if (!choques.isEmpty()) {
        central.Deshacer();
        if (Renumerar(choques)) return Paso::Renumerado;
        r.sLinea = QString::fromUtf8(kNoSincronizados);
        return Paso::Hecho;
    }
    if (!ok || !central.Confirmar()) {
        central.Deshacer();
        r.sLinea = QString::fromUtf8(kNoSincronizados);
        return Paso::Hecho;
    }
    if (trasConfirmar && trasConfirmar()) return Paso::Hecho;

    // Sent (or found there): the summaries and their lines marked together.
    TransaccionLocal local(cnnLocal);
    ok = local.Abierta();
    for (cab.MoveFirst(); ok && !cab.Eof(); cab.MoveNext()) {
        const QVariantList clave{cab["IdZ"], Texto(cab["Caja"])};
        ok =
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("UPDATE CabeceraZ SET bFlagSincro = 1 WHERE IdZ = ? AND Caja = ?", clave), true) &&
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("UPDATE DetalleZ SET bFlagSincro = 1 WHERE IdZ = ? AND Caja = ?", clave), true) &&
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("DELETE FROM CabeceraZFila WHERE nClaveResumen = ?", {cab["nClaveEnvio"]}), true) &&
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("DELETE FROM CabeceraZContada WHERE nClaveResumen = ?", {cab["nClaveEnvio"]}),
                true);
    }
    if (!ok || !local.Confirmar()) r.sLinea = QString::fromUtf8("No se pudo marcar como enviados los Z");
    else r.nEnviados += cab.RecordCount();
    return Paso::Hecho;
}

}  // namespace

Entrega Entregar(const std::function<bool()>& trasConfirmar) {
    Entrega r;
    for (int intento = 0; intento < 3; ++intento)
        if (Intento(r, trasConfirmar) == Paso::Hecho) break;
    return r;
}

int Pendientes() {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT COUNT(*) AS n FROM CabeceraZ WHERE bFlagSincro = 0", rs, false))
        return -1;
    return rs["n"].toInt();
}

}  // namespace ResumenesCierre
