#include "core/LecturaDiario.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>

#include "core/ArchivosPropios.h"
#include "core/Formato.h"
#include "core/TopeNumeracion.h"

namespace LecturaDiario {

void Operaciones::Agregar(const Operacion& o) {
    ++nCantidad;
    total += o.total;
    if (nombradas.size() < kNombrados) nombradas << o;
}

namespace {

const char kCopia[] = "copia.db";
const char kArchivo[] = "archivo.db";
const char kUsuarios[] = "usuarios.db";

qint64 Tamano(const QString& ruta) {
    struct stat st;
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 && S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
}

// The bytes free for the station's user on the disk of a folder; -1 when
// the system does not say.
qint64 Libre(const QString& carpeta) {
    struct statvfs v;
    if (::statvfs(QFile::encodeName(carpeta).constData(), &v) != 0) return -1;
    return qint64(v.f_bavail) * qint64(v.f_frsize);
}

// Copies a plain file (no link followed) into a file of the station's own,
// counting the bytes in *copiado. False with the system's error number.
bool Copiar(const QString& origen, const QString& destino, std::atomic<qint64>* copiado, int* codigo) {
    const QByteArray nativa = QFile::encodeName(origen);
    struct stat st;
    if (::lstat(nativa.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *codigo = errno ? errno : EINVAL;
        return false;
    }
    const int de = ::open(nativa.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (de < 0) {
        *codigo = errno;
        return false;
    }
    const int a = ArchivosPropios::Abrir(destino, ArchivosPropios::Modo::Reemplazar, codigo);
    bool ok = a >= 0;
    QByteArray trozo(1 << 20, '\0');
    while (ok) {
        const ssize_t n = ::read(de, trozo.data(), size_t(trozo.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            *codigo = errno;
            break;
        }
        if (n == 0) break;
        ok = ArchivosPropios::EscribirTodo(a, QByteArray::fromRawData(trozo.constData(), n), codigo);
        if (ok && copiado) *copiado += n;
    }
    ::close(de);
    if (a >= 0 && ::close(a) != 0 && ok) {
        ok = false;
        *codigo = errno;
    }
    return ok;
}

bool MismosBytes(const QString& a, const QString& b) {
    QFile x(a), y(b);
    if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly) || x.size() != y.size()) return false;
    while (!x.atEnd())
        if (x.read(1 << 20) != y.read(1 << 20)) return false;
    return true;
}

// The queries on the copy (main) and the file alone (archivo).
class Consultas {
public:
    explicit Consultas(QSqlDatabase& db) : m_db(db) {}
    QString error;

    bool Texto(const QString& sql, QString* v) {
        QSqlQuery q(m_db);
        if (!q.exec(sql)) return Fallo(q);
        *v = q.next() ? q.value(0).toString().trimmed() : QString();
        return true;
    }
    bool Entero(const QString& sql, qint64* v) {
        QSqlQuery q(m_db);
        if (!q.exec(sql)) return Fallo(q);
        *v = q.next() ? q.value(0).toLongLong() : 0;
        return true;
    }
    bool Filas(const QString& sql, const std::function<void(const QSqlQuery&)>& fila) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(sql)) return Fallo(q);
        while (q.next()) fila(q);
        return q.lastError().type() == QSqlError::NoError || Fallo(q);
    }
    // A query left open to be walked (forward only); inactive when it
    // failed.
    QSqlQuery Consulta(const QString& sql) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(sql)) Fallo(q);
        return q;
    }
    // A walked query ended at its last row, not at a failure.
    bool Terminada(const QSqlQuery& q) { return q.lastError().type() == QSqlError::NoError || Fallo(q); }
    bool Ejecutar(const QString& sql) {
        QSqlQuery q(m_db);
        return q.exec(sql) || Fallo(q);
    }
    // The columns a table has in both (in the copy's order), less those
    // named: a log written after a new version added a column compares on
    // the rest.
    bool Comunes(const QString& tabla, const QStringList& menos, QStringList* columnas) {
        QStringList archivo;
        if (!Filas("PRAGMA archivo.table_info(" + tabla + ")",
                   [&](const QSqlQuery& q) { archivo << q.value(1).toString(); }) ||
            !Filas("PRAGMA main.table_info(" + tabla + ")", [&](const QSqlQuery& q) {
                const QString c = q.value(1).toString();
                if (archivo.contains(c) && !menos.contains(c, Qt::CaseInsensitive)) *columnas << c;
            }))
            return false;
        return true;
    }

private:
    bool Fallo(const QSqlQuery& q) {
        if (error.isEmpty()) error = q.lastError().text();
        return false;
    }
    QSqlDatabase& m_db;
};

// What the station changes on its own documents after it records them:
// the upload's "sent" mark and the closing's "open" flag. A log that only
// sets them changes no document.
const QStringList kMarcas{QStringLiteral("cFlagSincronizacion"), QStringLiteral("cOperFlagAbierto")};

// The operations whose rows differ between the copy and the file alone, of
// one table (with the rows of its lines for an advance-sale one), read on
// each side: in the copy only (added), in the file only (taken away), in
// both (changed).
bool Comparar(Consultas& c, bool paralela, const ImporteFila& importe, Lectura& r) {
    QStringList columnas, lineas;
    const QString tabla = paralela ? QStringLiteral("OperacionParalela") : QStringLiteral("Operacion");
    if (!c.Comunes(tabla, kMarcas, &columnas)) return false;
    const QString lista = columnas.join(", ");
    QString distintos = "SELECT cOperCode FROM (SELECT " + lista + " FROM main." + tabla + " EXCEPT SELECT " + lista +
                        " FROM archivo." + tabla + ") UNION SELECT cOperCode FROM (SELECT " + lista + " FROM archivo." +
                        tabla + " EXCEPT SELECT " + lista + " FROM main." + tabla + ")";
    if (paralela) {
        if (!c.Comunes(QStringLiteral("OperacionParalelaProducto"), {}, &lineas)) return false;
        const QString l = lineas.join(", ");
        distintos +=
            " UNION SELECT cOperCode FROM (SELECT " + l + " FROM main.OperacionParalelaProducto EXCEPT SELECT " + l +
            " FROM archivo.OperacionParalelaProducto) UNION SELECT cOperCode FROM (SELECT " + l +
            " FROM archivo.OperacionParalelaProducto EXCEPT SELECT " + l + " FROM main.OperacionParalelaProducto)";
    }
    if (!c.Ejecutar("DROP TABLE IF EXISTS temp.distintos") ||
        !c.Ejecutar("CREATE TEMP TABLE distintos AS SELECT DISTINCT cOperCode FROM (" + distintos + ")"))
        return false;
    // An operation the copy moved to its history table (the synchronisation
    // does so with old ones) is kept, not taken away.
    if (!c.Ejecutar("DELETE FROM temp.distintos WHERE cOperCode IN (SELECT cOperCode FROM main." + tabla +
                    "_Historico) AND cOperCode NOT IN (SELECT cOperCode FROM main." + tabla + ")"))
        return false;
    // Each side's operations among them, as one document each, in the order
    // of their codes, walked side by side: however many the log holds, only
    // those named are kept.
    // An advance-sale operation is its one row; a sale's, its rows in code
    // order, each product line's amount worked out by the engine's rule
    // (`importe`) and added on the money type.
    auto consulta = [&](const QString& lado) {
        return paralela ? "SELECT p.cOperCode, p.cDocTipo, p.cDocSerie, p.cDocCodigo, p.dOperFech, p.cCajaCodi, "
                          "p.nMontoSoles FROM " +
                              lado +
                              ".OperacionParalela p WHERE p.cOperCode IN (SELECT cOperCode FROM temp.distintos) ORDER "
                              "BY p.cOperCode"
                        : "SELECT o.cOperCode, o.cDocTipo, o.cDocSerie, o.cDocCodigo, o.dOperFech, o.cCajaCodi, "
                          "o.cProdCode, o.nProdCant, o.nProdPrecUnit, o.nDscto FROM " +
                              lado +
                              ".Operacion o WHERE o.cOperCode IN (SELECT cOperCode FROM temp.distintos) ORDER BY "
                              "o.cOperCode";
    };
    // One operation from the row the query stands on, through its last row
    // (a sale's rows: the largest document fields and the earliest date, as
    // a grouping would give); false at the end of the rows.
    auto operacion = [paralela, &importe](QSqlQuery& q, bool& hay) {
        Operacion o;
        o.bParalela = paralela;
        o.nCodigo = q.value(0).toLongLong();
        // The highest type code the rows store (as a grouping gives it).
        QString sTipo = q.value(1).toString().trimmed();
        o.documento.sSerie = q.value(2).toString().trimmed();
        o.documento.nNumero = q.value(3).toLongLong();
        o.sFecha = q.value(4).toString();
        o.sCaja = q.value(5).toString().trimmed();
        if (paralela) {
            o.total = Soles::DeColumna(q.value(6));
            o.documento.tipo = TipoDocumentoDe(sTipo);
            hay = q.next();
            return o;
        }
        do {
            const QString tipo = q.value(1).toString().trimmed(), serie = q.value(2).toString().trimmed(),
                          fecha = q.value(4).toString(), caja = q.value(5).toString().trimmed();
            if (tipo > sTipo) sTipo = tipo;
            if (serie > o.documento.sSerie) o.documento.sSerie = serie;
            o.documento.nNumero = std::max(o.documento.nNumero, q.value(3).toLongLong());
            if (fecha < o.sFecha) o.sFecha = fecha;
            if (caja > o.sCaja) o.sCaja = caja;
            if (q.value(6).toLongLong() != 0) o.total += importe(q.value(7), q.value(8), q.value(9));
            hay = q.next();
        } while (hay && q.value(0).toLongLong() == o.nCodigo);
        o.documento.tipo = TipoDocumentoDe(sTipo);
        return o;
    };
    QSqlQuery copia = c.Consulta(consulta(QStringLiteral("main"))),
              archivo = c.Consulta(consulta(QStringLiteral("archivo")));
    if (!copia.isActive() || !archivo.isActive()) return false;
    bool hayCopia = copia.next(), hayArchivo = archivo.next();
    // A document the copy adds or changes under another till's code.
    auto deCaja = [&r](const Operacion& o) {
        if (!r.sCajaArchivo.isEmpty() && !o.sCaja.isEmpty() && o.sCaja != r.sCajaArchivo) r.bOtraCaja = true;
    };
    while (hayCopia || hayArchivo) {
        const qint64 a = hayCopia ? copia.value(0).toLongLong() : 0, b = hayArchivo ? archivo.value(0).toLongLong() : 0;
        if (hayCopia && (!hayArchivo || a < b)) {
            const Operacion o = operacion(copia, hayCopia);
            deCaja(o);
            r.nuevos.Agregar(o);
        } else if (hayArchivo && (!hayCopia || b < a)) {
            r.quitados.Agregar(operacion(archivo, hayArchivo));
        } else {
            const Operacion antes = operacion(archivo, hayArchivo);
            const Cambio cambio{antes, operacion(copia, hayCopia)};
            deCaja(cambio.despues);
            ++r.nCambiados;
            if (r.cambiados.size() < kNombrados) r.cambiados << cambio;
        }
    }
    if (!c.Terminada(copia) || !c.Terminada(archivo)) return false;
    copia.finish();
    archivo.finish();
    return c.Ejecutar("DROP TABLE temp.distintos");
}

bool LeerCopia(QSqlDatabase& db, bool bRegistro, const ImporteFila& importe, Lectura& r) {
    Consultas c(db);
    bool ok = c.Texto("SELECT Caja FROM main.CONFIGURACION", &r.sCajaCopia) &&
              c.Texto("SELECT Caja FROM archivo.CONFIGURACION", &r.sCajaArchivo);
    ok = ok && Comparar(c, false, importe, r) && Comparar(c, true, importe, r);
    // The till's opening and the exchange rates the log would bring.
    ok = ok && c.Filas(
                   "SELECT m.cCodiTurno, m.nImporApertSol, m.nImporApertDol FROM main.CONFIGURACION m, "
                   "archivo.CONFIGURACION a WHERE m.cCodiTurno IS NOT a.cCodiTurno OR m.nImporApertSol IS NOT "
                   "a.nImporApertSol OR m.nImporApertDol IS NOT a.nImporApertDol",
                   [&](const QSqlQuery& q) {
                       r.sTurnoApertura = q.value(0).toString().trimmed();
                       r.aperturaSoles = Soles::DeColumna(q.value(1));
                       r.aperturaDolares = Dolares::DeColumna(q.value(2));
                       // A shift closed (no shift code) is no opening.
                       r.bApertura = !r.sTurnoApertura.isEmpty();
                   });
    ok = ok && c.Filas(
                   "SELECT dTipoCambFech, nTipoCambMont FROM main.Tipo_Cambio EXCEPT SELECT dTipoCambFech, "
                   "nTipoCambMont FROM archivo.Tipo_Cambio ORDER BY 1",
                   [&](const QSqlQuery& q) {
                       r.tiposCambio << Cambiario{q.value(0).toString(), Dinero::TipoCambio::DeColumna(q.value(1))};
                   });
    // The highest number of each series, wherever the copy keeps it, with
    // the highest operation code of its table.
    QMap<QString, Serie> series;
    // A number past what the station can issue (core/TopeNumeracion.h) was
    // never issued: noted as such, never reserved.
    auto emitible = [&r](qint64 n) {
        if (n <= TopeNumeracion::kMayor) return true;
        r.nFueraDeRango = std::max(r.nFueraDeRango, n);
        return false;
    };
    auto anotar = [&](bool paralela, const QString& tipo, const QString& serie, qint64 numero) {
        if (serie.trimmed().isEmpty() || numero <= 0 || !emitible(numero)) return;
        Serie& s = series[QString::number(paralela) + "|" + serie.trimmed()];
        s.bParalela = paralela;
        s.sSerie = serie.trimmed();
        if (s.sTipo.isEmpty() || numero > s.nNumero) s.sTipo = tipo.trimmed();
        s.nNumero = std::max(s.nNumero, numero);
    };
    for (const bool paralela : {false, true}) {
        const QString tabla = paralela ? "main.OperacionParalela" : "main.Operacion";
        ok = ok && c.Filas("SELECT cDocTipo, cDocSerie, MAX(cDocCodigo) FROM " + tabla +
                               " WHERE cDocCodigo IS NOT NULL GROUP BY cDocTipo, cDocSerie",
                           [&](const QSqlQuery& q) {
                               anotar(paralela, q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong());
                           });
    }
    ok = ok && c.Filas("SELECT cTipoDoc, cSerieDoc, nDocCodigo, cOperCode FROM main.Config_Documento",
                       [&](const QSqlQuery& q) {
                           const QString tipo = q.value(0).toString().trimmed();
                           const bool paralela = tipo.toInt() >= 10;
                           anotar(paralela, tipo, q.value(1).toString(), q.value(2).toLongLong());
                           if (q.value(2).toLongLong() > 0 && emitible(q.value(2).toLongLong()) &&
                               emitible(q.value(3).toLongLong()))
                               r.filas << FilaNumeracion{tipo, q.value(1).toString().trimmed(), q.value(2).toLongLong(),
                                                         q.value(3).toLongLong()};
                       });
    qint64 codigo = 0, codigoParalela = 0;
    ok = ok && c.Entero("SELECT MAX(cOperCode) FROM main.Operacion", &codigo) &&
         c.Entero("SELECT MAX(cOperCode) FROM main.OperacionParalela", &codigoParalela);
    if (!emitible(codigo)) codigo = 0;
    if (!emitible(codigoParalela)) codigoParalela = 0;
    for (Serie& s : series) {
        s.nCodigo = s.bParalela ? codigoParalela : codigo;
        r.series << s;
    }
    ok = ok && c.Filas("SELECT prn, idct, idz FROM main._Tmp1 ORDER BY prn", [&](const QSqlQuery& q) {
        const qint64 ultimo = q.value(1).toLongLong(), z = q.value(2).toLongLong();
        r.correlativos << Correlativo{q.value(0).toInt(), emitible(ultimo) ? ultimo : 0, emitible(z) ? z : 0};
    });
    // What goes back: a series of the same numbering row at a lower number,
    // a Z number lower. A journal takes back a recording that never ended,
    // which printed nothing: only a log is judged so.
    qint64 atras = 0;
    if (bRegistro)
        ok = ok && c.Entero(
                       "SELECT (SELECT COUNT(*) FROM main.Config_Documento m JOIN archivo.Config_Documento a ON "
                       "a.cTipoDoc = m.cTipoDoc AND a.cSerieDoc IS m.cSerieDoc WHERE COALESCE(m.nDocCodigo, 0) "
                       "< COALESCE(a.nDocCodigo, 0)) + (SELECT COUNT(*) FROM main._Tmp1 m JOIN archivo._Tmp1 a "
                       "ON a.prn = m.prn WHERE COALESCE(m.idz, 0) < COALESCE(a.idz, 0))",
                       &atras);
    r.bRetrocede = atras > 0;
    if (!ok) {
        r.registro << "No se pudo leer la copia de prueba de la base de datos local: " + c.error;
        r.fallo = Fallo::Lectura;
        r.sError = QString::fromUtf8("no se pudo leer la copia de prueba");
        return false;
    }
    const QString caja = r.sCajaArchivo;
    if (!caja.isEmpty() && !r.sCajaCopia.isEmpty() && r.sCajaCopia != caja) r.bOtraCaja = true;
    return true;
}

// The users' table of the file alone, copied into a file of its own: what
// the supervisor's authorisation reads, and nothing else of the database.
bool GuardarUsuarios(const QString& archivo, const QString& destino, QString* error) {
    static std::atomic<int> contador{0};
    const QString nombre = QStringLiteral("velqapos_usuarios_revision_%1").arg(++contador);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        db.setDatabaseName(destino);
        if (db.open()) {
            Consultas c(db);
            QSqlQuery q(db);
            q.prepare(QStringLiteral("ATTACH DATABASE ? AS archivo"));
            q.addBindValue(archivo);
            QString crear;
            ok = q.exec() &&
                 c.Texto("SELECT sql FROM archivo.sqlite_master WHERE type = 'table' AND name = 'Usuario'", &crear) &&
                 !crear.isEmpty() && c.Ejecutar(crear) &&
                 c.Ejecutar(QStringLiteral("INSERT INTO main.Usuario SELECT * FROM archivo.Usuario"));
            if (!ok) *error = c.error.isEmpty() ? q.lastError().text() : c.error;
            q.finish();
            q.exec(QStringLiteral("DETACH DATABASE archivo"));
        } else {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    return ok;
}

// Every file of the scratch folder but the users' one: the copies of the
// database and of the log, and whatever SQLite made beside them.
void BorrarCopias(const QString& carpeta, bool bTambienUsuarios = false) {
    const ArchivosPropios::CarpetaAbierta abierta(carpeta);
    for (const auto& entrada : abierta.Archivos())
        if (bTambienUsuarios || !entrada.nombre.startsWith(QLatin1String(kUsuarios))) abierta.Borrar(entrada.nombre);
}

void LeerCopias(const QString& copia, const QString& archivo, bool bRegistro, const ImporteFila& importe, Lectura& r) {
    static std::atomic<int> contador{0};
    const QString nombre = QStringLiteral("velqapos_revision_%1").arg(++contador);
    bool leida = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        db.setDatabaseName(copia);
        if (db.open()) {
            // The log applied to the copy: a copy SQLite cannot read, or
            // finds damaged, is not whole.
            QSqlQuery q(db);
            r.bEntera = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() && q.value(0).toString() == "ok";
            q.finish();
            if (!r.bEntera) {
                leida = true;
            } else {
                q.prepare(QStringLiteral("ATTACH DATABASE ? AS archivo"));
                q.addBindValue(archivo);
                // The file alone must be read whole to be compared.
                const bool adjunta = q.exec();
                q.finish();
                const bool entero = adjunta && q.exec(QStringLiteral("PRAGMA archivo.quick_check")) && q.next() &&
                                    q.value(0).toString() == "ok";
                const QString motivo = q.lastError().type() != QSqlError::NoError ? q.lastError().text()
                                       : q.isValid()                              ? q.value(0).toString()
                                                                                  : QString();
                q.finish();
                if (entero) {
                    leida = LeerCopia(db, bRegistro, importe, r);
                } else {
                    r.fallo = Fallo::Lectura;
                    r.sError = QString::fromUtf8("la base de datos sin él está dañada o no se puede leer");
                    r.registro << "La copia de la base de datos local sin el registro no se pudo leer: " + motivo;
                }
                if (adjunta) q.exec(QStringLiteral("DETACH DATABASE archivo"));
                // The log copied into the copy, to compare it whole.
                if (leida && bRegistro) q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                q.finish();
            }
        } else {
            r.fallo = Fallo::Lectura;
            r.sError = QString::fromUtf8("no se pudo abrir la copia de prueba");
            r.registro << "No se pudo abrir la copia de prueba de la base de datos local: " + db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    if (leida && r.bEntera) r.bSinCambios = MismosBytes(copia, archivo);
    if (!leida && r.fallo == Fallo::Ninguno) {
        r.fallo = Fallo::Lectura;
        r.sError = QString::fromUtf8("no se pudo leer la copia de prueba");
    }
}

}  // namespace

Lectura Leer(const QString& rutaBase, bool bRegistro, const QString& carpeta, const ImporteFila& importe,
             Avance* avance) {
    Lectura r;
    Avance propio;
    Avance& a = avance ? *avance : propio;
    const QString sufijo = bRegistro ? QStringLiteral("-wal") : QStringLiteral("-journal");
    const QString copia = QDir(carpeta).filePath(QString::fromLatin1(kCopia));
    const QString archivo = QDir(carpeta).filePath(QString::fromLatin1(kArchivo));
    // The room the copies take: the file twice and the log, and as much
    // again as the log for the copy it is applied to (a log that rewrites
    // pages the file lacks makes it grow), with a margin for SQLite's own.
    const qint64 base = Tamano(rutaBase), diario = Tamano(rutaBase + sufijo);
    r.nNecesario = 2 * base + 2 * diario + (8 << 20);
    r.nLibre = Libre(carpeta);
    a.total = 2 * base + diario;
    if (r.nLibre >= 0 && r.nLibre < r.nNecesario) {
        r.fallo = Fallo::Espacio;
        r.registro << QStringLiteral(
                          "No hay espacio para la copia de prueba de la base de datos local en %1: hacen "
                          "falta %2 bytes y hay %3 libres")
                          .arg(carpeta)
                          .arg(r.nNecesario)
                          .arg(r.nLibre);
        a.etapa = Avance::Fin;
        return r;
    }
    a.etapa = Avance::Copia;
    int codigo = 0;
    if (!Copiar(rutaBase, copia, &a.copiado, &codigo) ||
        !Copiar(rutaBase + sufijo, copia + sufijo, &a.copiado, &codigo) ||
        !Copiar(rutaBase, archivo, &a.copiado, &codigo)) {
        r.fallo = codigo == ENOSPC || codigo == EDQUOT ? Fallo::Espacio : Fallo::Copia;
        r.sError = ArchivosPropios::TextoError(codigo);
        r.nLibre = Libre(carpeta);
        r.registro << "No se pudo hacer la copia de prueba de la base de datos local en " + carpeta + ": " + r.sError;
        BorrarCopias(carpeta, true);
        a.etapa = Avance::Fin;
        return r;
    }
    a.etapa = Avance::Lectura;
    LeerCopias(copia, archivo, bRegistro, importe, r);
    QString error;
    if (r.fallo == Fallo::Ninguno && !GuardarUsuarios(archivo, ArchivoUsuarios(carpeta), &error)) {
        r.fallo = Fallo::Lectura;
        r.sError = QString::fromUtf8("no se pudieron leer sus usuarios");
        r.registro << "No se pudieron copiar los usuarios de la base de datos local para la autorización: " + error;
    }
    BorrarCopias(carpeta, r.fallo != Fallo::Ninguno);
    a.etapa = Avance::Fin;
    return r;
}

QString ArchivoUsuarios(const QString& carpeta) { return QDir(carpeta).filePath(QString::fromLatin1(kUsuarios)); }

QString PatronRevision() { return QStringLiteral("revision-XXXXXX"); }

QStringList BorrarRevisionesAnteriores(const QString& carpetaTrabajo) {
    QStringList r;
    static const QRegularExpression kNombre(QStringLiteral("^revision-[A-Za-z0-9]{6}$"));
    const ArchivosPropios::CarpetaAbierta trabajo(carpetaTrabajo);
    if (!trabajo.Abierta()) return r;
    const QStringList nombres =
        QDir(carpetaTrabajo).entryList({QStringLiteral("revision-*")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& nombre : nombres) {
        if (!kNombre.match(nombre).hasMatch()) continue;
        int codigo = 0;
        {
            // Opened only when it is a folder of the station's own, not a
            // link: what is deleted is what it holds, never through a link.
            const ArchivosPropios::CarpetaAbierta revision(QDir(carpetaTrabajo).filePath(nombre));
            if (!revision.Abierta()) {
                r << nombre + ": " + ArchivosPropios::TextoError(revision.Error());
                continue;
            }
            for (const auto& entrada : revision.Archivos()) revision.Borrar(entrada.nombre, &codigo);
        }
        if (!trabajo.BorrarCarpeta(nombre, &codigo)) r << nombre + ": " + ArchivosPropios::TextoError(codigo);
    }
    return r;
}

QString Nombre(std::optional<TipoDocumento> tipo) {
    if (!tipo) return QStringLiteral("Documento");
    switch (*tipo) {
    case TipoDocumento::Factura: return QStringLiteral("Factura");
    case TipoDocumento::Boleta: return QStringLiteral("Boleta");
    case TipoDocumento::OrdenConsumo: return QStringLiteral("O/C");
    case TipoDocumento::NotaConsumo: return QStringLiteral("N/C");
    case TipoDocumento::PagoEfectivo: return QStringLiteral("PADE");
    case TipoDocumento::PagoOtraForma: return QStringLiteral("PADV");
    case TipoDocumento::LiquidacionPagos: break;
    }
    return QStringLiteral("LIQPAD");
}

QString Describir(const Operacion& o) {
    const Documento& d = o.documento;
    QString texto = !d.sSerie.isEmpty() || d.nNumero > 0 ? Nombre(d.tipo) + " " + d.Texto()
                                                         : QString::fromUtf8("Operación %1").arg(o.nCodigo);
    const QDateTime fecha = LeerFechaBD(o.sFecha);
    if (fecha.isValid()) texto += " del " + FormatoFecha(fecha, QStringLiteral("dd/mm/yyyy hh:nn"));
    return texto + ", S/ " + Dinero::Texto(o.total);
}

}  // namespace LecturaDiario
