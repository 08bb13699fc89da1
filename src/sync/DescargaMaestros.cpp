#include "sync/DescargaMaestros.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/NativoPg.h"
#include "core/NativoSqlite.h"
#include "core/RegistroErrores.h"
#include "core/TrabajoMasivo.h"
#include "sync/SellosCentral.h"
#include "sync/SubidaTurnos.h"
#include "sync/frmUpdt.h"

namespace DescargaMaestros {

namespace {

using SubidaTurnos::Numero;
using SubidaTurnos::Texto;

// A head-office yes/no value as 1 or 0.
int Bandera(const QVariant& v) {
    const QString t = ValidaNulo(v).toLower();
    if (t == "true" || t == "t" || t == "si") return 1;
    return t.toDouble() != 0 ? 1 : 0;
}

// A date of the head office as the station stores dates (yyyy-MM-dd), or
// Null when it holds none.
QVariant Fecha(const QVariant& v) {
    const QDateTime d = LeerFechaBD(v);
    return d.isValid() ? QVariant(d.date().toString("yyyy-MM-dd")) : QVariant();
}

QString SeisDigitos(qlonglong n) { return QString::number(n).rightJustified(6, '0'); }

enum class Guardado { Insertado, Actualizado, Fallo };

// The log lines of one kind of row: inserted, updated (their batches) and
// the two failures (a line of their own per row).
struct Textos {
    LineasPorLote::Clase insertado, actualizado;
    QString noInsertado, noActualizado;
};

const Textos kTextosUnidad{{QString::fromUtf8("Se inserto UM de código: "), QString::fromUtf8("Se insertaron %1 UM"),
                            QString::fromUtf8("códigos")},
                           {QString::fromUtf8("Se actualizó UM de código: "),
                            QString::fromUtf8("Se actualizaron %1 UM"), QString::fromUtf8("códigos")},
                           QString::fromUtf8("No se pudo insertar UM de código: "),
                           QString::fromUtf8("No se pudo actualizar UM de código: ")};
const Textos kTextosArticulo{{QString::fromUtf8("Se insertó Artículo de código: "),
                              QString::fromUtf8("Se insertaron %1 Artículos"), QString::fromUtf8("códigos")},
                             {QString::fromUtf8("Se actualizó Artículo de código: "),
                              QString::fromUtf8("Se actualizaron %1 Artículos"), QString::fromUtf8("códigos")},
                             QString::fromUtf8("No se pudo insertar Artículo de código: "),
                             QString::fromUtf8("No se pudo actualizar Artículo de código: ")};
const Textos kTextosCliente{{QString::fromUtf8("Se insertó Cliente de código: "),
                             QString::fromUtf8("Se insertaron %1 Clientes"), QString::fromUtf8("códigos")},
                            {QString::fromUtf8("Se actualizó Cliente de código: "),
                             QString::fromUtf8("Se actualizaron %1 Clientes"), QString::fromUtf8("códigos")},
                            QString::fromUtf8("No se pudo insertar Cliente de código: "),
                            QString::fromUtf8("No se pudo actualizar Cliente de código: ")};
const Textos kTextosTarjeta{{QString::fromUtf8("Se insertó Tarjeta de número: "),
                             QString::fromUtf8("Se insertaron %1 Tarjetas"), QString::fromUtf8("números")},
                            {QString::fromUtf8("Se actualió Tarjeta de número: "),
                             QString::fromUtf8("Se actualizaron %1 Tarjetas"), QString::fromUtf8("números")},
                            QString::fromUtf8("No se pudo insertar Tarjeta de número: "),
                            QString::fromUtf8("No se pudo actualizar Tarjeta de número: ")};

// The log line of a saved row: `nuevo` tells the pass (new rows or
// modified rows) for the failure text.
void Anotar(LineasPorLote& lineas, const Textos& t, Guardado g, bool nuevo, const QString& codigo) {
    switch (g) {
    case Guardado::Insertado: lineas.Agregar(t.insertado, codigo); break;
    case Guardado::Actualizado: lineas.Agregar(t.actualizado, codigo); break;
    default: lineas.Linea((nuevo ? t.noInsertado : t.noActualizado) + codigo);
    }
}

// A row of a query read natively, its fields by name (any letter case) or
// position, with the values QtSql would give.
class Fila {
public:
    QVariant operator[](const QString& campo) const { return valores.value(indice.value(campo.toLower(), -1)); }
    // The same by a name written in the code: looked up once per query.
    QVariant operator[](const char* campo) const {
        for (const auto& [p, i] : vistas)
            if (p == campo) return valores.value(i);
        const int i = indice.value(QString::fromLatin1(campo).toLower(), -1);
        vistas.push_back({campo, i});
        return valores.value(i);
    }
    QVariant operator[](int i) const { return valores.value(i); }

private:
    friend bool Recorrer(Conexion&, const QString&, const QVariantList&, const std::function<void(const Fila&)>&);
    QHash<QString, int> indice;
    QVector<QVariant> valores;
    mutable std::vector<std::pair<const char*, int>> vistas;
};

// Runs a query (head office or station) and hands its rows one at a time to
// `porFila`, never holding the whole result: libpq in single-row mode on
// PostgreSQL, the sqlite3 C API on SQLite. A failure goes to the error log.
bool Recorrer(Conexion& cnn, const QString& sql, const QVariantList& valores,
              const std::function<void(const Fila&)>& porFila) {
    Fila f;
    if (cnn.motor() == Motor::PostgreSQL)
        return NativoPg::Sesion(cnn).Recorrer(NativoPg::Numerar(sql), valores, [&](const NativoPg::Resultado& r) {
            if (f.valores.isEmpty()) {
                f.valores.resize(r.Columnas());
                for (int i = 0; i < r.Columnas(); ++i) f.indice.insert(r.NombreColumna(i).toLower(), i);
            }
            for (int i = 0; i < f.valores.size(); ++i) f.valores[i] = r.Valor(0, i);
            porFila(f);
        });
    NativoSqlite::Consulta q(NativoSqlite::Manejador(cnn.db()), sql);
    for (int i = 0; i < valores.size(); ++i) q.Enlazar(i + 1, ValorParaMotor(valores[i], Motor::SQLite));
    f.valores.resize(q.Columnas());
    for (int i = 0; i < q.Columnas(); ++i) f.indice.insert(q.NombreColumna(i).toLower(), i);
    while (q.Paso()) {
        for (int i = 0; i < f.valores.size(); ++i) f.valores[i] = q.Valor(i);
        porFila(f);
    }
    if (!q.Fallo()) return true;
    objDBAdmin.AnotarFallo(cnn, q.ErrorSql(), sql, false);
    return false;
}

// The first column of a local query, as texts, in its order.
template <typename Coleccion>
bool Claves(const QString& sql, Coleccion& claves) {
    return Recorrer(cnnLocal, sql, {}, [&](const Fila& f) { claves << ValidaNulo(f[0]); });
}

// A local statement prepared once and run again for each value bound; a
// failure goes to the error log.
class Sentencias {
public:
    explicit Sentencias(const QString& sql) : m_sql(sql), m_q(NativoSqlite::Manejador(cnnLocal.db()), sql) {}
    // Binds the values and steps once: true when there is a row, its first
    // column in `valor` (when given); false when none or on a failure
    // (Fallo()). The statement is done with at once.
    bool Primera(const QVariantList& valores, QVariant* valor = nullptr) {
        for (int i = 0; i < valores.size(); ++i) m_q.Enlazar(i + 1, ValorParaMotor(valores[i], Motor::SQLite));
        const bool fila = m_q.Paso();
        if (fila && valor) *valor = m_q.Valor(0);
        m_fallo = m_q.Fallo();
        if (m_fallo)
            objDBAdmin.AnotarFallo(cnnLocal, QSqlError(QString(), m_q.Error(), QSqlError::StatementError), m_sql,
                                   false);
        m_q.Reiniciar();
        return fila;
    }
    bool Fallo() const { return m_fallo; }

private:
    QString m_sql;
    NativoSqlite::Consulta m_q;
    bool m_fallo = false;
};

// Rows saved "refreshed where held, inserted where not" through two
// statements prepared once on the station's database and bound again for
// each row. With `existe` (a query of the row by its key, the last value of
// the refresh), a row not held is inserted straight away; without, every
// row is refreshed first. Nothing of the table is held in memory: the key's
// index answers for each row. A statement refused runs again through the
// database object, which logs it (and, with `aviso`, tells it).
class Guardador {
public:
    Guardador(const QString& existe, const QString& actualizar, const QString& insertar)
        : sqlActualizar(actualizar),
          sqlInsertar(insertar),
          upd(NativoSqlite::Manejador(cnnLocal.db()), actualizar),
          ins(NativoSqlite::Manejador(cnnLocal.db()), insertar) {
        if (!existe.isEmpty()) tiene = std::make_unique<Sentencias>(existe);
    }
    // `soloActualizar`: a held row is only refreshed (no insert when the
    // refresh finds nothing).
    Guardado Guardar(const QVariantList& actualizar, const QVariantList& insertar, bool soloActualizar = false,
                     bool aviso = false) {
        const bool tenida = tiene && Tenida(actualizar.last());
        if (!tiene || tenida) {
            int n = 0;
            if (!Correr(upd, sqlActualizar, actualizar, aviso, &n)) return Guardado::Fallo;
            if (n > 0 || (tiene && soloActualizar)) return Guardado::Actualizado;
        }
        if (!Correr(ins, sqlInsertar, insertar, false, nullptr)) return Guardado::Fallo;
        return Guardado::Insertado;
    }
    // The station holds a row under the key.
    bool Tenida(const QVariant& clave) { return tiene && tiene->Primera({clave}); }

private:
    static bool Correr(NativoSqlite::Consulta& q, const QString& sql, const QVariantList& v, bool aviso, int* n) {
        for (int i = 0; i < v.size(); ++i) q.Enlazar(i + 1, ValorParaMotor(v[i], Motor::SQLite));
        const bool bien = q.Ejecutar();
        if (n) *n = q.Cambios();
        q.Reiniciar();
        return bien || objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia(sql, v), aviso, n);
    }
    QString sqlActualizar, sqlInsertar;
    NativoSqlite::Consulta upd, ins;
    std::unique_ptr<Sentencias> tiene;
};

// What the activation of the products saw of the head office's catalogue
// the last time it went over it whole or over its changes (table
// MarcaCatalogo): the head office's clock at the start of that run, the number of deletions of
// articles it had logged (ArticuloBaja), and the change mark of the
// station's products once the activation had ended (MarcaCambios).
struct MarcaCatalogo {
    QDateTime dCentral;
    qlonglong nBajas = -1;
    QVariant nMarcaProducto;
    bool Valida() const { return dCentral.isValid() && nBajas >= 0 && !nMarcaProducto.isNull(); }
};

bool LeerMarcaProducto(QVariant& marca) {
    marca.clear();
    return Recorrer(cnnLocal, "SELECT nMarca FROM MarcaCambios WHERE sTabla = 'Producto'", {},
                    [&](const Fila& f) { marca = f[0]; });
}

class Descarga {
public:
    // `ultima`: the head office's clock at the start of the last copy
    // (invalid: a full copy).
    Descarga(frmUpdt& w, const QDateTime& ultima) : w(w), lineas(w), ultima(ultima) {}
    // The phases' rows are committed together at the end, also when a phase
    // ends the run with errors: what was written before stays written, and
    // the disk is not asked to flush every single row.
    bool Ejecutar() {
        TransaccionLocal t(cnnLocal);
        // The head office's clock and its deletions logged, before anything
        // of it is read; the station's products as this run finds them,
        // before it writes any: the activation compares them with what it
        // left last time.
        const bool ok = LeerCentral() && LeerMarcaProducto(marcaInicial) && sellos.Cargar() && Unidades() &&
                        Articulos() && Clientes() && Tarjetas();
        lineas.Cerrar();
        // The log says the copy stopped half way, not only what it did
        // before (its lines of rows copied read as done), and why, unless
        // the why is a server gone: an outage is told once, by its own
        // notice, not again here.
        if (!ok)
            Linea(QString::fromUtf8("No se pudo completar la copia de los datos maestros; lo que falta se copiará "
                                    "en la próxima sincronización.") +
                  (objDBAdmin.UltimaConexionPerdida() == BaseConexion::Otra ? " " + objDBAdmin.UltimoAviso()
                                                                            : QString()));
        return (!t.Abierta() || t.Confirmar()) && ok;
    }
    // The head office's clock read before the copy read anything (valid
    // whenever the copy ended well).
    QDateTime Reloj() const { return ahora.dCentral; }

private:
    bool LeerCentral();
    // Where the phase of `tabla` starts (see SellosCentral.h), then its
    // stamps as this copy finds them, for the next one: both before the
    // phase reads any row of it.
    bool Tabla(const QString& tabla) {
        return sellos.Desde(tabla, ultima, desde) && sellos.Registrar(tabla, ahora.dCentral);
    }
    bool Unidades();
    bool Articulos();
    bool Activacion();
    bool Clientes();
    bool Tarjetas();
    // The steps of the activation (see Activacion).
    bool SinArticulo(bool& limpia);
    bool LiberarTeclasInactivos();
    bool FueraDeVenta(const QDateTime& cambiados, bool& limpia);
    bool DeVentaOtraVez(const QDateTime& cambiados, bool& limpia);
    // A line of the log of its own.
    void Linea(const QString& texto) { lineas.Linea(texto); }
    // The pass over the rows created since the last copy (every row without
    // one) and, after a copy, the pass over the rows modified since, the bar
    // advanced by `avance` after each.
    bool DosPasadas(const std::function<bool(bool nuevos)>& pasada, int avance) {
        if (!pasada(true)) return false;
        lineas.Cerrar();
        w.AumentaBarra(avance);
        w.Repintar();
        if (desde.isValid() && !pasada(false)) return false;
        lineas.Cerrar();
        w.AumentaBarra(avance);
        w.Repintar();
        return true;
    }
    // The head-office rows of `consulta` for one pass: those created since
    // (new rows), or those modified since that were created before (or
    // carry no creation date), then `orden`.
    bool LeerPasada(bool nuevos, const QString& consulta, const QString& orden,
                    const std::function<void(const Fila&)>& porFila) const {
        QVariantList v;
        QString filtro;
        if (!nuevos) {
            v << desde << desde;
            filtro = " WHERE dFechModi >= ? AND (dFechCrea < ? OR dFechCrea IS NULL)";
        } else if (desde.isValid()) {
            v << desde;
            filtro = " WHERE dFechCrea >= ?";
        }
        return Recorrer(cnnLogistica, consulta + filtro + orden, v, porFila);
    }

    frmUpdt& w;
    LineasPorLote lineas;
    QDateTime ultima;  // the head office's clock at the start of the last copy
    SellosCentral::Sellos sellos;
    QDateTime desde;        // from when the phase's table is copied; invalid: everything
    MarcaCatalogo ahora;    // the head office as this run found it first
    QVariant marcaInicial;  // of the station's products, before the run wrote any
};

bool Descarga::LeerCentral() {
    if (!Recorrer(cnnLogistica,
                  "SELECT " + Dialecto::AhoraSQL(cnnLogistica) +
                      " AS dCentral, (SELECT COUNT(*) FROM ArticuloBaja) AS nBajas",
                  {}, [&](const Fila& f) {
                      ahora.dCentral = LeerFechaBD(f["dCentral"]);
                      ahora.nBajas = f["nBajas"].toLongLong();
                  }))
        return false;
    if (ahora.dCentral.isValid()) return true;
    RegistrarError("Sincronización: la central no dio su fecha y hora");
    return false;
}

// ---- units of measure ---------------------------------------------------------------

bool Descarga::Unidades() {
    Linea("Sincronizando Unidades de Medida");
    if (!Tabla("UnidadMedida")) return false;
    Guardador g(QString(), "UPDATE UNIDADMEDIDA SET vDscundmd = ?, vDscCrta = ? WHERE cUndmedid = ?",
                "INSERT INTO UNIDADMEDIDA (cUndmedid, vDscundmd, vDscCrta) VALUES (?, ?, ?)");
    return DosPasadas(
        [&](bool nuevos) {
            return LeerPasada(nuevos, "SELECT cUndmedid, vDscundmd, vDscCrta FROM UnidadMedida", QString(),
                              [&](const Fila& f) {
                                  const QString codigo = ValidaNulo(f["cUndmedid"]);
                                  const QVariantList d{Texto(f["vDscundmd"]), Texto(f["vDscCrta"])};
                                  Anotar(lineas, kTextosUnidad,
                                         g.Guardar(d + QVariantList{codigo}, QVariantList{codigo} + d), nuevos, codigo);
                              });
        },
        5);
}

// ---- articles ------------------------------------------------------------------------------

bool Descarga::Articulos() {
    Linea("Sincronizando Articulos");
    if (!Tabla("Articulo")) return false;
    // Created or modified since the last copy: the dates compared as they
    // are, so that the head office's indexes on them answer.
    QVariantList v;
    QString filtro;
    if (desde.isValid()) {
        filtro = " AND (A.dFechCrea >= ? OR A.dFechModi >= ?)";
        v << desde << desde;
    }
    // A product held is refreshed (in every warehouse), one not held is
    // inserted in the station's warehouse.
    Guardador g("SELECT 1 FROM Producto WHERE cProdCode = ? LIMIT 1",
                "UPDATE Producto SET sProdDesc = ?, sProdDescCrta = ?, nProdPrecUnit = ?, cProdEstd = ?, "
                "vDescProv = ?, cFlagCanje = ?, nPuntos = ?, cFlagServicio = ?, cUndSalida = ?, "
                "cCodCatalogo = ?, sDescLinea = ?, cFlagDetracc = ? WHERE cProdCode = ?",
                "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                "cProdEstd, vDescProv, cFlagCanje, nPuntos, cFlagServicio, cUndSalida, cCodCatalogo, "
                "sDescLinea, cFlagDetracc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString deVenta =
        " FROM Articulo A LEFT JOIN Proveedor P ON A.cCodProve = P.cCodProve "
        "WHERE A.bFlagVenta = 1 AND NOT A.bFlagDesc = 1" +
        filtro;
    // How many, for the bar.
    int total = 0, leidos = 0;
    if (!Recorrer(cnnLogistica, "SELECT COUNT(*)" + deVenta, v, [&](const Fila& f) { total = f[0].toInt(); }))
        return false;
    const bool leido = Recorrer(
        cnnLogistica,
        "SELECT A.cCodArtic, A.vDscartic, A.cCodCatal, A.vDscartCt, A.bSwActivo, A.bswensamb, "
        "A.bswCtrlStck, P.vRazSocPrv, A.cFlagCanje, A.nPtosxItem, A.nFlagServ, A.cUndSalida, "
        "(SELECT L.vDscLinea FROM Linea L WHERE L.CCODLINEA = A.CCODLINEA) AS Linea, "
        "COALESCE((SELECT B.nPrecioVtaNew FROM ArticuloPrecioVenta B WHERE B.cCodArtic = A.cCodArtic "
        "AND B.nNumItem = (SELECT MAX(C.nNumItem) FROM ArticuloPrecioVenta C "
        "WHERE C.cCodArtic = A.cCodArtic)), 0) AS nCostoArt, A.bFlagDetracc" +
            deVenta + " ORDER BY A.cCodArtic",
        v, [&](const Fila& f) {
            const QString codigo = ValidaNulo(f["cCodArtic"]);
            qlonglong numero = 0;
            if (!NumeroProducto(codigo, numero)) {
                Linea(kTextosArticulo.noInsertado + codigo);
                return;
            }
            // cProdEstd 1: in use at the station; cFlagDetracc 1: subject to
            // the detracción; both straight from the head office's flags.
            const QVariantList datos{Texto(f["vDscartic"]),   Texto(f["vDscartCt"]),   Numero(f["nCostoArt"], true),
                                     Bandera(f["bSwActivo"]), Texto(f["vRazSocPrv"]),  Numero(f["cFlagCanje"]),
                                     Numero(f["nPtosxItem"]), Bandera(f["nFlagServ"]), Texto(f["cUndSalida"]),
                                     Texto(f["cCodCatal"]),   Texto(f["Linea"]),       Bandera(f["bFlagDetracc"])};
            const Guardado r =
                g.Guardar(datos + QVariantList{numero}, QVariantList{sAlmacen, numero} + datos, true, true);
            // A failed refresh is one of a product held; a failed insert,
            // of one that was not.
            Anotar(lineas, kTextosArticulo, r, r == Guardado::Fallo && !g.Tenida(numero), codigo);
            w.AvanceParcial(++leidos, total, 10);
        });
    if (!leido) return false;
    lineas.Cerrar();
    w.AumentaBarra(10);
    w.Repintar();
    // The pass over modified articles is the one above: it takes created and
    // modified articles alike and refreshes the products already held.
    w.AumentaBarra(10);
    if (!Activacion()) return false;
    w.AumentaBarra(10);
    w.Repintar();
    return true;
}

// The products in line with what the head office sells:
//  1. a product whose article has gone: inactive, its keys freed at once;
//  2. the keys of every inactive product freed;
//  3. a product whose article is no longer for sale: inactive (keys kept
//     until the next run's step 2);
//  4. an inactive product whose article is for sale again: active, with the
//     article's descriptions.
// Nothing of the catalogue is held in memory: the station's products are
// taken in batches by their code and looked up at the head office, the
// head office's articles streamed and looked up here, each by its index.
//
// A run that finds the station's products as the last activation left
// them goes only over what changed at the head office since: step 1 when
// it logged a deletion of articles (ArticuloBaja, filled by its own
// trigger), steps 3 and 4 over the articles created or modified since the
// head office's clock at the start of the last activation's run, or from
// a stamp committed late before it (SellosCentral.h; their dates through
// their indexes). With
// nothing changed, the catalogue's size costs nothing. Any other run (the
// first, products changed here since, a failed step last time) goes over
// the whole catalogue.
bool Descarga::Activacion() {
    Linea("Desactivando / Activando Articulos");
    // What the last activation saw; `ahora` is what this run found first.
    MarcaCatalogo antes;
    if (!Recorrer(cnnLocal, "SELECT dCentral, nBajas, nMarcaProducto FROM MarcaCatalogo", {}, [&](const Fila& f) {
            antes.dCentral = LeerFechaBD(f["dCentral"]);
            antes.nBajas = f["nBajas"].isNull() ? -1 : f["nBajas"].toLongLong();
            antes.nMarcaProducto = f["nMarcaProducto"];
        }))
        return false;
    const bool completa =
        !antes.Valida() || marcaInicial.isNull() || ValidaNulo(marcaInicial) != ValidaNulo(antes.nMarcaProducto);
    QDateTime cambiados;
    if (!completa && !sellos.Desde("Articulo", antes.dCentral, cambiados)) return false;

    bool limpia = true;  // no step failed for a product
    if ((completa || ahora.nBajas != antes.nBajas) && !SinArticulo(limpia)) return false;
    if (!LiberarTeclasInactivos() || !FueraDeVenta(cambiados, limpia) || !DeVentaOtraVez(cambiados, limpia))
        return false;

    // What this activation saw, for the next one; after a failed step, no
    // mark: the next run goes over everything again.
    MarcaCatalogo despues = ahora;
    if (!LeerMarcaProducto(despues.nMarcaProducto)) return false;
    if (!limpia) return objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM MarcaCatalogo", true);
    return objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM MarcaCatalogo", true) &&
           objDBAdmin.EjecutarSentencia(
               cnnLocal,
               Sentencia("INSERT INTO MarcaCatalogo (nFila, dCentral, nBajas, nMarcaProducto) VALUES (1, ?, ?, ?)",
                         {despues.dCentral, despues.nBajas, despues.nMarcaProducto}),
               true);
}

namespace {
constexpr int kCodigosPorConsulta = 2000;

// The distinct codes of the station's products with nActivo `activo`, in
// batches of kCodigosPorConsulta in their order, each handed to `porLote`
// (false from it: stop).
bool ProductosPorLotes(int activo, const std::function<bool(const QList<qlonglong>&)>& porLote) {
    qlonglong desde = std::numeric_limits<qlonglong>::min();
    for (;;) {
        QList<qlonglong> codigos;
        if (!Recorrer(cnnLocal,
                      "SELECT DISTINCT cProdCode FROM Producto WHERE nActivo = ? AND cProdCode > ? "
                      "ORDER BY cProdCode LIMIT " +
                          QString::number(kCodigosPorConsulta),
                      {activo, desde}, [&](const Fila& f) { codigos << f[0].toLongLong(); }))
            return false;
        if (codigos.isEmpty()) return true;
        if (!porLote(codigos)) return false;
        if (codigos.size() < kCodigosPorConsulta) return true;
        desde = codigos.last();
    }
}

// "(?, ?, ...)" with the six-digit codes of `codigos` as its values.
QString ListaCodigos(const QList<qlonglong>& codigos, QVariantList& valores) {
    QStringList marcas;
    for (qlonglong n : codigos) {
        marcas << "?";
        valores << SeisDigitos(n);
    }
    return "(" + marcas.join(", ") + ")";
}

bool Inhabilitar(qlonglong n) {
    return objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE Producto SET nActivo = 0 WHERE cProdCode = ?", {n}),
                                        false);
}

// The line of a product made inactive (or not), with the code given.
QString LineaInhabilitado(bool ok, const QString& codigo) {
    return (ok ? QString::fromUtf8("Se inhabilitó Artículo de código: ")
               : QString::fromUtf8("No se pudo inhabilitar Artículo de código: ")) +
           codigo;
}
}  // namespace

// 1. Products whose article has gone: inactive, keys freed at once.
bool Descarga::SinArticulo(bool& limpia) {
    return ProductosPorLotes(1, [&](const QList<qlonglong>& codigos) {
        QVariantList v;
        const QString lista = ListaCodigos(codigos, v);
        QSet<QString> existentes;
        if (!Recorrer(cnnLogistica, "SELECT cCodArtic FROM Articulo WHERE cCodArtic IN " + lista, v,
                      [&](const Fila& f) { existentes << ValidaNulo(f[0]); }))
            return false;
        for (const qlonglong n : codigos) {
            if (existentes.contains(SeisDigitos(n))) continue;
            const bool ok = Inhabilitar(n);
            limpia = limpia && ok;
            Linea(LineaInhabilitado(ok, QString::number(n)));
            if (!objDBAdmin.EjecutarSentencia(
                    cnnLocal,
                    Sentencia("UPDATE ConfiguracionTeclado SET cProdCode = 0, cTeclFlagAsig = '0' WHERE cProdCode = ?",
                              {n}),
                    true))
                return false;
        }
        return true;
    });
}

// 2. Keys of every inactive product (each key looks its product up).
bool Descarga::LiberarTeclasInactivos() {
    return objDBAdmin.EjecutarSentencia(cnnLocal,
                                        "UPDATE ConfiguracionTeclado SET cProdCode = 0, cTeclFlagAsig = '0' "
                                        "WHERE EXISTS (SELECT 1 FROM Producto P WHERE P.cProdCode = "
                                        "ConfiguracionTeclado.cProdCode AND P.nActivo = 0)",
                                        true);
}

// 3. Articles no longer for sale (those changed since `cambiados`, or
// all): their products inactive, keys kept until the next run.
bool Descarga::FueraDeVenta(const QDateTime& cambiados, bool& limpia) {
    QVariantList v;
    QString cambio;
    if (cambiados.isValid()) {
        cambio = " AND (dFechCrea >= ? OR dFechModi >= ?)";
        v << cambiados << cambiados;
    }
    Sentencias activo("SELECT nActivo FROM Producto WHERE cProdCode = ?");
    bool bien = true;
    const bool leido =
        Recorrer(cnnLogistica, "SELECT cCodArtic FROM Articulo WHERE (bFlagVenta = 0 OR bFlagDesc = 1)" + cambio, v,
                 [&](const Fila& f) {
                     const QString codigo = ValidaNulo(f[0]);
                     qlonglong n = 0;
                     if (!bien || !NumeroProducto(codigo, n)) return;
                     QVariant nActivo;
                     const bool hay = activo.Primera({n}, &nActivo);
                     if (activo.Fallo()) bien = false;
                     if (!hay || ValidaNulo(nActivo) != "1") return;
                     const bool ok = Inhabilitar(n);
                     limpia = limpia && ok;
                     Linea(LineaInhabilitado(ok, codigo));
                 });
    return leido && bien;
}

// 4. Inactive products whose article is for sale again (of those changed
// since `cambiados`, or all): active, no key.
bool Descarga::DeVentaOtraVez(const QDateTime& cambiados, bool& limpia) {
    const QString deVenta =
        "SELECT cCodArtic, vDscartic, vDscartCt, cCodCatal FROM Articulo "
        "WHERE bFlagVenta = 1 AND NOT bFlagDesc = 1";
    auto habilitar = [&](qlonglong n, const Fila& f) {
        const bool ok = objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("UPDATE Producto SET nActivo = 1, sProdDesc = ?, sProdDescCrta = ?, cCodCatalogo = ? "
                      "WHERE cProdCode = ?",
                      {Texto(f["vDscartic"]), Texto(f["vDscartCt"]), Texto(f["cCodCatal"]), n}),
            false);
        limpia = limpia && ok;
        Linea((ok ? QString::fromUtf8("Se habilitó Artículo de código: ")
                  : QString::fromUtf8("No se pudo habilitar Artículo de código: ")) +
              QString::number(n));
    };
    if (cambiados.isValid()) {
        // The articles changed since, each looked up here, in their order.
        Sentencias inactivo("SELECT 1 FROM Producto WHERE cProdCode = ? AND nActivo = 0 LIMIT 1");
        bool bien = true;
        const bool leido =
            Recorrer(cnnLogistica, deVenta + " AND (dFechCrea >= ? OR dFechModi >= ?) ORDER BY cCodArtic",
                     {cambiados, cambiados}, [&](const Fila& f) {
                         // An inactive product looks its article up by its
                         // six-digit code.
                         const QString codigo = ValidaNulo(f["cCodArtic"]);
                         qlonglong n = 0;
                         if (!bien || !NumeroProducto(codigo, n) || SeisDigitos(n) != codigo) return;
                         const bool hay = inactivo.Primera({n});
                         if (inactivo.Fallo()) bien = false;
                         if (hay) habilitar(n, f);
                     });
        return leido && bien;
    }
    // Every inactive product, in batches, its article looked up there.
    return ProductosPorLotes(0, [&](const QList<qlonglong>& codigos) {
        QVariantList v;
        const QString lista = ListaCodigos(codigos, v);
        QHash<QString, Fila> vendibles;
        if (!Recorrer(cnnLogistica, deVenta + " AND cCodArtic IN " + lista, v,
                      [&](const Fila& f) { vendibles.insert(ValidaNulo(f["cCodArtic"]), f); }))
            return false;
        for (const qlonglong n : codigos) {
            const auto it = vendibles.constFind(SeisDigitos(n));
            if (it != vendibles.constEnd()) habilitar(n, *it);
        }
        return true;
    });
}

// ---- customers and cards ----------------------------------------------------------------------

bool Descarga::Clientes() {
    Linea("Sincronizando Clientes");
    if (!Tabla("Cliente")) return false;
    // Customers changed here and not yet sent to the customer database keep
    // their local values until they are (a few: read once, by their index).
    QSet<QString> pendientes;
    if (!Claves("SELECT DISTINCT cClieCode FROM Cliente WHERE cSincroFlag = 0", pendientes)) return false;
    Guardador g("SELECT 1 FROM Cliente WHERE cClieCode = ? LIMIT 1",
                "UPDATE Cliente SET sClieApel = ?, sClieName = ?, sClieAddr = ?, cDistCode = ?, cProvCode = ?, "
                "cDepaCode = ?, sClieTelf = ?, sClieMail = ?, dNacmDate = ?, dUltTDate = ?, cTranCode = ?, "
                "nPuntCant = ?, nTickCant = ?, sClieRout = ?, sDistDesc = ?, sProvDesc = ?, sDepaDesc = ? "
                "WHERE cClieCode = ?",
                "INSERT INTO Cliente (sClieApel, sClieName, sClieAddr, cDistCode, cProvCode, "
                "cDepaCode, sClieTelf, sClieMail, dNacmDate, dUltTDate, cTranCode, nPuntCant, nTickCant, "
                "sClieRout, sDistDesc, sProvDesc, sDepaDesc, cClieCode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?)");
    return DosPasadas(
        [&](bool nuevos) {
            return LeerPasada(nuevos, "SELECT * FROM Cliente", " ORDER BY cClieCode", [&](const Fila& f) {
                const QString codigo = ValidaNulo(f["cClieCode"]);
                if (pendientes.contains(codigo)) {
                    Linea(kTextosCliente.noActualizado + codigo);
                    return;
                }
                const QVariantList d{Texto(f["sClieApel"]),  Texto(f["sClieName"]),  Texto(f["sClieAddr"]),
                                     Numero(f["cDistCode"]), Numero(f["cProvCode"]), Numero(f["cDepaCode"]),
                                     Texto(f["sClieTelf"]),  Texto(f["sClieMail"]),  Fecha(f["dNacmDate"]),
                                     Fecha(f["dUltTDate"]),  Numero(f["cTranCode"]), Numero(f["nPuntCant"]),
                                     Numero(f["nTickCant"]), Texto(f["sClieRout"]),  Texto(f["sDistDesc"]),
                                     Texto(f["sProvDesc"]),  Texto(f["sDepaDesc"]),  Numero(f["cClieCode"])};
                Anotar(lineas, kTextosCliente, g.Guardar(d, d), nuevos, codigo);
            });
        },
        10);
}

bool Descarga::Tarjetas() {
    Linea("Sincronizando Tarjetas");
    if (!Tabla("Tarjeta")) return false;
    Guardador g("SELECT 1 FROM Tarjeta WHERE nTarjNumb = ? LIMIT 1",
                "UPDATE Tarjeta SET cClieCode = ?, cTarjActi = ?, dEmisDate = ?, sUserDesc = ?, dUltOper = ? "
                "WHERE nTarjNumb = ?",
                "INSERT INTO Tarjeta (cClieCode, cTarjActi, dEmisDate, sUserDesc, dUltOper, nTarjNumb) "
                "VALUES (?, ?, ?, ?, ?, ?)");
    return DosPasadas(
        [&](bool nuevos) {
            return LeerPasada(nuevos, "SELECT * FROM Tarjeta", " ORDER BY nTarjNumb", [&](const Fila& f) {
                // The card number keeps its leading zeros.
                const QString numero = ValidaNulo(f["nTarjNumb"]);
                const QVariantList d{Numero(f["cClieCode"]), Numero(f["cTarjActi"]), Fecha(f["dEmisDate"]),
                                     Texto(f["sUserDesc"]),  FechaBD(Ahora()),       numero};
                Anotar(lineas, kTextosTarjeta, g.Guardar(d, d), nuevos, numero);
            });
        },
        5);
}

}  // namespace

bool NumeroProducto(const QString& sCodigo, qlonglong& nNumero) {
    const QString t = sCodigo.trimmed();
    bool ok = false;
    nNumero = t.toLongLong(&ok);
    return ok && nNumero >= 0 && nNumero <= 999999;
}

bool Descargar(frmUpdt& w, const QDateTime& dUltima, QDateTime* dCopia) {
    // However long the head office's catalogue takes to read.
    const TrabajoMasivo masivo(cnnLogistica);
    Descarga d(w, dUltima);
    const bool bien = d.Ejecutar();
    if (dCopia) *dCopia = d.Reloj();
    return bien;
}

}  // namespace DescargaMaestros
