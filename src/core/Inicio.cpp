#include "core/Inicio.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLockFile>
#include <QMainWindow>

#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/cfgAdmin.h"

int Main(QApplication& app) {
    if (!CrearCarpetaTrabajo()) {
        MsgBox("No se pudo crear la carpeta de trabajo " + CarpetaTrabajo(), Icono::Critico);
        return 1;
    }
    QLockFile candado(RutaEn(CarpetaTrabajo(), "velqapos.lock"));
    candado.setStaleLockTime(0);
    if (!candado.tryLock(0)) {
        MsgBox("La aplicación ya se encuentra en uso", Icono::Informacion);
        return 1;
    }
    sRutaBDLocal = RutaEn(CarpetaEstacion(), "VelqaPos.db");
    sArchivoConfig = RutaEn(CarpetaEstacion(), "TXK.cfg");
    if (!ExisteArchivo(sRutaBDLocal, "No existe la base de datos local " + sRutaBDLocal, true))
        return 1;
    if (!objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal), true)) return 1;
    QString error;
    if (!Esquema::Aplicar(cnnLocal, Esquema::kLocal, &error)) {
        MsgBox(error, Icono::Critico);
        return 1;
    }
    if (!LeerConfiguracion()) return 1;
    GrabarConfiguracion();

    QMainWindow ventana;
    ventana.setWindowTitle(QString::fromUtf8(TITULO_APLICACION) + " - Caja " + sCaja);
    ventana.setCentralWidget(new QLabel("Caja " + sCaja + " - Almacén " + sAlmacen));
    ventana.resize(640, 480);
    ventana.show();
    const int r = app.exec();
    objDBAdmin.CerrarBD(cnnLocal);
    return r;
}

bool ValidarFechaSistema() {
    // Filled in with the start-up.
    return true;
}
