// Set-up shared by the benchmark programs: a station of its own in a
// temporary folder (VELQAPOS_HOME, VELQAPOS_TEMP, the local database open as
// cnnLocal, no message boxes) and fresh central databases on the loopback
// PostgreSQL server that scripts/medir.sh starts (VELQAPOS_PG_PORT).
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Esquema.h"

namespace Banco {

class SinMensajes : public InterfazMensajes {
public:
    Respuesta Mensaje(const QString& texto, Icono, Botones, const QString&, int) override {
        ultimo = texto;
        return Respuesta::Aceptar;
    }
    QString Entrada(const QString&, const QString&, const QString&, bool* a) override {
        if (a) *a = false;
        return {};
    }
    QString ultimo;
};

class Estacion {
public:
    // False (with the reason on stderr) when the local database cannot be made.
    bool Abrir() {
        qputenv("VELQAPOS_HOME", dir.path().toLocal8Bit());
        qputenv("VELQAPOS_TEMP", dir.path().toLocal8Bit());
        Entorno::UsarMensajes(&mensajes);
        const QString base = QDir(dir.path()).filePath("VelqaPos.db");
        QString error;
        if (!Esquema::CrearBaseSQLite(base, Esquema::kLocal, &error) ||
            !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base))) {
            std::fprintf(stderr, "base local: %s\n", qPrintable(error));
            return false;
        }
        return true;
    }
    QString Ruta(const QString& nombre) const { return QDir(dir.path()).filePath(nombre); }

    // A fresh database `nombre` on the loopback PostgreSQL server with a
    // schema applied; its connection string, or empty (reason on stderr).
    static QString CentralPg(const QString& nombre, const QString& esquema) {
        const QString puerto = QString::fromLocal8Bit(qgetenv("VELQAPOS_PG_PORT"));
        if (puerto.isEmpty()) {
            std::fprintf(stderr, "VELQAPOS_PG_PORT sin valor: corra ./scripts/medir.sh\n");
            return {};
        }
        auto cadena = [&](const QString& base) {
            return "Driver=QPSQL;User ID=postgres;Password=;Initial Catalog=" + base + ";Data Source=127.0.0.1:" +
                   puerto;
        };
        Conexion admin;
        if (!objDBAdmin.AbrirBD(admin, cadena("postgres"), false)) {
            std::fprintf(stderr, "servidor: %s\n", qPrintable(objDBAdmin.UltimoError()));
            return {};
        }
        const bool creada = objDBAdmin.EjecutarSentencia(admin, "DROP DATABASE IF EXISTS " + nombre + " WITH (FORCE)",
                                                         false) &&
                            objDBAdmin.EjecutarSentencia(admin, "CREATE DATABASE " + nombre, false);
        objDBAdmin.CerrarBD(admin);
        Conexion c;
        QString error;
        const bool ok = creada && objDBAdmin.AbrirBD(c, cadena(nombre), false) && Esquema::Aplicar(c, esquema, &error);
        objDBAdmin.CerrarBD(c);
        if (!ok) {
            std::fprintf(stderr, "base %s: %s %s\n", qPrintable(nombre), qPrintable(objDBAdmin.UltimoError()),
                         qPrintable(error));
            return {};
        }
        return cadena(nombre);
    }

    SinMensajes mensajes;

private:
    QTemporaryDir dir;
};

}  // namespace Banco
