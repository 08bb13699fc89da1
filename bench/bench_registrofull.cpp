// The full register's item rows over 100,000 products: a code typed in
// "Cod.", a catalogue code typed in "Cod. Catálogo" (found by its end, and
// found by the numeric scan of the catalogue codes without their dots), each
// against the bare query that answers it, within 2x; and the totals of a
// 200-line grid on the real form after one quantity edited, under 16 ms.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

#include "Medicion.h"
#include "SinMensajes.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/frmCajaRegistradoraFull.h"

namespace {

constexpr int kProductos = 100000;

// Catalogue code of product i: "01.02.00123" style, the numeric scan finds
// it by "10200123".
QString Catalogo(int i) {
    return QString("%1.%2.%3").arg(i % 90 + 10).arg(i % 7, 2, 10, QChar('0')).arg(i, 6, 10, QChar('0'));
}

void Poblar() {
    TransaccionLocal t;
    for (int i = 1; i <= kProductos; ++i)
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                      "cProdEstd, nActivo, cCodCatalogo, cFlagCanje, nPuntos, cFlagServicio) "
                      "VALUES ('01', ?, ?, ?, ?, 1, 1, ?, 1, 2, ?)",
                      {i, QString("PRODUCTO %1").arg(i), QString("PROD %1").arg(i), 1.5 + i % 40, Catalogo(i), i % 2}));
    t.Confirmar();
}

const QString kCampos =
    " cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, cFlagCanje, nPuntos, cFlagServicio, nActivo,"
    " cCodCatalogo FROM Producto";

void Leer(const Sentencia& s) {
    Recordset rs;
    objDBAdmin.EjecutarConsulta(cnnLocal, s, rs);
}

// The catalogue code without its dots as the numeric scan compares it.
QString SinPuntos(int i) { return QString::number(Catalogo(i).remove('.').toLongLong()); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("VELQAPOS_HOME", dir.path().toLocal8Bit());
    qputenv("VELQAPOS_TEMP", dir.path().toLocal8Bit());
    Medicion::SinMensajes mensajes;
    Entorno::UsarMensajes(&mensajes);
    const QString base = QDir(dir.path()).filePath("VelqaPos.db");
    QString error;
    if (!Esquema::CrearBaseSQLite(base, Esquema::kLocal, &error) ||
        !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base))) {
        std::fprintf(stderr, "base local: %s\n", qPrintable(error));
        return 2;
    }
    Poblar();
    sAlmacen = "01";
    nIGV = 0.18;
    sPorcServ = "10";
    nTipoCambio = 3.5;
    bool bien = true;

    // ---- look-ups, on the row store ----
    FilasVentaFull filas;
    filas.Reiniciar();
    auto codigo = [](int n) { return 1 + ((n + 10) * 7919 + 13) % kProductos; };
    int fallos = 0;
    const Medicion::Medida porCodigo = Medicion::Medir(200, [&](int n) {
        const int c = codigo(n + 1000);
        filas.AceptarEdicion(0, FilasVentaFull::ColCodigo, QString::number(c));
        if (filas.Texto(0, FilasVentaFull::ColCatalogo) != Catalogo(c)) {
            ++fallos;
            std::printf("codigo %d sin encontrar\n", c);
        }
    });
    const Medicion::Medida porCodigoPiso = Medicion::Medir(200, [&](int n) {
        Leer(Sentencia(" SELECT" + kCampos + " WHERE cAlmaCode = ? AND cProdCode = ?", {sAlmacen, codigo(n + 1000)}));
    });
    bien &= Medicion::Informar("codigo (Cod.)", porCodigo, porCodigoPiso, 2);

    // The end of a catalogue code: one scan of the table with LIKE.
    const Medicion::Medida porFinal = Medicion::Medir(15, [&](int n) {
        const int c = codigo(n);
        filas.AceptarEdicion(0, FilasVentaFull::ColCatalogo, Catalogo(c).right(9));
        if (filas.Texto(0, FilasVentaFull::ColCodigo).toInt() != c) {
            ++fallos;
            std::printf("catalogo %s sin encontrar\n", qPrintable(Catalogo(c)));
        }
    });
    const Medicion::Medida porFinalPiso = Medicion::Medir(15, [&](int n) {
        Leer(Sentencia(" SELECT" + kCampos +
                           " WHERE cAlmaCode = ? AND nActivo = 1 AND cCodCatalogo LIKE ? ESCAPE '\\'"
                           " ORDER BY cProdCode",
                       {sAlmacen, "%" + Catalogo(codigo(n)).right(9)}));
    });
    bien &= Medicion::Informar("codigo de catalogo (por su final)", porFinal, porFinalPiso, 2);

    // The number without dots: no catalogue code ends with it, the scan by
    // value finds it. Products near the end of the table (the longest scan).
    auto lejano = [](int n) { return kProductos - 50 * n; };
    const Medicion::Medida porNumero = Medicion::Medir(15, [&](int n) {
        const int c = lejano(n + 2);
        filas.AceptarEdicion(0, FilasVentaFull::ColCatalogo, SinPuntos(c));
        if (filas.Texto(0, FilasVentaFull::ColCodigo).toInt() != c) {
            ++fallos;
            std::printf("numero %s sin encontrar\n", qPrintable(SinPuntos(c)));
        }
    });
    // The bare queries: the LIKE that finds nothing, then the scan by value
    // written in SQL.
    const Medicion::Medida porNumeroPiso = Medicion::Medir(15, [&](int n) {
        const int c = lejano(n + 2);
        Leer(Sentencia(" SELECT" + kCampos +
                           " WHERE cAlmaCode = ? AND nActivo = 1 AND cCodCatalogo LIKE ? ESCAPE '\\'"
                           " ORDER BY cProdCode",
                       {sAlmacen, "%" + SinPuntos(c)}));
        Leer(Sentencia(" SELECT" + kCampos +
                           " WHERE cAlmaCode = ? AND nActivo = 1 AND CAST(REPLACE(cCodCatalogo, '.', '') AS REAL) = ?"
                           " ORDER BY cProdCode LIMIT 1",
                       {sAlmacen, SinPuntos(c).toDouble()}));
    });
    bien &= Medicion::Informar("codigo de catalogo (busqueda numerica)", porNumero, porNumeroPiso, 2);
    if (fallos) {
        std::printf("%d busquedas sin el producto esperado\n", fallos);
        bien = false;
    }

    // ---- totals of a 200-line grid on the real form ----
    frmCajaRegistradoraFull f;
    f.Inicio();
    f.show();
    QCoreApplication::processEvents();
    FilasVentaFull* g = &f.Filas();
    g->Dimensionar(0);
    for (int i = 0; i < 200; ++i) {
        const int fila = g->AgregarFila();
        g->AceptarEdicion(fila, FilasVentaFull::ColCodigo, QString::number(1 + i * 37));
        g->DefectosFila(fila);
    }
    QCoreApplication::processEvents();
    const Medicion::Medida totales = Medicion::Medir(60, [&](int n) {
        g->setData(g->index(n % 200, FilasVentaFull::ColCantidad), QString::number(1 + n % 5));
        QCoreApplication::processEvents();
    });
    bien &= Medicion::InformarTiempo("totales de 200 lineas tras una edicion", totales, 16);
    std::printf("total de la venta: %s\n", qPrintable(f.findChild<QLineEdit*>("txtSoles")->text()));
    if (mensajes.mostrados)
        std::printf("mensajes: %d, el ultimo: %s\n", mensajes.mostrados, qPrintable(mensajes.ultimo));
    return bien ? 0 : 1;
}
