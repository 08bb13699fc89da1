#include "sync/ReenvioDia.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QVector>
#include <algorithm>

#include "core/BaseDatos.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/ProcedimientosCentral.h"
#include "core/TipoOperacion.h"
#include "sync/DetalleZ1.h"
#include "sync/FilasSubida.h"
#include "sync/ResumenesCierre.h"
#include "sync/Sincronizacion.h"
#include "sync/SubidaTurnos.h"

namespace ReenvioDia {

namespace {

using namespace SubidaTurnos;

std::function<void(int)> g_trasDocumento;

// The documents the message names one by one; the rest it counts.
constexpr int kNombrados = 8;

// A re-send the head office did not answer: nothing sent, and why (the
// outage keeper's words, or that the head office still does not answer).
QString TextoSinCentral(const QString& texto) {
    return (texto.isEmpty() ? QString::fromUtf8("No se puede reenviar un día de la caja ") + sCaja
                            : QString::fromUtf8("No se reenvió el día ") + texto + " de la caja " + sCaja) +
           QString::fromUtf8(": no se envió nada; vuelva a intentarlo cuando la central responda.\n") +
           ReclamarCaida(BaseConexion::Central);
}

// The closing papers the station still owes the head office, named, and
// when they go (bCentral: it answered this re-send); empty when none.
// *resumenes and *detalles: how many of each.
QString PapelesPendientes(bool bCentral, int* resumenes, int* detalles) {
    using Sincronizacion::Cuenta;
    *resumenes = std::max(0, ResumenesCierre::Pendientes());
    *detalles = std::max(0, DetallesZ1Pendientes());
    QStringList quedan;
    if (*resumenes) quedan << Cuenta(*resumenes, "resumen de cierre", "resúmenes de cierre");
    if (*detalles) quedan << Cuenta(*detalles, "detalle Z1", "detalles Z1");
    if (quedan.isEmpty()) return QString();
    const bool uno = *resumenes + *detalles == 1;
    return QString::fromUtf8(uno ? "Queda pendiente de envío a la central "
                                 : "Quedan pendientes de envío a la central ") +
           quedan.join(" y ") +
           QString::fromUtf8(uno ? ": se enviará en la próxima sincronización o cierre de caja"
                                 : ": se enviarán en la próxima sincronización o cierre de caja") +
           (bCentral ? QString(".") : QString::fromUtf8(" con la central disponible."));
}

// The codes of the operations that void another (live or moved to
// history): those and the ones they void are not valid.
const char* const kAnuladoras =
    "(SELECT cOperCodeAnul FROM OperacionParalela WHERE cOperCodeAnul IS NOT NULL UNION ALL SELECT "
    "cOperCodeAnul FROM OperacionParalela_Historico WHERE cOperCodeAnul IS NOT NULL)";

// A delivery key as the station holds it; null for a row recorded before
// delivery keys existed.
QVariant Clave(const Recordset& rs) {
    const QVariant v = rs["nClaveEnvio"];
    return v.isNull() || ValidaNulo(v).isEmpty() ? QVariant() : QVariant(v.toLongLong());
}

// The document a head-office or station row belongs to, as the message
// names it: its text, every digit of its number; its operation code when it
// has no series or number.
QString NombreDocumento(const QVariant& serie, const QVariant& numero, const QVariant& codigo) {
    if (ValidaNulo(numero).isEmpty() || ValidaNulo(serie).isEmpty())
        return QString::fromUtf8("código ") + ValidaNulo(codigo);
    return ::Documento::DeFila(serie, numero).Texto();
}

// One row to put at the head office: the SET of an UPDATE and the values of
// an INSERT, from the values the upload gives its columns.
struct Fila {
    QStringList columnas;
    QVariantList valores;
    // The columns and values brought up to date (all but the till and the
    // delivery key, which find the row; with bClave the key too).
    Sentencia Actualizacion(const QString& tabla, const QString& donde, const QVariantList& valoresDonde,
                            bool bClave) const {
        QStringList set;
        QVariantList v;
        for (int i = 0; i < columnas.size(); ++i) {
            if (columnas[i] == "cCajaCodi" || (!bClave && columnas[i] == "nClaveEnvio")) continue;
            set << columnas[i] + " = ?";
            v << valores[i];
        }
        return Sentencia("UPDATE " + tabla + " SET " + set.join(", ") + " WHERE " + donde, v + valoresDonde);
    }
};

class Reenvio {
public:
    Reenvio(const QDate& dia, const QString& texto) : dia(dia), texto(texto) {}
    Resultado Ejecutar();

private:
    enum class Paso { Hecho, Rechazado, Cortado };
    bool LeerDia();
    bool AnotarParalelas();
    void BuscarClientes();
    // One ticket (its lines, rows [desde, hasta) of `lineas`) or one
    // operation (the current row of `paralelas`) at the head office.
    Paso EnviarTicket(int desde, int hasta);
    Paso EnviarOperacion();
    // A row put in place: brought up to date when the head office holds it
    // (by its key; a row sent before keys existed, by its local id on that
    // day), added otherwise. *nueva: it was added.
    bool Poner(const QString& tabla, const Fila& f, const QVariant& clave, const QString& columnaLocal,
               const QVariant& idLocal, const Sentencia& insercion, bool* nueva, bool* sinClaveAlla);
    // The head office's rows of that day of the till the station does not hold.
    bool Conservados();
    bool Cortada() const {
        return objDBAdmin.UltimaConexionPerdida() == BaseConexion::Central || !cnnLogistica.Abierta();
    }
    // The head office's transaction cannot go on: its connection lost, or
    // the last statement met it busy with another till's work (the
    // transaction is then void: the whole day waits for another try).
    bool Detenido() const { return Cortada() || objDBAdmin.UltimoFalloOcupada(); }
    QVariantList DelDia() const { return {QDateTime(dia, QTime(0, 0)), QDateTime(dia.addDays(1), QTime(0, 0))}; }
    // The Z1 details the closings left owed (after the summaries).
    void EntregarDetalles();
    // The message: how it ended (MensajeFin), then the closing papers it
    // leaves owed.
    void Mensaje();
    void MensajeFin();

    QDate dia;
    QString texto;
    Resultado r;
    Recordset lineas, paralelas;
    QVector<Recordset> productos;
    ClientesPorTarjeta clientes{false};
    qlonglong siguienteId = 0;
    int enviados = 0;
    // The head office holds rows of the till of that day sent before
    // delivery keys existed (else none is looked for by its local id).
    bool lineasSinClaveAlla = true, paralelasSinClaveAlla = true;
    // What the station holds of the day: delivery keys, and the local ids
    // of its rows without one.
    QSet<qint64> clavesLineas, clavesParalelas;
    QSet<qlonglong> idsLineasSinClave, codigosParalelasSinClave;
    QList<qint64> anuladas;
    QString aviso;         // the first failure met, as the database object tells it
    bool perdida = false;  // the head office's connection was lost
};

bool Reenvio::LeerDia() {
    // The day's rows through each table's date index, whatever its history.
    const LimitesDia d = LimitesDeDia(dia);
    // Every row as many times as the station holds it (UNION ALL): two equal
    // lines are two lines. A ticket's lines together. Only this till's: the
    // rows of the till the file was before a move (core/IdentidadCaja.h)
    // are that till's, never sent as this one's.
    const QString deLaCaja = " AND COALESCE(cCajaCodi, ?) = ?";
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT * FROM (SELECT * FROM Operacion WHERE cProdCode <> 0 AND "
                                               "dOperFech >= ? AND dOperFech < ?" +
                                                   deLaCaja +
                                                   " UNION ALL SELECT * FROM Operacion_Historico WHERE cProdCode <> 0 "
                                                   "AND dOperFech >= ? AND dOperFech < ?" +
                                                   deLaCaja + ") ORDER BY cOperCode, cOperID",
                                               {d.desde, d.hasta, sCaja, sCaja, d.desde, d.hasta, sCaja, sCaja}),
                                     lineas))
        return false;
    // Every operation of the day, marked valid or voided (voided, or the row
    // that voids another); a numbering placeholder is none.
    auto delDia = [&](const QString& tabla, int historica) {
        return "SELECT *, CASE WHEN COALESCE(cOperCodeAnul, 0) = 0 AND cOperCode NOT IN " + QString(kAnuladoras) +
               " THEN 1 ELSE 0 END AS bValidaReenvio, " + QString::number(historica) + " AS bHistoricaReenvio FROM " +
               tabla + " WHERE dOperFech >= ? AND dOperFech < ? AND cOperTipo IS NOT ?" + deLaCaja;
    };
    const QVariant marcador = Valor(TipoOperacion::Numeracion);
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia(delDia("OperacionParalela", 0) + " UNION ALL " + delDia("OperacionParalela_Historico", 1) +
                          " ORDER BY cOperCode",
                      {d.desde, d.hasta, marcador, sCaja, sCaja, d.desde, d.hasta, marcador, sCaja, sCaja}),
            paralelas))
        return false;
    // The product lines of each operation, from its own table.
    productos.resize(paralelas.RecordCount());
    for (paralelas.MoveFirst(); !paralelas.Eof(); paralelas.MoveNext()) {
        if (paralelas["bValidaReenvio"].toInt() != 1) continue;
        const QString tabla =
            paralelas["bHistoricaReenvio"].toInt() == 1 ? "OperacionParalelaProductoHist" : "OperacionParalelaProducto";
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT * FROM " + tabla + " WHERE cOperCode = ? AND cProdCode <> 0 ORDER BY nItem, rowid",
                          {paralelas["cOperCode"]}),
                productos[paralelas.Posicion()]))
            return false;
    }
    for (lineas.MoveFirst(); !lineas.Eof(); lineas.MoveNext()) {
        const QVariant k = Clave(lineas);
        if (k.isNull()) idsLineasSinClave << lineas["cOperID"].toLongLong();
        else clavesLineas << k.toLongLong();
    }
    for (paralelas.MoveFirst(); !paralelas.Eof(); paralelas.MoveNext()) {
        const QVariant k = Clave(paralelas);
        if (k.isNull()) codigosParalelasSinClave << paralelas["cOperCode"].toLongLong();
        else {
            clavesParalelas << k.toLongLong();
            if (paralelas["bValidaReenvio"].toInt() != 1) anuladas << k.toLongLong();
        }
    }
    return true;
}

// The valid operations that may still change here (open, or not delivered
// yet) are noted before the head office holds them: noted and never sent
// costs a key looked for in vain; sent and not noted, a void lost there.
bool Reenvio::AnotarParalelas() {
    QVariantList claves;
    for (paralelas.MoveFirst(); !paralelas.Eof(); paralelas.MoveNext()) {
        const QVariant k = Clave(paralelas);
        if (paralelas["bValidaReenvio"].toInt() == 1 && !k.isNull() &&
            (paralelas["cOperFlagAbierto"].toInt() != 0 || ValidaNulo(paralelas["cFlagSincronizacion"]) != "1"))
            claves << k;
    }
    if (claves.isEmpty()) return true;
    TransaccionLocal t(cnnLocal);
    if (!t.Abierta()) return false;
    for (const QVariant& k : std::as_const(claves))
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("INSERT OR IGNORE INTO ReenvioParalela (nClaveEnvio) VALUES (?)", {k}), true))
            return false;
    return t.Confirmar();
}

// The customers of the day's cards, looked up before the head office is
// touched (its transaction never waits on the customer database). A card
// whose look-up fails stays unknown: its rows do not go.
void Reenvio::BuscarClientes() {
    QList<std::pair<QString, QString>> pares;
    for (lineas.MoveFirst(); !lineas.Eof(); lineas.MoveNext())
        pares.append({ValidaNulo(lineas["nTarjNumb"]), ValidaNulo(lineas["IdLocal"])});
    if (!clientes.Precargar(pares)) return;
    // An advance-sale operation's card: its one branch, then its customer
    // there, each for all the day's cards at once.
    QStringList tarjetas;
    for (paralelas.MoveFirst(); !paralelas.Eof(); paralelas.MoveNext()) {
        const QString tarjeta = ValidaNulo(paralelas["nTarjNumb"]);
        if (paralelas["bValidaReenvio"].toInt() == 1 && !tarjeta.isEmpty()) tarjetas << tarjeta;
    }
    clientes.PrecargarConLocal(tarjetas);
}

bool Reenvio::Poner(const QString& tabla, const Fila& f, const QVariant& clave, const QString& columnaLocal,
                    const QVariant& idLocal, const Sentencia& insercion, bool* nueva, bool* sinClaveAlla) {
    *nueva = false;
    *sinClaveAlla = false;
    int n = 0;
    if (!clave.isNull()) {
        if (!objDBAdmin.EjecutarSentencia(
                cnnLogistica, f.Actualizacion(tabla, "cCajaCodi = ? AND nClaveEnvio = ?", {sCaja, clave}, false), false,
                &n))
            return false;
        if (n > 0) return true;
    }
    // Sent before delivery keys existed: known there by its local id, on
    // that day. It takes the station's key, if the row has one now.
    if (!(tabla == "Operacion" ? lineasSinClaveAlla : paralelasSinClaveAlla)) {
        *nueva = true;
        return objDBAdmin.EjecutarSentencia(cnnLogistica, insercion, false);
    }
    if (!objDBAdmin.EjecutarSentencia(cnnLogistica,
                                      f.Actualizacion(tabla,
                                                      "cCajaCodi = ? AND nClaveEnvio IS NULL AND " + columnaLocal +
                                                          " = ? AND dOperFech >= ? AND dOperFech < ?",
                                                      QVariantList{sCaja, idLocal} + DelDia(), true),
                                      false, &n))
        return false;
    if (n > 0) {
        *sinClaveAlla = true;
        return true;
    }
    *nueva = true;
    return objDBAdmin.EjecutarSentencia(cnnLogistica, insercion, false);
}

Reenvio::Paso Reenvio::EnviarTicket(int desde, int hasta) {
    // A ticket goes whole: with every line's customer known.
    QList<ClientesPorTarjeta::Cliente> deLinea;
    for (int i = desde; i < hasta; ++i) {
        lineas.Mover(i);
        ClientesPorTarjeta::Cliente c;
        if (!clientes.Conocido(ValidaNulo(lineas["nTarjNumb"]), ValidaNulo(lineas["IdLocal"]), &c)) {
            r.lineasSinCliente += hasta - desde;
            RegistrarError("Operacion NO ENVIADA (cliente de la tarjeta desconocido). sOperCode" +
                           ValidaNulo(lineas["cOperCode"]) + ";");
            return Paso::Rechazado;
        }
        deLinea << c;
    }
    if (!PuntoGuardado(cnnLogistica, "documento")) return Paso::Cortado;
    const qlonglong primerId = siguienteId;
    for (int i = desde; i < hasta; ++i) {
        lineas.Mover(i);
        const QString codigo = ValidaNulo(lineas["cOperCode"]);
        const QString id = QString::number(siguienteId + 1);
        const Fila f{QStringList{"cOperID"} + kColumnasOperacion,
                     QVariantList{siguienteId + 1} + ValoresOperacion(lineas, deLinea[i - desde], sCaja, "1")};
        Fila sinId = f;
        sinId.columnas.removeFirst();
        sinId.valores.removeFirst();
        const Sentencia insercion = Insercion("Operacion", f.columnas, f.valores);
        bool nueva = false, sinClaveAlla = false;
        if (!Poner("Operacion", sinId, Clave(lineas), "cOperIdCaja", lineas["cOperID"], insercion, &nueva,
                   &sinClaveAlla)) {
            if (aviso.isEmpty()) aviso = objDBAdmin.UltimoAviso();
            if (Detenido()) return Paso::Cortado;
            RegistrarError("Error. No se pudo INSERTAR Operacion. sOperid:" + id + ";sOperCode" + codigo +
                           ";sSQL:" + insercion.sql + ";");
            VolverAlPunto(cnnLogistica, "documento");
            siguienteId = primerId;
            r.lineasRechazadas += hasta - desde;
            return Detenido() ? Paso::Cortado : Paso::Rechazado;
        }
        if (nueva) {
            ++siguienteId;
            RegistrarError("Operacion INSERTADA. sOperid:" + id + ";sOperCode" + codigo + ";");
        } else {
            RegistrarError("Operacion ACTUALIZADA. sOperCode" + codigo + ";");
        }
        if (sinClaveAlla) idsLineasSinClave << lineas["cOperID"].toLongLong();
    }
    if (!LiberarPunto(cnnLogistica, "documento")) return Paso::Cortado;
    r.lineas += hasta - desde;
    return Paso::Hecho;
}

Reenvio::Paso Reenvio::EnviarOperacion() {
    const QVariant codigo = paralelas["cOperCode"];
    const QString sCodigo = ValidaNulo(codigo);
    const QString tarjeta = ValidaNulo(paralelas["nTarjNumb"]);
    QString local;
    ClientesPorTarjeta::Cliente c;
    if (!clientes.LocalConocido(tarjeta, &local) || !clientes.Conocido(tarjeta, local, &c)) {
        ++r.operacionesSinCliente;
        RegistrarError("OP NO ENVIADA (cliente de la tarjeta desconocido). cOperCOde:" + sCodigo + ";");
        return Paso::Rechazado;
    }
    const QVariant clave = Clave(paralelas);
    if (!PuntoGuardado(cnnLogistica, "operacion")) return Paso::Cortado;
    const Fila f{kColumnasParalela, ValoresParalela(paralelas, c, sCaja, "1")};
    bool nueva = false, sinClaveAlla = false;
    auto rechazada = [&](const QString& registro) {
        if (aviso.isEmpty()) aviso = objDBAdmin.UltimoAviso();
        if (Detenido()) return Paso::Cortado;
        RegistrarError(registro);
        VolverAlPunto(cnnLogistica, "operacion");
        ++r.operacionesRechazadas;
        return Detenido() ? Paso::Cortado : Paso::Rechazado;
    };
    if (!Poner("OperacionParalela", f, clave, "cOperCode", codigo,
               Insercion("OperacionParalela", f.columnas, f.valores), &nueva, &sinClaveAlla))
        return rechazada("No se pudo insertar OP con cOperCOde:" + sCodigo + ";");
    // Its lines are the station's: those the head office had of it go, as
    // many as the station holds go in.
    if (!nueva) {
        const Sentencia borrar =
            sinClaveAlla ? Sentencia(
                               "DELETE FROM OperacionParalelaProducto WHERE cCajaCodi = ? AND cOperCode = ? AND "
                               "nClaveEnvio IS NULL",
                               {sCaja, codigo})
                         : Sentencia("DELETE FROM OperacionParalelaProducto WHERE cCajaCodi = ? AND nClaveEnvio = ?",
                                     {sCaja, clave});
        if (!objDBAdmin.EjecutarSentencia(cnnLogistica, borrar, false))
            return rechazada("No se puedo DELETE OPP. cOperCOde:" + sCodigo + ";");
    }
    Recordset& lp = productos[paralelas.Posicion()];
    bool todas = true;
    for (lp.MoveFirst(); !lp.Eof(); lp.MoveNext()) {
        // Every line is tried, also after a refused one.
        if (!PuntoGuardado(cnnLogistica, "producto")) return Paso::Cortado;
        if (objDBAdmin.EjecutarSentencia(cnnLogistica, InsertarProductoParalela(lp, codigo, clave, sCaja), false)) {
            LiberarPunto(cnnLogistica, "producto");
        } else {
            if (aviso.isEmpty()) aviso = objDBAdmin.UltimoAviso();
            if (Detenido()) return Paso::Cortado;
            VolverAlPunto(cnnLogistica, "producto");
            todas = false;
        }
    }
    if (!todas) return rechazada("No se puedo insertar OPP. cOperCOde:" + sCodigo + ";");
    if (!LiberarPunto(cnnLogistica, "operacion")) return Paso::Cortado;
    if (sinClaveAlla) codigosParalelasSinClave << codigo.toLongLong();
    RegistrarError("Se insertaron OPP con cOperCOde:" + sCodigo + ";");
    ++r.operaciones;
    return Paso::Hecho;
}

bool Reenvio::Conservados() {
    QSet<QString> vistos;
    auto conservar = [&](const QString& documento) {
        if (vistos.contains(documento)) return;
        vistos << documento;
        r.conservados << documento;
    };
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLogistica,
                                     Sentencia("SELECT nClaveEnvio, cOperIdCaja, cOperCode, cDocSerie, cDocCodigo FROM "
                                               "Operacion WHERE cCajaCodi = ? AND cProdCode <> 0 AND dOperFech >= ? "
                                               "AND dOperFech < ? ORDER BY cOperID",
                                               QVariantList{sCaja} + DelDia()),
                                     rs, false))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const bool tiene = rs["nClaveEnvio"].isNull() ? idsLineasSinClave.contains(rs["cOperIdCaja"].toLongLong())
                                                      : clavesLineas.contains(rs["nClaveEnvio"].toLongLong());
        if (!tiene) conservar(NombreDocumento(rs["cDocSerie"], rs["cDocCodigo"], rs["cOperCode"]));
    }
    if (!objDBAdmin.EjecutarConsulta(cnnLogistica,
                                     Sentencia("SELECT nClaveEnvio, cOperCode, cDocSerie, cDocCodigo FROM "
                                               "OperacionParalela WHERE cCajaCodi = ? AND dOperFech >= ? AND "
                                               "dOperFech < ? ORDER BY cOperCode",
                                               QVariantList{sCaja} + DelDia()),
                                     rs, false))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const bool tiene = rs["nClaveEnvio"].isNull() ? codigosParalelasSinClave.contains(rs["cOperCode"].toLongLong())
                                                      : clavesParalelas.contains(rs["nClaveEnvio"].toLongLong());
        if (!tiene) conservar(NombreDocumento(rs["cDocSerie"], rs["cDocCodigo"], rs["cOperCode"]));
    }
    if (!r.conservados.isEmpty())
        RegistrarError("La central conserva de la caja " + sCaja + " del " + texto +
                       " documentos que la caja no tiene: " + r.conservados.join(", "));
    return true;
}

Resultado Reenvio::Ejecutar() {
    // The database object tells nothing: the supervisor reads one message,
    // this one's, whatever failed.
    AvisosBDRetenidos retenidos(true);
    if (!LeerDia()) {
        r.fin = Resultado::Fin::SinLocal;
        aviso = retenidos.Aviso();
        Mensaje();
        return r;
    }
    if (!CentralMantenida(false)) {
        r.fin = Resultado::Fin::SinCentral;
        Mensaje();
        return r;
    }
    if (!AnotarParalelas()) {
        r.fin = Resultado::Fin::SinLocal;
        aviso = retenidos.Aviso();
        Mensaje();
        return r;
    }
    // The look-ups open the customer database; what they opened is let go.
    const bool bAbierta = bConectadoCliente;
    BuscarClientes();
    if (!bAbierta && bConectadoCliente) SoltarBDCliente();

    r.fin = Resultado::Fin::Interrumpido;
    TransaccionLocal central(cnnLogistica);
    auto fin = [&] {
        perdida = Cortada();
        if (!perdida && r.fin == Resultado::Fin::Interrumpido && objDBAdmin.UltimoFalloOcupada())
            r.fin = Resultado::Fin::Ocupada;
        if (aviso.isEmpty()) aviso = retenidos.Aviso();
        r.lineas = r.operaciones = r.retiradas = 0;
        r.conservados.clear();
        Mensaje();
        return r;
    };
    if (!central.Abierta()) return fin();
    // The operations voided here since a re-send delivered them go, and
    // only they.
    if (!PuntoGuardado(cnnLogistica, "anuladas")) return fin();
    if (!ProcedimientosCentral::spr_limpiar_caja_dia(cnnLogistica, sCaja, dia, anuladas, &r.retiradas, false)) {
        if (Detenido()) return fin();
        VolverAlPunto(cnnLogistica, "anuladas");
        r.retiradas = 0;
    } else if (!LiberarPunto(cnnLogistica, "anuladas")) {
        return fin();
    }
    Recordset maximo;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLogistica,
            Sentencia("SELECT COALESCE(MAX(cOperID), 0) AS cOperId FROM Operacion WHERE cCajaCodi = ?", {sCaja}),
            maximo, false))
        return fin();
    siguienteId = maximo["cOperId"].toLongLong();
    for (const char* tabla : {"Operacion", "OperacionParalela"}) {
        Recordset sinClave;
        if (!objDBAdmin.EjecutarConsulta(cnnLogistica,
                                         Sentencia(QString("SELECT COUNT(*) AS n FROM ") + tabla +
                                                       " WHERE cCajaCodi = ? AND nClaveEnvio IS NULL AND dOperFech >= "
                                                       "? AND dOperFech < ?",
                                                   QVariantList{sCaja} + DelDia()),
                                         sinClave, false))
            return fin();
        (QString(tabla) == "Operacion" ? lineasSinClaveAlla : paralelasSinClaveAlla) = sinClave["n"].toLongLong() > 0;
    }

    RegistrarError("Sincronizando Operacion...");
    for (int i = 0; i < lineas.RecordCount();) {
        int j = i + 1;
        lineas.Mover(i);
        const QVariant documento = lineas["cOperCode"];
        for (; j < lineas.RecordCount(); ++j) {
            lineas.Mover(j);
            if (lineas["cOperCode"] != documento) break;
        }
        if (EnviarTicket(i, j) == Paso::Cortado) return fin();
        if (g_trasDocumento) g_trasDocumento(++enviados);
        i = j;
    }
    for (paralelas.MoveFirst(); !paralelas.Eof(); paralelas.MoveNext()) {
        if (paralelas["bValidaReenvio"].toInt() != 1) continue;
        if (EnviarOperacion() == Paso::Cortado) return fin();
        if (g_trasDocumento) g_trasDocumento(++enviados);
    }
    if (!Conservados()) return fin();
    if (PuntoGuardado(cnnLogistica, "reproceso")) {
        if (ProcedimientosCentral::QRDTXKMOVIVNTA_REPROCESA(cnnLogistica, dia, false))
            LiberarPunto(cnnLogistica, "reproceso");
        else if (Detenido()) return fin();
        else VolverAlPunto(cnnLogistica, "reproceso");
    }
    if (!central.Confirmar()) {
        // Its answer lost with the connection: the commit may have been made.
        // Sending the day again changes nothing it already holds.
        r.fin = Cortada() ? Resultado::Fin::Incierto : Resultado::Fin::Interrumpido;
        return fin();
    }
    r.fin = Resultado::Fin::Enviado;
    // The closing papers still owed, now that the head office answers.
    const ResumenesCierre::Entrega resumenes = ResumenesCierre::Entregar();
    r.resumenes = resumenes.nEnviados;
    if (!resumenes.sLinea.isEmpty()) RegistrarError("Reenvio del dia " + texto + ": " + resumenes.sLinea);
    EntregarDetalles();
    Mensaje();
    return r;
}

void Reenvio::EntregarDetalles() {
    const int antes = DetallesZ1Pendientes();
    if (antes <= 0) return;
    // Not while a closing is under way, as the upload: its own detail is
    // that closing's to deliver, and its Z1 header stays open until it ends.
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT iCierreCaja FROM Configuracion", rs, false)) return;
    const int estado = ValidaNulo(rs["iCierreCaja"]).toInt();
    if (estado != 0 && estado != 6) return;
    // The headers of a closing that ended while the head office was away
    // are closed with them.
    if (!EntregarDetallesZ1() || !CerrarCabecerasZ1(false))
        RegistrarError("Reenvio del dia " + texto + ": no se pudo enviar el detalle Z1 pendiente - " +
                       objDBAdmin.UltimoError());
    r.detallesZ1 = std::max(0, antes - std::max(0, DetallesZ1Pendientes()));
}

void Reenvio::Mensaje() {
    MensajeFin();
    // The closing papers it leaves owed, named, and when they go.
    const QString quedan =
        PapelesPendientes(r.fin == Resultado::Fin::Enviado, &r.resumenesPendientes, &r.detallesZ1Pendientes);
    if (!quedan.isEmpty()) r.mensaje += "\n" + quedan;
}

void Reenvio::MensajeFin() {
    using Sincronizacion::Cuenta;
    const QString fecha = texto;
    const QString caja = sCaja;
    const QString masDetalle = aviso.isEmpty() ? QString() : "\n\n" + aviso;
    switch (r.fin) {
    case Resultado::Fin::SinLocal:
        r.icono = Icono::Critico;
        r.mensaje = QString::fromUtf8("No se reenvió el día ") + fecha + " de la caja " + caja +
                    QString::fromUtf8(": falló la base de datos local. No se envió nada a la central.") + masDetalle;
        return;
    case Resultado::Fin::SinCentral:
        r.icono = Icono::Exclamacion;
        r.mensaje = TextoSinCentral(fecha);
        return;
    case Resultado::Fin::Ocupada:
        r.icono = Icono::Exclamacion;
        r.mensaje = QString::fromUtf8("No se reenvió el día ") + fecha + " de la caja " + caja +
                    QString::fromUtf8(
                        ": la base de datos central estuvo atendiendo a otras cajas más tiempo del que se puede "
                        "esperar. No se envió nada y en la central no cambió nada de ese día; vuelva a intentarlo "
                        "en unos minutos.");
        return;
    case Resultado::Fin::Interrumpido:
        r.icono = Icono::Exclamacion;
        if (perdida || aviso.isEmpty())
            r.mensaje = QString::fromUtf8("El reenvío del día ") + fecha + " de la caja " + caja +
                        QString::fromUtf8(
                            " se interrumpió: la base de datos central dejó de responder antes de confirmarlo. En "
                            "la central no cambió nada de ese día; vuelva a intentarlo cuando responda.");
        else
            r.mensaje = QString::fromUtf8("El reenvío del día ") + fecha + " de la caja " + caja +
                        QString::fromUtf8(" no se pudo completar: en la central no cambió nada de ese día.") +
                        masDetalle;
        return;
    case Resultado::Fin::Incierto:
        r.icono = Icono::Exclamacion;
        r.mensaje = QString::fromUtf8("El reenvío del día ") + fecha + " de la caja " + caja +
                    QString::fromUtf8(
                        " se interrumpió al confirmarlo: no se sabe si la central lo guardó. Vuelva a reenviar el "
                        "día cuando responda (repetirlo no duplica nada).");
        return;
    case Resultado::Fin::Enviado: break;
    }
    QStringList partes;
    partes << "Proceso Terminado. Caja:" + caja + ";Fecha:" + fecha + ";";
    QStringList enviado;
    if (r.lineas) enviado << Cuenta(r.lineas, "línea de ticket", "líneas de ticket");
    if (r.operaciones) enviado << Cuenta(r.operaciones, "operación de venta futura", "operaciones de venta futura");
    const bool quedaron =
        r.lineasSinCliente || r.operacionesSinCliente || r.lineasRechazadas || r.operacionesRechazadas;
    // Nothing sent: why (nothing to send, or what was left out, below).
    if (enviado.isEmpty() && !r.retiradas)
        partes << (quedaron ? QString::fromUtf8("No se envió nada de ese día.")
                            : QString::fromUtf8("No se envió nada: la caja no tiene ventas ni operaciones de venta "
                                                "futura de ese día."));
    else if (!enviado.isEmpty()) partes << QString::fromUtf8("Se enviaron ") + enviado.join(" y ") + ".";
    QStringList tambien;
    if (r.resumenes) tambien << Cuenta(r.resumenes, "resumen de cierre", "resúmenes de cierre");
    if (r.detallesZ1) tambien << Cuenta(r.detallesZ1, "detalle Z1", "detalles Z1");
    if (!tambien.isEmpty()) {
        const bool uno = r.resumenes + r.detallesZ1 == 1;
        partes << QString::fromUtf8(uno ? "Se envió también " : "Se enviaron también ") + tambien.join(" y ") +
                      QString::fromUtf8(uno ? " que estaba pendiente." : " que estaban pendientes.");
    }
    if (r.retiradas)
        partes << QString::fromUtf8("Se quitaron de la central ") +
                      Cuenta(r.retiradas, "operación de venta futura anulada", "operaciones de venta futura anuladas") +
                      QString::fromUtf8(" en esta caja.");
    bool incompleto = false;
    if (r.lineasSinCliente || r.operacionesSinCliente) {
        incompleto = true;
        QStringList no;
        if (r.lineasSinCliente) no << Cuenta(r.lineasSinCliente, "línea de ticket", "líneas de ticket");
        if (r.operacionesSinCliente)
            no << Cuenta(r.operacionesSinCliente, "operación de venta futura", "operaciones de venta futura");
        partes << QString::fromUtf8("No se enviaron ") + no.join(" y ") +
                      QString::fromUtf8(
                          " con tarjeta de cliente: la base de datos de clientes no respondió. En la central quedan "
                          "como estaban; vuelva a reenviar el día cuando responda.");
        // Its outage told here, in the re-send's words: the keeper's start
        // is owed no more.
        if (ServidorCaido(BaseConexion::Clientes)) CaidaAvisada(BaseConexion::Clientes);
    }
    if (r.lineasRechazadas || r.operacionesRechazadas) {
        incompleto = true;
        QStringList no;
        if (r.lineasRechazadas) no << Cuenta(r.lineasRechazadas, "línea de ticket", "líneas de ticket");
        if (r.operacionesRechazadas)
            no << Cuenta(r.operacionesRechazadas, "operación de venta futura", "operaciones de venta futura");
        partes << QString::fromUtf8("La central no aceptó ") + no.join(" y ") +
                      QString::fromUtf8(
                          ": quedan como estaban allí. Avise al encargado de sistemas (el detalle quedó en el "
                          "archivo de errores de la caja).");
    }
    if (!r.conservados.isEmpty()) {
        incompleto = true;
        QStringList nombrados = r.conservados.mid(0, kNombrados);
        if (r.conservados.size() > kNombrados)
            nombrados << QString::fromUtf8("y %1 más").arg(r.conservados.size() - kNombrados);
        partes << QString::fromUtf8("La central conserva ") + Cuenta(r.conservados.size(), "documento", "documentos") +
                      QString::fromUtf8(" de ese día que esta caja ya no tiene (") + nombrados.join(", ") +
                      QString::fromUtf8("): no se borraron.");
    }
    r.icono = incompleto ? Icono::Exclamacion : Icono::Informacion;
    r.mensaje = partes.join("\n");
}

}  // namespace

bool RetirarAnuladas(int* nRetiradas) {
    *nRetiradas = 0;
    // Each watched key with what the station holds under it now: a valid
    // operation (delivered yet or not), a voided one, or none.
    const QString estado =
        "SELECT CASE WHEN COALESCE(o.cOperCodeAnul, 0) <> 0 OR o.cOperCode IN " + QString(kAnuladoras) +
        " THEN 'A' WHEN o.cFlagSincronizacion = '1' AND o.cOperFlagAbierto = 0 THEN 'E' ELSE 'V' END FROM %1 o "
        "WHERE o.nClaveEnvio = r.nClaveEnvio";
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     "SELECT r.nClaveEnvio, COALESCE((" + estado.arg("OperacionParalela") + "), (" +
                                         estado.arg("OperacionParalela_Historico") +
                                         "), 'Q') AS cEstado FROM ReenvioParalela r",
                                     rs, false))
        return false;
    QList<qint64> retirar;
    QVariantList soltar;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString e = rs["cEstado"].toString();
        if (e == "V") continue;
        soltar << rs["nClaveEnvio"];
        if (e != "E") retirar << rs["nClaveEnvio"].toLongLong();
    }
    if (!retirar.isEmpty()) {
        TransaccionLocal central(cnnLogistica);
        if (!central.Abierta() ||
            !ProcedimientosCentral::spr_limpiar_caja_dia(cnnLogistica, sCaja, QDate(), retirar, nRetiradas, false) ||
            !central.Confirmar()) {
            *nRetiradas = 0;
            return false;
        }
    }
    // Taken away there (or delivered by the upload): no longer watched.
    if (soltar.isEmpty()) return true;
    TransaccionLocal local(cnnLocal);
    if (!local.Abierta()) return false;
    for (const QVariant& k : std::as_const(soltar))
        if (!objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("DELETE FROM ReenvioParalela WHERE nClaveEnvio = ?", {k}),
                                          false))
            return false;
    return local.Confirmar();
}

QDate LeerFecha(const QString& texto) {
    static const QRegularExpression forma("^\\d{2}/\\d{2}/\\d{4}$");
    if (!forma.match(texto).hasMatch()) return QDate();
    return QDate::fromString(texto, "dd/MM/yyyy");
}

Resultado Reenviar(const QDate& dia, const QString& texto) { return Reenvio(dia, texto).Ejecutar(); }

Resultado SinCentral(const QString& texto) {
    Resultado r;
    r.fin = Resultado::Fin::SinCentral;
    r.icono = Icono::Exclamacion;
    r.mensaje = TextoSinCentral(texto);
    if (const QString quedan = PapelesPendientes(false, &r.resumenesPendientes, &r.detallesZ1Pendientes);
        !quedan.isEmpty())
        r.mensaje += "\n" + quedan;
    return r;
}

void UsarTrasDocumento(std::function<void(int)> alEnviar) { g_trasDocumento = std::move(alEnviar); }

}  // namespace ReenvioDia
