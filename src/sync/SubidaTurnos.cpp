#include "sync/SubidaTurnos.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <optional>

#include "core/Dialecto.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/NativoPg.h"
#include "core/NativoSqlite.h"
#include "core/ProcedimientosCentral.h"
#include "core/PuntoFallo.h"
#include "core/TrabajoMasivo.h"
#include "loyalty/ServicioPuntos.h"
#include "sync/DetalleZ1.h"
#include "sync/FilasSubida.h"
#include "sync/ReenvioDia.h"
#include "sync/ResumenesCierre.h"
#include "sync/frmUpdt.h"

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

// True the first time `clave` is seen in `vistas`.
bool Unico(QSet<qint64>& vistas, qint64 clave) {
    const qsizetype antes = vistas.size();
    vistas.insert(clave);
    return vistas.size() > antes;
}

// "(?, ?, ?)" for n values.
QString Grupo(int n) { return "(" + Marcas(n) + ")"; }

// A document's series and number as Cuentacte holds them; empty without a
// number.
QString ClaveDocumento(const FilasLocales& f, int fila) {
    const QString numero = NumeroDocumento(f.Valor(fila, "cDocCodigo"));
    return numero.isEmpty() ? QString() : ValidaNulo(f.Valor(fila, "cDocSerie")) + '\x1f' + numero;
}

QString AvisoRegistrado(const FilasLocales& f, int fila) {
    return "El documento " + Documento::DeFila(f.Valor(fila, "cDocSerie"), f.Valor(fila, "cDocCodigo")).Texto() +
           " ya existe en la base de datos.";
}

// `prefijo` ends in "IN ": runs it once for all `valores`, handed to the
// statement as one JSON list.
bool MarcarEnLotes(const QString& prefijo, const QVariantList& valores) {
    if (valores.isEmpty()) return true;
    QStringList lista;
    lista.reserve(valores.size());
    for (const QVariant& v : valores) lista << QString::number(v.toLongLong());
    return objDBAdmin.EjecutarSentencia(
        cnnLocal, Sentencia(prefijo + "(SELECT value FROM json_each(?))", {"[" + lista.join(',') + "]"}), false);
}

// The documents of `tramos` (the first row of each) that the head office's
// Cuentacte holds for the till, as ClaveDocumento keys.
bool DocumentosRegistrados(Conexion& cnn, const FilasLocales& f, const QList<std::pair<int, int>>& tramos,
                           const QString& sCaja, QSet<QString>& registrados) {
    QVariantList numeros;
    QSet<QString> vistos;
    for (const auto& t : tramos) {
        const QString numero = NumeroDocumento(f.Valor(t.first, "cDocCodigo"));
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

// ---- what the upload sends -------------------------------------------------------------

// What the upload sends of one kind of row. The rows owed are read in
// order, a batch at a time; the rows that share a cOperCode are one
// document (a ticket's lines; an advance-sale operation is a row of its
// own) and go together.
struct Envio {
    QString tabla;                  // the same name here and at the head office
    QString desde;                  // the rows owed: "FROM ... WHERE ..."
    QString orden;                  // their order: "ORDER BY cOperCode..."
    QString columnaId;              // a row's local key: its window line, its mark
    QString columnaCentral;         // where the head office keeps the local key (rows sent before delivery keys)
    LineasPorLote::Clase enviadas;  // the window's line of the rows sent
    QString nombre;                 // the window's name for a row
    QString nombreRegistro;         // the error log's
    const Campos* campos;
    // The customer of a local row (its card looked up).
    ClientesPorTarjeta::Cliente (*cliente)(ClientesPorTarjeta& clientes, const FilasLocales& f, int fila);
    // The head office's own key of a line, numbered per till by the upload
    // (empty: none).
    QString columnaNumerada;
    QString ordenNumeracion;
    // The product lines that go with each row (empty: none): read with
    // each batch, by cOperCode ("FROM ... WHERE ... AND cOperCode IN ", the
    // batch's codes follow).
    QString desdeLineas;
    QString tablaLineas;
    const Campos* camposLineas = nullptr;
    // The card and premises of a local row whose customer `cliente` looks
    // up (nullptr: none): the batch's customers are looked up at once.
    std::pair<QString, QString> (*tarjeta)(const FilasLocales& f, int fila) = nullptr;
    // The card of a local row whose customer `cliente` looks up at the card's
    // one branch (nullptr: none): the batch's branches, then its customers,
    // are looked up at once.
    QString (*tarjetaSinLocal)(const FilasLocales& f, int fila) = nullptr;

    QStringList Columnas() const { return SubidaTurnos::Columnas(*campos); }
    QStringList ColumnasLineas() const { return SubidaTurnos::Columnas(*camposLineas); }
    // The rows owed after the documents up to `despues` (none: from the
    // first), in order.
    QString Consulta(const QVariant& despues, bool primero) const {
        const QString tras = primero            ? QString()
                             : despues.isNull() ? " AND cOperCode IS NOT NULL"
                                                : " AND cOperCode > ?";
        return "SELECT " + ListaLocal(*campos, {columnaId, "cOperCode", "cDocCodigo", "cDocSerie", "nTarjNumb"}) + " " +
               desde + tras + " " + orden;
    }
    // The product lines of the documents whose codes are in the JSON list bound.
    QString ConsultaLineas() const {
        return "SELECT " + ListaLocal(*camposLineas, {"cOperCode"}) + " " + desdeLineas +
               "(SELECT value FROM json_each(?)) ORDER BY cOperCode, nItem, rowid";
    }
};

// What is owed: the closed lines not delivered yet, payment lines left out
// (whatever closing they belong to, and however long ago it ran); the
// closed, not voided advance-sale operations not delivered yet, voiding rows
// left out. While a document still waits for the head office (recorded
// here, not there yet: the run tried to finish it first), the operations it
// wrote or changes wait too: the head office may still refuse it, and then
// they are put back here; they go with the first run after it is finished
// or refused. Every other operation goes. A document pending from a version
// before the list of its operations holds back every operation.
// Each read through the index of what is owed, whatever statistics the
// database holds.
const QString kParalelasDebidas =
    "FROM OperacionParalela INDEXED BY ix_OperacionParalela_PorEnviar "
    "WHERE COALESCE(cFlagSincronizacion, '0') <> '1' AND cOperFlagAbierto = 0 "
    "AND COALESCE(cOperCodeAnul, 0) = 0 "
    "AND cOperCode NOT IN (SELECT cOperCodeAnul FROM OperacionParalela WHERE cOperCodeAnul IS NOT NULL) "
    "AND cOperCode NOT IN (SELECT j.value FROM GrabacionCentral g, json_each(g.sOperaciones) j "
    "WHERE g.cEstado = 'P') "
    "AND NOT EXISTS (SELECT 1 FROM GrabacionCentral WHERE cEstado = 'P' AND sOperaciones IS NULL)";

std::pair<QString, QString> TarjetaTicket(const FilasLocales& f, int fila) {
    return {ValidaNulo(f.Valor(fila, "nTarjNumb")), ValidaNulo(f.Valor(fila, "IdLocal"))};
}
ClientesPorTarjeta::Cliente ClienteTicket(ClientesPorTarjeta& clientes, const FilasLocales& f, int fila) {
    const auto [tarjeta, local] = TarjetaTicket(f, fila);
    return clientes.Buscar(tarjeta, local);
}
QString TarjetaParalela(const FilasLocales& f, int fila) { return ValidaNulo(f.Valor(fila, "nTarjNumb")); }
// An operation's customer: the one of its card at the card's one branch.
ClientesPorTarjeta::Cliente ClienteParalela(ClientesPorTarjeta& clientes, const FilasLocales& f, int fila) {
    const QString tarjeta = TarjetaParalela(f, fila);
    return clientes.Buscar(tarjeta, clientes.IdLocalDeTarjeta(tarjeta));
}

const Envio kTickets{"Operacion",
                     "FROM Operacion INDEXED BY ix_Operacion_PorEnviar WHERE COALESCE(cFlagSincronizacion, '0') "
                     "<> '1' AND cProdCode <> 0 AND cOperFlagAbierto = 0",
                     "ORDER BY cOperCode, cOperID",
                     "cOperID",
                     "cOperIdCaja",
                     {QString::fromUtf8("Se insertó en el Servidor la Operación de código: "),
                      QString::fromUtf8("Se insertaron en el Servidor %1 Operaciones"), QString::fromUtf8("códigos")},
                     QString::fromUtf8("Operación"),
                     "operacion",
                     &kCamposOperacion,
                     ClienteTicket,
                     "cOperID",
                     "cOperCode, cOperIdCaja",
                     QString(),
                     QString(),
                     nullptr,
                     TarjetaTicket};
const Envio kParalelas{
    "OperacionParalela",
    kParalelasDebidas,
    "ORDER BY cOperCode",
    "cOperCode",
    "cOperCode",
    {QString::fromUtf8("Se insertó en el Servidor la Operación Paralela de código: "),
     QString::fromUtf8("Se insertaron en el Servidor %1 Operaciones Paralelas"), QString::fromUtf8("códigos")},
    QString::fromUtf8("Operación Paralela"),
    "operacion Paralela",
    &kCamposParalela,
    ClienteParalela,
    QString(),
    QString(),
    "FROM OperacionParalelaProducto WHERE cProdCode <> 0 AND cOperCode IN ",
    "OperacionParalelaProducto",
    &kCamposProducto,
    nullptr,
    TarjetaParalela};

// ---- the head-office side of a batch -------------------------------------------------------

// A statement of the upload on the head office, its values bound: through
// libpq on PostgreSQL (the COPY path shares its session), through the
// database object on SQLite.
bool EnCentral(const QString& sql, const QVariantList& valores = {}) {
    if (cnnLogistica.motor() == Motor::PostgreSQL)
        return NativoPg::Sesion(cnnLogistica).Ejecutar(NativoPg::Numerar(sql), valores);
    return objDBAdmin.EjecutarSentencia(cnnLogistica, Sentencia(sql, valores), false);
}

// The rows of a batch into a staging table of their own, made from the
// head-office table's columns (no index, no key): COPY on PostgreSQL, one
// prepared insert re-bound per row on SQLite. On PostgreSQL the staging
// table is made once per session and emptied by every commit: making and
// dropping it for each batch wrote the server's catalog each time, and
// tills closing at one moment waited on each other's catalog pages.
bool Preparar(const QString& tabla, const QStringList& columnas, const FilasCentral& filas) {
    const QString envio = "envio_" + tabla.toLower();
    const QString lista = columnas.join(", ");
    if (cnnLogistica.motor() == Motor::PostgreSQL) {
        NativoPg::Sesion pg(cnnLogistica);
        return pg.Ejecutar("CREATE TEMP TABLE IF NOT EXISTS " + envio + " ON COMMIT DELETE ROWS AS SELECT " + lista +
                           " FROM " + tabla + " WITH NO DATA") &&
               pg.Copiar("COPY " + envio + " (" + lista + ") FROM STDIN", filas.Copia());
    }
    if (!EnCentral("DROP TABLE IF EXISTS temp." + envio) ||
        !EnCentral("CREATE TEMP TABLE " + envio + " AS SELECT " + lista + " FROM " + tabla + " WHERE 0"))
        return false;
    NativoSqlite::Consulta ins(
        NativoSqlite::Manejador(cnnLogistica.db()),
        "INSERT INTO temp." + envio + " (" + lista + ") VALUES (" + Marcas(columnas.size()) + ")");
    for (const QVariantList& f : filas.ValoresSQLite()) {
        for (int i = 0; i < f.size(); ++i) ins.Enlazar(i + 1, ValorParaMotor(f[i], Motor::SQLite));
        if (!ins.Ejecutar()) {
            objDBAdmin.AnotarFallo(cnnLogistica, QSqlError(QString(), ins.Error(), QSqlError::StatementError),
                                   "INSERT INTO temp." + envio, true);
            return false;
        }
        ins.Reiniciar();
    }
    return true;
}

// A statement of the upload on the head office that may be refused without
// a note in the error log (the caller takes another way then).
bool EnCentralSinNota(const QString& sql, const QVariantList& valores) {
    if (cnnLogistica.motor() == Motor::PostgreSQL) {
        NativoPg::Resultado r;
        QSqlError error;
        if (NativoPg::EjecutarEnlazado(cnnLogistica.db(), sql, valores, r, error) != NativoPg::Envio::Hecho)
            return false;
        PuntoFallo::TrasEscritura();
        return true;
    }
    NativoSqlite::Consulta q(NativoSqlite::Manejador(cnnLogistica.db()), sql);
    for (int i = 0; i < valores.size(); ++i) q.Enlazar(i + 1, ValorParaMotor(valores[i], Motor::SQLite));
    if (!q.Valida() || !q.Ejecutar()) return false;
    PuntoFallo::TrasEscritura();
    return true;
}

// The head office holds rows of this till sent before delivery keys existed
// (no key: known there by the local key only).
bool ConFilasSinClave(const Envio& e, bool& sinClave) {
    Recordset r;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLogistica,
            Sentencia("SELECT 1 FROM " + e.tabla + " WHERE cCajaCodi = ? AND nClaveEnvio IS NULL LIMIT 1", {sCaja}), r))
        return false;
    sinClave = r.RecordCount() > 0;
    return true;
}

// The rows of a batch sent by COPY straight into the head-office table
// while they are being written (PostgreSQL, a head office holding no rows of
// the till without a delivery key), inside a savepoint: the server takes in
// each piece while the next rows are written.
class CopiaDirecta {
public:
    CopiaDirecta(const Envio& e, const FilasCentral& filas, bool sinClave) : m_pg(cnnLogistica), m_filas(filas) {
        if (sinClave || cnnLogistica.motor() != Motor::PostgreSQL) return;
        const QStringList columnas = filas.Numerada() ? QStringList{e.columnaNumerada} + e.Columnas() : e.Columnas();
        m_sql = "COPY " + e.tabla + " (" + columnas.join(", ") + ") FROM STDIN";
        m_abierta = EnCentral("SAVEPOINT envio_directo");
        m_copiando = m_bien = m_abierta && m_pg.AbrirCopia(m_sql, false);
    }
    // The savepoint was taken (false: the batch goes the long way only).
    bool Abierta() const { return m_abierta; }
    // What the rows added since the last call wrote, sent once it is a
    // piece's worth.
    void Seguir() {
        if (m_bien && m_filas.Copia().Datos().size() - m_enviado >= kTrozo) Enviar();
    }
    // The rest sent and the COPY closed (`completa` false: given up); true
    // when the head office took every row.
    bool Cerrar(bool completa) {
        if (!m_copiando) return false;
        m_copiando = false;
        if (completa && m_bien) Enviar();
        return m_pg.CerrarCopia(m_sql, false, completa && m_bien) && completa;
    }

private:
    static constexpr qsizetype kTrozo = 128 * 1024;
    void Enviar() {
        const QByteArray& datos = m_filas.Copia().Datos();
        m_bien = m_pg.EnviarCopia(QByteArrayView(datos).sliced(m_enviado));
        m_enviado = datos.size();
    }
    NativoPg::Sesion m_pg;
    const FilasCentral& m_filas;
    QString m_sql;
    bool m_abierta = false, m_copiando = false, m_bien = false;
    qsizetype m_enviado = 0;
};

// The rows of a batch into the head-office table, leaving out those it
// holds already, so a batch sent again changes nothing; then the lines of
// the rows that went.
//
// On PostgreSQL the rows go first by COPY straight into the head-office
// table (CopiaDirecta, `copiadas`: all of them taken), numbered already
// (FilasCentral::Numerar, after the till's highest number read in this
// transaction), then the product lines likewise, inside a savepoint: the unique indexes of the delivery keys and of the
// till's numbers refuse the batch when the head office holds one of its rows (a batch sent again after a cut, another
// process delivering the same rows), and only then (back to the savepoint) does it go the long way. On SQLite the rows
// are inserted from the staging table as they are first, the same way. The long way: the rows into a staging table,
// what the head office holds taken out of it, with a look-up per staged row on its indexes (a scalar subquery, which
// the server runs row by row: asked as EXISTS, it may read every row of the till there on every batch), the rest
// inserted and numbered after the till's highest. The usual batch thus pays one look-up a row, the insert's own,
// instead of a second one that grew with the head office's table. Rows sent before the delivery key existed
// (`sinClave`: the head office holds some of this till) have no key there to refuse them: every batch takes the long
// way. A row that still meets a key there refuses the batch, which then goes document by document, each looked up
// again.
bool Entregar(const Envio& e, const FilasCentral& filas, const FilasCentral& lineas, bool sinClave,
              CopiaDirecta& directa, bool copiadas) {
    const QString envio = "envio_" + e.tabla.toLower();
    const QString lista = e.Columnas().join(", ");
    const QString listaLineas = e.tablaLineas.isEmpty() ? QString() : e.ColumnasLineas().join(", ");
    const QStringList columnasCopia = filas.Numerada() ? QStringList{e.columnaNumerada} + e.Columnas() : e.Columnas();
    if (directa.Abierta()) {
        copiadas = copiadas &&
                   (listaLineas.isEmpty() || lineas.Vacia() ||
                    NativoPg::Sesion(cnnLogistica)
                        .Copiar("COPY " + e.tablaLineas + " (" + listaLineas + ") FROM STDIN", lineas.Copia(), false));
        if (!EnCentral(copiadas ? "RELEASE SAVEPOINT envio_directo" : "ROLLBACK TO SAVEPOINT envio_directo"))
            return false;
        if (copiadas) return true;
    }
    if (!Preparar(e.tabla, columnasCopia, filas)) return false;
    QString destino = lista, origen = lista;
    QVariantList valores;
    if (!e.columnaNumerada.isEmpty()) {
        destino = e.columnaNumerada + ", " + lista;
        origen = "(SELECT COALESCE(MAX(" + e.columnaNumerada + "), 0) FROM " + e.tabla +
                 " WHERE cCajaCodi = ?) + ROW_NUMBER() OVER (ORDER BY " + e.ordenNumeracion + "), " + lista;
        valores << sCaja;
    }
    const QString insertar =
        "INSERT INTO " + e.tabla + " (" + destino + ") SELECT " + origen + " FROM " + envio + " WHERE 1 = 1";
    bool insertadas = false;
    if (!sinClave && cnnLogistica.motor() != Motor::PostgreSQL) {
        if (!EnCentral("SAVEPOINT envio_directo")) return false;
        insertadas = EnCentralSinNota(insertar, valores);
        if (!EnCentral(insertadas ? "RELEASE SAVEPOINT envio_directo" : "ROLLBACK TO SAVEPOINT envio_directo"))
            return false;
    }
    if (!insertadas) {
        const QString tiene = "(SELECT 1 FROM " + e.tabla + " t WHERE t.cCajaCodi = " + envio + ".cCajaCodi AND ";
        if (!EnCentral(ActualizarTenidas(e.tabla, e.Columnas(), envio), {sCaja}) ||
            !EnCentral("DELETE FROM " + envio + " WHERE " + tiene + "t.nClaveEnvio = " + envio +
                       ".nClaveEnvio LIMIT 1) IS NOT NULL OR " + tiene + "t." + e.columnaCentral + " = " + envio + "." +
                       e.columnaCentral + " AND t.nClaveEnvio IS NULL LIMIT 1) IS NOT NULL") ||
            !EnCentral(insertar, valores))
            return false;
    }
    if (listaLineas.isEmpty() || lineas.Vacia()) return true;
    return Preparar(e.tablaLineas, e.ColumnasLineas(), lineas) &&
           EnCentral("INSERT INTO " + e.tablaLineas + " (" + listaLineas + ") SELECT " + listaLineas + " FROM envio_" +
                     e.tablaLineas.toLower() + " WHERE nClaveEnvio IN (SELECT nClaveEnvio FROM " + envio + ")");
}

class Subida {
public:
    explicit Subida(frmUpdt& w) : w(w), lineasVentana(w, std::numeric_limits<int>::max()) {}
    bool Ejecutar();
    // The run stopped for want of the customers of the cards (SinClientes).
    bool sinClientes = false;

private:
    enum class Paso { Siguiente, FinConError };
    // A batch read from the station: its rows, the product lines of its
    // documents (by cOperCode) and where each document's rows are.
    struct Lote {
        FilasLocales rs;
        FilasLocales lineas;
        QHash<QString, QList<int>> lineasDe;
        QList<std::pair<int, int>> documentos;
        bool quedan = false;  // rows owed after it
    };
    // The marks of a batch the head office committed, made while the next
    // batch streams (MarcarPendientes).
    struct Marcas {
        const Envio* e = nullptr;
        QVariantList filas, registrados;
    };
    bool Enviar(const Envio& e);
    bool LeerLote(const Envio& e, Lote& l, const QVariant& despues, bool primero, int porLote);
    Paso EnviarLote(const Envio& e, const FilasLocales& rs, const QList<std::pair<int, int>>& documentos);
    void Adelantar();
    Paso MarcarPendientes();
    bool sinClave = true;  // the head office holds rows of the kind being sent without a delivery key
    Paso SinClientes(const Envio& e);

    frmUpdt& w;
    // The session's bounds lifted while more than one batch is owed of a
    // kind (a closing's few rows run within them).
    std::optional<TrabajoMasivo> masivo;
    LineasPorLote lineasVentana;  // the window's lines of the rows sent: one per batch
    ClientesPorTarjeta clientes;
    const Lote* lote = nullptr;  // the batch being sent
    Marcas pendientes;           // committed at the head office, not marked here yet
    // The read of the next batch, done while this one streams (empty: done
    // or none); `falloAdelanto`: it or the marks made then failed.
    std::function<bool()> adelanto;
    bool falloAdelanto = false;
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
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "select iCierreCaja from configuracion", rs, false)) {
        RegistrarError("Sincronización: no se pudo leer el estado del cierre - " + objDBAdmin.UltimoError());
        w.InsertaLinea(
            QString::fromUtf8("No se pudo leer en la base de datos local si hay un cierre de caja en "
                              "curso, así que no se envió nada a la central. Vuelva a sincronizar; si "
                              "se repite, avise al encargado de sistemas."));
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

    if (!Enviar(kTickets)) return false;
    w.AumentaBarra(15);
    w.Repintar();
    w.InsertaLinea("Sincronizando Operaciones Paralelas");
    if (!Enviar(kParalelas)) return false;
    if (Detenida()) return false;
    // What a re-send delivered and this station voided or took back since.
    int retiradas = 0;
    if (!ReenvioDia::RetirarAnuladas(&retiradas))
        w.InsertaLinea(
            QString::fromUtf8("No se pudo quitar del Servidor las Operaciones Paralelas anuladas después "
                              "de un reenvío; se intentará en la próxima sincronización."));
    else if (retiradas > 0)
        w.InsertaLinea(QString::fromUtf8("Se quitaron del Servidor %1 Operaciones Paralelas anuladas").arg(retiradas));

    // The closing summaries (sync/ResumenesCierre.h).
    w.InsertaLinea("Sincronizando los Z");
    const ResumenesCierre::Entrega resumenes = ResumenesCierre::Entregar(PuntoDeDetencion);
    if (!resumenes.sLinea.isEmpty()) w.InsertaLinea(resumenes.sLinea);
    if (Detenida()) return false;

    w.AumentaBarra(15);
    w.Repintar();
    w.InsertaLinea("Registrando procesamiento de movimientos de ventas");
    if (!bOmitirZ1Servidor && !sIdZ1.trimmed().isEmpty()) ProcedimientosCentral::spr_agrupar_z1(cnnLogistica, sIdZ1);
    ProcedimientosCentral::spr_inserta_sincronizacion(cnnLogistica, sCaja);
    w.Repintar();
    return true;
}

// ---- the upload loop ---------------------------------------------------------------------------

// Every row owed of one kind, in batches of whole documents, each read
// from the station after the last document of the one before (by the index
// of what is owed). The station's work of a batch overlaps the head office's:
// while the server takes in a batch's rows, the batch before it (committed
// there) is marked here and the next one is read; a batch is let go once the
// one after it is sent, so that memory stays the same however many rows are
// owed.
bool Subida::LeerLote(const Envio& e, Lote& l, const QVariant& despues, bool primero, int porLote) {
    l.documentos.clear();
    l.lineasDe.clear();
    if (!l.rs.Leer(e.Consulta(despues, primero), primero || despues.isNull() ? QVariantList() : QVariantList{despues},
                   porLote, "cOperCode", &l.quedan))
        return false;
    const int codigo = l.rs.Columna("cOperCode");
    if (!e.desdeLineas.isEmpty() && l.rs.Filas() > 0) {
        QStringList codigos;
        for (int k = 0; k < l.rs.Filas(); ++k) codigos << QString::number(l.rs.Valor(k, codigo).toLongLong());
        if (!l.lineas.Leer(e.ConsultaLineas(), {"[" + codigos.join(',') + "]"})) return false;
        const int deLinea = l.lineas.Columna("cOperCode");
        for (int p = 0; p < l.lineas.Filas(); ++p) l.lineasDe[ValidaNulo(l.lineas.Valor(p, deLinea))] << p;
    }
    for (int i = 0; i < l.rs.Filas();) {
        int j = i + 1;
        while (j < l.rs.Filas() && l.rs.Iguales(i, j, codigo)) ++j;
        l.documentos.append({i, j});
        i = j;
    }
    return true;
}

bool Subida::Enviar(const Envio& e) {
    qlonglong total = 0;
    {
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT COUNT(*) AS n " + e.desde, rs)) return false;
        total = rs["n"].toLongLong();
    }
    if (total == 0) return true;
    if (!ConFilasSinClave(e, sinClave)) return false;
    const int porLote = FilasPorLote(cnnLogistica.motor());
    if (total > porLote && !masivo) masivo.emplace(cnnLogistica);
    // However it ends, the batches the head office committed are marked
    // (but after a stop that stands for a power cut).
    struct AlTerminar {
        Subida& s;
        ~AlTerminar() {
            s.adelanto = nullptr;
            s.lote = nullptr;
            if (!Detenida()) s.MarcarPendientes();
            s.lineasVentana.Cerrar();
        }
    } alTerminar{*this};
    falloAdelanto = false;
    Lote lotes[2];
    int actual = 0;
    if (!LeerLote(e, lotes[0], QVariant(), true, porLote)) return false;
    qlonglong hechas = 0;
    for (;;) {
        Lote& l = lotes[actual];
        Lote& siguiente = lotes[1 - actual];
        if (l.rs.Filas() == 0) break;
        const QVariant despues = l.rs.Valor(l.rs.Filas() - 1, "cOperCode");  // the code of the last document read
        bool leido = false;
        if (l.quedan)
            adelanto = [&, despues] {
                leido = true;
                return LeerLote(e, siguiente, despues, false, porLote);
            };
        lote = &l;
        const Paso paso = EnviarLote(e, l.rs, l.documentos);
        adelanto = nullptr;
        if (paso == Paso::FinConError || falloAdelanto || Detenida()) return false;
        hechas += l.rs.Filas();
        w.AvanceParcial(int(std::min(hechas, total) * 1000 / total), 1000, 15);
        if (!l.quedan) break;
        if (!leido && !LeerLote(e, siguiente, despues, false, porLote)) return false;
        actual = 1 - actual;
    }
    return MarcarPendientes() != Paso::FinConError;
}

// A batch of documents in one head-office transaction, their local marks in
// one local transaction after that commit (made while the next batch goes
// to the head office, or at the end of the kind). A refused batch of several
// documents is sent again document by document; a refused document waits
// for the next run.
Subida::Paso Subida::EnviarLote(const Envio& e, const FilasLocales& rs, const QList<std::pair<int, int>>& documentos) {
    TransaccionLocal central(cnnLogistica);
    if (!central.Abierta()) return Paso::FinConError;

    // Documents the head office registered already: only marked here.
    QSet<QString> registrados;
    if (!DocumentosRegistrados(cnnLogistica, rs, documentos, sCaja, registrados)) return Paso::FinConError;

    const int id = rs.Columna(e.columnaId), codigo = rs.Columna("cOperCode");
    QList<std::pair<int, int>> aEnviar;
    QVariantList codigosRegistrados;
    QStringList avisos;
    if (e.tarjeta) {
        QList<std::pair<QString, QString>> tarjetas;
        for (const auto& d : documentos)
            for (int k = d.first; k < d.second; ++k) tarjetas << e.tarjeta(rs, k);
        if (!clientes.Precargar(tarjetas)) return SinClientes(e);
    }
    if (e.tarjetaSinLocal) {
        QStringList tarjetas;
        for (const auto& d : documentos)
            for (int k = d.first; k < d.second; ++k) tarjetas << e.tarjetaSinLocal(rs, k);
        if (!clientes.PrecargarConLocal(tarjetas)) return SinClientes(e);
    }
    FilasCentral filas(*e.campos, rs);
    if (!e.columnaNumerada.isEmpty() && cnnLogistica.motor() == Motor::PostgreSQL) {
        // The head office numbers the till's lines after its highest.
        NativoPg::Resultado r;
        if (!NativoPg::Sesion(cnnLogistica)
                 .Ejecutar(
                     "SELECT COALESCE(MAX(" + e.columnaNumerada + "), 0) FROM " + e.tabla + " WHERE cCajaCodi = $1",
                     {sCaja}, &r))
            return Paso::FinConError;
        filas.Numerar(r.Entero(0, 0));
    }
    static const Campos kSinLineas;
    FilasCentral filasLineas(e.camposLineas ? *e.camposLineas : kSinLineas, lote->lineas, &rs);
    CopiaDirecta directa(e, filas, sinClave);
    // Two rows under one delivery key are one delivery: the second goes
    // nowhere, and is marked with the first.
    const int clave = rs.Columna("nClaveEnvio");
    QSet<qint64> claves;
    for (const auto& d : documentos) {
        if (registrados.contains(ClaveDocumento(rs, d.first))) {
            codigosRegistrados << rs.Valor(d.first, codigo);
            avisos << AvisoRegistrado(rs, d.first);
            continue;
        }
        aEnviar.append(d);
        for (int k = d.first; k < d.second; ++k) {
            if (rs.TipoValor(k, clave) == NativoSqlite::Tipo::Entero && !Unico(claves, rs.Entero(k, clave))) continue;
            filas.Agregar(k, e.cliente(clientes, rs, k));
            directa.Seguir();
            if (e.camposLineas)
                for (int p : lote->lineasDe.value(ValidaNulo(rs.Valor(k, codigo)))) filasLineas.Agregar(p, {}, k);
        }
    }
    // While the server takes in what was sent: the batch before marked, the
    // next one read.
    Adelantar();
    const bool copiadas = directa.Cerrar(!clientes.Fallo());
    if (clientes.Fallo()) return SinClientes(e);
    if (!filas.Vacia() && (!Entregar(e, filas, filasLineas, sinClave, directa, copiadas) || !central.Confirmar())) {
        central.Deshacer();
        if (documentos.size() > 1) {
            for (const auto& d : documentos) {
                if (EnviarLote(e, rs, {d}) == Paso::FinConError) return Paso::FinConError;
                if (Detenida()) break;
            }
            return Paso::Siguiente;
        }
        RegistrarError("No se pudo insertar la " + e.nombreRegistro +
                       " de Codigo: " + ValidaNulo(rs.Valor(documentos.first().first, id)));
        for (int k = documentos.first().first; k < documentos.first().second; ++k)
            lineasVentana.Linea("No se pudo insertar en el Servidor la " + e.nombre +
                                QString::fromUtf8(" de código: ") + ValidaNulo(rs.Valor(k, id)));
        return Paso::Siguiente;
    }
    if (filas.Vacia()) central.Deshacer();
    if (!filas.Vacia() && PuntoDeDetencion()) return Paso::Siguiente;

    for (const QString& aviso : std::as_const(avisos)) RegistrarError(aviso);

    // Sent: every row of the batch marked at once (a registered document:
    // every row of it), while the next batch streams or at the end.
    if (pendientes.e && MarcarPendientes() == Paso::FinConError) return Paso::FinConError;
    for (const auto& d : std::as_const(aEnviar))
        for (int k = d.first; k < d.second; ++k) pendientes.filas << rs.Valor(k, id);
    pendientes.registrados = codigosRegistrados;
    if (!pendientes.filas.isEmpty() || !pendientes.registrados.isEmpty()) pendientes.e = &e;
    return Paso::Siguiente;
}

void Subida::Adelantar() {
    if (MarcarPendientes() == Paso::FinConError) falloAdelanto = true;
    if (!adelanto) return;
    const std::function<bool()> leer = std::move(adelanto);
    adelanto = nullptr;
    if (!leer()) falloAdelanto = true;
}

// The local marks of the batch the head office committed last, in one local
// transaction, and its window line.
Subida::Paso Subida::MarcarPendientes() {
    if (!pendientes.e) return Paso::Siguiente;
    const Marcas m = std::move(pendientes);
    pendientes = Marcas();
    const Envio& e = *m.e;
    const QString marcar = "UPDATE " + e.tabla + " SET cFlagSincronizacion = '1' WHERE ";
    TransaccionLocal local(cnnLocal);
    const bool marcado = local.Abierta() && MarcarEnLotes(marcar + e.columnaId + " IN ", m.filas) &&
                         MarcarEnLotes(marcar + "cOperCode IN ", m.registrados) && local.Confirmar();
    for (const QVariant& fila : m.filas) {
        if (marcado) lineasVentana.Agregar(e.enviadas, ValidaNulo(fila));
        else
            lineasVentana.Linea("No se pudo marcar como enviada la " + e.nombre + QString::fromUtf8(" de código: ") +
                                ValidaNulo(fila));
    }
    lineasVentana.Cerrar();
    return marcado || m.registrados.isEmpty() ? Paso::Siguiente : Paso::FinConError;
}

// A batch whose card customers could not be looked up goes nowhere: its
// rows stay owed, and the run ends here (the head office's transaction,
// still empty, is rolled back by its holder).
Subida::Paso Subida::SinClientes(const Envio& e) {
    sinClientes = true;
    RegistrarError("No se pudo leer los clientes de las tarjetas para la " + e.nombreRegistro + ": " +
                   objDBAdmin.UltimoError());
    lineasVentana.Linea(QString::fromUtf8("No se pudo leer los clientes de las tarjetas en la Base de Datos "
                                          "Cliente: las filas de ") +
                        e.nombre +
                        QString::fromUtf8(" quedan pendientes de envío y se enviarán en la próxima sincronización."));
    return Paso::FinConError;
}

}  // namespace

int FilasPorLote(Motor motor) { return motor == Motor::PostgreSQL ? 10000 : 1000; }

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

bool SubirTurnosCerrados(frmUpdt& w, bool* bSinClientes) {
    // The customer look-ups of the rows sent open the customer database;
    // the upload lets go of what it opened.
    const bool bAbierta = bConectadoCliente;
    Subida subida(w);
    const bool bBien = subida.Ejecutar();
    if (bSinClientes) *bSinClientes = subida.sinClientes;
    if (!bAbierta && bConectadoCliente) SoltarBDCliente();
    return bBien;
}

void UsarDetencion(std::function<bool()> detener) { g_detener = std::move(detener); }

}  // namespace SubidaTurnos