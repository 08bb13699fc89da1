// A 20-line future-sale factura recorded with the head office on the loopback
// PostgreSQL: it must take at most three times its statements alone (the
// same INSERTs and UPDATEs with their values, run bare on connections already
// open, in the transactions the recording groups them in).
#include <QApplication>
#include <QFile>
#include <cstdio>

#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "SentenciasGrabadas.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"
#include "core/Grabacion.h"

constexpr int kLineas = 20;
constexpr int kVeces = 25;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    Medicion::CentralPg pg;
    if (!Medicion::UsarCentral(estacion, pg)) return 2;
    sCaja = "05";
    sTurno = "1";
    sAlmacen = "01";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.35;
    sNroSerieImpresora1 = "MQ0001";

    Conexion central;
    if (!objDBAdmin.AbrirBD(central, sConnectStringLogistica)) return 2;
    {
        TransaccionLocal t;
        objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE CONFIGURACION SET GAVETA = 'N', PuertoPrinter = ?",
                                                         {QDir(estacion.Carpeta()).filePath("puerto.prn")}));
        objDBAdmin.EjecutarSentencia(cnnLocal,
                                     "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) "
                                     "VALUES (1, 'LA FINCA')");
        for (int i = 1; i <= kLineas; ++i)
            objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                          "cProdEstd, nActivo, cFlagCanje, nPuntos, cFlagServicio, cCodCatalogo, cFlagDetracc) "
                          "VALUES ('01', ?, ?, ?, ?, 1, 1, 0, 0, ?, ?, 0)",
                          {i, QString("PRODUCTO %1").arg(i), QString("PROD %1").arg(i), 5.0 + i, i % 4 == 0 ? 1 : 0,
                           QString("%1.%1.%1").arg(i)}));
        t.Confirmar();
    }
    objDBAdmin.EjecutarSentencia(central,
                                 "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES "
                                 "('DETRS', 700, NULL), ('DETRP', 10, NULL), "
                                 "('CTABN', NULL, '00-123-456789')");
    objDBAdmin.EjecutarSentencia(central,
                                 "INSERT INTO TipoCredito (cCodTipoCredito, vDscTipoCredito) "
                                 "VALUES ('01', 'COLEGIOS')");

    // The invoice tab: 20 lines, a few with the service charge.
    ModeloGrillaVentaFutura filas;
    GrillaVentaFutura grilla(&filas);
    for (int i = 1; i <= kLineas; ++i) {
        const int f = grilla.AgregarLinea();
        filas.FijarCelda(f, colCodigo, QString("%1").arg(i, 6, 10, QChar('0')));
        filas.FijarCelda(f, colDescripcion, QString("PROD %1").arg(i));
        filas.FijarCelda(f, colCantidad, QString::number(1 + i % 3, 'f', 2));
        filas.FijarCelda(f, colPrecio, QString::number(5.0 + i, 'f', 2));
        filas.FijarCelda(f, colSigno, "-");
        filas.FijarCelda(f, colPorcentaje, "0.00");
        filas.FijarCelda(f, colMarcaServicio, i % 4 == 0 ? "SI" : "NO");
    }
    grilla.CalculaTotales();
    PantallaFacturaVentaFutura p;
    p.iTipoDocumento = 0;
    p.iMoneda = 0;
    p.txtTarjeta = "00000123";
    p.txtLocal = "1";
    p.txtNombres = "COLEGIO SAN JOSE";
    p.txtRUC = "20123456786";
    p.sTipoCredito = "01";
    p.dFechaEmision = QDate(2026, 12, 12);
    p.txtSoles = grilla.sSoles;
    p.txtDolares = grilla.sDolares;
    p.nIgvSuma = grilla.nIgvSuma;
    p.gfax = &filas;

    bool fallo = false;
    auto grabar = [&](int) {
        GrabacionFacturaVentaFutura g(p);
        if (!g.Grabar() || g.resultado != GrabacionCentralLocal::Resultado::Grabado) fallo = true;
    };
    // Each run starts from a head office without invoices and no document
    // waiting at the station (untimed).
    auto vaciar = [&](int) {
        objDBAdmin.EjecutarSentencia(central, "TRUNCATE Venta01, Venta02, Detraccion");
        objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM GrabacionCentral");
    };

    // One recording first, so its counter row exists: the statements noted
    // are those of every recording after it.
    vaciar(0);
    grabar(0);
    vaciar(0);
    const QList<Medicion::GrupoSentencias> grupos = Medicion::AnotarEscrituras([&] { grabar(0); });
    if (fallo || Medicion::Contar(central, "SELECT COUNT(*) FROM Venta02") != kLineas) {
        std::fprintf(stderr, "la factura no se grabó: %s\n", qPrintable(objDBAdmin.UltimoError()));
        return 2;
    }
    std::printf("factura de %d líneas: %d escrituras en %d transacciones (%s)\n", kLineas,
                Medicion::ContarSentencias(grupos), int(grupos.size()), qPrintable(Medicion::DescribirGrupos(grupos)));

    const Medicion::Medida operacion = Medicion::Medir(kVeces, grabar, 2, vaciar);
    const bool grabada = !fallo && Medicion::Contar(central, "SELECT COUNT(*) FROM Venta01") == 1 &&
                         Medicion::Contar(central, "SELECT COUNT(*) FROM Venta02") == kLineas &&
                         Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'C'") == 1 &&
                         QFile(QDir(estacion.Carpeta()).filePath("puerto.prn")).size() > 0;
    bool repetida = true;
    const Medicion::Medida piso = Medicion::Medir(
        kVeces, [&](int) { repetida = Medicion::RepetirEscrituras(grupos, central) && repetida; }, 2, vaciar);
    if (!grabada || !repetida) {
        std::fprintf(stderr, "fallo %d, Venta01 %lld, Venta02 %lld, hechas %lld, carpeta %s\n", fallo,
                     Medicion::Contar(central, "SELECT COUNT(*) FROM Venta01"),
                     Medicion::Contar(central, "SELECT COUNT(*) FROM Venta02"),
                     Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'C'"),
                     qPrintable(QDir(estacion.Carpeta()).entryList().join(",")));
        std::fprintf(stderr, "comprobación fallida: grabada %d, piso %d (%s)\n", grabada, repetida,
                     qPrintable(objDBAdmin.UltimoError()));
        return 1;
    }
    const bool bien = Medicion::Informar("factura de 20 líneas, PostgreSQL", operacion, piso, 3.0);
    objDBAdmin.CerrarBD(central);
    return bien ? 0 : 1;
}
