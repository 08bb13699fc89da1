#include "core/RegistroErrores.h"

#include <QDateTime>

#include "core/ArchivosPropios.h"
#include "core/Entorno.h"

void RegistrarError(const QString& texto) {
    const QDateTime ahora = Ahora();
    // Readable by the station's user only: it holds statements and data.
    const QString linea = ahora.toString("dd/MM/yyyy") + ' ' + ahora.toString("HH:mm:ss") + ' ' + texto + '\n';
    ArchivosPropios::Escribir(RutaEn(CarpetaEstacion(), "Err_" + ahora.toString("yyyyMMdd") + ".log"), linea.toUtf8(),
                              ArchivosPropios::Modo::Agregar);
}
