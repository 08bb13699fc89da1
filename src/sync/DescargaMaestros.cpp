#include "sync/DescargaMaestros.h"

#include <QDate>
#include <QSqlError>
#include <QHash>
#include <QSet>
#include <functional>

#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/NativoPg.h"
#include "core/NativoSqlite.h"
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

// The log line of a saved row: `nuevo` tells the pass (new rows or
// modified rows) for the failure text.
QString Linea(Guardado g, bool nuevo, const QString& insertado, const QString& actualizado, const QString& noInsertado,
              const QString& noActualizado, const QString& codigo) {
    switch (g) {
        case Guardado::Insertado:
            return insertado + codigo;
        case Guardado::Actualizado:
            return actualizado + codigo;
        default:
            return (nuevo ? noInsertado : noActualizado) + codigo;
    }
}

// A row of a query read natively, its fields by name (any letter case) or
// position, with the values QtSql would give.
class Fila {
public:
    QVariant operator[](const QString& campo) const { return valores.value(indice.value(campo.toLower(), -1)); }
    QVariant operator[](int i) const { return valores.value(i); }

private:
    friend bool Recorrer(Conexion&, const QString&, const QVariantList&, const std::function<void(const Fila&)>&);
    QHash<QString, int> indice;
    QVector<QVariant> valores;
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

// Rows saved "refreshed where held, inserted where not" through two
// statements prepared once on the station's database and bound again for
// each row. With `tenidas` (the keys held, read once), a row not held is
// inserted straight away; without, every row is refreshed first. A statement
// refused runs again through the database object, which logs it (and, with
// `aviso`, tells it).
class Guardador {
public:
    Guardador(QSet<QString>* tenidas, const QString& actualizar, const QString& insertar)
        : tenidas(tenidas),
          sqlActualizar(actualizar),
          sqlInsertar(insertar),
          upd(NativoSqlite::Manejador(cnnLocal.db()), actualizar),
          ins(NativoSqlite::Manejador(cnnLocal.db()), insertar) {}
    // `soloActualizar`: a held row is only refreshed (no insert when the
    // refresh finds nothing).
    Guardado Guardar(const QString& clave, const QVariantList& actualizar, const QVariantList& insertar,
                     bool soloActualizar = false, bool aviso = false) {
        if (!tenidas || tenidas->contains(clave)) {
            int n = 0;
            if (!Correr(upd, sqlActualizar, actualizar, aviso, &n)) return Guardado::Fallo;
            if (n > 0 || (tenidas && soloActualizar)) return Guardado::Actualizado;
        }
        if (!Correr(ins, sqlInsertar, insertar, false, nullptr)) return Guardado::Fallo;
        if (tenidas) *tenidas << clave;
        return Guardado::Insertado;
    }

private:
    static bool Correr(NativoSqlite::Consulta& q, const QString& sql, const QVariantList& v, bool aviso, int* n) {
        for (int i = 0; i < v.size(); ++i) q.Enlazar(i + 1, ValorParaMotor(v[i], Motor::SQLite));
        const bool bien = q.Ejecutar();
        if (n) *n = q.Cambios();
        q.Reiniciar();
        return bien || objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia(sql, v), aviso, n);
    }
    QSet<QString>* tenidas;
    QString sqlActualizar, sqlInsertar;
    NativoSqlite::Consulta upd, ins;
};

class Descarga {
public:
    Descarga(frmUpdt& w, const QString& d) : w(w), sFecha(d) {
        dia = QDate::fromString(d, "yyyyMMdd");
        if (!dia.isValid()) sFecha.clear();
    }
    // The phases' rows are committed together at the end, also when a phase
    // ends the run with errors: what was written before stays written, and
    // the disk is not asked to flush every single row.
    bool Ejecutar() {
        TransaccionLocal t(cnnLocal);
        const bool ok = Unidades() && Articulos() && Clientes() && Tarjetas();
        return (!t.Abierta() || t.Confirmar()) && ok;
    }

private:
    bool Unidades();
    bool Articulos();
    bool Activacion();
    bool Clientes();
    bool Tarjetas();
    // The pass over the rows created since the last synchronisation (every
    // row without a date) and, with a date, the pass over the rows modified
    // since, the bar advanced by `avance` after each.
    bool DosPasadas(const std::function<bool(bool nuevos)>& pasada, int avance) {
        if (!pasada(true)) return false;
        w.AumentaBarra(avance);
        w.Repintar();
        if (!sFecha.isEmpty() && !pasada(false)) return false;
        w.AumentaBarra(avance);
        w.Repintar();
        return true;
    }
    // The head-office rows of `consulta` for one pass: " WHERE dFechCrea > d"
    // (new rows) or the modified-rows filter, then `orden`.
    bool LeerPasada(bool nuevos, const QString& consulta, const QString& orden,
                    const std::function<void(const Fila&)>& porFila) const {
        QVariantList v;
        QString filtro;
        if (!nuevos) {
            v << QDateTime(dia, QTime(0, 0)) << QDateTime(dia, QTime(0, 0));
            filtro = " WHERE dFechModi > ? AND dFechCrea <= ?";
        } else if (!sFecha.isEmpty()) {
            v << QDateTime(dia, QTime(0, 0));
            filtro = " WHERE dFechCrea > ?";
        }
        return Recorrer(cnnLogistica, consulta + filtro + orden, v, porFila);
    }

    frmUpdt& w;
    QString sFecha;
    QDate dia;
};

// ---- units of measure ---------------------------------------------------------------

bool Descarga::Unidades() {
    w.InsertaLinea("Sincronizando Unidades de Medida");
    Guardador g(nullptr, "UPDATE UNIDADMEDIDA SET vDscundmd = ?, vDscCrta = ? WHERE cUndmedid = ?",
                "INSERT INTO UNIDADMEDIDA (cUndmedid, vDscundmd, vDscCrta) VALUES (?, ?, ?)");
    return DosPasadas(
        [&](bool nuevos) {
            return LeerPasada(nuevos, "SELECT cUndmedid, vDscundmd, vDscCrta FROM UnidadMedida", QString(),
                              [&](const Fila& f) {
                                  const QString codigo = ValidaNulo(f["cUndmedid"]);
                                  const QVariantList d{Texto(f["vDscundmd"]), Texto(f["vDscCrta"])};
                                  w.InsertaLinea(Linea(g.Guardar(codigo, d + QVariantList{codigo}, QVariantList{codigo} + d),
                                                       nuevos, QString::fromUtf8("Se inserto UM de código: "),
                                                       QString::fromUtf8("Se actualizó UM de código: "),
                                                       QString::fromUtf8("No se pudo insertar UM de código: "),
                                                       QString::fromUtf8("No se pudo actualizar UM de código: "), codigo));
                              });
        },
        5);
}

// ---- articles ------------------------------------------------------------------------------

bool Descarga::Articulos() {
    w.InsertaLinea("Sincronizando Articulos");
    QVariantList v;
    QString filtro;
    if (!sFecha.isEmpty()) {
        filtro = " AND (" + Dialecto::SoloFecha(cnnLogistica, "A.dFechCrea") + " >= ? OR " +
                 Dialecto::SoloFecha(cnnLogistica, "A.dFechModi") + " >= ?)";
        v << dia << dia;
    }
    // The station's products, read once: held ones are refreshed (in every
    // warehouse), the others inserted in the station's warehouse.
    QSet<QString> tenidos;
    if (!Claves("SELECT DISTINCT cProdCode FROM Producto", tenidos)) return false;
    Guardador g(&tenidos,
                "UPDATE Producto SET sProdDesc = ?, sProdDescCrta = ?, nProdPrecUnit = ?, cProdEstd = ?, "
                "vDescProv = ?, cFlagCanje = ?, nPuntos = ?, cFlagServicio = ?, cUndSalida = ?, "
                "cCodCatalogo = ?, sDescLinea = ?, cFlagDetracc = ? WHERE cProdCode = ?",
                "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                "cProdEstd, vDescProv, cFlagCanje, nPuntos, cFlagServicio, cUndSalida, cCodCatalogo, "
                "sDescLinea, cFlagDetracc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString deVenta = " FROM Articulo A LEFT JOIN Proveedor P ON A.cCodProve = P.cCodProve "
                            "WHERE A.bFlagVenta = 1 AND NOT A.bFlagDesc = 1" + filtro;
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
                w.InsertaLinea(QString::fromUtf8("No se pudo insertar Artículo de código: ") + codigo);
                return;
            }
            // cProdEstd 1: in use at the station; cFlagDetracc 1: subject to
            // the detracción; both straight from the head office's flags.
            const QVariantList datos{Texto(f["vDscartic"]),   Texto(f["vDscartCt"]),   Numero(f["nCostoArt"], true),
                                     Bandera(f["bSwActivo"]), Texto(f["vRazSocPrv"]),  Numero(f["cFlagCanje"]),
                                     Numero(f["nPtosxItem"]), Bandera(f["nFlagServ"]), Texto(f["cUndSalida"]),
                                     Texto(f["cCodCatal"]),   Texto(f["Linea"]),       Bandera(f["bFlagDetracc"])};
            const QString clave = QString::number(numero);
            const bool tenido = tenidos.contains(clave);
            const Guardado r = g.Guardar(clave, datos + QVariantList{numero}, QVariantList{sAlmacen, numero} + datos,
                                         true, true);
            w.InsertaLinea(Linea(r, !tenido,
                                 QString::fromUtf8("Se insertó Artículo de código: "),
                                 QString::fromUtf8("Se actualizó Artículo de código: "),
                                 QString::fromUtf8("No se pudo insertar Artículo de código: "),
                                 QString::fromUtf8("No se pudo actualizar Artículo de código: "), codigo));
            w.AvanceParcial(++leidos, total, 10);
        });
    if (!leido) return false;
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

bool Descarga::Activacion() {
    w.InsertaLinea("Desactivando / Activando Articulos");
    // The head office's catalogue, read once: every article, those for sale
    // (with what an enabled product takes of them), those no longer for sale.
    QSet<QString> existentes;
    QHash<QString, QVariantList> vendibles;
    QStringList fueraVenta;
    if (!Recorrer(cnnLogistica,
                  "SELECT cCodArtic, CASE WHEN bFlagVenta = 1 AND NOT bFlagDesc = 1 THEN 1 "
                  "WHEN bFlagVenta = 0 OR bFlagDesc = 1 THEN 0 END AS nVenta, vDscartic, vDscartCt, cCodCatal "
                  "FROM Articulo",
                  {}, [&](const Fila& f) {
                      const QString codigo = ValidaNulo(f["cCodArtic"]);
                      existentes << codigo;
                      const QString venta = ValidaNulo(f["nVenta"]);
                      if (venta == "1")
                          vendibles.insert(codigo, {Texto(f["vDscartic"]), Texto(f["vDscartCt"]), Texto(f["cCodCatal"])});
                      else if (venta == "0")
                          fueraVenta << codigo;
                  }))
        return false;

    auto Inhabilitar = [](qlonglong n) {
        return objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("UPDATE Producto SET nActivo = 0 WHERE cProdCode = ?", {n}), false);
    };

    // 1. Products whose article has gone: inactive, keys freed at once.
    QStringList activos;
    if (!Claves("SELECT DISTINCT cProdCode FROM Producto WHERE nActivo = 1", activos)) return false;
    for (const QString& codigo : std::as_const(activos)) {
        const qlonglong n = codigo.toLongLong();
        if (existentes.contains(SeisDigitos(n))) continue;
        w.InsertaLinea((Inhabilitar(n) ? QString::fromUtf8("Se inhabilitó Artículo de código: ")
                                       : QString::fromUtf8("No se pudo inhabilitar Artículo de código: ")) +
                       codigo);
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("UPDATE ConfiguracionTeclado SET cProdCode = 0, cTeclFlagAsig = '0' WHERE cProdCode = ?",
                          {n}),
                true))
            return false;
    }
    // 2. Keys of every inactive product.
    if (!objDBAdmin.EjecutarSentencia(cnnLocal,
                                      "UPDATE ConfiguracionTeclado SET cProdCode = 0, cTeclFlagAsig = '0' "
                                      "WHERE cProdCode IN (SELECT cProdCode FROM Producto WHERE nActivo = 0)",
                                      true))
        return false;
    // 3. Articles no longer for sale: inactive, keys kept until the next run.
    for (const QString& codigo : std::as_const(fueraVenta)) {
        qlonglong n = 0;
        if (!NumeroProducto(codigo, n)) continue;
        Recordset p;
        if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia("SELECT nActivo FROM Producto WHERE cProdCode = ?", {n}),
                                         p))
            return false;
        if (p.RecordCount() == 0 || ValidaNulo(p["nActivo"]) != "1") continue;
        w.InsertaLinea((Inhabilitar(n) ? QString::fromUtf8("Se inhabilitó Artículo de código: ")
                                       : QString::fromUtf8("No se pudo inhabilitar Artículo de código: ")) +
                       codigo);
    }
    // 4. Inactive products whose article is for sale again: active, no key.
    QStringList inactivos;
    if (!Claves("SELECT DISTINCT cProdCode FROM Producto WHERE nActivo = 0", inactivos)) return false;
    for (const QString& codigo : std::as_const(inactivos)) {
        const qlonglong n = codigo.toLongLong();
        const auto it = vendibles.constFind(SeisDigitos(n));
        if (it == vendibles.constEnd()) continue;
        const bool ok = objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("UPDATE Producto SET nActivo = 1, sProdDesc = ?, sProdDescCrta = ?, cCodCatalogo = ? "
                      "WHERE cProdCode = ?",
                      *it + QVariantList{n}),
            false);
        w.InsertaLinea((ok ? QString::fromUtf8("Se habilitó Artículo de código: ")
                           : QString::fromUtf8("No se pudo habilitar Artículo de código: ")) +
                       codigo);
    }
    return true;
}

// ---- customers and cards ----------------------------------------------------------------------

bool Descarga::Clientes() {
    w.InsertaLinea("Sincronizando Clientes");
    // Customers changed here and not yet sent to the customer database keep
    // their local values until they are.
    QSet<QString> pendientes, tenidos;
    if (!Claves("SELECT DISTINCT cClieCode FROM Cliente WHERE cSincroFlag = 0", pendientes) ||
        !Claves("SELECT DISTINCT cClieCode FROM Cliente", tenidos))
        return false;
    Guardador g(&tenidos,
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
                    w.InsertaLinea(QString::fromUtf8("No se pudo actualizar Cliente de código: ") + codigo);
                    return;
                }
                const QVariantList d{Texto(f["sClieApel"]),  Texto(f["sClieName"]),  Texto(f["sClieAddr"]),
                                     Numero(f["cDistCode"]), Numero(f["cProvCode"]), Numero(f["cDepaCode"]),
                                     Texto(f["sClieTelf"]),  Texto(f["sClieMail"]),  Fecha(f["dNacmDate"]),
                                     Fecha(f["dUltTDate"]),  Numero(f["cTranCode"]), Numero(f["nPuntCant"]),
                                     Numero(f["nTickCant"]), Texto(f["sClieRout"]),  Texto(f["sDistDesc"]),
                                     Texto(f["sProvDesc"]),  Texto(f["sDepaDesc"]),  Numero(f["cClieCode"])};
                w.InsertaLinea(Linea(g.Guardar(codigo, d, d), nuevos, QString::fromUtf8("Se insertó Cliente de código: "),
                                     QString::fromUtf8("Se actualizó Cliente de código: "),
                                     QString::fromUtf8("No se pudo insertar Cliente de código: "),
                                     QString::fromUtf8("No se pudo actualizar Cliente de código: "), codigo));
            });
        },
        10);
}

bool Descarga::Tarjetas() {
    w.InsertaLinea("Sincronizando Tarjetas");
    QSet<QString> tenidas;
    if (!Claves("SELECT DISTINCT nTarjNumb FROM Tarjeta", tenidas)) return false;
    Guardador g(&tenidas,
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
                w.InsertaLinea(Linea(g.Guardar(numero, d, d), nuevos,
                                     QString::fromUtf8("Se insertó Tarjeta de número: "),
                                     QString::fromUtf8("Se actualió Tarjeta de número: "),
                                     QString::fromUtf8("No se pudo insertar Tarjeta de número: "),
                                     QString::fromUtf8("No se pudo actualizar Tarjeta de número: "), numero));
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

bool Descargar(frmUpdt& w, const QString& sFechaUltima) { return Descarga(w, sFechaUltima).Ejecutar(); }

}  // namespace DescargaMaestros
