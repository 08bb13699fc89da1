// A central database of the benchmarks on the loopback PostgreSQL server
// that scripts/medir.sh starts (VELQAPOS_PG_PORT): a fresh database with a
// schema (the head office's unless told), dropped when the object goes.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <cstdio>

#include "EstacionMedicion.h"
#include "core/BaseDatos.h"
#include "core/Esquema.h"
#include "core/Globales.h"

namespace Medicion {

class CentralPg {
public:
    // `sufijo` tells apart two databases of one program.
    explicit CentralPg(const QString& esquema = Esquema::kLogistica, const QString& sufijo = QString()) {
        const QString puerto = QString::fromLocal8Bit(qgetenv("VELQAPOS_PG_PORT"));
        if (puerto.isEmpty()) {
            m_error = "sin servidor PostgreSQL (VELQAPOS_PG_PORT)";
            return;
        }
        m_puerto = puerto;
        m_nombre = QString("medicion_%1%2").arg(QCoreApplication::applicationPid()).arg(sufijo);
        Conexion admin;
        if (!objDBAdmin.AbrirBD(admin, Cadena("postgres")) ||
            !objDBAdmin.EjecutarSentencia(admin, "DROP DATABASE IF EXISTS " + m_nombre) ||
            !objDBAdmin.EjecutarSentencia(admin, "CREATE DATABASE " + m_nombre)) {
            m_error = objDBAdmin.UltimoError();
            return;
        }
        objDBAdmin.CerrarBD(admin);
        Conexion c;
        if (!objDBAdmin.AbrirBD(c, Cadena(m_nombre)) || !Esquema::Aplicar(c, esquema, &m_error)) {
            if (m_error.isEmpty()) m_error = objDBAdmin.UltimoError();
            return;
        }
        objDBAdmin.CerrarBD(c);
        m_lista = true;
    }
    ~CentralPg() {
        if (m_nombre.isEmpty()) return;
        Conexion admin;
        if (objDBAdmin.AbrirBD(admin, Cadena("postgres")))
            objDBAdmin.EjecutarSentencia(admin, "DROP DATABASE IF EXISTS " + m_nombre + " WITH (FORCE)");
    }
    CentralPg(const CentralPg&) = delete;
    CentralPg& operator=(const CentralPg&) = delete;

    bool Lista() const { return m_lista; }
    QString Error() const { return m_error; }
    // The connection string of the database.
    QString CadenaConexion() const { return Cadena(m_nombre); }

private:
    QString Cadena(const QString& base) const {
        return "Driver=QPSQL;User ID=postgres;Password=;Initial Catalog=" + base + ";Data Source=127.0.0.1:" + m_puerto;
    }
    QString m_puerto, m_nombre, m_error;
    bool m_lista = false;
};

// When the station and the head office were both made, the head office
// becomes sConnectStringLogistica; otherwise false, the reasons on stderr.
inline bool UsarCentral(const EstacionMedicion& estacion, const CentralPg& central) {
    if (!estacion.Lista() || !central.Lista()) {
        std::fprintf(stderr, "preparación: %s %s\n", qPrintable(estacion.Error()), qPrintable(central.Error()));
        return false;
    }
    sConnectStringLogistica = central.CadenaConexion();
    return true;
}

}  // namespace Medicion
