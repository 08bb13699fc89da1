// The X-1 workbook for a shift of 20,000 operation rows: the whole export
// (cells worked out and the .xlsx written) must take at most twice the time
// of its queries run alone plus a bare write of the same cells.
#include <xlsxwriter.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "core/BaseDatos.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "reports/other/ExportacionX1.h"

namespace {

void Poblar(int filas) {
    TransaccionLocal t;
    for (int p = 1; p <= 200; ++p)
        for (const char* almacen : {"A1", "A2"})
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit) "
                                    "VALUES (?, ?, ?, ?)",
                                    {almacen, p, QString("PRODUCTO %1").arg(p), 1.5 * p}));
    for (int i = 1; i <= filas; ++i) {
        const int ticket = (i + 2) / 3;
        const bool pago = i % 3 == 0;
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, cProdCode, "
                      "nProdCant, nProdPrecUnit, nDscto, nMontoSoles, nMontoDolares, nVueltoDolares, cEmisor, "
                      "cOperFlagAnula, cOperCodeAnula) VALUES (?, ?, ?, 'B001', ?, ?, ?, ?, 0, ?, 0, 0, '', 0, 0)",
                      {ticket, 1 + i % 2, i % 5 ? "02" : "01", ticket, pago ? 0 : 1 + i % 200, pago ? 0 : 1 + i % 4,
                       pago ? 0.0 : 2.5, pago ? 30.0 : 0.0}));
    }
    for (int i = 1; i <= filas / 20; ++i) {
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cDocTipo, cDocSerie, "
                                "cDocCodigo, nMontoSoles, sGlosa, cOperCodeAnul) VALUES (?, ?, '1', '10', 'P001', ?, "
                                "50, 'GLOSA', 0)",
                                {i, 20 + i % 4, i}));
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, "
                                "nProdPrecUnit, nDscto) VALUES (?, 'A1', ?, 2, 10, 5)",
                                {i, 1 + i % 200}));
    }
    t.Confirmar();
}

qint64 EscrituraDesnuda(const LibroX1& libro, const QString& ruta) {
    QElapsedTimer r;
    r.start();
    lxw_workbook* wb = workbook_new(ruta.toUtf8().constData());
    for (const HojaX1* h : {&libro.consolidado, &libro.detallado}) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, h->nombre.toUtf8().constData());
        for (auto it = h->celdas.cbegin(); it != h->celdas.cend(); ++it) {
            if (it.value().typeId() == QMetaType::Double)
                worksheet_write_number(ws, it.key().first - 1, it.key().second - 1, it.value().toDouble(), nullptr);
            else
                worksheet_write_string(ws, it.key().first - 1, it.key().second - 1,
                                       it.value().toString().toUtf8().constData(), nullptr);
        }
    }
    workbook_close(wb);
    return r.nsecsElapsed();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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

    // The queries alone, then a bare write of the cells, then the export.
    QList<Sentencia> consultas;
    LibroX1 ensayo;
    ConstruirLibroX1(ensayo, &consultas);
    QElapsedTimer r;
    r.start();
    for (const Sentencia& s : consultas) {
        Recordset rs;
        objDBAdmin.EjecutarConsulta(cnnLocal, s, rs);
    }
    const qint64 soloConsultas = r.nsecsElapsed();
    const qint64 soloEscritura = EscrituraDesnuda(ensayo, QDir(dir.path()).filePath("desnudo.xlsx"));

    r.restart();
    LibroX1 libro;
    const bool construido = ConstruirLibroX1(libro);
    const bool escrito = construido && EscribirLibroX1(libro, QDir(dir.path()).filePath("x1.xlsx"));
    const qint64 exportacion = r.nsecsElapsed();

    const double base_ms = (soloConsultas + soloEscritura) / 1e6;
    std::printf(
        "celdas: %d + %d\nconsultas solas: %.1f ms\nescritura desnuda: %.1f ms\nexportacion: %.1f ms "
        "(%.2fx)\n",
        int(libro.detallado.celdas.size()), int(libro.consolidado.celdas.size()), soloConsultas / 1e6,
        soloEscritura / 1e6, exportacion / 1e6, exportacion / 1e6 / base_ms);
    if (!escrito) return 1;
    return exportacion <= 2 * (soloConsultas + soloEscritura) ? 0 : 1;
}
