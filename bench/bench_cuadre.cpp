// The reconciliation window "Cuadre del Día" over 20,000 open operation rows:
// opening it (both cash sets, the product list, the window filled) must take
// at most twice the time of its queries run alone, with their rows read.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

#include "core/BaseDatos.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "till/CuadreCaja.h"
#include "till/frmCuadre.h"

namespace {

void Poblar(int filas) {
    TransaccionLocal t;
    for (int p = 1; p <= 500; ++p)
        for (const char* almacen : {"A1", "A2"})
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, cCodCatalogo) "
                                    "VALUES (?, ?, ?, ?)",
                                    {almacen, p, QString("PRODUCTO %1").arg(p), QString("CAT%1").arg(p)}));
    for (int i = 1; i <= filas; ++i) {
        const bool pago = i % 3 == 0;
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cProdCode, nProdCant, nProdPrecUnit, "
                      "nDscto, nMontoSoles, nMontoDolares, nVueltoDolares, cEmisor, cOperFlagAbierto) "
                      "VALUES (?, ?, ?, ?, ?, ?, 0, ?, 0, 0, ?, 1)",
                      {(i + 2) / 3, i % 11 == 0 ? 5 : 1 + i % 2, i % 5 ? "02" : "01", pago ? 0 : 1 + i % 500,
                       pago ? 1 : 1 + i % 4, pago ? 0.0 : 2.5, pago ? 30.0 : 0.0, i % 7 ? "" : "VI"}));
    }
    for (int i = 1; i <= filas / 20; ++i) {
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, nEfectivoSoles, "
                                "nEfectivoDolares, nMoneda, cOperCodeAnul, cOperFlagAbierto) "
                                "VALUES (?, ?, ?, 50, 5, ?, 0, 1)",
                                {i, 20 + i % 4, i % 3 ? "1" : "2", 1 + i % 2}));
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant) "
                                "VALUES (?, 'A1', ?, 2)",
                                {i, 1 + i % 500}));
    }
    objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE CONFIGURACION SET nImporApertSol = 100, "
                                                     "nImporApertDol = 10"));
    t.Confirmar();
}

qint64 Consultas() {
    QElapsedTimer r;
    r.start();
    JuegoCuadre a, b;
    QVector<FilaProductoCuadre> filas;
    CuadreCaja::CalcularCuadreCaja(&a);
    CuadreCaja::CalcularCuadreCajaZ1(&b);
    CuadreCaja::LeerProductos(&filas);
    return r.nsecsElapsed();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("VELQAPOS_HOME", dir.path().toLocal8Bit());
    qputenv("VELQAPOS_TEMP", dir.path().toLocal8Bit());
    const QString base = QDir(dir.path()).filePath("VelqaPos.db");
    QString error;
    if (!Esquema::CrearBaseSQLite(base, Esquema::kLocal, &error) ||
        !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base))) {
        std::fprintf(stderr, "base local: %s\n", qPrintable(error));
        return 2;
    }
    Poblar(20000);
    // Warm-up: the same pages in the cache, and the widget machinery (style,
    // fonts) set up once, for both measures.
    Consultas();
    {
        frmCuadre calentar;
        calentar.Inicio(2);
    }

    // The best of five runs of each, so that a busy machine does not decide.
    qint64 soloConsultas = 0, ventana = 0;
    int filas = 0;
    for (int i = 0; i < 5; ++i) {
        const qint64 c = Consultas();
        QElapsedTimer r;
        r.start();
        {
            frmCuadre f;
            f.Inicio(1);
            filas = f.lvwProductos->topLevelItemCount();
        }
        const qint64 v = r.nsecsElapsed();
        if (i == 0 || c < soloConsultas) soloConsultas = c;
        if (i == 0 || v < ventana) ventana = v;
    }
    std::printf("productos: %d\nconsultas solas: %.1f ms\nventana: %.1f ms (%.2fx)\n", filas, soloConsultas / 1e6,
                ventana / 1e6, double(ventana) / double(soloConsultas));
    if (filas == 0) return 1;
    return ventana <= 2 * soloConsultas ? 0 : 1;
}
