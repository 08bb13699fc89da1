#include "sync/DescargaMaestros.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <functional>

#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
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

// The row refreshed where the station holds it, inserted where it does not.
Guardado Guardar(const Sentencia& actualizar, const Sentencia& insertar) {
    int filas = 0;
    if (!objDBAdmin.EjecutarSentencia(cnnLocal, actualizar, false, &filas)) return Guardado::Fallo;
    if (filas > 0) return Guardado::Actualizado;
    return objDBAdmin.EjecutarSentencia(cnnLocal, insertar, false) ? Guardado::Insertado : Guardado::Fallo;
}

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

// Rows saved "refreshed where held, inserted where not" a few hundred at a
// time: the held keys are read once, the new rows go as multi-row INSERTs
// (row by row when one is refused, so only the bad row fails) and every row
// still gets its own line, in order.
class Lote {
public:
    using Texto = std::function<QString(Guardado, bool)>;  // outcome, row held before
    Lote(frmUpdt& w, QSet<QString>& tenidas) : w(w), tenidas(tenidas) {}
    ~Lote() { Vaciar(); }
    // `soloActualizar`: a held row is only refreshed (no insert when the
    // refresh finds nothing); `aviso`: a failed refresh is shown.
    void Agregar(const QString& clave, const Sentencia& actualizar, const Sentencia& insertar, Texto linea,
                 bool soloActualizar = false, bool aviso = false) {
        if (nuevas.contains(clave)) Vaciar();
        Fila f{clave, actualizar, insertar, std::move(linea), tenidas.contains(clave), soloActualizar, aviso,
               Guardado::Fallo};
        if (!f.tenida) nuevas << clave;
        filas.append(std::move(f));
        if (filas.size() >= 500) Vaciar();
    }
    void Vaciar() {
        if (filas.isEmpty()) return;
        QList<Sentencia> inserciones;
        for (Fila& f : filas) {
            if (!f.tenida) {
                inserciones << f.insertar;
                continue;
            }
            int n = 0;
            if (!objDBAdmin.EjecutarSentencia(cnnLocal, f.actualizar, f.aviso, &n))
                f.g = Guardado::Fallo;
            else if (n > 0 || f.soloActualizar)
                f.g = Guardado::Actualizado;
            else
                f.g = objDBAdmin.EjecutarSentencia(cnnLocal, f.insertar, false) ? Guardado::Insertado : Guardado::Fallo;
        }
        bool juntas = inserciones.isEmpty();
        if (!juntas && SubidaTurnos::PuntoGuardado(cnnLocal, "lote")) {
            juntas = SubidaTurnos::InsertarEnLotes(cnnLocal, inserciones);
            if (juntas)
                SubidaTurnos::LiberarPunto(cnnLocal, "lote");
            else
                SubidaTurnos::VolverAlPunto(cnnLocal, "lote");
        }
        for (Fila& f : filas) {
            if (f.tenida) continue;
            f.g = juntas || objDBAdmin.EjecutarSentencia(cnnLocal, f.insertar, false) ? Guardado::Insertado
                                                                                      : Guardado::Fallo;
            if (f.g == Guardado::Insertado) tenidas << f.clave;
        }
        for (const Fila& f : std::as_const(filas)) w.InsertaLinea(f.linea(f.g, f.tenida));
        filas.clear();
        nuevas.clear();
    }

private:
    struct Fila {
        QString clave;
        Sentencia actualizar, insertar;
        Texto linea;
        bool tenida, soloActualizar, aviso;
        Guardado g;
    };
    frmUpdt& w;
    QSet<QString>& tenidas;
    QSet<QString> nuevas;
    QList<Fila> filas;
};

// The first column of a local query, as texts.
bool Claves(const QString& sql, QSet<QString>& claves) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, sql, rs)) return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) claves << ValidaNulo(rs[0]);
    return true;
}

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
    // " WHERE dFechCrea > d" (new rows) or the modified-rows filter, with
    // their values.
    QString FiltroNuevos(QVariantList& v) const {
        if (sFecha.isEmpty()) return QString();
        v << QDateTime(dia, QTime(0, 0));
        return " WHERE dFechCrea > ?";
    }
    QString FiltroModificados(QVariantList& v) const {
        v << QDateTime(dia, QTime(0, 0)) << QDateTime(dia, QTime(0, 0));
        return " WHERE dFechModi > ? AND dFechCrea <= ?";
    }

    frmUpdt& w;
    QString sFecha;
    QDate dia;
};

// ---- units of measure ---------------------------------------------------------------

bool Descarga::Unidades() {
    w.InsertaLinea("Sincronizando Unidades de Medida");
    auto pasada = [&](bool nuevos) {
        QVariantList v;
        const QString filtro = nuevos ? FiltroNuevos(v) : FiltroModificados(v);
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(
                cnnLogistica, Sentencia("SELECT cUndmedid, vDscundmd, vDscCrta FROM UnidadMedida" + filtro, v), rs))
            return false;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const QString codigo = ValidaNulo(rs["cUndmedid"]);
            const QVariantList d{Texto(rs["vDscundmd"]), Texto(rs["vDscCrta"])};
            const Guardado g =
                Guardar(Sentencia("UPDATE UNIDADMEDIDA SET vDscundmd = ?, vDscCrta = ? WHERE cUndmedid = ?",
                                  d + QVariantList{codigo}),
                        Sentencia("INSERT INTO UNIDADMEDIDA (cUndmedid, vDscundmd, vDscCrta) VALUES (?, ?, ?)",
                                  QVariantList{codigo} + d));
            w.InsertaLinea(Linea(g, nuevos, QString::fromUtf8("Se inserto UM de código: "),
                                 QString::fromUtf8("Se actualizó UM de código: "),
                                 QString::fromUtf8("No se pudo insertar UM de código: "),
                                 QString::fromUtf8("No se pudo actualizar UM de código: "), codigo));
        }
        return true;
    };
    if (!pasada(true)) return false;
    w.AumentaBarra(5);
    if (!sFecha.isEmpty() && !pasada(false)) return false;
    w.AumentaBarra(5);
    w.Repintar();
    return true;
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
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLogistica,
            Sentencia("SELECT A.cCodArtic, A.vDscartic, A.cCodCatal, A.vDscartCt, A.bSwActivo, A.bswensamb, "
                      "A.bswCtrlStck, P.vRazSocPrv, A.cFlagCanje, A.nPtosxItem, A.nFlagServ, A.cUndSalida, "
                      "(SELECT L.vDscLinea FROM Linea L WHERE L.CCODLINEA = A.CCODLINEA) AS Linea, "
                      "COALESCE((SELECT B.nPrecioVtaNew FROM ArticuloPrecioVenta B WHERE B.cCodArtic = A.cCodArtic "
                      "AND B.nNumItem = (SELECT MAX(C.nNumItem) FROM ArticuloPrecioVenta C "
                      "WHERE C.cCodArtic = A.cCodArtic)), 0) AS nCostoArt, A.bFlagDetracc "
                      "FROM Articulo A LEFT JOIN Proveedor P ON A.cCodProve = P.cCodProve "
                      "WHERE A.bFlagVenta = 1 AND NOT A.bFlagDesc = 1" +
                          filtro + " ORDER BY A.cCodArtic",
                      v),
            rs))
        return false;
    // The station's products, read once: held ones are refreshed (in every
    // warehouse), the others inserted in the station's warehouse.
    QSet<QString> tenidos;
    if (!Claves("SELECT DISTINCT cProdCode FROM Producto", tenidos)) return false;
    Lote lote(w, tenidos);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString codigo = ValidaNulo(rs["cCodArtic"]);
        qlonglong numero = 0;
        if (!NumeroProducto(codigo, numero)) {
            w.InsertaLinea(QString::fromUtf8("No se pudo insertar Artículo de código: ") + codigo);
            continue;
        }
        // cProdEstd 1: in use at the station; cFlagDetracc 1: subject to
        // the detracción; both straight from the head office's flags.
        const QVariantList datos{Texto(rs["vDscartic"]),   Texto(rs["vDscartCt"]),   Numero(rs["nCostoArt"], true),
                                 Bandera(rs["bSwActivo"]), Texto(rs["vRazSocPrv"]),  Numero(rs["cFlagCanje"]),
                                 Numero(rs["nPtosxItem"]), Bandera(rs["nFlagServ"]), Texto(rs["cUndSalida"]),
                                 Texto(rs["cCodCatal"]),   Texto(rs["Linea"]),       Bandera(rs["bFlagDetracc"])};
        const QString clave = QString::number(numero);
        lote.Agregar(
            clave,
            Sentencia("UPDATE Producto SET sProdDesc = ?, sProdDescCrta = ?, nProdPrecUnit = ?, cProdEstd = ?, "
                      "vDescProv = ?, cFlagCanje = ?, nPuntos = ?, cFlagServicio = ?, cUndSalida = ?, "
                      "cCodCatalogo = ?, sDescLinea = ?, cFlagDetracc = ? WHERE cProdCode = ?",
                      datos + QVariantList{numero}),
            Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                      "cProdEstd, vDescProv, cFlagCanje, nPuntos, cFlagServicio, cUndSalida, cCodCatalogo, "
                      "sDescLinea, cFlagDetracc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      QVariantList{sAlmacen, numero} + datos),
            [codigo](Guardado g, bool tenido) {
                return Linea(g, !tenido, QString::fromUtf8("Se insertó Artículo de código: "),
                             QString::fromUtf8("Se actualizó Artículo de código: "),
                             QString::fromUtf8("No se pudo insertar Artículo de código: "),
                             QString::fromUtf8("No se pudo actualizar Artículo de código: "), codigo);
            },
            true, true);
        w.AvanceParcial(rs.Posicion() + 1, rs.RecordCount(), 10);
    }
    lote.Vaciar();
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
    // The head office's catalogue, read once.
    Recordset todos, enVenta, fueraVenta;
    if (!objDBAdmin.EjecutarConsulta(cnnLogistica, "SELECT cCodArtic FROM Articulo", todos) ||
        !objDBAdmin.EjecutarConsulta(cnnLogistica,
                                     "SELECT cCodArtic, cCodCatal, vDscartic, vDscartCt FROM Articulo "
                                     "WHERE bFlagVenta = 1 AND NOT bFlagDesc = 1",
                                     enVenta) ||
        !objDBAdmin.EjecutarConsulta(
            cnnLogistica, "SELECT cCodArtic FROM Articulo WHERE bFlagVenta = 0 OR bFlagDesc = 1", fueraVenta))
        return false;
    QSet<QString> existentes;
    for (todos.MoveFirst(); !todos.Eof(); todos.MoveNext()) existentes << ValidaNulo(todos["cCodArtic"]);
    QHash<QString, int> vendibles;
    for (enVenta.MoveFirst(); !enVenta.Eof(); enVenta.MoveNext())
        vendibles.insert(ValidaNulo(enVenta["cCodArtic"]), enVenta.Posicion());

    auto Inhabilitar = [](qlonglong n) {
        return objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("UPDATE Producto SET nActivo = 0 WHERE cProdCode = ?", {n}), false);
    };

    // 1. Products whose article has gone: inactive, keys freed at once.
    Recordset activos;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT DISTINCT cProdCode FROM Producto WHERE nActivo = 1", activos))
        return false;
    for (activos.MoveFirst(); !activos.Eof(); activos.MoveNext()) {
        const qlonglong n = activos["cProdCode"].toLongLong();
        if (existentes.contains(SeisDigitos(n))) continue;
        const QString codigo = ValidaNulo(activos["cProdCode"]);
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
    for (fueraVenta.MoveFirst(); !fueraVenta.Eof(); fueraVenta.MoveNext()) {
        const QString codigo = ValidaNulo(fueraVenta["cCodArtic"]);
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
    Recordset inactivos;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT DISTINCT cProdCode FROM Producto WHERE nActivo = 0", inactivos))
        return false;
    for (inactivos.MoveFirst(); !inactivos.Eof(); inactivos.MoveNext()) {
        const qlonglong n = inactivos["cProdCode"].toLongLong();
        const auto it = vendibles.constFind(SeisDigitos(n));
        if (it == vendibles.constEnd()) continue;
        enVenta.Mover(*it);
        const bool ok = objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("UPDATE Producto SET nActivo = 1, sProdDesc = ?, sProdDescCrta = ?, cCodCatalogo = ? "
                      "WHERE cProdCode = ?",
                      {Texto(enVenta["vDscartic"]), Texto(enVenta["vDscartCt"]), Texto(enVenta["cCodCatal"]), n}),
            false);
        w.InsertaLinea((ok ? QString::fromUtf8("Se habilitó Artículo de código: ")
                           : QString::fromUtf8("No se pudo habilitar Artículo de código: ")) +
                       ValidaNulo(inactivos["cProdCode"]));
    }
    return true;
}

// ---- customers and cards ----------------------------------------------------------------------

bool Descarga::Clientes() {
    w.InsertaLinea("Sincronizando Clientes");
    // Customers changed here and not yet sent to the customer database keep
    // their local values until they are.
    QSet<QString> pendientes;
    Recordset rsPend;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT DISTINCT cClieCode FROM Cliente WHERE cSincroFlag = 0", rsPend))
        return false;
    for (rsPend.MoveFirst(); !rsPend.Eof(); rsPend.MoveNext()) pendientes << ValidaNulo(rsPend["cClieCode"]);
    QSet<QString> tenidos;
    if (!Claves("SELECT DISTINCT cClieCode FROM Cliente", tenidos)) return false;
    auto pasada = [&](bool nuevos) {
        QVariantList v;
        const QString filtro = nuevos ? FiltroNuevos(v) : FiltroModificados(v);
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(cnnLogistica,
                                         Sentencia("SELECT * FROM Cliente" + filtro + " ORDER BY cClieCode", v), rs))
            return false;
        Lote lote(w, tenidos);
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const QString codigo = ValidaNulo(rs["cClieCode"]);
            if (pendientes.contains(codigo)) {
                lote.Vaciar();
                w.InsertaLinea(QString::fromUtf8("No se pudo actualizar Cliente de código: ") + codigo);
                continue;
            }
            const QVariantList d{Texto(rs["sClieApel"]),  Texto(rs["sClieName"]),  Texto(rs["sClieAddr"]),
                                 Numero(rs["cDistCode"]), Numero(rs["cProvCode"]), Numero(rs["cDepaCode"]),
                                 Texto(rs["sClieTelf"]),  Texto(rs["sClieMail"]),  Fecha(rs["dNacmDate"]),
                                 Fecha(rs["dUltTDate"]),  Numero(rs["cTranCode"]), Numero(rs["nPuntCant"]),
                                 Numero(rs["nTickCant"]), Texto(rs["sClieRout"]),  Texto(rs["sDistDesc"]),
                                 Texto(rs["sProvDesc"]),  Texto(rs["sDepaDesc"])};
            lote.Agregar(
                codigo,
                Sentencia(
                    "UPDATE Cliente SET sClieApel = ?, sClieName = ?, sClieAddr = ?, cDistCode = ?, cProvCode = ?, "
                    "cDepaCode = ?, sClieTelf = ?, sClieMail = ?, dNacmDate = ?, dUltTDate = ?, cTranCode = ?, "
                    "nPuntCant = ?, nTickCant = ?, sClieRout = ?, sDistDesc = ?, sProvDesc = ?, sDepaDesc = ? "
                    "WHERE cClieCode = ?",
                    d + QVariantList{Numero(rs["cClieCode"])}),
                Sentencia(
                    "INSERT INTO Cliente (cClieCode, sClieApel, sClieName, sClieAddr, cDistCode, cProvCode, "
                    "cDepaCode, sClieTelf, sClieMail, dNacmDate, dUltTDate, cTranCode, nPuntCant, nTickCant, "
                    "sClieRout, sDistDesc, sProvDesc, sDepaDesc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?)",
                    QVariantList{Numero(rs["cClieCode"])} + d),
                [codigo, nuevos](Guardado g, bool) {
                    return Linea(g, nuevos, QString::fromUtf8("Se insertó Cliente de código: "),
                                 QString::fromUtf8("Se actualizó Cliente de código: "),
                                 QString::fromUtf8("No se pudo insertar Cliente de código: "),
                                 QString::fromUtf8("No se pudo actualizar Cliente de código: "), codigo);
                });
            w.AvanceParcial(rs.Posicion() + 1, rs.RecordCount(), 10);
        }
        return true;
    };
    if (!pasada(true)) return false;
    w.AumentaBarra(10);
    w.Repintar();
    if (!sFecha.isEmpty() && !pasada(false)) return false;
    w.AumentaBarra(10);
    w.Repintar();
    return true;
}

bool Descarga::Tarjetas() {
    w.InsertaLinea("Sincronizando Tarjetas");
    QSet<QString> tenidas;
    if (!Claves("SELECT DISTINCT nTarjNumb FROM Tarjeta", tenidas)) return false;
    auto pasada = [&](bool nuevos) {
        QVariantList v;
        const QString filtro = nuevos ? FiltroNuevos(v) : FiltroModificados(v);
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(cnnLogistica,
                                         Sentencia("SELECT * FROM Tarjeta" + filtro + " ORDER BY nTarjNumb", v), rs))
            return false;
        Lote lote(w, tenidas);
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            // The card number keeps its leading zeros.
            const QString numero = ValidaNulo(rs["nTarjNumb"]);
            const QVariantList d{Numero(rs["cClieCode"]), Numero(rs["cTarjActi"]), Fecha(rs["dEmisDate"]),
                                 Texto(rs["sUserDesc"]), FechaBD(Ahora())};
            lote.Agregar(
                numero,
                Sentencia("UPDATE Tarjeta SET cClieCode = ?, cTarjActi = ?, dEmisDate = ?, sUserDesc = ?, dUltOper = ? "
                          "WHERE nTarjNumb = ?",
                          d + QVariantList{numero}),
                Sentencia("INSERT INTO Tarjeta (cClieCode, cTarjActi, dEmisDate, sUserDesc, dUltOper, nTarjNumb) "
                          "VALUES (?, ?, ?, ?, ?, ?)",
                          d + QVariantList{numero}),
                [numero, nuevos](Guardado g, bool) {
                    return Linea(g, nuevos, QString::fromUtf8("Se insertó Tarjeta de número: "),
                                 QString::fromUtf8("Se actualió Tarjeta de número: "),
                                 QString::fromUtf8("No se pudo insertar Tarjeta de número: "),
                                 QString::fromUtf8("No se pudo actualizar Tarjeta de número: "), numero);
                });
        }
        return true;
    };
    if (!pasada(true)) return false;
    w.AumentaBarra(5);
    if (!sFecha.isEmpty() && !pasada(false)) return false;
    w.AumentaBarra(5);
    w.Repintar();
    return true;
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
