// Cold figures: a benchmark program starts itself again, or a program of its
// own, as a fresh process ("--hijo", the start moment and the arguments it
// chooses), which does the work once as the station does it after starting
// and prints its times as lines "medida NAME MS". Times counted from the
// start of the child are taken from the moment the parent started it (the
// system's monotonic clock is the same in both processes): loading the
// program and its libraries is part of them.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <ctime>

namespace Medicion {

// Milliseconds of the system's monotonic clock.
inline double RelojMonotono() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// In the child: its arguments after "--hijo" (empty when this is not one).
inline QStringList ArgumentosHijo(int argc, char** argv) {
    QStringList r;
    if (argc < 2 || QByteArray(argv[1]) != "--hijo") return r;
    for (int i = 2; i < argc; ++i) r << QString::fromLocal8Bit(argv[i]);
    if (r.isEmpty()) r << QString();
    return r;
}

// In the child: the moment the parent started it (its first argument).
inline double InicioHijo(const QStringList& argumentos) { return argumentos.value(0).toDouble(); }

// In the child: one measure for the parent.
inline void InformarAlPadre(const char* nombre, double ms) {
    std::printf("medida %s %.3f\n", nombre, ms);
    std::fflush(stdout);
}

// In the parent: runs `programa` once as a child (with "--hijo", the start
// moment, then `argumentos`) and returns its measures; empty when it failed
// (its output on stderr) or took longer than `msMaximo`.
inline QMap<QString, double> CorrerPrograma(const QString& programa, const QStringList& argumentos,
                                            const QProcessEnvironment& entorno, int msMaximo = 600000) {
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double inicio = RelojMonotono();
    hijo.start(programa, QStringList{"--hijo", QString::number(inicio, 'f', 3)} + argumentos);
    QMap<QString, double> medidas;
    // Ten minutes: on a loaded machine a child reading 500,000 rows takes
    // minutes; a late child is a figure, not a failure.
    if (!hijo.waitForFinished(msMaximo) || hijo.exitStatus() != QProcess::NormalExit || hijo.exitCode() != 0) {
        std::fprintf(stderr, "el proceso hijo falló (código %d)\n", hijo.exitCode());
        return medidas;
    }
    for (const QByteArray& linea : hijo.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> p = linea.trimmed().split(' ');
        if (p.size() == 3 && p[0] == "medida") medidas.insert(QString::fromUtf8(p[1]), p[2].toDouble());
    }
    return medidas;
}

// The same with this very program as the child.
inline QMap<QString, double> CorrerHijo(const QStringList& argumentos, const QProcessEnvironment& entorno,
                                        int msMaximo = 600000) {
    return CorrerPrograma(QCoreApplication::applicationFilePath(), argumentos, entorno, msMaximo);
}

}  // namespace Medicion
