// The start-up of a station whose head office (PostgreSQL on loopback) holds
// 500, 50,000, 500,000 and 1,000,000 articles, with nothing changed since the station's
// last synchronisation: the time until the sign-in form takes input (the
// start-up's synchronisation with master data run to its end) and the peak
// resident memory of the whole process once its start-up has ended, the
// search dialog's product list read (the peak before that list is shown
// beside it). Each start-up is a fresh process
// (this program started again, running the station's start-up as its main
// does); the splash's 1,000-ms pause is taken off. Each size has a head
// office and a station of its own, made first; the first start-up of each,
// not measured, copies the catalogue down (a full copy) and leaves the
// station synchronised. The measured start-ups then run in turns, one of
// each size in every round (the first size of a round moving round by
// round), so that a loaded machine stretches every size alike and the
// ratio compares start-ups of the same moments. The start-up's processor
// time (the whole process's, to the form taking input) is shown beside:
// a load does not stretch it.
//
// Goal: the start-ups with 500,000 and 1,000,000 articles within 1.2x of the
// same start-up with 500 (its floor: the work that does not depend on the
// catalogue), and their memory not growing with the articles. The first
// start-up of 1,000,000 copies the catalogue for minutes: the head-office
// session's bounds meant for a till (core/TrabajoMasivo.h) must not cut it. The synchronisation's own time
// (from its window shown to its end) is shown beside it.
//
// The search list's own floor: the list holds every listable product's four
// searched texts and its place in the table. The same data held bare, as a
// plain program would after reading it from the same file (sqlite3 C API):
// the texts' bytes one after the other, each ended by a null byte, and an
// 8-byte key for each product, in room sized to them. Both are measured in
// the child as the C library's memory in use: the list's as what its release
// gives back, the bare data's as what holding it takes; the list's bytes are
// printed against that floor beside the flat figure.
//
// A day of changes: the head office's 500,000 articles changed an hour ago
// by its clock, the station last synchronised the day before; the first
// start-up copies them, and the second one, right after, within 1.2x of a
// start-up with nothing changed over the same 500,000 articles (a third one
// right after the second, so that both are timed at the same moment): the
// copy takes what changed since the last one by the head office's clock,
// not every row of the day.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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
#include "core/TrabajoMasivo.h"
#include "search/BusquedaListado.h"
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

// The C library's memory in use, in bytes (-1 where it cannot be read).
double MemoriaEnUso() {
#ifdef __GLIBC__
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
#else
    return -1;
#endif
}

// The process's processor time so far, in ms.
double TiempoProcesador() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The search list's data held bare: every listable product's four searched
// texts as read from the station's file (one after the other, each ended by
// a null byte) and its 8-byte key, in room sized to them. The bytes held
// (the C library's memory in use while they are held); -1 when the file
// cannot be read.
double PisoLista(const QString& base) {
    const double antes = MemoriaEnUso();
    Medicion::SqliteDirecto b;
    if (!b.Abrir(base)) return -1;
    const QByteArray sql = ("SELECT rowid, sProdDesc, sProdDescCrta, cCodCatalogo, vDescProv FROM Producto WHERE " +
                            CondicionProductoBusqueda())
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(b.db(), sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) return -1;
    std::vector<char> textos;
    std::vector<qint64> claves;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        claves.push_back(sqlite3_column_int64(st, 0));
        for (int c = 1; c <= 4; ++c) {
            const char* t = static_cast<const char*>(sqlite3_column_blob(st, c));
            textos.insert(textos.end(), t, t + sqlite3_column_bytes(st, c));
            textos.push_back('\0');
        }
    }
    sqlite3_finalize(st);
    b.Cerrar();  // (its page cache given back: only the data held is counted)
    if (rc != SQLITE_DONE) return -1;
    textos.shrink_to_fit();
    claves.shrink_to_fit();
    return MemoriaEnUso() - antes;  // (read before they are let go)
}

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
    QStringList errores;  // the window's lines of what failed
    Sincronizacion::UsarAlTerminar([&](frmUpdt& w, bool bExito) {
        terminada = Medicion::RelojMonotono();
        limpia = bExito && w.LineasConError() == 0;
        lineas = w.lstLog->count();
        for (int i = 0; i < w.lstLog->count() && errores.size() < 5; ++i)
            if (w.lstLog->item(i)->text().startsWith('N')) errores << w.lstLog->item(i)->text();
    });
    const bool bien = EjecutarInicio();
    const double utilizable = Medicion::RelojMonotono();
    const double procesador = TiempoProcesador();
    const double memoriaInicio = Medicion::PicoMemoriaMb();
    // The start-up ends with the search dialog's product list read in the
    // background: the process's peak is taken once it is in memory.
    ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
    lista.Esperar();
    const double memoria = Medicion::PicoMemoriaMb();
    const int productos = lista.Productos();
    // The list's bytes: what its release gives back; then the same data
    // held bare.
    const double conLista = MemoriaEnUso();
    lista.Olvidar();
    const double bytesLista = conLista - MemoriaEnUso();
    const double bytesPiso = PisoLista(cnnLocal.db().databaseName());
    if (!bien || !limpia || ventana.mostrada == 0 || mensajes.mostrados > 0) {
        std::fprintf(stderr, "inicio: %d, sincronización limpia: %d, mensajes: %d\n%s\n", bien, limpia,
                     mensajes.mostrados, qPrintable(errores.join('\n')));
        return 1;
    }
    Medicion::InformarAlPadre("utilizable", utilizable - inicio - frmSplash::kPausa);
    Medicion::InformarAlPadre("sincronizacion", terminada - ventana.mostrada);
    Medicion::InformarAlPadre("memoria", memoria);
    Medicion::InformarAlPadre("memoria_inicio", memoriaInicio);
    Medicion::InformarAlPadre("procesador", procesador);
    Medicion::InformarAlPadre("bytes_lista", bytesLista);
    Medicion::InformarAlPadre("bytes_piso", bytesPiso);
    Medicion::InformarAlPadre("productos", productos);
    Medicion::InformarAlPadre("lineas", lineas);
    objDBAdmin.CerrarBD(cnnLocal);
    return 0;
}

// The head office's catalogue of `articulos` articles for sale (with their
// prices), a thousand customers with their cards, units and parameters; sent
// by COPY (not measured).
bool PoblarCentral(int articulos) {
    // The rows are made inside the transaction: the session's bounds for a
    // till do not apply to this setting up.
    const TrabajoMasivo masivo(cnnLogistica);
    TransaccionLocal tr(cnnLogistica);
    NativoPg::Sesion pg(cnnLogistica);
    NativoPg::FilasCopia filasArticulos, precios, clientes, tarjetas;
    for (int i = 1; i <= articulos; ++i) {
        // Codes have six digits: the millionth article is 000000, which the
        // head office holds and does not sell (no product 0 at the station).
        const int n = i % 1000000;
        const QString codigo = QString("%1").arg(n, 6, 10, QChar('0'));
        filasArticulos.Fila({codigo, QString("ARTICULO %1").arg(i), QString("CAT%1").arg(i), QString("ART %1").arg(i),
                             1, 0, 0, 0, 1, 0, "UND", 0, i % 5 ? "P1" : "P2", i % 3 ? "L1" : "L2", n > 0 ? 1 : 0, 0,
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
    std::vector<double> utilizable, sincronizacion, memoria, memoriaInicio, procesador, bytesLista, bytesPiso;
    double lineas = 0, productos = 0;
    // The figures of one start-up; false when it failed.
    bool Agregar(const QMap<QString, double>& m) {
        if (!m.contains("utilizable")) return false;
        utilizable.push_back(m.value("utilizable"));
        sincronizacion.push_back(m.value("sincronizacion"));
        memoria.push_back(m.value("memoria"));
        memoriaInicio.push_back(m.value("memoria_inicio"));
        procesador.push_back(m.value("procesador"));
        bytesLista.push_back(m.value("bytes_lista"));
        bytesPiso.push_back(m.value("bytes_piso"));
        lineas = m.value("lineas");
        productos = m.value("productos");
        return true;
    }
};

// A size's head office and station.
struct Tamano {
    int articulos = 0;
    std::unique_ptr<Medicion::CentralPg> central;
    std::unique_ptr<QTemporaryDir> dir;
    QProcessEnvironment entorno;  // the station's folders for its start-ups
    Figuras figuras;
};

// The day of changes over the station of `carpeta`, `veces` times: every
// article changed an hour ago (by the head office's clock), the station
// synchronised the day before, then three start-ups in a row (the third
// with nothing changed). False when a start-up fails.
bool DiaConCambios(const QString& carpeta, const QProcessEnvironment& entorno, int veces, Figuras& primera,
                   Figuras& segunda, Figuras& tercera) {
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
        for (Figuras* f : {&primera, &segunda, &tercera})
            if (!f->Agregar(Medicion::CorrerHijo({}, entorno, 900000))) return false;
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
    const QString puerto = QString::fromLocal8Bit(qgetenv("VELQAPOS_PG_PORT"));

    // Each size's head office and station, its catalogue copied down by a
    // first start-up (not measured).
    const int tamanos[] = {500, 50000, 500000, 1000000};
    const size_t kCambios = 2;  // the size of the day of changes (500,000)
    std::vector<Tamano> estaciones;
    for (const int articulos : tamanos) {
        Tamano t;
        t.articulos = articulos;
        t.central = std::make_unique<Medicion::CentralPg>(Esquema::kLogistica, QString("_%1").arg(articulos));
        if (!t.central->Lista()) {
            std::fprintf(stderr, "central: %s\n", qPrintable(t.central->Error()));
            return 2;
        }
        objDBAdmin.CerrarBD(cnnLogistica);
        if (!objDBAdmin.AbrirBD(cnnLogistica, t.central->CadenaConexion())) return 2;
        if (!PoblarCentral(articulos)) {
            std::fprintf(stderr, "central: %s\n", qPrintable(objDBAdmin.UltimoError()));
            return 2;
        }
        // A station of its own, its head office the one above.
        t.dir = std::make_unique<QTemporaryDir>();
        const QString carpeta = t.dir->path();
        const QString trabajo = QDir(carpeta).filePath("trabajo");
        qputenv("VELQAPOS_HOME", carpeta.toLocal8Bit());
        qputenv("VELQAPOS_TEMP", trabajo.toLocal8Bit());
        t.entorno = QProcessEnvironment::systemEnvironment();
        bool creada = false;
        QString error;
        if (!EstacionDemo::Crear(carpeta, "clave", &creada, &error)) {
            std::fprintf(stderr, "estación: %s\n", qPrintable(error));
            return 2;
        }
        const QString cfg = QDir(carpeta).filePath("TXK.cfg");
        ArchivoIni::Escribir(cfg, "INICIO", "Motor", "POSTGRESQL");
        ArchivoIni::Escribir(cfg, "INICIO", "UserName", "postgres");
        ArchivoIni::Escribir(cfg, "INICIO", "PassWord", "");
        ArchivoIni::Escribir(cfg, "INICIO", "DataBase", cnnLogistica.db().databaseName());
        ArchivoIni::Escribir(cfg, "INICIO", "DataServer", "127.0.0.1:" + puerto);
        if (Medicion::CorrerHijo({}, t.entorno, 900000).isEmpty()) {
            std::fprintf(stderr, "primer inicio con %d artículos\n", articulos);
            return 2;
        }
        estaciones.push_back(std::move(t));
    }
    // The start-ups in turns: a round is one of each size, a round's first
    // size moving round by round; the first round is not measured.
    const size_t n = estaciones.size();
    for (int ronda = -1; ronda < 7; ++ronda)
        for (size_t k = 0; k < n; ++k) {
            Tamano& t = estaciones[(size_t(ronda + 1) + k) % n];
            const QMap<QString, double> m = Medicion::CorrerHijo({}, t.entorno);
            if (!m.contains("utilizable")) return 2;
            if (ronda >= 0) t.figuras.Agregar(m);
        }
    Figuras primera, segunda, tercera;  // the day of changes
    {
        Tamano& t = estaciones[kCambios];
        objDBAdmin.CerrarBD(cnnLogistica);
        if (!objDBAdmin.AbrirBD(cnnLogistica, t.central->CadenaConexion()) ||
            !DiaConCambios(t.dir->path(), t.entorno, 3, primera, segunda, tercera)) {
            std::fprintf(stderr, "día con cambios: %s\n", qPrintable(objDBAdmin.UltimoError()));
            return 2;
        }
    }
    std::vector<Figuras> figuras;
    for (const Tamano& t : estaciones) figuras.push_back(t.figuras);

    bool bien = true;
    const Figuras& base = figuras.front();
    for (size_t i = 0; i < figuras.size(); ++i) {
        const Figuras& f = figuras[i];
        const QByteArray nombre = QString("inicio sin cambios, %1 artículos").arg(tamanos[i]).toUtf8();
        const bool conMeta = tamanos[i] >= 500000;
        bien = Medicion::Informar(nombre.constData(), Medicion::Resumir(f.utilizable),
                                  Medicion::Resumir(base.utilizable), conMeta ? 1.2 : 0) &&
               bien;
        Medicion::Informar("  su sincronización", Medicion::Resumir(f.sincronizacion),
                           Medicion::Resumir(base.sincronizacion), 0);
        Medicion::Informar("  su tiempo de procesador", Medicion::Resumir(f.procesador),
                           Medicion::Resumir(base.procesador), 0);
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
        // The list against its floor: the same texts and keys held bare.
        const double lista = Medicion::Resumir(f.bytesLista).mediana, piso = Medicion::Resumir(f.bytesPiso).mediana;
        const double productos = std::max(f.productos, 1.0);
        std::printf(
            "  lista de búsqueda %.2f MB (%.1f bytes por producto) | piso: sus textos y claves tal como se leen "
            "%.2f MB (%.1f bytes por producto) | %.2fx\n",
            lista / 1e6, lista / productos, piso / 1e6, piso / productos, piso > 0 ? lista / piso : 0);
    }
    const Figuras& sinCambios = tercera;
    Medicion::Informar("500000 artículos cambiados: primer inicio", Medicion::Resumir(primera.utilizable),
                       Medicion::Resumir(sinCambios.utilizable), 0);
    Medicion::Informar("  su sincronización", Medicion::Resumir(primera.sincronizacion),
                       Medicion::Resumir(sinCambios.sincronizacion), 0);
    bien = Medicion::Informar("  segundo inicio, seguido", Medicion::Resumir(segunda.utilizable),
                              Medicion::Resumir(sinCambios.utilizable), 1.2) &&
           bien;
    Medicion::Informar("  su sincronización", Medicion::Resumir(segunda.sincronizacion),
                       Medicion::Resumir(sinCambios.sincronizacion), 0);
    std::printf(
        "  %d líneas en la ventana del segundo (sin cambios: %d); piso: un tercer inicio seguido, sin cambios\n",
        int(segunda.lineas), int(sinCambios.lineas));
    objDBAdmin.CerrarBD(cnnLogistica);
    estaciones.clear();  // (the head offices dropped over a closed connection)
    return bien ? 0 : 1;
}
