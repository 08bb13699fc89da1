#include "sync/SubidaTurnos.h"

#include <QSet>
#include <algorithm>
#include <QStringList>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/ProcedimientosCentral.h"
#include "loyalty/ServicioPuntos.h"
#include "sync/frmUpdt.h"
#include "till/CierreCaja.h"

namespace SubidaTurnos {

namespace {

std::function<bool()> g_detener;
bool g_detenida = false;

// After a head-office commit: the test hook may stop the upload here.
bool PuntoDeDetencion() {
    if (!g_detenida && g_detener && g_detener()) g_detenida = true;
    return g_detenida;
}
bool Detenida() { return g_detenida; }

QString Seis(const QString& t) { return ("000000" + t).right(6); }

// "?, ?, ?" for n values.
QString Marcas(int n) {
    QStringList m;
    for (int i = 0; i < n; ++i) m << "?";
    return m.join(", ");
}

// Documents per head-office transaction of the upload: tickets up to about
// this many lines, advance-sale operations this many.
constexpr int kLineasPorLote = 1000;
constexpr int kOperacionesPorLote = 200;
// Values bound in one multi-row statement at most: PostgreSQL slows down
// sharply on prepared statements of several thousand parameters, SQLite
// (which numbers the parameters by name) on more than a few hundred.
int ValoresPorSentencia(const Conexion& cnn) { return cnn.motor() == Motor::PostgreSQL ? 2000 : 250; }

// "(?, ?, ?)" for n values.
QString Grupo(int n) { return "(" + Marcas(n) + ")"; }

// A document's series and number as Cuentacte holds them; empty without a
// number.
QString ClaveDocumento(const Recordset& rs) {
    const QString numero = NumeroDocumento(rs["cDocCodigo"]);
    return numero.isEmpty() ? QString() : ValidaNulo(rs["cDocSerie"]) + '\x1f' + numero;
}

QString AvisoRegistrado(const Recordset& rs) {
    return "El documento " + ValidaNulo(rs["cDocSerie"]) + "-" + NumeroDocumento(rs["cDocCodigo"]) +
           " ya existe en la base de datos.";
}

// `prefijo` ends in "IN ": runs it for `valores` in groups, each group after
// the values `previos`.
bool MarcarEnLotes(const QString& prefijo, const QVariantList& valores, Conexion& cnn = cnnLocal,
                   const QVariantList& previos = {}) {
    const int porGrupo = std::max(1, std::min(500, ValoresPorSentencia(cnn) - int(previos.size())));
    for (int i = 0; i < valores.size(); i += porGrupo) {
        const QVariantList grupo = valores.mid(i, porGrupo);
        if (!objDBAdmin.EjecutarSentencia(cnn, Sentencia(prefijo + Grupo(grupo.size()), previos + grupo), false))
            return false;
    }
    return true;
}

// The first column of a query `prefijo` (ending in "IN ") for `valores` in
// groups, after the till: what the head office already holds.
bool Llegadas(Conexion& cnn, const QString& prefijo, const QVariantList& valores, QSet<QString>& llegadas) {
    for (int i = 0; i < valores.size(); i += 500) {
        const QVariantList grupo = valores.mid(i, 500);
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(cnn, Sentencia(prefijo + Grupo(grupo.size()), QVariantList{sCaja} + grupo),
                                         rs))
            return false;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) llegadas << ValidaNulo(rs[0]);
    }
    return true;
}

// The till's next key of a line at the head office (cOperID of Operacion).
bool SiguienteIdCentral(qlonglong& nuevoId) {
    Recordset clave;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLogistica,
            Sentencia("SELECT COALESCE(MAX(cOperID), 0) + 1 AS cOperId FROM Operacion WHERE cCajaCodi = ?", {sCaja}),
            clave))
        return false;
    nuevoId = clave["cOperId"].toLongLong();
    return true;
}

// The documents of `tramos` (the first row of each) that the head office's
// Cuentacte holds for the till, as ClaveDocumento keys.
bool DocumentosRegistrados(Conexion& cnn, Recordset& rs, const QList<std::pair<int, int>>& tramos,
                           const QString& sCaja, QSet<QString>& registrados) {
    QVariantList numeros;
    QSet<QString> vistos;
    for (const auto& t : tramos) {
        rs.Mover(t.first);
        const QString numero = NumeroDocumento(rs["cDocCodigo"]);
        if (!numero.isEmpty() && !vistos.contains(numero)) {
            vistos << numero;
            numeros << numero;
        }
    }
    for (int i = 0; i < numeros.size(); i += 500) {
        const QVariantList grupo = numeros.mid(i, 500);
        Recordset r;
        if (!objDBAdmin.EjecutarConsulta(cnn,
                                         Sentencia("SELECT cSerieDoc, cNroDoc FROM Cuentacte WHERE cCodCaja = ? AND "
                                                   "cNroDoc IN " +
                                                       Grupo(grupo.size()),
                                                   QVariantList{sCaja} + grupo),
                                         r))
            return false;
        for (r.MoveFirst(); !r.Eof(); r.MoveNext())
            registrados << ValidaNulo(r["cSerieDoc"]) + '\x1f' + ValidaNulo(r["cNroDoc"]);
    }
    return true;
}

// A statement that may fail without spoiling the head-office transaction:
// PostgreSQL refuses every later statement after a failure, so it goes under
// a savepoint there; SQLite keeps the transaction as it was.
bool SentenciaTolerada(Conexion& cnn, const Sentencia& s) {
    if (cnn.motor() != Motor::PostgreSQL) return objDBAdmin.EjecutarSentencia(cnn, s, false);
    if (!objDBAdmin.EjecutarSentencia(cnn, "SAVEPOINT tolerada", false)) return false;
    if (objDBAdmin.EjecutarSentencia(cnn, s, false))
        return objDBAdmin.EjecutarSentencia(cnn, "RELEASE SAVEPOINT tolerada", false);
    objDBAdmin.EjecutarSentencia(cnn, "ROLLBACK TO SAVEPOINT tolerada", false);
    return false;
}

// What is owed: the closed lines not delivered yet, payment lines left out
// (whatever closing they belong to, and however long ago it ran).
const char* const kSelOperaciones =
    "SELECT * FROM Operacion WHERE COALESCE(cFlagSincronizacion, '0') <> '1' AND cProdCode <> 0 "
    "AND cOperFlagAbierto = 0";
// The closed, not voided operations not delivered yet, voiding rows left
// out.
const char* const kSelParalelas =
    "SELECT * FROM OperacionParalela WHERE COALESCE(cFlagSincronizacion, '0') <> '1' AND cOperFlagAbierto = 0 "
    "AND COALESCE(cOperCodeAnul, 0) = 0 "
    "AND cOperCode NOT IN (SELECT cOperCodeAnul FROM OperacionParalela WHERE cOperCodeAnul IS NOT NULL)";

// Rows an older version of the station recorded carry no delivery key yet:
// they get one (in one local transaction) before anything of them is sent.
bool AsignarClavesPendientes() {
    TransaccionLocal t(cnnLocal);
    return t.Abierta() &&
           objDBAdmin.EjecutarSentencia(cnnLocal,
                                        "UPDATE Operacion SET nClaveEnvio = random() WHERE nClaveEnvio IS NULL "
                                        "AND COALESCE(cFlagSincronizacion, '0') <> '1' AND cProdCode <> 0",
                                        true) &&
           objDBAdmin.EjecutarSentencia(cnnLocal,
                                        "UPDATE OperacionParalela SET nClaveEnvio = random() WHERE nClaveEnvio IS NULL "
                                        "AND COALESCE(cFlagSincronizacion, '0') <> '1'",
                                        true) &&
           objDBAdmin.EjecutarSentencia(
               cnnLocal, "UPDATE CabeceraZ SET nClaveEnvio = random() WHERE nClaveEnvio IS NULL AND bFlagSincro = 0",
               true) &&
           t.Confirmar();
}

// Of the rows k in [desde, hasta) of `rs`, those the head office holds
// already (by their local column `columnaId`): found by their delivery key,
// or, sent before the key existed, by `columnaCentral` without a key.
bool YaEntregadas(Conexion& cnn, Recordset& rs, const QList<std::pair<int, int>>& tramos, const QString& tabla,
                  const QString& columnaId, const QString& columnaCentral, QSet<QString>& llegadas) {
    QVariantList claves, ids;
    QHash<QString, QString> idDeClave;
    for (const auto& t : tramos)
        for (int k = t.first; k < t.second; ++k) {
            rs.Mover(k);
            const QString id = ValidaNulo(rs[columnaId]);
            ids << rs[columnaId];
            const QString clave = ValidaNulo(rs["nClaveEnvio"]);
            if (clave.isEmpty()) continue;
            claves << rs["nClaveEnvio"];
            idDeClave.insert(clave, id);
        }
    QSet<QString> porClave;
    if (!Llegadas(cnn, "SELECT nClaveEnvio FROM " + tabla + " WHERE cCajaCodi = ? AND nClaveEnvio IN ", claves,
                  porClave) ||
        !Llegadas(cnn,
                  "SELECT " + columnaCentral + " FROM " + tabla + " WHERE cCajaCodi = ? AND nClaveEnvio IS NULL AND " +
                      columnaCentral + " IN ",
                  ids, llegadas))
        return false;
    for (const QString& c : std::as_const(porClave)) llegadas << idDeClave.value(c);
    return true;
}

class Subida {
public:
    explicit Subida(frmUpdt& w) : w(w) {}
    bool Ejecutar();

private:
    enum class Paso { Siguiente, FinConError };
    enum class PasoZ { Hecho, Renumerado };
    bool EnviarTickets();
    Paso EnviarLoteTickets(Recordset& rs, const QList<std::pair<int, int>>& tickets);
    Paso EnviarTicket(Recordset& rs, int desde, int hasta);
    bool EnviarParalelas();
    Paso EnviarLoteParalelas(Recordset& rs, int desde, int hasta);
    Paso EnviarParalela(Recordset& rs);
    void EnviarResumenes();
    PasoZ IntentoResumenes();
    bool RenumerarResumenes(const QList<std::pair<QVariant, QString>>& choques);
    bool MarcarLocal(const QString& sql, const QVariantList& valores);

    frmUpdt& w;
    ClientesPorTarjeta clientes;
};

bool Subida::Ejecutar() {
    g_detenida = false;
    w.InsertaLinea("Sincronizando Operaciones");

    // The run's Z1 header, also when nothing is sent afterwards.
    if (!bOmitirZ1Servidor) {
        TransaccionLocal t(cnnLogistica);
        QString id;
        if (t.Abierta() && ProcedimientosCentral::spr_insertar_cabecera_z1(cnnLogistica, sCaja, -2, id) &&
            t.Confirmar())
            sIdZ1 = id;
    }

    // A closing under way: nothing is sent.
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "select iCierreCaja from configuracion", rs)) {
        MsgBox("Error", Icono::Ninguno);
        return false;
    }
    const int estado = ValidaNulo(rs["iCierreCaja"]).toInt();
    if (estado != 0 && estado != 6) return false;
    if (!AsignarClavesPendientes()) return false;

    // The Z1 details of the closings the head office has not got yet, and
    // the headers of a closing that ended while it could not be reached.
    if (!EntregarDetallesZ1() || !CerrarCabecerasZ1(false))
        w.InsertaLinea(
            QString::fromUtf8("No se pudo enviar el detalle Z1 pendiente; se enviará en la próxima sincronización."));

    if (!EnviarTickets()) return false;
    w.AumentaBarra(15);
    w.Repintar();
    w.InsertaLinea("Sincronizando Operaciones Paralelas");
    if (!EnviarParalelas()) return false;
    if (Detenida()) return false;

    EnviarResumenes();
    if (Detenida()) return false;

    w.AumentaBarra(15);
    w.Repintar();
    w.InsertaLinea("Registrando procesamiento de movimientos de ventas");
    if (!bOmitirZ1Servidor && !sIdZ1.trimmed().isEmpty()) ProcedimientosCentral::spr_agrupar_z1(cnnLogistica, sIdZ1);
    ProcedimientosCentral::spr_inserta_sincronizacion(cnnLogistica, sCaja);
    w.Repintar();
    return true;
}

// ---- ticket lines ----------------------------------------------------------------------

bool Subida::EnviarTickets() {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(QString(kSelOperaciones) + " ORDER BY cOperCode, cOperID"),
                                     rs))
        return false;
    // Tickets (the lines that share a cOperCode) go in batches of whole
    // tickets, about kLineasPorLote lines each.
    QList<std::pair<int, int>> lote;
    int lineas = 0;
    int i = 0;
    while (i < rs.RecordCount()) {
        rs.Mover(i);
        const QString codigo = ValidaNulo(rs["cOperCode"]);
        int j = i + 1;
        for (; j < rs.RecordCount(); ++j) {
            rs.Mover(j);
            if (ValidaNulo(rs["cOperCode"]) != codigo) break;
        }
        lote.append({i, j});
        lineas += j - i;
        i = j;
        if (lineas >= kLineasPorLote || i == rs.RecordCount()) {
            if (EnviarLoteTickets(rs, lote) == Paso::FinConError) return false;
            if (Detenida()) return false;
            w.AvanceParcial(i, rs.RecordCount(), 15);
            lote.clear();
            lineas = 0;
        }
    }
    return true;
}

// A batch of tickets in one head-office transaction, its local marks in one
// local transaction after that commit. Any refusal sends the batch again
// ticket by ticket, so a bad ticket costs only itself.
Subida::Paso Subida::EnviarLoteTickets(Recordset& rs, const QList<std::pair<int, int>>& tickets) {
    auto unoPorUno = [&]() {
        for (const auto& t : tickets) {
            if (EnviarTicket(rs, t.first, t.second) == Paso::FinConError) return Paso::FinConError;
            if (Detenida()) break;
        }
        return Paso::Siguiente;
    };

    TransaccionLocal central(cnnLogistica);
    if (!central.Abierta()) return Paso::FinConError;

    // Documents the head office registered already: only marked here.
    QSet<QString> registrados;
    if (!DocumentosRegistrados(cnnLogistica, rs, tickets, sCaja, registrados)) return Paso::FinConError;

    QList<std::pair<int, int>> aEnviar;
    QVariantList codigosRegistrados;
    QStringList avisos;
    for (const auto& t : tickets) {
        rs.Mover(t.first);
        if (registrados.contains(ClaveDocumento(rs))) {
            codigosRegistrados << rs["cOperCode"];
            avisos << AvisoRegistrado(rs);
            continue;
        }
        aEnviar.append(t);
    }
    // Lines an earlier, stopped run delivered already.
    QSet<QString> yaEnviadas;
    if (!YaEntregadas(cnnLogistica, rs, aEnviar, "Operacion", "cOperID", "cOperIdCaja", yaEnviadas))
        return Paso::FinConError;

    // The till's next head-office keys, once for the batch.
    qlonglong nuevoId = 0;
    if (!SiguienteIdCentral(nuevoId)) return Paso::FinConError;

    QList<Sentencia> filas;
    for (const auto& t : std::as_const(aEnviar))
        for (int k = t.first; k < t.second; ++k) {
            rs.Mover(k);
            if (yaEnviadas.contains(ValidaNulo(rs["cOperID"]))) continue;
            const auto c = clientes.Buscar(ValidaNulo(rs["nTarjNumb"]), ValidaNulo(rs["IdLocal"]));
            filas << InsertarOperacion(rs, nuevoId++, c, sCaja, "0");
        }
    if (!InsertarEnLotes(cnnLogistica, filas) || !central.Confirmar()) {
        central.Deshacer();
        return unoPorUno();
    }
    if (!filas.isEmpty() && PuntoDeDetencion()) return Paso::Siguiente;

    for (const QString& aviso : std::as_const(avisos)) RegistrarError(aviso);

    // Sent: every line of the batch marked at once (a registered document:
    // every line of its ticket).
    QVariantList marcas;
    for (const auto& t : std::as_const(aEnviar))
        for (int k = t.first; k < t.second; ++k) {
            rs.Mover(k);
            marcas << rs["cOperID"];
        }
    TransaccionLocal local(cnnLocal);
    const bool marcado =
        local.Abierta() &&
        MarcarEnLotes("UPDATE Operacion SET cFlagSincronizacion = '1' WHERE cOperID IN ", marcas) &&
        MarcarEnLotes("UPDATE Operacion SET cFlagSincronizacion = '1' WHERE cOperCode IN ", codigosRegistrados) &&
        local.Confirmar();
    for (const auto& t : std::as_const(aEnviar))
        for (int k = t.first; k < t.second; ++k) {
            rs.Mover(k);
            const QString id = ValidaNulo(rs["cOperID"]);
            w.InsertaLinea(marcado ? QString::fromUtf8("Se insertó en el Servidor la Operación de código: ") + id
                                   : QString::fromUtf8("No se pudo marcar como enviada la Operación de código: ") + id);
        }
    return marcado || codigosRegistrados.isEmpty() ? Paso::Siguiente : Paso::FinConError;
}

Subida::Paso Subida::EnviarTicket(Recordset& rs, int desde, int hasta) {
    rs.Mover(desde);
    const QVariant codigo = rs["cOperCode"];
    const QString serie = ValidaNulo(rs["cDocSerie"]);
    const QString numero = NumeroDocumento(rs["cDocCodigo"]);

    TransaccionLocal central(cnnLogistica);
    if (!central.Abierta()) return Paso::FinConError;

    // A document the head office registered already: only marked here.
    if (!numero.isEmpty()) {
        bool registrado = false;
        if (!DocumentoRegistrado(cnnLogistica, serie, numero, sCaja, registrado)) return Paso::FinConError;
        if (registrado) {
            central.Deshacer();
            RegistrarError("El documento " + serie + "-" + numero + " ya existe en la base de datos.");
            return MarcarLocal("UPDATE Operacion SET cFlagSincronizacion = '1' WHERE cOperCode = ?", {codigo})
                       ? Paso::Siguiente
                       : Paso::FinConError;
        }
    }

    // Lines an earlier, stopped run delivered already.
    QSet<QString> yaEnviadas;
    if (!YaEntregadas(cnnLogistica, rs, {{desde, hasta}}, "Operacion", "cOperID", "cOperIdCaja", yaEnviadas))
        return Paso::FinConError;

    // The till's next head-office keys.
    qlonglong nuevoId = 0;
    if (!SiguienteIdCentral(nuevoId)) return Paso::FinConError;

    bool todo = true;
    for (int k = desde; k < hasta && todo; ++k) {
        rs.Mover(k);
        const QString id = ValidaNulo(rs["cOperID"]);
        if (yaEnviadas.contains(id)) continue;
        const auto c = clientes.Buscar(ValidaNulo(rs["nTarjNumb"]), ValidaNulo(rs["IdLocal"]));
        if (!objDBAdmin.EjecutarSentencia(cnnLogistica, InsertarOperacion(rs, nuevoId++, c, sCaja, "0"), false)) {
            RegistrarError("No se pudo insertar la operacion de Codigo: " + id);
            todo = false;
        }
    }
    if (!todo || !central.Confirmar()) {
        central.Deshacer();
        for (int k = desde; k < hasta; ++k) {
            rs.Mover(k);
            const QString id = ValidaNulo(rs["cOperID"]);
            if (!yaEnviadas.contains(id))
                w.InsertaLinea(QString::fromUtf8("No se pudo insertar en el Servidor la Operación de código: ") + id);
        }
        return Paso::Siguiente;
    }
    if (PuntoDeDetencion()) return Paso::Siguiente;

    // Sent: marked here, all the ticket's lines at once.
    QVariantList marcas;
    for (int k = desde; k < hasta; ++k) {
        rs.Mover(k);
        marcas << rs["cOperID"];
    }
    const bool marcado = MarcarLocal(
        "UPDATE Operacion SET cFlagSincronizacion = '1' WHERE cOperID IN (" + Marcas(marcas.size()) + ")", marcas);
    for (int k = desde; k < hasta; ++k) {
        rs.Mover(k);
        const QString id = ValidaNulo(rs["cOperID"]);
        w.InsertaLinea(marcado ? QString::fromUtf8("Se insertó en el Servidor la Operación de código: ") + id
                               : QString::fromUtf8("No se pudo marcar como enviada la Operación de código: ") + id);
    }
    return Paso::Siguiente;
}

// ---- advance-sale operations ---------------------------------------------------------------

bool Subida::EnviarParalelas() {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(QString(kSelParalelas) + " ORDER BY cOperCode"), rs))
        return false;
    for (int i = 0; i < rs.RecordCount(); i += kOperacionesPorLote) {
        const int j = std::min(rs.RecordCount(), i + kOperacionesPorLote);
        if (EnviarLoteParalelas(rs, i, j) == Paso::FinConError) return false;
        if (Detenida()) return false;
        w.AvanceParcial(j, rs.RecordCount(), 15);
    }
    return true;
}

// A batch of operations with their product lines in one head-office
// transaction, their local marks in one local transaction after that commit.
// Any refusal sends the batch again operation by operation.
Subida::Paso Subida::EnviarLoteParalelas(Recordset& rs, int desde, int hasta) {
    auto unaPorUna = [&]() {
        for (int k = desde; k < hasta; ++k) {
            rs.Mover(k);
            if (EnviarParalela(rs) == Paso::FinConError) return Paso::FinConError;
            if (Detenida()) break;
        }
        return Paso::Siguiente;
    };

    TransaccionLocal central(cnnLogistica);
    if (!central.Abierta()) return Paso::FinConError;

    QList<std::pair<int, int>> documentos;
    for (int k = desde; k < hasta; ++k) documentos.append({k, k + 1});
    QSet<QString> registrados;
    if (!DocumentosRegistrados(cnnLogistica, rs, documentos, sCaja, registrados)) return Paso::FinConError;

    QVariantList codigos, codigosRegistrados;
    QList<std::pair<int, int>> aEnviar;
    QStringList avisos;
    for (int k = desde; k < hasta; ++k) {
        rs.Mover(k);
        if (registrados.contains(ClaveDocumento(rs))) {
            codigosRegistrados << rs["cOperCode"];
            avisos << AvisoRegistrado(rs);
        } else {
            codigos << rs["cOperCode"];
            aEnviar.append({k, k + 1});
        }
    }
    // Delivered already by a stopped run (with their lines, in one commit).
    QSet<QString> llegadas;
    if (!YaEntregadas(cnnLogistica, rs, aEnviar, "OperacionParalela", "cOperCode", "cOperCode", llegadas))
        return Paso::FinConError;
    QVariantList nuevas;
    QSet<QString> sonNuevas;
    for (const QVariant& c : std::as_const(codigos))
        if (!llegadas.contains(ValidaNulo(c))) {
            nuevas << c;
            sonNuevas << ValidaNulo(c);
        }

    // The product lines of the new ones, read once.
    QHash<QString, QList<int>> lineasDe;
    Recordset lineas;
    if (!nuevas.isEmpty()) {
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT * FROM OperacionParalelaProducto WHERE cOperCode IN " + Grupo(nuevas.size()) +
                              " AND cProdCode <> 0 ORDER BY cOperCode, nItem, rowid",
                          nuevas),
                lineas))
            return Paso::FinConError;
        for (lineas.MoveFirst(); !lineas.Eof(); lineas.MoveNext())
            lineasDe[ValidaNulo(lineas["cOperCode"])] << lineas.Posicion();
    }

    QList<Sentencia> cabeceras, productos;
    for (int k = desde; k < hasta; ++k) {
        rs.Mover(k);
        const QString codigo = ValidaNulo(rs["cOperCode"]);
        if (!sonNuevas.contains(codigo)) continue;
        const QString tarjeta = ValidaNulo(rs["nTarjNumb"]);
        cabeceras << InsertarOperacionParalela(rs, clientes.Buscar(tarjeta, clientes.IdLocalDeTarjeta(tarjeta)), sCaja,
                                               "0");
        for (int p : lineasDe.value(codigo)) {
            lineas.Mover(p);
            productos << InsertarProductoParalela(lineas, rs["cOperCode"], rs["nClaveEnvio"], sCaja);
        }
    }
    const bool enviado = InsertarEnLotes(cnnLogistica, cabeceras) && InsertarEnLotes(cnnLogistica, productos);
    if (!enviado || !central.Confirmar()) {
        central.Deshacer();
        return unaPorUna();
    }
    if (!nuevas.isEmpty() && PuntoDeDetencion()) return Paso::Siguiente;

    for (const QString& aviso : std::as_const(avisos)) RegistrarError(aviso);
    TransaccionLocal local(cnnLocal);
    const bool marcado =
        local.Abierta() &&
        MarcarEnLotes("UPDATE OperacionParalela SET cFlagSincronizacion = '1' WHERE cOperCode IN ", codigos) &&
        MarcarEnLotes("UPDATE OperacionParalela SET cFlagSincronizacion = '1' WHERE cOperCode IN ",
                      codigosRegistrados) &&
        local.Confirmar();
    for (const QVariant& c : std::as_const(codigos))
        w.InsertaLinea(
            (marcado ? QString::fromUtf8("Se insertó en el Servidor la Operación Paralela de código: ")
                     : QString::fromUtf8("No se pudo marcar como enviada la Operación Paralela de código: ")) +
            ValidaNulo(c));
    return marcado || codigosRegistrados.isEmpty() ? Paso::Siguiente : Paso::FinConError;
}

Subida::Paso Subida::EnviarParalela(Recordset& rs) {
    const QVariant codigo = rs["cOperCode"];
    const QString sCodigo = ValidaNulo(codigo);
    const QString serie = ValidaNulo(rs["cDocSerie"]);
    const QString numero = NumeroDocumento(rs["cDocCodigo"]);
    const QString noSe =
        QString::fromUtf8("No se pudo insertar en el Servidor la Operación Paralela de código: ") + sCodigo;

    TransaccionLocal central(cnnLogistica);
    if (!central.Abierta()) return Paso::FinConError;

    if (!numero.isEmpty()) {
        bool registrado = false;
        if (!DocumentoRegistrado(cnnLogistica, serie, numero, sCaja, registrado)) return Paso::FinConError;
        if (registrado) {
            central.Deshacer();
            RegistrarError("El documento " + serie + "-" + numero + " ya existe en la base de datos.");
            return MarcarLocal("UPDATE OperacionParalela SET cFlagSincronizacion = '1' WHERE cOperCode = ?", {codigo})
                       ? Paso::Siguiente
                       : Paso::FinConError;
        }
    }

    // Delivered already by a stopped run (with its lines, in one commit).
    QSet<QString> llegada;
    const int k = rs.Posicion();
    if (!YaEntregadas(cnnLogistica, rs, {{k, k + 1}}, "OperacionParalela", "cOperCode", "cOperCode", llegada))
        return Paso::FinConError;
    rs.Mover(k);
    if (llegada.isEmpty()) {
        const QString tarjeta = ValidaNulo(rs["nTarjNumb"]);
        const auto c = clientes.Buscar(tarjeta, clientes.IdLocalDeTarjeta(tarjeta));
        if (!objDBAdmin.EjecutarSentencia(cnnLogistica, InsertarOperacionParalela(rs, c, sCaja, "0"), false)) {
            central.Deshacer();
            w.InsertaLinea(noSe);
            RegistrarError("No se pudo insertar la operacion Paralela de Codigo: " + sCodigo);
            return Paso::Siguiente;
        }
        Recordset lineas;
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT * FROM OperacionParalelaProducto WHERE cOperCode = ? AND cProdCode <> 0 "
                          "ORDER BY nItem, rowid",
                          {codigo}),
                lineas))
            return Paso::FinConError;
        bool todas = true;
        for (lineas.MoveFirst(); !lineas.Eof(); lineas.MoveNext())
            todas = SentenciaTolerada(cnnLogistica, InsertarProductoParalela(lineas, codigo, rs["nClaveEnvio"], sCaja)) &&
                    todas;
        if (!todas || !central.Confirmar()) {
            central.Deshacer();
            w.InsertaLinea(noSe);
            return Paso::Siguiente;
        }
        if (PuntoDeDetencion()) return Paso::Siguiente;
    } else {
        central.Deshacer();
    }

    if (!MarcarLocal("UPDATE OperacionParalela SET cFlagSincronizacion = '1' WHERE cOperCode = ?", {codigo}))
        w.InsertaLinea(QString::fromUtf8("No se pudo marcar como enviada la Operación Paralela de código: ") + sCodigo);
    else
        w.InsertaLinea(QString::fromUtf8("Se insertó en el Servidor la Operación Paralela de código: ") + sCodigo);
    return Paso::Siguiente;
}

bool Subida::MarcarLocal(const QString& sql, const QVariantList& valores) {
    TransaccionLocal local(cnnLocal);
    return local.Abierta() && objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia(sql, valores), true) &&
           local.Confirmar();
}

// ---- closing summaries ------------------------------------------------------------------------

// Every summary not delivered yet, with its lines, in one head-office
// transaction, marked here after that commit. A summary is known at the head
// office by its delivery key. A summary there under the same number with no
// key was sent before the key existed: it only gets its note. One there under
// the same number with another key is another summary (this local database
// was restored from a copy and numbered again): this one takes the next free
// number, here and there, and goes.
void Subida::EnviarResumenes() {
    w.InsertaLinea("Sincronizando los Z");
    for (int intento = 0; intento < 3; ++intento)
        if (IntentoResumenes() == PasoZ::Hecho) return;
}

Subida::PasoZ Subida::IntentoResumenes() {
    Recordset cab;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            "SELECT IdZ,Caja,CantidadTotal,MontoTotal,Fecha,RangoTKBOL,RangoTKFAC,CodigoRep,cOperIdIni,cOperIdFin,"
            "cOperIdPIni,cOperIdPFin,nClaveEnvio FROM CabeceraZ WHERE bFlagSincro=0 ORDER BY IdZ",
            cab)) {
        w.InsertaLinea("No se pudo sincronizar los Z");
        return PasoZ::Hecho;
    }
    if (cab.RecordCount() == 0) return PasoZ::Hecho;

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
            ok = objDBAdmin.EjecutarSentencia(
                cnnLogistica,
                Sentencia("INSERT INTO CabeceraZ(IdZ,Caja,CantidadTotal,MontoTotal,Fecha,RangoTKBOL,RangoTKFAC,"
                          "CodigoRep,cOperIdIni,cOperIdFin,cOperIdPIni,cOperIdPFin,nClaveEnvio) "
                          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                          {idz, caja, Numero(cab["CantidadTotal"]), Numero(cab["MontoTotal"]), Texto(cab["Fecha"]),
                           Texto(cab["RangoTKBOL"]), Texto(cab["RangoTKFAC"]), Texto(cab["CodigoRep"]),
                           Numero(cab["cOperIdIni"]), Numero(cab["cOperIdFin"]), Numero(cab["cOperIdPIni"]),
                           Numero(cab["cOperIdPFin"]), clave}),
                true);
            Recordset det;
            ok = ok && objDBAdmin.EjecutarConsulta(
                           cnnLocal,
                           Sentencia("SELECT IdZ,Caja,nItem,CodProd,DscProd,Cantidad FROM DetalleZ WHERE bFlagSincro=0 "
                                     "AND IdZ = ? AND Caja = ? ORDER BY IdZ,nItem",
                                     {idz, caja}),
                           det);
            for (det.MoveFirst(); ok && !det.Eof(); det.MoveNext())
                ok = objDBAdmin.EjecutarSentencia(
                    cnnLogistica,
                    Sentencia("INSERT INTO DetalleZ(IdZ,Caja,nItem,CodProd,DscProd,Cantidad) VALUES (?,?,?,?,?,?)",
                              {idz, caja, Numero(det["nItem"]), Numero(det["CodProd"]), Texto(det["DscProd"]),
                               Numero(det["Cantidad"])}),
                    true);
        } else {
            ok = objDBAdmin.EjecutarSentencia(
                cnnLogistica,
                Sentencia("UPDATE CabeceraZ SET obs = 'Ya existe registro' WHERE IdZ = ? AND Caja = ?", {idz, caja}),
                true);
        }
    }
    if (!choques.isEmpty()) {
        central.Deshacer();
        if (RenumerarResumenes(choques)) return PasoZ::Renumerado;
        w.InsertaLinea("No se pudo sincronizar los Z");
        return PasoZ::Hecho;
    }
    if (!ok || !central.Confirmar()) {
        central.Deshacer();
        w.InsertaLinea("No se pudo sincronizar los Z");
        return PasoZ::Hecho;
    }
    if (PuntoDeDetencion()) return PasoZ::Hecho;

    // Sent (or found there): the summaries and their lines marked together.
    TransaccionLocal local(cnnLocal);
    ok = local.Abierta();
    for (cab.MoveFirst(); ok && !cab.Eof(); cab.MoveNext()) {
        const QVariantList clave{cab["IdZ"], Texto(cab["Caja"])};
        ok = objDBAdmin.EjecutarSentencia(
                 cnnLocal, Sentencia("UPDATE CabeceraZ SET bFlagSincro = 1 WHERE IdZ = ? AND Caja = ?", clave), true) &&
             objDBAdmin.EjecutarSentencia(
                 cnnLocal, Sentencia("UPDATE DetalleZ SET bFlagSincro = 1 WHERE IdZ = ? AND Caja = ?", clave), true);
    }
    if (!ok || !local.Confirmar()) w.InsertaLinea("No se pudo marcar como enviados los Z");
    return PasoZ::Hecho;
}

// The summaries whose number the head office holds for another summary take
// the next number free at both ends, with their lines, in one local
// transaction.
bool Subida::RenumerarResumenes(const QList<std::pair<QVariant, QString>>& choques) {
    Recordset maxCentral, maxLocal;
    if (!objDBAdmin.EjecutarConsulta(cnnLogistica,
                                     Sentencia("SELECT COALESCE(MAX(IdZ), 0) AS n FROM CabeceraZ WHERE Caja = ?", {sCaja}),
                                     maxCentral) ||
        !objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT COALESCE(MAX(IdZ), 0) AS n FROM CabeceraZ", maxLocal))
        return false;
    qlonglong siguiente = std::max(maxCentral["n"].toLongLong(), maxLocal["n"].toLongLong());
    TransaccionLocal local(cnnLocal);
    if (!local.Abierta()) return false;
    for (const auto& [idz, caja] : choques) {
        const QVariantList valores{++siguiente, idz, caja};
        if (!objDBAdmin.EjecutarSentencia(cnnLocal,
                                          Sentencia("UPDATE CabeceraZ SET IdZ = ? WHERE IdZ = ? AND Caja = ?", valores),
                                          true) ||
            !objDBAdmin.EjecutarSentencia(cnnLocal,
                                          Sentencia("UPDATE DetalleZ SET IdZ = ? WHERE IdZ = ? AND Caja = ?", valores),
                                          true))
            return false;
    }
    return local.Confirmar();
}

}  // namespace

// ---- value forms ----------------------------------------------------------------------------------

QString CodigoProducto(const QVariant& valor) { return Seis(ValidaNulo(valor)); }

QString NumeroDocumento(const QVariant& valor) {
    const QString t = ValidaNulo(valor);
    if (t.isEmpty()) return QString();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return Seis(ok ? QString::number(n) : t);
}

QVariant Numero(const QVariant& valor, bool cero) {
    const QString t = ValidaNulo(valor);
    if (t.isEmpty()) return cero ? QVariant(0) : QVariant();
    return valor;
}

QVariant Texto(const QVariant& valor) { return ValidaNulo(valor); }

QVariant FechaHora(const QVariant& valor) {
    const QDateTime d = LeerFechaBD(valor);
    return d.isValid() ? QVariant(d) : QVariant();
}

// ---- customers ----------------------------------------------------------------------------------------

ClientesPorTarjeta::Cliente ClientesPorTarjeta::Buscar(const QString& sTarjeta, const QString& sIdLocal) {
    const QString clave = sTarjeta + '\x1f' + sIdLocal;
    auto it = m_clientes.constFind(clave);
    if (it != m_clientes.constEnd()) return *it;
    Cliente c{"0", QString::fromUtf8("Público en General"), 0};
    if (!m_sinConexion) {
        BuscarClientePorTarjeta(sTarjeta, sIdLocal, c.sCodigo, c.sNombre, c.iTipo);
        if (!bConectadoCliente) m_sinConexion = true;
    }
    m_clientes.insert(clave, c);
    return c;
}

QString ClientesPorTarjeta::IdLocalDeTarjeta(const QString& sTarjeta) {
    auto it = m_locales.constFind(sTarjeta);
    if (it != m_locales.constEnd()) return *it;
    QString local = "0";
    if (!m_sinConexion && !sTarjeta.isEmpty()) {
        if (!bConectadoCliente) ConectarBDCliente(true);
        if (!bConectadoCliente) {
            m_sinConexion = true;
        } else {
            Recordset rs;
            if (objDBAdmin.EjecutarConsulta(
                    cnnCliente, Sentencia("SELECT DISTINCT IdLocal FROM Tarjeta WHERE nTarjNumb = ?", {sTarjeta}),
                    rs) &&
                rs.RecordCount() == 1) {
                const QString v = ValidaNulo(rs["IdLocal"]);
                if (!v.isEmpty()) local = QString::number(v.toLongLong());
            }
        }
    }
    m_locales.insert(sTarjeta, local);
    return local;
}

// ---- head-office rows ------------------------------------------------------------------------------------

Sentencia InsertarOperacion(const Recordset& rs, qlonglong nuevoId, const ClientesPorTarjeta::Cliente& c,
                            const QString& sCaja, const QString& sFlag) {
    const QString numero = NumeroDocumento(rs["cDocCodigo"]);
    return Sentencia(
        "INSERT INTO Operacion (cOperID, cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, "
        "nProdPrecUnit, dOperFech, cOperTipo, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto, nMontoDolares, "
        "cCajaCodi, cFlagSincronizacion, cTurnoCodi, nDscto, nServicio, cCodiCLie, vDescClie, cDocCodigo, cDocSerie, "
        "cDocTipo, cRuc, iTipoCliente, IdLocal, cOperIdCaja, nClaveEnvio) VALUES (" +
            Marcas(29) + ")",
        {nuevoId,
         Numero(rs["cOperCode"]),
         Texto(rs["cUserDesc"]),
         Texto(rs["nTarjNumb"]),
         Texto(rs["cAlmaCode"]),
         CodigoProducto(rs["cProdCode"]),
         Numero(rs["nProdCant"]),
         Numero(rs["nProdPrecUnit"]),
         FechaHora(rs["dOperFech"]),
         Numero(rs["cOperTipo"]),
         Numero(rs["cOperFlagAnula"]),
         Numero(rs["cOperCodeAnula"]),
         Numero(rs["cOperFlagAbierto"]),
         Numero(rs["nMontoDolares"]),
         sCaja,
         sFlag,
         Texto(rs["cTurnoCodi"]),
         Numero(rs["nDscto"]),
         Numero(rs["nServicio"], true),
         c.sCodigo,
         c.sNombre,
         numero.isEmpty() ? QVariant() : QVariant(numero),
         Texto(rs["cDocSerie"]),
         Texto(rs["cDocTipo"]),
         Texto(rs["cRuc"]),
         c.iTipo,
         Numero(rs["IdLocal"]),
         rs["cOperID"],
         rs["nClaveEnvio"]});
}

Sentencia InsertarOperacionParalela(const Recordset& rs, const ClientesPorTarjeta::Cliente& c, const QString& sCaja,
                                    const QString& sFlag) {
    const QString numero = NumeroDocumento(rs["cDocCodigo"]);
    return Sentencia(
        "INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
        "nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa, cEstado, cFlagSincronizacion, cTurnoCodi, cUserDesc, "
        "cOperCodeRela, cOperCodeAnul, cCodiCLie, vDescClie, iTipoCliente, cDocCodigo, cDocSerie, cDocTipo, "
        "nClaveEnvio) VALUES (" +
            Marcas(24) + ")",
        {sCaja,
         Numero(rs["cOperCode"]),
         Numero(rs["cOperTipo"]),
         FechaHora(rs["dOperFech"]),
         Texto(rs["nTarjNumb"]),
         Numero(rs["nMoneda"]),
         Numero(rs["nMontoSoles"]),
         Numero(rs["nMontoDolares"]),
         Numero(rs["nEfectivoSoles"]),
         Numero(rs["nVueltoSoles"]),
         Texto(rs["sGlosa"]),
         Texto(rs["cEstado"]),
         sFlag,
         Texto(rs["cTurnoCodi"]),
         Texto(rs["cUserDesc"]),
         Numero(rs["cOperCodeRela"]),
         Numero(rs["cOperCodeAnul"], true),
         c.sCodigo,
         c.sNombre,
         c.iTipo,
         numero.isEmpty() ? QVariant() : QVariant(numero),
         Texto(rs["cDocSerie"]),
         Texto(rs["cDocTipo"]),
         rs["nClaveEnvio"]});
}

Sentencia InsertarProductoParalela(const Recordset& linea, const QVariant& cOperCode, const QVariant& nClaveEnvio,
                                   const QString& sCaja) {
    return Sentencia(
        "INSERT INTO OperacionParalelaProducto (cCajaCodi, cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, "
        "nDscto, nServicio, nItem, cSupervisor, nClaveEnvio) VALUES (" +
            Marcas(11) + ")",
        {sCaja, cOperCode, Texto(linea["cAlmaCode"]), CodigoProducto(linea["cProdCode"]), Numero(linea["nProdCant"]),
         Numero(linea["nProdPrecUnit"]), Numero(linea["nDscto"]), Numero(linea["nServicio"], true),
         Numero(linea["nItem"], true), Texto(linea["cSupervisor"]), nClaveEnvio});
}

bool DocumentoRegistrado(Conexion& cnn, const QString& sSerie, const QString& sNumero, const QString& sCaja,
                         bool& bRegistrado) {
    bRegistrado = false;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnn,
            Sentencia("SELECT COUNT(*) AS nroreg FROM Cuentacte WHERE cSerieDoc = ? AND cNroDoc = ? AND cCodCaja = ?",
                      {sSerie, sNumero, sCaja}),
            rs))
        return false;
    bRegistrado = rs["nroReg"].toLongLong() > 0;
    return true;
}

bool PuntoGuardado(Conexion& cnn, const QString& nombre) {
    return objDBAdmin.EjecutarSentencia(cnn, Sentencia("SAVEPOINT " + nombre), false);
}

bool LiberarPunto(Conexion& cnn, const QString& nombre) {
    return objDBAdmin.EjecutarSentencia(cnn, Sentencia("RELEASE SAVEPOINT " + nombre), false);
}

void VolverAlPunto(Conexion& cnn, const QString& nombre) {
    objDBAdmin.EjecutarSentencia(cnn, Sentencia("ROLLBACK TO SAVEPOINT " + nombre), false);
    LiberarPunto(cnn, nombre);
}

bool InsertarEnLotes(Conexion& cnn, const QList<Sentencia>& filas) {
    int i = 0;
    while (i < filas.size()) {
        const Sentencia& primera = filas[i];
        const int v = primera.sql.lastIndexOf(" VALUES ");
        const int porFila = std::max<int>(1, primera.valores.size());
        const int tope = std::max(1, ValoresPorSentencia(cnn) / porFila);
        QStringList grupos;
        QVariantList valores;
        int j = i;
        for (; j < filas.size() && j - i < tope && filas[j].sql == primera.sql; ++j) {
            grupos << primera.sql.mid(v + 8).trimmed();
            valores << filas[j].valores;
        }
        if (!objDBAdmin.EjecutarSentencia(cnn, Sentencia(primera.sql.left(v) + " VALUES " + grupos.join(", "), valores),
                                          false))
            return false;
        i = j;
    }
    return true;
}

bool SubirTurnosCerrados(frmUpdt& w) {
    // The customer look-ups of the rows sent open the customer database;
    // the upload lets go of what it opened.
    const bool bAbierta = bConectadoCliente;
    const bool bBien = Subida(w).Ejecutar();
    if (!bAbierta && bConectadoCliente) SoltarBDCliente();
    return bBien;
}

void UsarDetencion(std::function<bool()> detener) { g_detener = std::move(detener); }

}  // namespace SubidaTurnos
