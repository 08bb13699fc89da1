#include "core/RegistroErrores.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "core/ArchivosPropios.h"
#include "core/Entorno.h"

namespace {

QString RutaRegistro(const QDateTime& dia) {
    return RutaEn(CarpetaEstacion(), "Err_" + dia.toString("yyyyMMdd") + ".log");
}

// The station folder is this account's (its path followed, as the start-up
// judges it).
bool CarpetaPropia() {
    struct stat st;
    return ::stat(QFile::encodeName(CarpetaEstacion()).constData(), &st) == 0 && st.st_uid == ::geteuid();
}

}  // namespace

void RegistrarError(const QString& texto) {
    const QDateTime ahora = Ahora();
    // Readable by the station's user only: it holds statements and data.
    const QString linea = ahora.toString("dd/MM/yyyy") + ' ' + ahora.toString("HH:mm:ss") + ' ' + texto + '\n';
    if (CarpetaPropia() &&
        ArchivosPropios::Escribir(RutaRegistro(ahora), linea.toUtf8(), ArchivosPropios::Modo::Agregar))
        return;
    std::fputs(linea.toLocal8Bit().constData(), stderr);
}

bool RegistroDeHoyPropio(QString* mensaje, QString* detalle) {
    const QString ruta = RutaRegistro(Ahora());
    struct stat st;
    // A link or a second name at its path is set aside by the writer
    // (ArchivosPropios::Abrir), which makes the file anew.
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1 ||
        st.st_uid == ::geteuid())
        return true;
    const char* texto =
        "El registro de errores de hoy (%1) pertenece a otro usuario del equipo (quedó de una vez que el sistema se "
        "abrió con esa cuenta): la caja no podría anotar en él sus errores. Avise al encargado de sistemas para que "
        "lo borre y vuelva a abrir el sistema.";
    if (mensaje) *mensaje = QString::fromUtf8(texto).arg(ArchivosPropios::NombreDeArchivo(ruta));
    if (detalle) *detalle = QString::fromUtf8(texto).arg(QDir::toNativeSeparators(ruta));
    return false;
}
