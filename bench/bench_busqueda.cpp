// The product search dialog over 100,000 and 500,000 products, on the
// offscreen platform.
//
// Cold: a fresh process (this program started again) opens the station's
// database, shows a window with a list as the station has shown its own by
// then (sign-in, main window, register), starts reading the search list in
// the background as the start-up and the registers do, and opens the dialog
// at once: built, first page listed, shown. Then a cashier types words key
// by key (each key timed to the list filled and painted), while the list is
// read and after it is in memory: at once, and at a till's pace (a key every
// 150 ms, until 120 keys were answered from the list in memory; each key's
// CPU time is printed beside, which a loaded machine does not stretch); and
// the first "Buscar" once the list is read. Its peak memory and the time the
// list took are printed. VELQAPOS_CARGA=N runs it all beside N busy threads.
// Warm (500,000 and 100,000 products, the list in memory): opening the
// dialog again; opening it right after a product changed (each time another
// kind of change: a field nobody searches, a description, a product added,
// one deactivated, one removed; the list brings itself up to date); a key
// typed in "Texto:" to the list filled and painted, for one-letter and
// longer prefixes; one letter at a till's pace, typed and with "Buscar"
// (the letter anywhere in every product); "Buscar" for longer texts; the
// last page (">>") after a one-letter "Buscar", for reference.
// Goals: every key p95 under 16 ms from a fresh process, from the first key
// on, at both sizes, and so the keys answered from memory at a till's pace
// (within twice that beside VELQAPOS_CARGA's load);
// every opening under 50 ms (median), and so right after a change; a key
// under 8 ms (median) and 16 ms (p95) for every prefix; "Buscar" under 16
// ms (p95), one letter at a till's pace included. The floor printed beside
// the keys is filling the same list with a page of 17 rows already at hand.
// With the argument "tibio" only the warm figures are taken; with
// VELQAPOS_BUSQUEDA_BASE naming a file, the base of 500,000 products is
// kept there and used again by later runs.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "Carga.h"
#include "Medicion.h"
#include "PlanesConsulta.h"
#include "ProcesoNuevo.h"
#include "Recursos.h"
#include "SinMensajes.h"
#include "SqliteDirecto.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "search/ListaProductosBusqueda.h"
#include "search/frmBusquedaArticulos.h"

namespace {

constexpr int kProductos = 100000;
// Keys a fresh process types at once (the words below, key by key, again
// and again).
constexpr int kTeclasFrio = 240;
// At a till's pace: a key every kRitmoCaja ms until kTeclasEnMemoria keys
// were answered from the list in memory (at most kTeclasMaximas in all).
constexpr int kRitmoCaja = 150;
constexpr int kTeclasEnMemoria = 120;
constexpr int kTeclasMaximas = 2000;

// Descriptions built from a few word lists, as a venue's catalogue reads:
// "GASEOSA COLA 500 ML", "PELUCHE OSO GRANDE"... so that one letter matches
// thousands of products and three letters hundreds. Written bare (the
// sqlite3 C API, one transaction): only the figures below are the station's.
bool Poblar(const QString& base, int productos) {
    const QStringList primeras{"GASEOSA", "GALLETA", "CHOCOLATE", "CARAMELO",    "PELUCHE", "PELOTA",
                               "JUGO",    "AGUA",    "SANDWICH",  "HAMBURGUESA", "HELADO",  "TORTA",
                               "VELA",    "GLOBO",   "SORPRESA",  "FICHA",       "TARJETA", "POSTRE",
                               "CAFE",    "TE",      "LLAVERO",   "TAZA",        "POLO",    "GORRA",
                               "MUNECO",  "BOLSA",   "PIZZA",     "NACHOS",      "POPCORN", "YOGURT"};
    const QStringList segundas{"COLA",    "FRESA", "VAINILLA", "LIMON",    "NARANJA",  "MENTA",  "OSO",     "PERRO",
                               "GATO",    "ROJO",  "AZUL",     "VERDE",    "GRANDE",   "CHICO",  "MEDIANO", "ESPECIAL",
                               "CLASICO", "DOBLE", "TRIPLE",   "FAMILIAR", "INFANTIL", "PREMIUM"};
    const QStringList proveedores{"DISTRIBUIDORA NORTE SAC",
                                  "ALICORP",
                                  "GLORIA SA",
                                  "IMPORTACIONES LIMA",
                                  "BACKUS",
                                  "D'ONOFRIO SA",
                                  "SAN FERNANDO",
                                  "PANIFICADORA SUR"};
    Medicion::SqliteDirecto b;
    if (!b.Abrir(base) || !b.Sql("BEGIN")) return false;
    const QString sql =
        "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
        "cProdEstd, vDescProv, cFlagCanje, nPuntos, cFlagServicio, cCodCatalogo, sDescLinea, nActivo) "
        "VALUES ('01', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'LINEA', ?)";
    for (int i = 1; i <= productos; ++i) {
        const QString desc = primeras[i % primeras.size()] + " " + segundas[(i / 7) % segundas.size()] + " " +
                             QString::number(100 + (i * 37) % 900) + " ML " + QString::number(i);
        const QString corta = primeras[i % primeras.size()].left(4) + " " + QString::number(i);
        if (!b.Ejecutar(
                Sentencia(sql, {i, desc, corta, 1.5 + i % 40, i % 50 == 0 ? 0 : 1, proveedores[i % proveedores.size()],
                                i % 3, i % 10, i % 2, QString::number(7750000000LL + i * 13), i % 97 == 0 ? 0 : 1})))
            return false;
    }
    return b.Sql("COMMIT");
}

// Opens the dialog as the registers do: built, first page listed, shown.
void Abrir(frmBusquedaArticulos& d) {
    d.pOpcion = "Producto";
    d.Inicio();
    d.show();
    QCoreApplication::processEvents();
}

// The last key of `prefijo` typed over the text before it (written first,
// unless the box holds it already).
double Tecla(frmBusquedaArticulos& d, const QString& prefijo, bool escribirAntes = true) {
    if (escribirAntes) {
        d.txtBuscar->setText(prefijo.chopped(1));
        QCoreApplication::processEvents();
    }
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

// "Buscar" (Enter in "Texto:") for the text typed.
double Buscar(frmBusquedaArticulos& d, const QString& texto) {
    d.txtBuscar->clear();  // typed anew: the search is not the one before
    d.txtBuscar->setText(texto);
    QCoreApplication::processEvents();
    QElapsedTimer r;
    r.start();
    QKeyEvent pulsar(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent soltar(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(d.txtBuscar, &pulsar);
    QApplication::sendEvent(d.txtBuscar, &soltar);
    QCoreApplication::processEvents();
    return r.nsecsElapsed() / 1e6;
}

bool AbrirBase(const QString& base) {
    if (objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base))) return true;
    std::fprintf(stderr, "base local: %s\n", qPrintable(objDBAdmin.UltimoError()));
    return false;
}

int Hijo(int argc, char** argv, const QStringList& argumentos) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::SinMensajes mensajes(true);
    Entorno::UsarMensajes(&mensajes);
    if (!AbrirBase(argumentos.value(1))) return 1;
    // The station's own windows came first (sign-in, main window, the
    // register with its lists): one window with a list, a box and a button.
    QWidget ventana;
    auto* caja = new QVBoxLayout(&ventana);
    auto* listaVentana = new QTreeWidget(&ventana);
    listaVentana->setHeaderLabels({"Código", "Descripción", "Cantidad", "Precio"});
    listaVentana->addTopLevelItem(new QTreeWidgetItem(QStringList{"000012", "GASEOSA", "1", "2.50"}));
    caja->addWidget(listaVentana);
    caja->addWidget(new QLineEdit(&ventana));
    caja->addWidget(new QPushButton("&Aceptar", &ventana));
    ventana.resize(800, 600);
    ventana.show();
    QCoreApplication::processEvents();
    ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
    const double desde = Medicion::RelojMonotono();
    lista.Precargar(cnnLocal);
    {
        const double antes = Medicion::RelojMonotono();
        frmBusquedaArticulos d;
        Abrir(d);
        Medicion::InformarAlPadre("apertura", Medicion::RelojMonotono() - antes);
        Medicion::InformarAlPadre("apertura_en_memoria", lista.UltimaEnMemoria() ? 1 : 0);
        d.txtBuscar->setFocus();
        // The cashier types at once or at a till's pace, word after word,
        // each from an empty box (the box emptied is a key too).
        const QStringList palabras{"GASEOSA COLA", "PELUCHE OSO 1", "ALICORP",        "7750", "QX", "CHOCOLATE", "T",
                                   "AGUA",         "GLORIA",        "SORPRESA ROJO 3"};
        const int ritmo = argumentos.value(2).toInt();
        const auto seguir = [&](int teclas, int enMemoria) {
            return ritmo > 0 ? enMemoria < kTeclasEnMemoria && teclas < kTeclasMaximas : teclas < kTeclasFrio;
        };
        int n = 0, enMemoria = 0;
        double lista_ms = -1;
        double siguiente = Medicion::RelojMonotono();
        for (int vuelta = 0; seguir(n, enMemoria); ++vuelta) {
            const QString palabra = palabras[vuelta % palabras.size()];
            for (int k = 0; k <= palabra.size() && seguir(n, enMemoria); ++k, ++n) {
                if (ritmo > 0) {
                    // Idle until the next key, the window's events served.
                    const double resta = siguiente - Medicion::RelojMonotono();
                    if (resta > 0) {
                        QEventLoop espera;
                        QTimer::singleShot(int(resta), &espera, &QEventLoop::quit);
                        espera.exec();
                    }
                    siguiente = qMax(siguiente + ritmo, Medicion::RelojMonotono());
                }
                const double cpu = Medicion::CpuHiloMs();
                double ms;
                if (k == 0) {
                    QElapsedTimer r;
                    r.start();
                    d.txtBuscar->clear();
                    QCoreApplication::processEvents();
                    ms = r.nsecsElapsed() / 1e6;
                } else {
                    ms = Tecla(d, palabra.left(k), false);
                }
                Medicion::InformarAlPadre(qPrintable(QString("tecla%1").arg(n)), ms);
                Medicion::InformarAlPadre(qPrintable(QString("cpu%1").arg(n)), Medicion::CpuHiloMs() - cpu);
                Medicion::InformarAlPadre(qPrintable(QString("memoria%1").arg(n)), lista.UltimaEnMemoria() ? 1 : 0);
                if (lista.UltimaEnMemoria()) ++enMemoria;
                if (lista_ms < 0 && lista.UltimaEnMemoria()) lista_ms = Medicion::RelojMonotono() - desde;
            }
        }
        lista.Esperar();
        if (lista_ms < 0) lista_ms = Medicion::RelojMonotono() - desde;
        Medicion::InformarAlPadre("lista", lista_ms);
        Medicion::InformarAlPadre("buscar", Buscar(d, "GASEOSA C"));
        Medicion::InformarAlPadre("buscar_en_memoria", lista.UltimaEnMemoria() ? 1 : 0);
    }
    Medicion::InformarAlPadre("memoria_pico", Medicion::PicoMemoriaMb());
    objDBAdmin.CerrarBD(cnnLocal);
    return mensajes.mostrados == 0 && lista.Productos() > 0 ? 0 : 1;
}

// A fresh process per run, `corridas` runs, over a base of `productos`
// products, the keys typed at once (`ritmo` 0) or one every `ritmo` ms: the
// opening, every key typed from the first one (while the list is read, and
// after), the list's time, the first "Buscar" and the peak memory. True
// when the goals hold; `tolerancia` stretches the goal of the keys typed at
// a till's pace (2 beside a load).
bool Frio(const QString& base, int productos, int corridas, int ritmo = 0, double tolerancia = 1) {
    std::vector<double> aperturas, listas, buscares, memorias, todas, leyendo, leida, cpuLeida;
    bool enMemoria = false, buscarEnTabla = false;
    for (int i = -1; i < corridas; ++i) {
        const QMap<QString, double> m =
            Medicion::CorrerHijo({base, QString::number(ritmo)}, QProcessEnvironment::systemEnvironment());
        if (!m.contains("buscar")) return false;
        if (i < 0) continue;
        aperturas.push_back(m.value("apertura"));
        listas.push_back(m.value("lista"));
        buscares.push_back(m.value("buscar"));
        memorias.push_back(m.value("memoria_pico"));
        enMemoria = enMemoria || m.value("apertura_en_memoria") > 0;
        buscarEnTabla = buscarEnTabla || m.value("buscar_en_memoria") == 0;
        for (int n = 0; m.contains(QString("tecla%1").arg(n)); ++n) {
            const double ms = m.value(QString("tecla%1").arg(n));
            todas.push_back(ms);
            const bool deLaLista = m.value(QString("memoria%1").arg(n)) > 0;
            (deLaLista ? leida : leyendo).push_back(ms);
            if (deLaLista) cpuLeida.push_back(m.value(QString("cpu%1").arg(n)));
        }
    }
    if (ritmo > 0)
        std::printf("-- %d productos, %d procesos nuevos, una tecla cada %d ms\n", productos, corridas, ritmo);
    else std::printf("-- %d productos, %d procesos nuevos, las teclas seguidas\n", productos, corridas);
    bool bien = Medicion::InformarTiempo("primera apertura, proceso nuevo", Medicion::Resumir(aperturas), 50);
    std::printf("  (%s)\n", enMemoria ? "alguna con la lista ya leída" : "la tabla responde: la lista aún se lee");
    bien &= Medicion::InformarTiempo("tecla desde la primera, proceso nuevo", Medicion::Resumir(todas), 8, 16);
    std::printf("  %zu teclas mientras la lista se lee (la tabla responde por sus índices), %zu con la lista\n",
                leyendo.size(), leida.size());
    if (!leyendo.empty()) Medicion::InformarReferencia("  mientras la lista se lee", Medicion::Resumir(leyendo));
    if (ritmo > 0) {
        // The keys a cashier types once the list is read: each within 16 ms
        // (twice that beside a load).
        bien &= !leida.empty() && Medicion::InformarTiempo("  con la lista en memoria", Medicion::Resumir(leida),
                                                           8 * tolerancia, 16 * tolerancia);
        Medicion::InformarReferencia("  su tiempo de CPU", Medicion::Resumir(cpuLeida));
    } else if (!leida.empty()) {
        Medicion::InformarReferencia("  con la lista en memoria", Medicion::Resumir(leida));
    }
    Medicion::InformarReferencia("  lista leída en segundo plano", Medicion::Resumir(listas));
    bien &= Medicion::InformarTiempo("primer \"Buscar\", proceso nuevo", Medicion::Resumir(buscares), 16, 16) &&
            !buscarEnTabla;
    std::printf("  memoria pico del proceso: %.1f MB\n", Medicion::Resumir(memorias).mediana);
    return bien;
}

// Idle, the window's events served, until `momento` (RelojMonotono).
void EsperarHasta(double momento) {
    const double resta = momento - Medicion::RelojMonotono();
    if (resta <= 0) return;
    QEventLoop espera;
    QTimer::singleShot(int(resta), &espera, &QEventLoop::quit);
    espera.exec();
}

// A product changed through the station's connection, as the product
// screens and the synchronisation change them: each run another kind of
// change (a field nobody searches, a description, a product added, one
// deactivated and activated again, one removed).
void CambiarProducto(int i) {
    const int codigo = 900000 + (i + 100) % 1000;
    switch ((i + 100) % 5) {
    case 0:
        objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE Producto SET nPuntos = ? WHERE cProdCode = 5", {i}));
        break;
    case 1:
        objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE Producto SET sProdDesc = ? WHERE cProdCode = 6",
                                                         {QString("GASEOSA RENOMBRADA %1").arg(i)}));
        break;
    case 2:
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                                "cProdEstd, vDescProv, cCodCatalogo, sDescLinea, nActivo) VALUES ('01', ?, ?, 'NUEVO', "
                                "2.5, 1, 'ALICORP', '7750', 'LINEA', 1)",
                                {codigo, QString("GALLETA NUEVA %1").arg(i)}));
        break;
    case 3:
        objDBAdmin.EjecutarSentencia(cnnLocal,
                                     Sentencia("UPDATE Producto SET nActivo = 1 - nActivo WHERE cProdCode = 8"));
        break;
    default: objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("DELETE FROM Producto WHERE cProdCode >= 900000")); break;
    }
}

// Warm, over `productos` products in this process, the list read: opening
// the dialog; opening it right after a product changed (any change); a key
// typed in "Texto:" for one-letter and longer prefixes, at once and, for one
// letter, at a till's pace (a key every kRitmoCaja ms, the box emptied
// before it); "Buscar" for one letter at a till's pace and for longer texts.
// Goals: opening under 50 ms (median), and so right after a change; every
// key and "Buscar" p95 under 16 ms (32 ms beside VELQAPOS_CARGA's load).
bool Tibio(const QString& base, int productos, double tolerancia) {
    if (!AbrirBase(base)) return false;
    std::printf("-- %d productos, en el mismo proceso\n", productos);
    ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
    lista.Olvidar();
    lista.Precargar(cnnLocal);
    lista.Esperar();
    bool bien = true;
    const Medicion::Medida apertura = Medicion::Medir(
        30,
        [](int) {
            frmBusquedaArticulos d;
            Abrir(d);
        },
        2);
    bien &= Medicion::InformarTiempo("apertura del dialogo", apertura, 50);

    // Right after a product changed (each run another change, made once the
    // one before has been taken in).
    int enMemoria = 0;
    const Medicion::Medida trasCambio = Medicion::Medir(
        20,
        [&](int i) {
            frmBusquedaArticulos d;
            Abrir(d);
            enMemoria += i >= 0 && lista.UltimaEnMemoria() ? 1 : 0;
        },
        1,
        [&](int i) {
            lista.Esperar();
            CambiarProducto(i);
        });
    bien &= Medicion::InformarTiempo("apertura tras un cambio de productos", trasCambio, 50);
    std::printf("  %d de 20 respondidas por la lista en memoria\n", enMemoria);

    lista.Esperar();
    frmBusquedaArticulos d;
    Abrir(d);
    d.txtBuscar->setFocus();

    // A key right after a change, for reference.
    {
        std::vector<double> ms;
        for (int i = 0; i < 10; ++i) {
            lista.Esperar();
            CambiarProducto(i);
            ms.push_back(Tecla(d, "GAS"));
        }
        Medicion::InformarReferencia("  tecla justo tras un cambio", Medicion::Resumir(ms));
    }
    lista.Esperar();

    // The floor: the list filled with 17 rows already at hand.
    d.txtBuscar->clear();
    QCoreApplication::processEvents();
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
        const Medicion::Medida m = Medicion::Resumir(ms);
        const QString nombre = QString("tecla, \"%1\" (%2 paginas)").arg(p).arg(d.iTotalPaginas);
        bien &= Medicion::Informar(qPrintable(nombre), m, piso, 0, 8 * tolerancia) && m.p95 <= 16 * tolerancia &&
                lista.UltimaEnMemoria();
        if (m.p95 > 16 * tolerancia) std::printf("  p95 sobre 16 ms  FUERA DE META\n");
    }
    bien &= Medicion::InformarTiempo("tecla hasta lista llena, todas", Medicion::Resumir(todas), 8 * tolerancia,
                                     16 * tolerancia);

    // One letter at a till's pace: typed into the emptied box, and searched
    // with "Buscar" (the letter anywhere in every product).
    const QStringList letras{"G", "A", "C", "E", "O", "P", "Z", "Q", "7", "1", "-", " "};
    std::vector<double> teclas, buscares;
    double siguiente = Medicion::RelojMonotono();
    for (int vuelta = 0; vuelta < 5; ++vuelta)
        for (const QString& l : letras) {
            d.txtBuscar->clear();
            QCoreApplication::processEvents();
            EsperarHasta(siguiente);
            teclas.push_back(Tecla(d, l, false));
            bien &= lista.UltimaEnMemoria();
            siguiente = Medicion::RelojMonotono() + kRitmoCaja;
            EsperarHasta(siguiente);
            d.txtBuscar->clear();
            d.txtBuscar->setText(l);
            QCoreApplication::processEvents();
            EsperarHasta(Medicion::RelojMonotono() + kRitmoCaja);
            QElapsedTimer r;
            r.start();
            QKeyEvent pulsar(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent soltar(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(d.txtBuscar, &pulsar);
            QApplication::sendEvent(d.txtBuscar, &soltar);
            QCoreApplication::processEvents();
            buscares.push_back(r.nsecsElapsed() / 1e6);
            bien &= lista.UltimaEnMemoria();
            siguiente = Medicion::RelojMonotono() + kRitmoCaja;
        }
    bien &= Medicion::InformarTiempo("una letra tecleada, al ritmo de caja", Medicion::Resumir(teclas), 8 * tolerancia,
                                     16 * tolerancia);
    bien &= Medicion::InformarTiempo("\"Buscar\" de una letra, al ritmo de caja", Medicion::Resumir(buscares),
                                     16 * tolerancia, 16 * tolerancia);

    const QStringList textos{"G", "A", "GA", "OSO", "GASEOSA C", "PELUCHE OSO 1", "ALICORP", "ML 99", "7", "QXZ"};
    std::vector<double> todos;
    for (const QString& t : textos) {
        std::vector<double> ms;
        Buscar(d, t);
        for (int i = 0; i < 20; ++i) ms.push_back(Buscar(d, t));
        todos.insert(todos.end(), ms.begin(), ms.end());
        const Medicion::Medida m = Medicion::Resumir(ms);
        const QString nombre = QString("\"Buscar\", \"%1\" (%2 paginas)").arg(t).arg(d.iTotalPaginas);
        bien &=
            Medicion::Informar(qPrintable(nombre), m, piso, 0) && m.p95 <= 16 * tolerancia && lista.UltimaEnMemoria();
        if (m.p95 > 16 * tolerancia) std::printf("  p95 sobre 16 ms  FUERA DE META\n");
    }
    bien &= Medicion::InformarTiempo("\"Buscar\" hasta lista llena, todos", Medicion::Resumir(todos), 16 * tolerancia,
                                     16 * tolerancia);

    // The last page (">>") of a one-letter "Buscar", at a till's pace (the
    // rest counted meanwhile) and pressed at once, for reference.
    for (const int pausa : {kRitmoCaja, 0}) {
        std::vector<double> ms;
        for (int i = 0; i < 10; ++i) {
            Buscar(d, letras[i % letras.size()]);
            EsperarHasta(Medicion::RelojMonotono() + pausa);
            QElapsedTimer r;
            r.start();
            d.cmdPaginado[3]->click();
            QCoreApplication::processEvents();
            ms.push_back(r.nsecsElapsed() / 1e6);
        }
        Medicion::InformarReferencia(pausa > 0 ? "  \">>\" tras \"Buscar\" de una letra, al ritmo de caja"
                                               : "  \">>\" justo tras \"Buscar\" de una letra",
                                     Medicion::Resumir(ms));
    }
    objDBAdmin.CerrarBD(cnnLocal);
    lista.Olvidar();
    return bien;
}

// The statements the table answers keys with (a product changed in a
// transaction still open: the list cannot follow it), read back with
// EXPLAIN QUERY PLAN (support/PlanesConsulta.h, the check the tests run
// too): each walks the search's indexes in their order. Not timed.
bool PlanesBusqueda(const QString& base) {
    if (!AbrirBase(base)) return false;
    ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
    QStringList sentencias;
    if (!cnnLocal.IniciarTransaccion()) return false;
    CambiarProducto(0);
    {
        const PlanesConsulta::Registro registro;
        frmBusquedaArticulos d;
        d.pOpcion = "Producto";
        d.Inicio();
        for (const QString texto : {"G", "GA", "GASEOSA", "A", "7", "775", "Z"}) {
            d.txtBuscar->setText(texto);
            d.cmdPaginado[3]->click();
        }
        sentencias = registro.Sentencias();
    }
    const bool enTabla = !lista.UltimaEnMemoria();
    cnnLocal.DeshacerTransaccion();
    const bool bien = PlanesConsulta::Informar("búsqueda en la tabla", sentencias) == 0 && enTabla;
    if (!enTabla) std::printf("  la búsqueda no respondió desde la tabla\n");
    objDBAdmin.CerrarBD(cnnLocal);
    lista.Olvidar();
    return bien;
}

}  // namespace

int main(int argc, char** argv) {
    const QStringList hijo = Medicion::ArgumentosHijo(argc, argv);
    if (!hijo.isEmpty()) return Hijo(argc, argv, hijo);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Medicion::Carga carga;
    if (carga.Hilos() > 0) std::printf("con %d hilos ocupados al lado\n", carga.Hilos());
    const double tolerancia = carga.Hilos() > 0 ? 2 : 1;
    QTemporaryDir dir;
    qputenv("VELQAPOS_HOME", dir.path().toLocal8Bit());
    qputenv("VELQAPOS_TEMP", dir.path().toLocal8Bit());
    Medicion::SinMensajes mensajes(true);
    Entorno::UsarMensajes(&mensajes);
    const QString base = QDir(dir.path()).filePath("VelqaPos.db");
    QString error;
    if (!Esquema::CrearBaseSQLite(base, Esquema::kLocal, &error) || !AbrirBase(base)) {
        std::fprintf(stderr, "base local: %s\n", qPrintable(error));
        return 2;
    }
    objDBAdmin.CerrarBD(cnnLocal);
    bool bien = true;
    // "tibio": the warm figures alone.
    const bool frio = !QCoreApplication::arguments().contains("tibio");
    // Cold: fresh processes, over 500,000 products and over 100,000 (the
    // warm figures below).
    {
        QTemporaryDir grande;
        const QString baseGrande = QDir(grande.path()).filePath("VelqaPos.db");
        QElapsedTimer r;
        r.start();
        const QString guardada = qEnvironmentVariable("VELQAPOS_BUSQUEDA_BASE");  // (a copy kept between runs)
        if (!guardada.isEmpty() && QFile::exists(guardada)) {
            // (brought up to this version's schema, as the start-up does)
            if (!QFile::copy(guardada, baseGrande) || !AbrirBase(baseGrande) ||
                !Esquema::Aplicar(cnnLocal, Esquema::kLocal, &error)) {
                std::fprintf(stderr, "base de 500,000 productos: %s\n", qPrintable(error));
                return 2;
            }
            objDBAdmin.CerrarBD(cnnLocal);
        } else if (!Esquema::CrearBaseSQLite(baseGrande, Esquema::kLocal, &error) || !Poblar(baseGrande, 500000)) {
            std::fprintf(stderr, "base de 500,000 productos: %s\n", qPrintable(error));
            return 2;
        }
        std::printf("500000 productos cargados en %.1f s\n", r.nsecsElapsed() / 1e9);
        if (!guardada.isEmpty() && !QFile::exists(guardada)) QFile::copy(baseGrande, guardada);
        if (frio) {
            bien &= Frio(baseGrande, 500000, 5);
            bien &= Frio(baseGrande, 500000, 3, kRitmoCaja, tolerancia);
        }
        bien &= Tibio(baseGrande, 500000, tolerancia);
        bien &= PlanesBusqueda(baseGrande);
    }
    QElapsedTimer r;
    r.start();
    if (!Poblar(base, kProductos)) return 2;
    std::printf("%d productos cargados en %.1f s\n", kProductos, r.nsecsElapsed() / 1e9);
    if (frio) {
        bien &= Frio(base, kProductos, 10);
        bien &= Frio(base, kProductos, 3, kRitmoCaja, tolerancia);
    }

    bien &= Tibio(base, kProductos, tolerancia);
    return bien ? 0 : 1;
}
