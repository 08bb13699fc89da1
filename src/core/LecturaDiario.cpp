#include "core/LecturaDiario.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>

#include "core/ArchivosPropios.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/ImportesOperacion.h"
#include "core/RegistroErrores.h"

namespace LecturaDiario {

namespace {

// Copies a plain file (no link followed) into a file of the station's own.
// False with the system's reason in Spanish.
bool Copiar(const QString& origen, const QString& destino, QString* causa) {
    const QByteArray nativa = QFile::encodeName(origen);
    struct stat st;
    int codigo = 0;
    if (::lstat(nativa.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *causa = ArchivosPropios::TextoError(errno ? errno : EINVAL);
        return false;
    }
    const int de = ::open(nativa.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (de < 0) {
        *causa = ArchivosPropios::TextoError(errno);
        return false;
    }
    const int a = ArchivosPropios::Abrir(destino, ArchivosPropios::Modo::Reemplazar, &codigo);
    bool ok = a >= 0;
    QByteArray trozo(1 << 20, '\0');
    while (ok) {
        const ssize_t n = ::read(de, trozo.data(), size_t(trozo.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            codigo = errno;
            break;
        }
        if (n == 0) break;
        ok = ArchivosPropios::EscribirTodo(a, QByteArray::fromRawData(trozo.constData(), n), &codigo);
    }
    ::close(de);
    if (a >= 0 && ::close(a) != 0 && ok) {
        ok = false;
        codigo = errno;
    }
    if (!ok) *causa = ArchivosPropios::TextoError(codigo);
    return ok;
}

bool MismosBytes(const QString& a, const QString& b) {
    QFile x(a), y(b);
    if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly) || x.size() != y.size()) return false;
    while (!x.atEnd())
        if (x.read(1 << 20) != y.read(1 << 20)) return false;
    return true;
}

QString Nombre(const QString& tipo) {
    static const QMap<QString, QString> nombres{{"01", "Factura"}, {"02", "Boleta"}, {"10", "O/C"},   {"11", "N/C"},
                                                {"12", "PADE"},    {"13", "PADV"},   {"14", "LIQPAD"}};
    return nombres.value(tipo.trimmed(), QString::fromUtf8("Documento ") + tipo.trimmed());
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

private:
    bool Fallo(const QSqlQuery& q) {
        if (error.isEmpty()) error = q.lastError().text();
        return false;
    }
    QSqlDatabase& m_db;
};

bool LeerCopia(QSqlDatabase& db, bool bRegistro, Lectura& r) {
    Consultas c(db);
    const QString importe = ImportesOperacion::Importe(QStringLiteral("o"));
    bool ok = c.Texto("SELECT Caja FROM main.CONFIGURACION", &r.sCajaCopia) &&
              c.Texto("SELECT Caja FROM archivo.CONFIGURACION", &r.sCajaArchivo);
    // A document of the copy the file does not hold, from its row (code,
    // type, series, number, date, amount, till).
    auto nuevo = [&r](bool paralela) {
        return [&r, paralela](const QSqlQuery& q) {
            r.nuevos << Documento{paralela,
                                  q.value(0).toLongLong(),
                                  q.value(1).toString(),
                                  q.value(2).toString(),
                                  q.value(3).toLongLong(),
                                  q.value(4).toString(),
                                  q.value(5).toDouble(),
                                  q.value(6).toString().trimmed()};
        };
    };
    ok = ok && c.Filas(
                   "SELECT o.cOperCode, MAX(o.cDocTipo), MAX(o.cDocSerie), MAX(o.cDocCodigo), MIN(o.dOperFech), "
                   "SUM(CASE WHEN o.cProdCode <> 0 THEN " +
                       importe +
                       " ELSE 0 END), MAX(o.cCajaCodi) FROM main.Operacion o WHERE NOT EXISTS (SELECT 1 FROM "
                       "archivo.Operacion x WHERE x.cOperCode = o.cOperCode) GROUP BY o.cOperCode ORDER BY "
                       "o.cOperCode",
                   nuevo(false));
    ok = ok && c.Filas(
                   "SELECT p.cOperCode, p.cDocTipo, p.cDocSerie, p.cDocCodigo, p.dOperFech, p.nMontoSoles, "
                   "p.cCajaCodi FROM main.OperacionParalela p WHERE NOT EXISTS (SELECT 1 FROM "
                   "archivo.OperacionParalela x WHERE x.cOperCode = p.cOperCode) ORDER BY p.cOperCode",
                   nuevo(true));
    ok = ok && c.Entero(
                   "SELECT (SELECT COUNT(*) FROM archivo.Operacion x WHERE NOT EXISTS (SELECT 1 FROM "
                   "main.Operacion o WHERE o.cOperID = x.cOperID)) + (SELECT COUNT(*) FROM "
                   "archivo.OperacionParalela x WHERE NOT EXISTS (SELECT 1 FROM main.OperacionParalela p WHERE "
                   "p.cOperCode = x.cOperCode))",
                   &r.nQuitadas);
    // The highest number of each series, wherever the copy keeps it, with
    // the highest operation code of its table.
    QMap<QString, Serie> series;
    auto anotar = [&](bool paralela, const QString& tipo, const QString& serie, qint64 numero) {
        if (serie.trimmed().isEmpty() || numero <= 0) return;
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
    ok = ok && c.Filas("SELECT cTipoDoc, cSerieDoc, nDocCodigo FROM main.Config_Documento", [&](const QSqlQuery& q) {
        const QString tipo = q.value(0).toString().trimmed();
        const bool paralela = tipo.toInt() >= 10;
        anotar(paralela, tipo, q.value(1).toString(), q.value(2).toLongLong());
    });
    qint64 codigo = 0, codigoParalela = 0;
    ok = ok && c.Entero("SELECT MAX(cOperCode) FROM main.Operacion", &codigo) &&
         c.Entero("SELECT MAX(cOperCode) FROM main.OperacionParalela", &codigoParalela);
    for (Serie& s : series) {
        s.nCodigo = s.bParalela ? codigoParalela : codigo;
        r.series << s;
    }
    ok = ok && c.Filas("SELECT prn, idct, idz FROM main._Tmp1 ORDER BY prn", [&](const QSqlQuery& q) {
        r.correlativos << Correlativo{q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toLongLong()};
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
        RegistrarError("No se pudo leer la copia de prueba de la base de datos local: " + c.error);
        r.sError = QString::fromUtf8("no se pudo leer la copia de prueba");
        return false;
    }
    const QString caja = r.sCajaArchivo;
    r.bOtraCaja = !caja.isEmpty() && !r.sCajaCopia.isEmpty() && r.sCajaCopia != caja;
    for (const Documento& d : std::as_const(r.nuevos))
        if (!caja.isEmpty() && !d.sCaja.isEmpty() && d.sCaja != caja) r.bOtraCaja = true;
    return true;
}

}  // namespace

Lectura Leer(const QString& rutaBase, bool bRegistro, const QString& carpeta) {
    Lectura r;
    const QString sufijo = bRegistro ? QStringLiteral("-wal") : QStringLiteral("-journal");
    const QString copia = QDir(carpeta).filePath(QStringLiteral("copia.db"));
    const QString archivo = ArchivoSolo(carpeta);
    QString causa;
    if (!Copiar(rutaBase, copia, &causa) || !Copiar(rutaBase + sufijo, copia + sufijo, &causa) ||
        !Copiar(rutaBase, archivo, &causa)) {
        RegistrarError("No se pudo hacer la copia de prueba de la base de datos local en " + carpeta + ": " + causa);
        r.sError = QString::fromUtf8("no se pudo hacer una copia de prueba en la carpeta de trabajo (") + causa + ")";
        return r;
    }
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
                if (q.exec()) {
                    q.finish();
                    leida = LeerCopia(db, bRegistro, r);
                    q.exec(QStringLiteral("DETACH DATABASE archivo"));
                    // The log copied into the copy, to compare it whole.
                    if (leida && bRegistro) q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                    q.finish();
                } else {
                    r.sError = QString::fromUtf8("no se pudo leer la copia de prueba");
                    RegistrarError("No se pudo leer la copia de prueba de la base de datos local: " +
                                   q.lastError().text());
                }
            }
        } else {
            r.sError = QString::fromUtf8("no se pudo abrir la copia de prueba");
            RegistrarError("No se pudo abrir la copia de prueba de la base de datos local: " + db.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    if (leida && r.bEntera) r.bSinCambios = MismosBytes(copia, archivo);
    if (!leida && r.sError.isEmpty()) r.sError = QString::fromUtf8("no se pudo leer la copia de prueba");
    return r;
}

QString ArchivoSolo(const QString& carpeta) { return QDir(carpeta).filePath(QStringLiteral("archivo.db")); }

QString Describir(const Documento& d) {
    QString texto = Nombre(d.sTipo);
    if (!d.sSerie.trimmed().isEmpty() || d.nNumero > 0)
        texto += " " + d.sSerie.trimmed() + "-" + FormatoNumero(double(d.nNumero), Formato::kSeisDigitos);
    else texto = QString::fromUtf8("Operación %1").arg(d.nCodigo);
    const QDateTime fecha = LeerFechaBD(d.sFecha);
    if (fecha.isValid()) texto += " del " + FormatoFecha(fecha, QStringLiteral("dd/mm/yyyy hh:nn"));
    return texto + ", S/ " + FormatoNumero(d.nTotal, Formato::kMiles);
}

}  // namespace LecturaDiario
