// The start-up of a station whose head office (PostgreSQL on loopback) holds
// 500, 50,000 and 500,000 articles, with nothing changed since the station's
// last synchronisation: the time until the sign-in form takes input (the
// start-up's synchronisation with master data run to its end) and the peak
// resident memory of the whole process once its start-up has ended, the
// search dialog's product list read (the peak before that list is shown
// beside it). Each start-up is a fresh process
// (this program started again, running the station's start-up as its main
// does); the splash's 1,000-ms pause is taken off. The first start-up of
// each size, not measured, copies the catalogue down (a full copy) and
// leaves the station synchronised.
//
// Goal: the start-up with 500,000 articles within 1.2x of the same start-up
// with 500 (its floor: the work that does not depend on the catalogue), and
// its memory not growing with the articles. The synchronisation's own time
// (from its window shown to its end) is shown beside it.
//
// A day of changes: the head office's 500,000 articles changed an hour ago
// by its clock, the station last synchronised the day before; the first
// start-up copies them, and the second one, right after, within 1.2x of a
// start-up with nothing changed (the 500,000-article one above): the copy
// takes what changed since the last one by the head office's clock, not
// every row of the day.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <iterator>
#include <vector>

#include "CentralPg.h"
#include "Medicion.h"
#include "ProcesoNuevo.h"
#include "Recursos.h"
#include "SinMensajes.h"
#include "SqliteDirecto.h"
#include "app/EstacionDemo.h"
#include "app/Inicio.h"
#include "app/InicioAdelantado.h"
#include "app/frmSplash.h"
#include "core/ArchivoIni.h"
#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/NativoPg.h"
#include "search/ListaProductosBusqueda.h"
#include "sync/Sincronizacion.h"
#include "sync/frmUpdt.h"

namespace {

// Notes the moment the synchronisation's window is first shown.
class VentanaSincronizacion : public QObject {
public:
    double mostrada = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (mostrada == 0 && e->type() == QEvent::Show && o->objectName() == "frmUpdt")
            mostrada = Medicion::RelojMonotono();
        return false;
    }
};

// One start-up, in this fresh process.
int Hijo(int argc, char** argv, const QStringList& argumentos) {
    const double inicio = Medicion::InicioHijo(argumentos);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    InicioAdelantado::Comenzar();  // as the program's main does
    QApplication app(argc, argv);
    Medicion::SinMensajes mensajes(true);
    Entorno::UsarMensajes(&mensajes);
    VentanaSincronizacion ventana;
    app.installEventFilter(&ventana);
    PrepararPrograma();
    double terminada = 0;
    bool limpia = false;
    int lineas = 0;
    Sincronizacion::UsarAlTerminar([&](frmUpdt& w, bool bExito) {
        terminada = Medicion::RelojMonotono();
        limpia = bExito && w.LineasConError() == 0;
        lineas = w.lstLog->count();
    });
    const bool bien = EjecutarInicio();
    const double utilizable = Medicion::RelojMonotono();
    const double memoriaInicio = Medicion::PicoMemoriaMb();
    // The start-up ends with the search dialog's product list read in the
    // background: the process's peak is taken once it is in memory.
    ListaProductosBusqueda::Local().Esperar();
    const double memoria = Medicion::PicoMemoriaMb();
    if (!bien || !limpia || ventana.mostrada == 0 || mensajes.mostrados > 0) {
        std::fprintf(stderr, "inicio: %d, sincronización limpia: %d, mensajes: %d\n", bien, limpia, mensajes.mostrados);
        return 1;
    }
    Medicion::InformarAlPadre("utilizable", utilizable - inicio - frmSplash::kPausa);
    Medicion::InformarAlPadre("sincronizacion", terminada - ventana.mostrada);
    Medicion::InformarAlPadre("memoria", memoria);
    Medicion::InformarAlPadre("memoria_inicio", memoriaInicio);
    Medicion::InformarAlPadre("productos", ListaProductosBusqueda::Local().Productos());
    Medicion::InformarAlPadre("lineas", lineas);
    objDBAdmin.CerrarBD(cnnLocal);
    return 0;
}

// The head office's catalogue of `articulos` articles for sale (with their
// prices), a thousand customers with their cards, units and parameters; sent
// by COPY (not measured).
bool PoblarCentral(int articulos) {
    TransaccionLocal tr(cnnLogistica);
    NativoPg::Sesion pg(cnnLogistica);
    NativoPg::FilasCopia filasArticulos, precios, clientes, tarjetas;
    for (int i = 1; i <= articulos; ++i) {
        const QString codigo = QString("%1").arg(i, 6, 10, QChar('0'));
        filasArticulos.Fila({codigo, QString("ARTICULO %1").arg(i), QString("CAT%1").arg(i), QString("ART %1").arg(i),
                             1, 0, 0, 0, 1, 0, "UND", 0, i % 5 ? "P1" : "P2", i % 3 ? "L1" : "L2", 1, 0,
                             "2026-01-01 08:00:00"});
        precios.Fila({codigo, 1, 1.5 + i % 100});
    }
    for (int i = 1; i <= 1000; ++i) {
        clientes.Fila({i, 1, QString("APELLIDO %1").arg(i), QString("NOMBRE %1").arg(i), 100, "2026-01-01 08:00:00"});
        tarjetas.Fila({i, QString("%1").arg(i, 8, 10, QChar('0')), 1, 1, "2026-01-01 08:00:00"});
    }
    return pg.Ejecutar(
               "TRUNCATE Articulo, ArticuloPrecioVenta, Cliente, Tarjeta, Linea, Proveedor, UnidadMedida, "
               "parametro") &&
           pg.Ejecutar("INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)") &&
           pg.Ejecutar("INSERT INTO Linea VALUES ('L1', 'BEBIDAS'), ('L2', 'JUEGOS')") &&
           pg.Ejecutar("INSERT INTO Proveedor VALUES ('P1', 'PROVEEDOR UNO'), ('P2', 'PROVEEDOR DOS')") &&
           pg.Ejecutar(
               "INSERT INTO UnidadMedida (cUndmedid, vDscundmd, vDscCrta, dFechCrea) VALUES "
               "('UND', 'UNIDAD', 'UN', '2026-01-01'), ('CJA', 'CAJA', 'CJ', '2026-01-01')") &&
           pg.Copiar(
               "COPY Articulo (cCodArtic, vDscartic, cCodCatal, vDscartCt, bSwActivo, bswensamb, bswCtrlStck, "
               "cFlagCanje, nPtosxItem, nFlagServ, cUndSalida, bFlagDetracc, cCodProve, CCODLINEA, bFlagVenta, "
               "bFlagDesc, dFechCrea) FROM STDIN",
               filasArticulos) &&
           pg.Copiar("COPY ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew) FROM STDIN", precios) &&
           pg.Copiar("COPY Cliente (cClieCode, IdLocal, sClieApel, sClieName, nPuntCant, dFechCrea) FROM STDIN",
                     clientes) &&
           pg.Copiar("COPY Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal, dFechCrea) FROM STDIN", tarjetas) &&
           tr.Confirmar() && pg.Ejecutar("VACUUM ANALYZE");
}

struct Figuras {
    std::vector<double> utilizable, sincronizacion, memoria, memoriaInicio;
    double lineas = 0, productos = 0;
};

// The day of changes over the station of `carpeta`, `veces` times: every
// article changed an hour ago (by the head office's clock), the station
// synchronised the day before, then two start-ups in a row. False when a
// start-up fails.
bool DiaConCambios(const QString& carpeta, int veces, Figuras& primera, Figuras& segunda) {
    NativoPg::Sesion pg(cnnLogistica);
    if (!pg.Ejecutar(
            "UPDATE Articulo SET vDscartCt = vDscartCt || '*', dFechModi = LOCALTIMESTAMP - INTERVAL '1 hour'") ||
        !pg.Ejecutar("VACUUM ANALYZE Articulo"))
        return false;
    for (int i = 0; i < veces; ++i) {
        {
            // The head office's clock a day ago, as the station keeps it.
            Recordset rs;
            if (!objDBAdmin.EjecutarConsulta(cnnLogistica, "SELECT " + Dialecto::AhoraSQL(cnnLogistica) + " AS ahora",
                                             rs))
                return false;
            const QDateTime ayer = LeerFechaBD(rs["ahora"]).addDays(-1);
            Medicion::SqliteDirecto local;
            if (!local.Abrir(QDir(carpeta).filePath("VelqaPos.db"), true) ||
                !local.Ejecutar(Sentencia("UPDATE Sincronizacion SET dFechSincro = ?", {ayer})) ||
                !local.Ejecutar(Sentencia("UPDATE MarcaCatalogo SET dCentral = ?", {ayer})))
                return false;
        }
        for (Figuras* f : {&primera, &segunda}) {
            const QMap<QString, double> m = Medicion::CorrerHijo({}, QProcessEnvironment::systemEnvironment(), 900000);
            if (!m.contains("utilizable")) return false;
            f->utilizable.push_back(m.value("utilizable"));
            f->sincronizacion.push_back(m.value("sincronizacion"));
            f->lineas = m.value("lineas");
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const QStringList hijo = Medicion::ArgumentosHijo(argc, argv);
    if (!hijo.isEmpty()) return Hijo(argc, argv, hijo);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::SinMensajes mensajes;
    Entorno::UsarMensajes(&mensajes);
    Medicion::CentralPg central;
    if (!central.Lista()) {
        std::fprintf(stderr, "central: %s\n", qPrintable(central.Error()));
        return 2;
    }
    if (!objDBAdmin.AbrirBD(cnnLogistica, central.CadenaConexion())) return 2;
    const QString puerto = QString::fromLocal8Bit(qgetenv("VELQAPOS_PG_PORT"));

    const int tamanos[] = {500, 50000, 500000};
    std::vector<Figuras> figuras;
    Figuras primera, segunda;  // the day of changes
    for (const int articulos : tamanos) {
        if (!PoblarCentral(articulos)) {
            std::fprintf(stderr, "central: %s\n", qPrintable(objDBAdmin.UltimoError()));
            return 2;
        }
        // A station of its own, its head office the one above.
        QTemporaryDir dir;
        const QString trabajo = QDir(dir.path()).filePath("trabajo");
        qputenv("VELQAPOS_HOME", dir.path().toLocal8Bit());
        qputenv("VELQAPOS_TEMP", trabajo.toLocal8Bit());
        bool creada = false;
        QString error;
        if (!EstacionDemo::Crear(dir.path(), "clave", &creada, &error)) {
            std::fprintf(stderr, "estación: %s\n", qPrintable(error));
            return 2;
        }
        const QString cfg = QDir(dir.path()).filePath("TXK.cfg");
        ArchivoIni::Escribir(cfg, "INICIO", "Motor", "POSTGRESQL");
        ArchivoIni::Escribir(cfg, "INICIO", "UserName", "postgres");
        ArchivoIni::Escribir(cfg, "INICIO", "PassWord", "");
        ArchivoIni::Escribir(cfg, "INICIO", "DataBase", cnnLogistica.db().databaseName());
        ArchivoIni::Escribir(cfg, "INICIO", "DataServer", "127.0.0.1:" + puerto);

        // The first start-up copies the catalogue down.
        if (Medicion::CorrerHijo({}, QProcessEnvironment::systemEnvironment(), 900000).isEmpty()) return 2;
        Figuras f;
        for (int i = -1; i < 7; ++i) {
            const QMap<QString, double> m = Medicion::CorrerHijo({}, QProcessEnvironment::systemEnvironment());
            if (!m.contains("utilizable")) return 2;
            if (i < 0) continue;
            f.utilizable.push_back(m.value("utilizable"));
            f.sincronizacion.push_back(m.value("sincronizacion"));
            f.memoria.push_back(m.value("memoria"));
            f.memoriaInicio.push_back(m.value("memoria_inicio"));
            f.lineas = m.value("lineas");
            f.productos = m.value("productos");
        }
        figuras.push_back(f);
        if (articulos == tamanos[std::size(tamanos) - 1] && !DiaConCambios(dir.path(), 3, primera, segunda)) {
            std::fprintf(stderr, "día con cambios: %s\n", qPrintable(objDBAdmin.UltimoError()));
            return 2;
        }
    }

    bool bien = true;
    const Figuras& base = figuras.front();
    for (size_t i = 0; i < figuras.size(); ++i) {
        const Figuras& f = figuras[i];
        const QByteArray nombre = QString("inicio sin cambios, %1 artículos").arg(tamanos[i]).toUtf8();
        const bool conMeta = i + 1 == figuras.size();
        bien = Medicion::Informar(nombre.constData(), Medicion::Resumir(f.utilizable),
                                  Medicion::Resumir(base.utilizable), conMeta ? 1.2 : 0) &&
               bien;
        Medicion::Informar("  su sincronización", Medicion::Resumir(f.sincronizacion),
                           Medicion::Resumir(base.sincronizacion), 0);
        // The whole process's peak, the search list read; beside it the peak
        // before the list (the start-up's own work).
        const double mb = Medicion::Resumir(f.memoria).mediana, mbBase = Medicion::Resumir(base.memoria).mediana;
        const double mbInicio = Medicion::Resumir(f.memoriaInicio).mediana;
        const bool plana = mb <= mbBase * 1.2;
        std::printf(
            "  memoria pico del proceso %.1f MB (con 500 artículos %.1f MB) | %.2fx%s; antes de leer la lista de "
            "búsqueda (%d productos) %.1f MB; %d líneas en su ventana\n",
            mb, mbBase, mbBase > 0 ? mb / mbBase : 0, conMeta && !plana ? "  FUERA DE META" : "", int(f.productos),
            mbInicio, int(f.lineas));
        if (conMeta && !plana) bien = false;
    }
    const Figuras& sinCambios = figuras.back();
    Medicion::Informar("500000 artículos cambiados: primer inicio", Medicion::Resumir(primera.utilizable),
                       Medicion::Resumir(sinCambios.utilizable), 0);
    Medicion::Informar("  su sincronización", Medicion::Resumir(primera.sincronizacion),
                       Medicion::Resumir(sinCambios.sincronizacion), 0);
    bien = Medicion::Informar("  segundo inicio, seguido", Medicion::Resumir(segunda.utilizable),
                              Medicion::Resumir(sinCambios.utilizable), 1.2) &&
           bien;
    Medicion::Informar("  su sincronización", Medicion::Resumir(segunda.sincronizacion),
                       Medicion::Resumir(sinCambios.sincronizacion), 0);
    std::printf("  %d líneas en la ventana del segundo (sin cambios: %d)\n", int(segunda.lineas),
                int(sinCambios.lineas));
    objDBAdmin.CerrarBD(cnnLogistica);
    return bien ? 0 : 1;
}
