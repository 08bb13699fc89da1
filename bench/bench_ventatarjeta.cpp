// A sale with a loyalty card, the customer and head-office databases on the
// loopback PostgreSQL server: the quick register's sale (5 lines) and the
// full register's (5 lines), each recorded by the register's own recording
// class with its print file, against its bare floor: the same queries,
// statements and transactions, noted during the sale, done again with the
// sqlite3 C API and libpq on connections already open, on copies of the
// three databases that start alike. The card's balance is read, the points
// queued in the sale's local transaction and delivered to the customer
// database after the commit. Goal: each sale within 2x of its floor.
// The floor replays what the sale did, so it cannot see a look-up done twice:
// the statements of each sale are also counted against the least a card
// sale needs (support/SentenciasVentaTarjeta.h); goal: no more.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <vector>

#include "CentralPg.h"
#include "ComoFormulario.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "Recursos.h"
#include "RepeticionDesnuda.h"
#include "SentenciasVentaTarjeta.h"
#include "VentaFullPrueba.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/TotalesVentaFull.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "registers/quick/Numeracion.h"

namespace {

constexpr int kVentas = 200;
constexpr int kLineas = 5;

bool Ejecutar(Conexion& cnn, const Sentencia& s) {
    if (objDBAdmin.EjecutarSentencia(cnn, s)) return true;
    std::fprintf(stderr, "%s - %s\n", qPrintable(objDBAdmin.UltimoError()), qPrintable(s.sql));
    return false;
}

// The rows both copies start with: the station's settings, header lines,
// numbering, products and its copy of the customer; the customer (a natural
// person with 100 points) and the card at the customer database.
bool Poblar(Conexion& local, Conexion& cliente, const QString& puerto) {
    bool ok = Ejecutar(local, Sentencia("UPDATE CONFIGURACION SET GAVETA = 'N', PRINTER = 'EPSON', PuertoPrinter = ?",
                                        {puerto})) &&
              Ejecutar(local, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'LA FINCA')") &&
              Ejecutar(local,
                       "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, "
                       "dUltAct, observacion) VALUES ('02', 0, 0, 'B01', '', '2026-12-01', '')") &&
              Ejecutar(local,
                       "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, nPuntCant, cSincroFlag) "
                       "VALUES (1, 1, 'PEREZ', 'ANA', 100, 1)");
    for (int p = 1; ok && p <= kLineas; ++p)
        ok = Ejecutar(local, Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDescCrta, nProdPrecUnit, "
                                       "cProdEstd, nActivo, cFlagServicio) VALUES ('01', ?, ?, ?, 1, 1, 0)",
                                       {10 + p, QString("PRODUCTO %1").arg(p), 2.5 * p}));
    return ok &&
           Ejecutar(cliente,
                    "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, "
                    "nTickCant, cTranCode) VALUES (1, 1, 'PEREZ', 'ANA', 1, 100, 0, 1)") &&
           Ejecutar(cliente, "INSERT INTO Transaccion (cTranCode, sTranDesc) VALUES (1, 'COMPRA')") &&
           Ejecutar(cliente,
                    "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal, dCaduDate) "
                    "VALUES (1, '00000001', 1, 1, '2099-12-31')");
}

// One copy of the three databases: a local file and two PostgreSQL databases.
struct Copia {
    explicit Copia(const QString& sufijo)
        : central(Esquema::kLogistica, "l" + sufijo), cliente(Esquema::kCliente, "c" + sufijo) {}
    bool Preparar(const QString& archivoLocal, const QString& puerto, QString* error) {
        if (!central.Lista() || !cliente.Lista()) {
            *error = central.Error() + " " + cliente.Error();
            return false;
        }
        local = archivoLocal;
        if (!QFileInfo::exists(local) && !Esquema::CrearBaseSQLite(local, Esquema::kLocal, error)) return false;
        Conexion l, c;
        const bool ok = objDBAdmin.AbrirBD(l, CadenaConexionLocal(local)) &&
                        objDBAdmin.AbrirBD(c, cliente.CadenaConexion()) && Poblar(l, c, puerto);
        objDBAdmin.CerrarBD(l);
        objDBAdmin.CerrarBD(c);
        if (!ok) *error = objDBAdmin.UltimoError();
        return ok;
    }
    static QString Base(const QString& cadena) { return cadena.section("Initial Catalog=", 1).section(';', 0, 0); }
    Medicion::CentralPg central, cliente;
    QString local;
};

VentaRapida VentaRapidaCinco() {
    VentaRapida v;
    v.bVentaIniciada = true;
    v.iTipoVenta = VentaCash;
    for (int i = 1; i <= kLineas; ++i) {
        DetalleVenta d;
        d.sAlmacen = "01";
        d.nProdCode = 10 + i;
        d.sProdDesc = QString("PRODUCTO %1").arg(i);
        d.nCantidad = 1;
        d.nPrecio = Soles::DeDecimal(2.5 * i);
        d.servicio = Servicio::No;
        v.aDetalle << d;
    }
    v.TotalVenta();
    return v;
}

bool VentaRapidaConTarjeta(QString* texto) {
    VentaRapida venta = VentaRapidaCinco();
    Pago pago;
    GrabacionVentaRapida g(venta, PantallaVentaRapida{"", "1", "00000001", "1", "", 1, "PEREZ ANA"}, pago);
    const bool bien = GrabarComoFormulario(g) && g.bImpreso;
    *texto = g.sTexto;
    return bien;
}

bool VentaFullConTarjeta(QString* texto) {
    FilasVentaFull f;
    PantallaVentaFull p;
    Medicion::LlenarVentaFull(kLineas, f, p);
    p.txtTarjeta = "1";
    p.txtLocal = "1";
    p.nIdClienteLocal = 1;
    GrabacionVentaFull g(p);
    const bool bien = GrabarComoFormulario(g) && g.bImpreso;
    *texto = g.sTexto;
    return bien;
}

// The sales one after another, each followed by its floor on the copy.
bool Medir(const char* nombre, bool (*venta)(QString*), bool bRapida, Copia& a, Copia& b,
           Medicion::EstacionMedicion& estacion, const QString& puertoPg) {
    sConnectStringLogistica = a.central.CadenaConexion();
    sConnectStringCliente = a.cliente.CadenaConexion();
    Medicion::RepeticionDesnuda piso;
    if (!piso.UsarSQLite(cnnLocal.db().databaseName(), b.local) ||
        !piso.UsarPostgreSQL(Copia::Base(sConnectStringLogistica), Copia::Base(b.central.CadenaConexion()), puertoPg) ||
        !piso.UsarPostgreSQL(Copia::Base(sConnectStringCliente), Copia::Base(b.cliente.CadenaConexion()), puertoPg))
        return false;
    std::vector<double> ventas, pisos;
    QString texto;
    int notas = 0;
    int masQueElMinimo = 0;
    const QStringList minimo = Medicion::MinimoVentaTarjeta(bRapida, kLineas, Motor::PostgreSQL);
    for (int i = -5; i < kVentas; ++i) {
        QList<clsDBAdmin::SentenciaEjecutada> anotadas;
        objDBAdmin.AnotarSentencias(&anotadas);
        QElapsedTimer reloj;
        reloj.start();
        const bool bien = venta(&texto);
        const double msVenta = reloj.nsecsElapsed() / 1e6;
        objDBAdmin.AnotarSentencias(nullptr);
        reloj.restart();
        const bool bienPiso = piso.Repetir(anotadas);
        const double msPiso = reloj.nsecsElapsed() / 1e6;
        if (!bien || !bienPiso || estacion.mensajes.mostrados > 0) {
            std::fprintf(stderr, "%s: la venta no se grabó limpia (%d mensajes: %s)\n", nombre,
                         estacion.mensajes.mostrados, qPrintable(estacion.mensajes.ultimo));
            return false;
        }
        notas = anotadas.size();
        if (Medicion::ResumenSentencias(anotadas) != minimo) ++masQueElMinimo;
        if (i >= 0) {
            ventas.push_back(msVenta);
            pisos.push_back(msPiso);
        }
    }
    std::printf("  %s: %d consultas, sentencias y transacciones por venta; el mínimo, %d%s\n", nombre, notas,
                int(minimo.size()), masQueElMinimo == 0 ? "" : "  FUERA DE META");
    if (masQueElMinimo > 0)
        std::printf(
            "  %d ventas no hicieron exactamente el mínimo (registers_full_test_consultasventatarjeta dice cuál)\n",
            masQueElMinimo);
    return Medicion::Informar(nombre, Medicion::Resumir(ventas), Medicion::Resumir(pisos), 2) && masQueElMinimo == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString puertoPg = qEnvironmentVariable("VELQAPOS_PG_PORT");
    if (puertoPg.isEmpty()) {
        std::fprintf(stderr, "sin servidor PostgreSQL (VELQAPOS_PG_PORT)\n");
        return 2;
    }
    Medicion::EstacionMedicion estacion;
    const QString puerto = QDir(estacion.Carpeta()).filePath("puerto.prn");
    Copia a("a"), b("b");
    QString error;
    if (!estacion.Lista() || !a.Preparar(cnnLocal.db().databaseName(), puerto, &error) ||
        !b.Preparar(QDir(estacion.Carpeta()).filePath("Piso.db"), puerto, &error)) {
        std::fprintf(stderr, "preparación: %s %s\n", qPrintable(estacion.Error()), qPrintable(error));
        return 2;
    }
    sArchivoConfig = QDir(estacion.Carpeta()).filePath("TXK.cfg");
    sCaja = "03";
    sTurno = "1";
    sAlmacen = "01";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.0;
    nFlagCortaPapel = 1;
    nFlagCortaPapelALT = 1;
    nPuntImpo = 10;
    nPuntCant = 1;
    sNroSerieImpresora1 = "MQ0001";
    Impresoras::Reiniciar();

    std::printf(
        "%d ventas de %d líneas con tarjeta y archivo de impresión, central y base de clientes en "
        "PostgreSQL; piso: lo mismo con libpq y sqlite3 sobre conexiones abiertas\n",
        kVentas, kLineas);
    bool bien = Medir("venta rápida con tarjeta", VentaRapidaConTarjeta, true, a, b, estacion, puertoPg);
    bien = Medir("venta de la caja completa con tarjeta", VentaFullConTarjeta, false, a, b, estacion, puertoPg) && bien;
    std::printf("memoria pico: %.1f MB\n", Medicion::PicoMemoriaMb());
    CerrarBDCliente();
    objDBAdmin.CerrarBD(cnnLocal);
    return bien ? 0 : 1;
}
