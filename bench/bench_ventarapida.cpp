// The quick register's sale of 5 lines with its print file, recorded by the
// register's own recording class, against its floor: one transaction on the
// bare sqlite3 C API writing the same rows (numbering row, print correlative, the
// five line rows and the payment row, the ticket kept for a reprint) with
// statements prepared once, on a database file of the same schema opened with
// the same settings as the station's, then the ticket's bytes written bare
// to a print file and to a port that is a file, as the station's paper goes. The head office's Venta01 holds 0,
// 20,000 and 200,000 rows of this till (embedded SQLite head office, and
// PostgreSQL too when VELQAPOS_PG_PORT is set). Goals: each sale within 2.5x
// of the floor, and the sale at 200,000 head-office rows within 20% of the
// sale at 0 rows (the PostgreSQL rows, 200 sales each, are for reference).
#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "ComoFormulario.h"
#include "Medicion.h"
#include "PisoVenta.h"
#include "SinMensajes.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "registers/quick/Numeracion.h"

namespace {

constexpr int kVentas = 1000;

// The floor's paper: the bytes written to a file, replacing what it held
// (the print file) or after it (the port, as a device takes them).
bool EscribirDesnudo(const QByteArray& ruta, const QByteArray& datos, bool agregar) {
    const int fd = ::open(ruta.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | (agregar ? O_APPEND : O_TRUNC), 0600);
    if (fd < 0) return false;
    const bool ok = ::write(fd, datos.constData(), size_t(datos.size())) == datos.size();
    return ::close(fd) == 0 && ok;
}
constexpr int kLineas = 5;

// The head office's Venta01 with `filas` boletas of this till, numbered 1..filas.
bool PoblarCentral(Conexion& central, int filas) {
    if (filas == 0) return true;
    TransaccionLocal t(central);
    const bool ok = objDBAdmin.EjecutarSentencia(
        central, Sentencia("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta, cCodOperLocal) "
                           "SELECT i, '02', 'B01', CAST(i AS VARCHAR(10)), ?, 10, i FROM n",
                           {filas, sCaja}));
    if (!ok || !t.Confirmar()) return false;
    // A head office in service has its statistics; a table just filled on
    // PostgreSQL gets them now, as the server's own analysis would soon.
    return central.motor() != Motor::PostgreSQL || objDBAdmin.EjecutarSentencia(central, "ANALYZE Venta01");
}

// A fresh head-office database: a SQLite file in `carpeta`, or a new
// database on the PostgreSQL server of VELQAPOS_PG_PORT.
QString CrearCentral(Motor motor, const QString& carpeta, const QString& nombre, QString* error) {
    if (motor == Motor::SQLite) {
        const QString ruta = QDir(carpeta).filePath(nombre + ".db");
        if (!Esquema::CrearBaseSQLite(ruta, Esquema::kLogistica, error)) return {};
        return "Driver=QSQLITE;Initial Catalog=" + ruta;
    }
    const QString servidor = "127.0.0.1:" + qEnvironmentVariable("VELQAPOS_PG_PORT");
    Conexion admin;
    if (!objDBAdmin.AbrirBD(
            admin, "Driver=QPSQL;User ID=postgres;Password=;Initial Catalog=postgres;Data Source=" + servidor)) {
        *error = objDBAdmin.UltimoError();
        return {};
    }
    objDBAdmin.EjecutarSentencia(admin, "DROP DATABASE IF EXISTS " + nombre);
    const bool creada = objDBAdmin.EjecutarSentencia(admin, "CREATE DATABASE " + nombre);
    objDBAdmin.CerrarBD(admin);
    if (!creada) {
        *error = objDBAdmin.UltimoError();
        return {};
    }
    const QString cadena =
        "Driver=QPSQL;User ID=postgres;Password=;Initial Catalog=" + nombre + ";Data Source=" + servidor;
    Conexion c;
    if (!objDBAdmin.AbrirBD(c, cadena) || !Esquema::Aplicar(c, Esquema::kLogistica, error)) return {};
    objDBAdmin.CerrarBD(c);
    return cadena;
}

VentaRapida Venta() {
    VentaRapida v;
    v.bVentaIniciada = true;
    v.iTipoVenta = VentaCash;
    for (int i = 1; i <= kLineas; ++i) {
        DetalleVenta d;
        d.sAlmacen = "01";
        d.nProdCode = 100 + i;
        d.sProdDesc = QString("PRODUCTO %1").arg(i);
        d.nCantidad = 1;
        d.nPrecio = Soles::DeDecimal(2.5 * i);
        d.servicio = i == 1 ? Servicio::Si : Servicio::No;
        v.aDetalle << d;
    }
    v.TotalVenta();
    return v;
}

struct Resultado {
    Medicion::Medida venta, piso;
};

// One row of the table: a fresh station and head office, then the sales and
// the floor's transactions taken in turn, so that the machine's load falls on
// both alike.
bool Medir(Motor motor, int filasCentral, const QString& carpetaBase, Medicion::SinMensajes& mensajes, Resultado* r) {
    const QString nombre = QString("bench_vr_%1_%2").arg(motor == Motor::SQLite ? "sqlite" : "pg").arg(filasCentral);
    const QString carpeta = QDir(carpetaBase).filePath(nombre);
    QDir().mkpath(carpeta);
    qputenv("VELQAPOS_HOME", carpeta.toLocal8Bit());
    qputenv("VELQAPOS_TEMP", carpeta.toLocal8Bit());
    sArchivoConfig = QDir(carpeta).filePath("TXK.cfg");
    QString error;
    const QString base = QDir(carpeta).filePath("VelqaPos.db");
    if (!Esquema::CrearBaseSQLite(base, Esquema::kLocal, &error) ||
        !objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(base))) {
        std::fprintf(stderr, "base local: %s\n", qPrintable(error));
        return false;
    }
    sCaja = "03";
    sTurno = "1";
    sAlmacen = "01";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.0;
    sImpresora = "TICKETERA";
    nFlagCortaPapel = 1;
    sNroSerieImpresora1 = "MQ0001";
    Impresoras::Reiniciar();
    const QString puerto = QDir(carpeta).filePath("puerto.prn");
    {
        TransaccionLocal t;
        objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE CONFIGURACION SET GAVETA = 'N', PRINTER = 'EPSON', "
                                                         "PuertoPrinter = ?",
                                                         {puerto}));
        objDBAdmin.EjecutarSentencia(cnnLocal,
                                     "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) "
                                     "VALUES (1, 'LA FINCA')");
        objDBAdmin.EjecutarSentencia(cnnLocal,
                                     "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) "
                                     "VALUES (2, 'RUC 20123456786')");
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, "
                                "cUserDesc, dUltAct, observacion) VALUES ('02', 0, ?, 'B01', '', '2026-12-01', '')",
                                {filasCentral}));
        t.Confirmar();
    }
    sConnectStringLogistica = CrearCentral(motor, carpeta, nombre, &error);
    sConnectStringCliente.clear();
    Conexion central;
    if (sConnectStringLogistica.isEmpty() || !objDBAdmin.AbrirBD(central, sConnectStringLogistica) ||
        !PoblarCentral(central, filasCentral)) {
        std::fprintf(stderr, "central: %s %s\n", qPrintable(error), qPrintable(objDBAdmin.UltimoError()));
        return false;
    }
    objDBAdmin.CerrarBD(central);

    PisoVenta piso;
    if (!piso.Abrir(QDir(carpeta).filePath("Piso.db"), &error)) {
        std::fprintf(stderr, "piso: %s\n", qPrintable(error));
        return false;
    }

    std::vector<double> ventas, pisos;
    QString texto;
    const QByteArray archivoPiso = QFile::encodeName(QDir(carpeta).filePath("piso.prn"));
    const QByteArray puertoPiso = QFile::encodeName(QDir(carpeta).filePath("puerto-piso.prn"));
    bool bien = true;
    const int nVentas = motor == Motor::SQLite ? kVentas : kVentas / 5;
    for (int i = -5; i < nVentas && bien; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        bien = piso.Venta(i + 10, kLineas, texto);
        const QByteArray papel = texto.toLatin1();
        bien = bien && EscribirDesnudo(archivoPiso, papel, false) && EscribirDesnudo(puertoPiso, papel, true);
        const double msPiso = reloj.nsecsElapsed() / 1e6;

        VentaRapida venta = Venta();
        Pago pago;
        GrabacionVentaRapida g(venta, PantallaVentaRapida{"", "1", "", "", ""}, pago);
        reloj.restart();
        bien = bien && GrabarComoFormulario(g) && g.bImpreso;
        const double msVenta = reloj.nsecsElapsed() / 1e6;
        texto = g.sTexto;
        if (i >= 0) {
            ventas.push_back(msVenta);
            pisos.push_back(msPiso);
        }
    }
    piso.Cerrar();
    objDBAdmin.CerrarBD(cnnLocal);
    if (!bien || mensajes.mostrados > 0) {
        std::fprintf(stderr, "la venta no se grabó limpia (%d mensajes: %s)\n", mensajes.mostrados,
                     qPrintable(mensajes.ultimo));
        return false;
    }
    r->venta = Medicion::Resumir(ventas);
    r->piso = Medicion::Resumir(pisos);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Medicion::SinMensajes mensajes;
    Entorno::UsarMensajes(&mensajes);

    QList<Motor> motores{Motor::SQLite};
    if (!qEnvironmentVariableIsEmpty("VELQAPOS_PG_PORT")) motores << Motor::PostgreSQL;
    std::printf("%d ventas de %d líneas con su archivo de impresión; piso: la misma transacción SQLite desnuda\n",
                kVentas, kLineas);
    bool bien = true;
    for (Motor motor : motores) {
        const char* nombreMotor = motor == Motor::SQLite ? "central SQLite" : "central PostgreSQL";
        double base = 0;
        for (int filas : {0, 20000, 200000}) {
            Resultado r;
            if (!Medir(motor, filas, dir.path(), mensajes, &r)) return 2;
            const QByteArray linea = QString("venta rápida, %1, Venta01 %2 filas").arg(nombreMotor).arg(filas).toUtf8();
            // The goals are those of the embedded head office; the rows of a
            // PostgreSQL head office are shown for reference.
            const bool conMeta = motor == Motor::SQLite;
            bien = Medicion::Informar(linea.constData(), r.venta, r.piso, conMeta ? 2.5 : 0) && bien;
            // The growth is taken on each row's ratio to its own floor, measured
            // alongside it, so that a machine whose disk slows down between rows
            // does not count as history growing.
            const double ratio = r.piso.mediana > 0 ? r.venta.mediana / r.piso.mediana : 0;
            if (filas == 0) base = ratio;
            if (filas == 200000 && conMeta) {
                const double crecimiento = base > 0 ? ratio / base : 0;
                const bool plano = crecimiento <= 1.2;
                std::printf("%-44s %.2fx la venta con 0 filas, cada una sobre su piso (meta 1.20x)%s\n",
                            QString("  %1, 200000 / 0 filas").arg(nombreMotor).toUtf8().constData(), crecimiento,
                            plano ? "" : "  FUERA DE META");
                bien = bien && plano;
            }
        }
    }
    return bien ? 0 : 1;
}
