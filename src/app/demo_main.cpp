// Creates the demonstration station in the folder given (or VELQAPOS_HOME)
// when it has none yet. The supervisor "admin" gets VELQAPOS_ADMIN_PASSWORD,
// or a generated password that is printed once.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include "app/EstacionDemo.h"
#include "core/Contrasena.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    QString carpeta = app.arguments().value(1);
    if (carpeta.isEmpty()) carpeta = qEnvironmentVariable("VELQAPOS_HOME");
    if (carpeta.isEmpty()) {
        err << "Uso: velqapos-demo CARPETA_DE_LA_ESTACION\n";
        return 2;
    }
    carpeta = QDir::cleanPath(QDir(carpeta).absolutePath());  // a relative folder is the current one's
    QString clave = qEnvironmentVariable("VELQAPOS_ADMIN_PASSWORD");
    const bool generada = clave.isEmpty();
    if (generada) clave = Contrasena::Generar();
    bool creada = false;
    QString error;
    if (!EstacionDemo::Crear(carpeta, clave, &creada, &error)) {
        err << "No se pudo crear la estación de demostración: " << error << "\n";
        return 1;
    }
    if (creada) {
        out << "Estación de demostración creada en " << carpeta << "\n";
        if (generada)
            out << "Usuario supervisor: admin   Contraseña: " << clave << "\n"
                << "(Guárdela: no se volverá a mostrar.)\n";
    }
    return 0;
}
