// The product search dialog over 100,000 products, on the offscreen platform:
// the time from a key typed in "Texto:" to the list filled and painted, for
// one-letter and longer prefixes, and the time to open the dialog (built,
// first page listed, shown). Goals: a key under 8 ms (median) and 16 ms (p95)
// for every prefix; opening under 50 ms. The floor printed beside the keys is
// filling the same list with a page of 17 rows already at hand.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTreeWidget>
#include <cstdio>

#include "support/Medicion.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "registers/quick/frmBusquedaArticulos.h"
#include "support/SinMensajes.h"

namespace {

constexpr int kProductos = 100000;

// Descriptions built from a few word lists, as a venue's catalogue reads:
// "GASEOSA COLA 500 ML", "PELUCHE OSO GRANDE"... so that one letter matches
// thousands of products and three letters hundreds.
void Poblar() {
    const QStringList primeras{"GASEOSA", "GALLETA", "CHOCOLATE", "CARAMELO", "PELUCHE", "PELOTA", "JUGO",
                               "AGUA", "SANDWICH", "HAMBURGUESA", "HELADO", "TORTA", "VELA", "GLOBO",
                               "SORPRESA", "FICHA", "TARJETA", "POSTRE", "CAFE", "TE", "LLAVERO", "TAZA",
                               "POLO", "GORRA", "MUNECO", "BOLSA", "PIZZA", "NACHOS", "POPCORN", "YOGURT"};
    const QStringList segundas{"COLA", "FRESA", "VAINILLA", "LIMON", "NARANJA", "MENTA", "OSO", "PERRO",
                               "GATO", "ROJO", "AZUL", "VERDE", "GRANDE", "CHICO", "MEDIANO", "ESPECIAL",
                               "CLASICO", "DOBLE", "TRIPLE", "FAMILIAR", "INFANTIL", "PREMIUM"};
    const QStringList proveedores{"DISTRIBUIDORA NORTE SAC", "ALICORP", "GLORIA SA", "IMPORTACIONES LIMA",
                                  "BACKUS", "D'ONOFRIO SA", "SAN FERNANDO", "PANIFICADORA SUR"};
    TransaccionLocal t;
    for (int i = 1; i <= kProductos; ++i) {
        const QString desc = primeras[i % primeras.size()] + " " + segundas[(i / 7) % segundas.size()] + " " +
                             QString::number(100 + (i * 37) % 900) + " ML " + QString::number(i);
        const QString corta = primeras[i % primeras.size()].left(4) + " " + QString::number(i);
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                      "cProdEstd, vDescProv, cFlagCanje, nPuntos, cFlagServicio, cCodCatalogo, sDescLinea, nActivo) "
                      "VALUES ('01', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'LINEA', ?)",
                      {i, desc, corta, 1.5 + i % 40, i % 50 == 0 ? 0 : 1, proveedores[i % proveedores.size()],
                       i % 3, i % 10, i % 2, QString::number(7750000000LL + i * 13), i % 97 == 0 ? 0 : 1}));
    }
    t.Confirmar();
}

// The last key of `prefijo` typed over the text before it.
double Tecla(frmBusquedaArticulos& d, const QString& prefijo) {
    d.txtBuscar->setText(prefijo.chopped(1));
    QCoreApplication::processEvents();
    QElapsedTimer r;
    r.start();
    const QString letra(prefijo.back());
    QKeyEvent pulsar(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letra);
    QKeyEvent soltar(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, letra);
    QApplication::sendEvent(d.txtBuscar, &pulsar);
    QApplication::sendEvent(d.txtBuscar, &soltar);
    QCoreApplication::processEvents();
    return r.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("VELQAPOS_HOME", dir.path().toLocal8Bit());
    qputenv("VELQAPOS_TEMP", dir.path().toLocal8Bit());
    Medicion::SinMensajes mensajes(true);
    Entorno::UsarMensajes(&mensajes);
    const QString base = QDir(dir.path()).filePath("VelqaPos.db");
    QString error;
    if (!Esquema::CrearBaseSQLite(base, Esquema::kLocal, &error) ||
        !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base))) {
        std::fprintf(stderr, "base local: %s\n", qPrintable(error));
        return 2;
    }
    QElapsedTimer r;
    r.start();
    Poblar();
    std::printf("%d productos cargados en %.1f s\n", kProductos, r.nsecsElapsed() / 1e9);

    bool bien = true;

    // The first opening after the products changed reads them into memory.
    {
        r.restart();
        frmBusquedaArticulos d;
        d.pOpcion = "Producto";
        d.Inicio();
        d.show();
        QCoreApplication::processEvents();
        std::printf("%-44s %8.3f ms (lista de productos leida de la base)\n", "primera apertura",
                    r.nsecsElapsed() / 1e6);
    }

    // The list read again after a product changed (the first opening after
    // a master download or a product edit).
    const Medicion::Medida relectura = Medicion::Medir(5, [](int i) {
        objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE Producto SET nPuntos = ? WHERE cProdCode = 5", {i}));
        frmBusquedaArticulos d;
        d.pOpcion = "Producto";
        d.Inicio();
        d.show();
        QCoreApplication::processEvents();
    });
    std::printf("%-44s mediana %8.3f ms  p95 %8.3f ms (sin meta)\n", "apertura tras un cambio de productos",
                relectura.mediana, relectura.p95);
    // Opening: built, first page listed, shown.
    const Medicion::Medida apertura = Medicion::Medir(
        30,
        [](int) {
            frmBusquedaArticulos d;
            d.pOpcion = "Producto";
            d.Inicio();
            d.show();
            QCoreApplication::processEvents();
        },
        2);
    bien &= Medicion::InformarTiempo("apertura del dialogo", apertura, 50);

    frmBusquedaArticulos d;
    d.pOpcion = "Producto";
    d.Inicio();
    d.show();
    QCoreApplication::processEvents();
    d.txtBuscar->setFocus();

    // The floor: the list filled with 17 rows already at hand.
    QStringList fila;
    for (int i = 0; i < d.lvwListado->columnCount(); ++i) fila << d.lvwListado->topLevelItem(0)->text(i);
    const Medicion::Medida piso = Medicion::Medir(60, [&](int) {
        d.lvwListado->clear();
        QList<QTreeWidgetItem*> filas;
        for (int i = 0; i < 17; ++i) filas << new QTreeWidgetItem(fila);
        d.lvwListado->addTopLevelItems(filas);
        d.lvwListado->setCurrentItem(filas.first());
        QCoreApplication::processEvents();
    });

    const QStringList prefijos{"G", "C", "P", "T", "Z", "GA", "GAS", "GASEOSA C", "PELUCHE OSO 1", "7", "77"};
    std::vector<double> todas;
    for (const QString& p : prefijos) {
        std::vector<double> ms;
        Tecla(d, p);
        for (int i = 0; i < 40; ++i) ms.push_back(Tecla(d, p));
        todas.insert(todas.end(), ms.begin(), ms.end());
        std::sort(ms.begin(), ms.end());
        const Medicion::Medida m{ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(ms.size() * 0.95))]};
        const QString nombre = QString("tecla, \"%1\" (%2 paginas)").arg(p).arg(d.iTotalPaginas);
        bien &= Medicion::Informar(qPrintable(nombre), m, piso, 0, 8) && m.p95 <= 16;
        if (m.p95 > 16) std::printf("  p95 sobre 16 ms  FUERA DE META\n");
    }
    std::sort(todas.begin(), todas.end());
    const Medicion::Medida total{todas[todas.size() / 2], todas[std::min(todas.size() - 1, size_t(todas.size() * 0.95))]};
    bien &= Medicion::InformarTiempo("tecla hasta lista llena, todos", total, 8, 16);
    return bien ? 0 : 1;
}
