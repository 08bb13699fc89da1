// A stand-in for the webcam capture program, used by the photo tests: after
// a short pause it saves the pictures named in VELQAPOS_CAPTURA_ARCHIVOS
// (comma-separated) into "Fotos Nuevas" of the station folder
// (VELQAPOS_HOME), writes its process id to VELQAPOS_CAPTURA_PID and stays
// open until it is closed.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString pid = qEnvironmentVariable("VELQAPOS_CAPTURA_PID");
    if (!pid.isEmpty()) {
        QFile f(pid);
        if (f.open(QIODevice::WriteOnly)) f.write(QByteArray::number(QCoreApplication::applicationPid()));
    }
    QTimer::singleShot(qEnvironmentVariableIntValue("VELQAPOS_CAPTURA_ESPERA"), [] {
        const QDir carpeta(QDir(qEnvironmentVariable("VELQAPOS_HOME")).filePath("Fotos Nuevas"));
        QImage imagen(8, 8, QImage::Format_RGB32);
        imagen.fill(Qt::darkCyan);
        const QStringList archivos = qEnvironmentVariable("VELQAPOS_CAPTURA_ARCHIVOS").split(',', Qt::SkipEmptyParts);
        // Saved aside first and then renamed together, so the screen sees
        // every picture whole and at once.
        for (int i = 0; i < archivos.size(); ++i)
            if (!imagen.save(carpeta.filePath(QString(".captura%1.tmp").arg(i)), "PNG")) return;
        for (int i = 0; i < archivos.size(); ++i)
            QFile::rename(carpeta.filePath(QString(".captura%1.tmp").arg(i)), carpeta.filePath(archivos[i]));
    });
    return app.exec();
}
