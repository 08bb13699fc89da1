// The station of a benchmark program: a temporary station folder, the local
// SQLite database created from the schema and open as cnnLocal, messages
// answered without a window, and the printers' ports files in the folder.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "SinMensajes.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Impresoras.h"

namespace Medicion {

// Two printers, "PRINCIPAL" and "ALTERNA", whose ports are files of the folder.
class ImpresorasArchivo : public InterfazImpresion {
public:
    QString carpeta;
    QStringList ImpresorasInstaladas() override { return {"PRINCIPAL", "ALTERNA"}; }
    QString ImpresoraPredeterminada() override { return "PRINCIPAL"; }
    bool ImprimirLineas(const QString&, const QStringList&, const QString&, int) override { return true; }
    bool EnviarAPuerto(const QString& puerto, const QByteArray& datos, QString*) override {
        QFile f(puerto);
        return f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(datos) == datos.size();
    }
    QString PuertoImpresora(const QString& impresora) override {
        return QDir(carpeta).filePath(impresora.toLower() + ".prn");
    }
};

// The first column of the first row of a query as a number; -1 when the
// query fails.
inline qlonglong Contar(Conexion& cnn, const QString& sql) {
    Recordset rs;
    return objDBAdmin.EjecutarConsulta(cnn, sql, rs) ? rs[0].toLongLong() : -1;
}

class EstacionMedicion {
public:
    EstacionMedicion() {
        qputenv("VELQAPOS_HOME", m_dir.path().toLocal8Bit());
        qputenv("VELQAPOS_TEMP", m_dir.path().toLocal8Bit());
        impresoras.carpeta = m_dir.path();
        Entorno::UsarMensajes(&mensajes);
        Entorno::UsarImpresion(&impresoras);
        Impresoras::UsarPausa([](int) {});
        const QString base = QDir(m_dir.path()).filePath("VelqaPos.db");
        m_lista = Esquema::CrearBaseSQLite(base, Esquema::kLocal, &m_error) &&
                  objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base));
        if (!m_lista && m_error.isEmpty()) m_error = objDBAdmin.UltimoError();
        sImpresora = "PRINCIPAL";
        sImpresoraAlterna = "ALTERNA";
        nFlagCortaPapel = 1;
        nFlagCortaPapelALT = 1;
    }
    ~EstacionMedicion() {
        Entorno::UsarMensajes(nullptr);
        Entorno::UsarImpresion(nullptr);
    }
    bool Lista() const { return m_lista; }
    QString Error() const { return m_error; }
    QString Carpeta() const { return m_dir.path(); }

    SinMensajes mensajes;
    ImpresorasArchivo impresoras;

private:
    QTemporaryDir m_dir;
    bool m_lista = false;
    QString m_error;
};

}  // namespace Medicion
