// A writer of another process that holds an embedded central database's
// write lock and commits nothing: a till frozen or stopped inside a
// head-office write (its transaction begun IMMEDIATE, a row written), which
// may also touch the file's log now and then without writing to it. It runs
// in a child of the test program (Caida::Iniciar): the test declares a slot
// that calls EscritorRetenido::EnHija() and starts it with Iniciar.
#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <memory>

#include "Caida.h"

namespace EscritorRetenido {

inline QString Marca(const QString& archivo, const char* que) { return archivo + ".escritor-" + que; }

// In the child: holds the write lock of the SQLite file Parametro("archivo")
// with a row written, touching its log every Parametro("toque") ms (none
// without it); writes its mark "retenido" once it holds it, and rolls back
// and ends when the mark "soltar" appears (or when it is killed).
inline void EnHija() {
    const QString archivo = Caida::Parametro("archivo");
    const int toque = Caida::Parametro("toque").toInt();
    sqlite3* db = nullptr;
    QVERIFY(sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
    sqlite3_busy_timeout(db, 60000);
    QCOMPARE(sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO parametro (cCodParam, nmonto1) VALUES ('RETENIDO', 1);",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    {
        QFile f(Marca(archivo, "retenido"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QByteArray log = QFile::encodeName(archivo) + "-wal";
    QElapsedTimer reloj;
    reloj.start();
    while (!QFileInfo::exists(Marca(archivo, "soltar")) && reloj.elapsed() < 300000) {
        QThread::msleep(toque > 0 ? toque : 50);
        if (toque > 0) ::utimensat(AT_FDCWD, log.constData(), nullptr, 0);
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// In the parent: the writer started (the child slot `funcion`) on `archivo`,
// held until Soltar or its end (killed then).
class Escritor {
public:
    Escritor(const QString& funcion, const QString& archivo, int toqueMs = 0) : m_archivo(archivo) {
        QFile::remove(Marca(archivo, "retenido"));
        QFile::remove(Marca(archivo, "soltar"));
        m_p = Caida::Iniciar(funcion, QFileInfo(archivo).absolutePath(),
                             {{"archivo", archivo}, {"toque", QString::number(toqueMs)}});
    }
    ~Escritor() {
        Soltar();
        if (m_p && !m_p->waitForFinished(30000)) m_p->kill(), m_p->waitForFinished(5000);
    }
    Escritor(const Escritor&) = delete;
    Escritor& operator=(const Escritor&) = delete;
    // Waits until it holds the file (false: it ended first, or a minute passed).
    bool Retenido() {
        QElapsedTimer reloj;
        reloj.start();
        while (!QFileInfo::exists(Marca(m_archivo, "retenido"))) {
            if (m_p->state() == QProcess::NotRunning || reloj.elapsed() > 60000) return false;
            QThread::msleep(20);
        }
        return true;
    }
    // Lets it go: it rolls back and ends (Terminado waits for that).
    void Soltar() {
        QFile f(Marca(m_archivo, "soltar"));
        f.open(QIODevice::WriteOnly);
    }
    bool Terminado() {
        Soltar();
        return m_p->waitForFinished(120000) && m_p->exitStatus() == QProcess::NormalExit;
    }
    // Kills it where it stands (its lock goes with it).
    void Matar() {
        m_p->kill();
        m_p->waitForFinished(30000);
    }
    qint64 Proceso() const { return m_p->processId(); }

private:
    QString m_archivo;
    std::unique_ptr<QProcess> m_p;
};

}  // namespace EscritorRetenido
