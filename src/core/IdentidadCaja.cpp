#include "core/IdentidadCaja.h"

#include <QSet>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Grabacion.h"
#include "core/TipoDocumento.h"
#include "core/cfgAdmin.h"

namespace IdentidadCaja {

namespace {

bool Fallo(QString* error, const QString& que) {
    if (error) *error = que + " " + objDBAdmin.UltimoAviso();
    return false;
}

// The tables the file has (by lower-case name): a file of an earlier
// version may lack some.
bool Tablas(Conexion& cnn, QSet<QString>* tablas, QString* error) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn, Sentencia("SELECT name FROM sqlite_master WHERE type = 'table'"), rs, false))
        return Fallo(error, QString::fromUtf8("No se pudo leer la base de datos de la caja."));
    for (; !rs.Eof(); rs.MoveNext()) tablas->insert(ValidaNulo(rs["name"]).toLower());
    return true;
}

// The keys of the newest rows when the file became its till's: rows up to
// them are the till's before.
struct Marcas {
    qint64 nOperID = 0, nParalela = 0, nDocumento = 0, nIdZ = 0;
};

}  // namespace

bool Leer(Conexion& cnn, const QString& caja, Lectura* l, QString* error) {
    *l = Lectura();
    QSet<QString> tablas;
    if (!Tablas(cnn, &tablas, error)) return false;
    const QString noLeida = QString::fromUtf8("No se pudo leer a qué caja pertenece la base de datos de la caja.");
    auto ajena = [&](const QString& deLaBase, const char* donde) {
        if (l->sAjena.isEmpty() && !deLaBase.isEmpty() && deLaBase != caja) {
            l->sAjena = deLaBase;
            l->sDonde = QString::fromUtf8(donde);
        }
    };
    // The first value of a query (none when the table is missing): the till
    // a row carries, trimmed.
    auto valor = [&](const char* tabla, const Sentencia& s, QString* v) {
        v->clear();
        if (!tablas.contains(QString::fromLatin1(tabla).toLower())) return true;
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(cnn, s, rs, false)) return false;
        if (!rs.Eof()) *v = ValidaNulo(rs[0]);
        return true;
    };

    Marcas m;
    if (tablas.contains(QStringLiteral("cajaarchivo"))) {
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(
                cnn,
                Sentencia("SELECT cCajaCodi, cCajaAnterior, nOperID, nParalela, nDocumento, nIdZ FROM CajaArchivo "
                          "LIMIT 1"),
                rs, false))
            return Fallo(error, noLeida);
        if (!rs.Eof()) {
            l->bRegistrada = true;
            l->sCaja = ValidaNulo(rs["cCajaCodi"]);
            l->sCajaAnterior = ValidaNulo(rs["cCajaAnterior"]);
            m = Marcas{rs["nOperID"].toLongLong(), rs["nParalela"].toLongLong(), rs["nDocumento"].toLongLong(),
                       rs["nIdZ"].toLongLong()};
        }
    }
    if (l->bRegistrada) ajena(l->sCaja, "su registro de caja");
    // The configuration's till, when it can be a till's code (one an earlier
    // version stored with blanks or hidden characters is no till's word).
    QString v;
    if (!valor("CONFIGURACION", Sentencia("SELECT Caja FROM CONFIGURACION"), &v)) return Fallo(error, noLeida);
    if (MotivoCodigoEstacion(v).isEmpty()) ajena(v, "su configuración");
    // Its newest rows past the marks, then what it still owes the head
    // office (each by an index: a few rows read, whatever the file's size).
    const struct {
        const char* tabla;
        Sentencia sentencia;
        const char* donde;
    } filas[] = {
        {"Operacion",
         Sentencia("SELECT cCajaCodi FROM Operacion WHERE cOperID > ? ORDER BY cOperID DESC LIMIT 1", {m.nOperID}),
         "su última operación"},
        {"OperacionParalela",
         Sentencia("SELECT cCajaCodi FROM OperacionParalela WHERE cOperCode > ? ORDER BY cOperCode DESC LIMIT 1",
                   {m.nParalela}),
         "su última operación de venta futura"},
        {"GrabacionCentral",
         Sentencia("SELECT cCajaCodi FROM GrabacionCentral WHERE nCodigo > ? ORDER BY nCodigo DESC LIMIT 1",
                   {m.nDocumento}),
         "su último documento de venta futura"},
        {"CabeceraZ", Sentencia("SELECT Caja FROM CabeceraZ WHERE IdZ > ? ORDER BY IdZ DESC LIMIT 1", {m.nIdZ}),
         "su último cierre"},
        {"Operacion",
         Sentencia("SELECT cCajaCodi FROM Operacion WHERE COALESCE(cFlagSincronizacion, '0') <> '1' AND cProdCode <> 0 "
                   "AND COALESCE(TRIM(cCajaCodi), '') NOT IN ('', ?) LIMIT 1",
                   {caja}),
         "sus ventas por enviar a la central"},
        {"OperacionParalela",
         Sentencia("SELECT cCajaCodi FROM OperacionParalela WHERE COALESCE(cFlagSincronizacion, '0') <> '1' AND "
                   "COALESCE(TRIM(cCajaCodi), '') NOT IN ('', ?) LIMIT 1",
                   {caja}),
         "sus operaciones de venta futura por enviar a la central"},
        {"GrabacionCentral",
         Sentencia(
             "SELECT cCajaCodi FROM GrabacionCentral WHERE cEstado = 'P' AND COALESCE(TRIM(cCajaCodi), '') NOT IN "
             "('', ?) LIMIT 1",
             {caja}),
         "sus documentos de venta futura por completar en la central"},
    };
    for (const auto& f : filas) {
        if (!l->sAjena.isEmpty()) break;
        if (!valor(f.tabla, f.sentencia, &v)) return Fallo(error, noLeida);
        ajena(v, f.donde);
    }
    return true;
}

bool Registrar(Conexion& cnn, const QString& caja, QString* error) {
    if (!objDBAdmin.EjecutarSentencia(
            cnn,
            Sentencia("INSERT INTO CajaArchivo (cCajaCodi, nOperID, nParalela, nDocumento, nIdZ, dFecha) SELECT ?, 0, "
                      "0, 0, 0, ? WHERE NOT EXISTS (SELECT 1 FROM CajaArchivo)",
                      {caja, FechaBD(Ahora())}),
            false))
        return Fallo(error,
                     QString::fromUtf8("No se pudo anotar en la base de datos de la caja a qué caja pertenece."));
    return true;
}

bool Mover(Conexion& cnn, const QString& anterior, const QString& caja, QString* error) {
    const QString noGrabado =
        QString::fromUtf8("No se pudo anotar en la base de datos de la caja que pasó a ser de la caja %1.").arg(caja);
    TransaccionLocal t(cnn);
    if (!t.Abierta()) return Fallo(error, noGrabado);
    const Sentencia pasos[] = {
        Sentencia("DELETE FROM CajaArchivo"),
        Sentencia("INSERT INTO CajaArchivo (cCajaCodi, cCajaAnterior, nOperID, nParalela, nDocumento, nIdZ, dFecha) "
                  "SELECT ?, ?, MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'Operacion'), 0), "
                  "COALESCE((SELECT MAX(cOperID) FROM Operacion), 0)), COALESCE((SELECT MAX(cOperCode) FROM "
                  "OperacionParalela), 0), COALESCE((SELECT MAX(nCodigo) FROM GrabacionCentral), 0), "
                  "COALESCE((SELECT MAX(IdZ) FROM CabeceraZ), 0), ?",
                  {caja, anterior, FechaBD(Ahora())}),
        Sentencia("UPDATE CONFIGURACION SET Caja = ?", {caja}),
        // Its boletas and facturas take the new till's series (made at its
        // first sale, or by the start-up's recovery from what the head
        // office holds of that till): the old till's series stays the old
        // till's.
        Sentencia("DELETE FROM Config_Documento WHERE cTipoDoc IN (?, ?)",
                  Valores({TipoDocumento::Factura, TipoDocumento::Boleta})),
        // What the head office holds of that till is taken as it is at the
        // next reading: the file had nothing of it.
        Sentencia("INSERT OR REPLACE INTO TestigoCentral (cCajaCodi, dFecha) VALUES (?, ?)", {caja, FechaBD(Ahora())}),
    };
    for (const Sentencia& s : pasos)
        if (!objDBAdmin.EjecutarSentencia(cnn, s, false)) return Fallo(error, noGrabado);
    if (!t.Confirmar()) return Fallo(error, noGrabado);
    return true;
}

}  // namespace IdentidadCaja
