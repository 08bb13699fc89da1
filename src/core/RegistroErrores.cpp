#include "core/RegistroErrores.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include "core/Entorno.h"

void RegistrarError(const QString& texto) {
    const QDateTime ahora = Ahora();
    QFile f(RutaEn(CarpetaEstacion(), "Err_" + ahora.toString("yyyyMMdd") + ".log"));
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    QTextStream out(&f);
    out << ahora.toString("dd/MM/yyyy") << ' ' << ahora.toString("HH:mm:ss") << ' ' << texto << '\n';
}
