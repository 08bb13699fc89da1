// One period of a till (support/PeriodoPrueba.h) and every report of
// it: the X and Z reports and the X-1 report as printed, the X-1 workbook as
// written and read back, the Z1 detail at the head office and the
// reconciliation. Each figure they show of the period is checked against
// the table of what the money gave, to the cent, on both engines.
#include <QDir>
#include <QTest>

#include "ComoFormulario.h"
#include "LibroXlsx.h"
#include "PeriodoPrueba.h"
#include "Prueba.h"
#include "VentaFullPrueba.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "reports/other/ExportacionX1.h"
#include "reports/other/ReportesFecha.h"
#include "reports/shift/ContextoReporte.h"
#include "reports/shift/ReporteX1Z1.h"
#include "reports/shift/ReporteXZ.h"
#include "till/CierreCaja.h"
#include "till/CuadreCaja.h"

using namespace PeriodoPrueba::Esperado;

namespace {

QString Archivo(EstacionPrueba& e, const QString& nombre) { return QDir(e.carpetaTrabajo()).filePath(nombre); }

// The lines of a print file, as the printer gets them.
QStringList Lineas(const QString& ruta) { return DesdeWindows1252(Leer(ruta)).split("\r\n"); }

// The amount at the end of a report line: what follows its last "*".
double Monto(const QString& linea) {
    const int i = linea.lastIndexOf('*');
    return i < 0 ? qQNaN() : linea.mid(i + 1).remove(',').trimmed().toDouble();
}

// The amount `salto` lines after the first line beginning with `etiqueta`
// that follows the first line beginning with `desde`; NaN when not found.
double Tras(const QStringList& l, const QString& desde, const QString& etiqueta, int salto = 0) {
    int i = 0;
    while (i < l.size() && !l[i].startsWith(desde)) ++i;
    while (i < l.size() && !l[i].startsWith(etiqueta)) ++i;
    return i + salto < l.size() ? Monto(l[i + salto]) : qQNaN();
}

// The amount of the workbook's cell beside (column C) the label in column B.
double Junto(const QMap<QString, QVariant>& c, const QString& etiqueta, int filas = 0) {
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        if (it.key().startsWith('B') && it.value().toString() == etiqueta)
            return c.value("C" + QString::number(it.key().mid(1).toInt() + filas)).toDouble();
    return qQNaN();
}

// The sum of column D from the row after `titulo` (column A) to the first
// empty row.
double SumaBloque(const QMap<QString, QVariant>& c, const QString& titulo) {
    int fila = 0;
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        if (it.key().startsWith('A') && it.value().toString() == titulo) fila = it.key().mid(1).toInt();
    if (fila == 0) return qQNaN();
    double suma = 0;
    for (int f = fila + 2; c.contains("A" + QString::number(f)); ++f)
        suma += c.value("D" + QString::number(f)).toDouble();
    return suma;
}

// The Z1 detail's amount of a document type at the head office.
double DetalleZ1(EstacionPrueba& e, const QString& tipo) {
    return Central(e, "SELECT COALESCE(SUM(nMonto), 0) FROM TDETALLEZ1 WHERE cdocTipo = ?", {tipo}).toDouble();
}

// A paper's IGV and service block: from the rule before "IGV FACTURA" to the
// rule after the service's amount.
QStringList BloqueImpuestos(const QStringList& l) {
    const int i = l.indexOf("        IGV FACTURA        ");
    int j = i;
    while (j >= 0 && j < l.size() && !l[j].startsWith("     SERVICIOS (")) ++j;
    if (i < 1 || j + 3 >= l.size()) return {"(sin bloque de impuestos)"};
    return l.mid(i - 1, j - i + 5);
}

struct Cifra {
    const char* cifra;
    QString informe;
    double obtenido, esperado;
};

}  // namespace

class TestPeriodo : public QObject {
    Q_OBJECT
private slots:
    void periodo_data() { FilasMotores(); }
    void periodo() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(PeriodoPrueba::Preparar(e, motor));
        Impresoras::UsarPausa([](int) {});
        nFlagCortaPapel = 1;
        nFlagCortaPapelALT = 1;
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {Archivo(e, "x.prn")});
        e.impresion.puertos["ALTERNA"] = Archivo(e, "x1.prn");
        QList<Cifra> cifras;

        // X report.
        EstadoReportes ctx;
        QVERIFY(ReportesEspeciales(ctx, TipoOperacion::ReporteX, "X", false, false).Grabado());
        const QStringList x = Lineas(Archivo(e, "x.prn"));
        const QString x01 = "X  CHECK                             01";
        cifras << Cifra{"items", "X", Tras(x, x01, "TOTAL     "), kItems}
               << Cifra{"ventas", "X", Tras(x, x01, "TOTAL     ", 1), kVentas}
               << Cifra{"ventas", "X tickets", Tras(x, "X  CHECK  TOTAL TRANSACCIONES", "TICKET      ", 1), kVentas}
               << Cifra{"voucher", "X", Tras(x, "X  CHECK  TOTALES", "VOUCHER     "), kVoucher}
               << Cifra{"nulos", "X", Tras(x, "X  CHECK  TOTALES", "NULOS  TK   ", 1), kNulos}
               << Cifra{"caja registro", "X", Tras(x, "X  CHECK  TOTALES", "CASH-DRW S/."), kCajaRegistro}
               << Cifra{"caja dolares", "X", Tras(x, "X  CHECK  TOTALES", "CASH-DRW$"), kCajaDolares}
               << Cifra{"igv", "X", Tras(x, "        TOTAL IGV", "", 2), kIgv}
               << Cifra{"servicio", "X", Tras(x, "     SERVICIOS (", "", 2), kServicio};

        // X-1 report.
        QVERIFY(ReportesEspeciales1(ctx, TipoOperacion::ReporteX, "X", false, false).Grabado());
        const QStringList x1 = Lineas(Archivo(e, "x1.prn"));
        const QString x110 = "X1 CHECK  TOTAL TRANSACCIONES       10";
        cifras << Cifra{"ventas y O/C", "X-1", Tras(x1, "X1 CHECK                             01", "TOTAL     ", 1),
                        kVentas + kOrdenes}
               << Cifra{"ventas", "X-1", Tras(x1, x110, "TICKET      ", 1), kVentas}
               << Cifra{"O/C", "X-1", Tras(x1, x110, "O/C         ", 1), kOrdenes}
               << Cifra{"voucher", "X-1", Tras(x1, x110, "VOUCHER VTA ", 1), kVoucher}
               << Cifra{"nulos", "X-1", Tras(x1, x110, "NULOS  TK   ", 1), kNulos}
               << Cifra{"caja soles", "X-1", Tras(x1, "X1 CHECK  TOTALES", "CASH-DRW S/."), kCajaSoles}
               << Cifra{"caja dolares", "X-1", Tras(x1, "X1 CHECK  TOTALES", "CASH-DRW$"), kCajaDolares}
               << Cifra{"igv", "X-1", Tras(x1, "        TOTAL IGV", "", 2), kIgv}
               << Cifra{"servicio", "X-1", Tras(x1, "     SERVICIOS (", "", 2), kServicio};

        // The X-1 workbook, written and read back.
        LibroX1 libro;
        QVERIFY(ConstruirLibroX1(libro));
        const QString ruta = Archivo(e, "x1.xlsx");
        QVERIFY(EscribirLibroX1(libro, ruta));
        if (LibroXlsx::Disponible()) {
            const auto c = LibroXlsx::Hoja(ruta, 1);
            cifras << Cifra{"ventas", "libro", SumaBloque(c, "Operaciones de Venta "), kVentas}
                   << Cifra{"O/C", "libro", Junto(c, "O/C", 1), kOrdenes}
                   << Cifra{"voucher", "libro tickets", Junto(c, "Total en vouchers tickets"), kVoucher}
                   << Cifra{"voucher", "libro", Junto(c, "Total en voucher en liquidacion"), kVoucher}
                   << Cifra{"efectivo", "libro", Junto(c, "Total en soles"), kEfectivoFilas}
                   << Cifra{"dolares", "libro", Junto(c, "Total en dolares"), 0};
        }

        // The Z1 detail at the head office.
        QVERIFY(GenerarZ1(false));
        cifras << Cifra{"ventas", "Z1 detalle", DetalleZ1(e, "01") + DetalleZ1(e, "02"), kVentas}
               << Cifra{"O/C", "Z1 detalle", DetalleZ1(e, "10"), kOrdenes}
               << Cifra{"notas", "Z1 detalle", DetalleZ1(e, "11"), kNotas};

        // The reconciliation, the drawer counted as it should be.
        CifrasCuadre leidas;
        QVERIFY(CuadreCaja::Leer(&leidas).Grabado());
        JuegoCuadre j = leidas.juego[0];
        j.txtCaja = FormatoNumero(kCajaSoles, Formato::kMiles);
        j.txtCajaDolares = FormatoNumero(kCajaDolares, Formato::kMiles);
        CuadreCaja::CalcularFaltSob(&j);
        cifras << Cifra{"caja soles", "cuadre", CuadreCaja::ImporteCaja(j.txtCashDRW), kCajaSoles}
               << Cifra{"caja dolares", "cuadre", CuadreCaja::ImporteCaja(j.txtCashDRWDolares), kCajaDolares}
               << Cifra{"voucher", "cuadre", CuadreCaja::ImporteCaja(j.txtVoucher), kVoucher}
               << Cifra{"faltante", "cuadre", CuadreCaja::ImporteCaja(j.txtFALTSOB), 0}
               << Cifra{"faltante dolares", "cuadre", CuadreCaja::ImporteCaja(j.txtFALTSOBDolares), 0};

        // Z report, last: it closes the shift.
        QVERIFY(ReporteZCierre(ctx).Grabado());
        const QStringList z = Lineas(Archivo(e, "x.prn"));
        const QString z01 = "Z  CHECK                             01";
        cifras << Cifra{"ventas", "Z", Tras(z, z01, "TOTAL     ", 1), kVentas}
               << Cifra{"boletas", "Z", Tras(z, "TICKETS -- BOLETA TOTAL TRANSACC.", "TICKET      ", 1), kBoletas}
               << Cifra{"facturas", "Z", Tras(z, "TICKETS -- FACTURA TOTAL TRANSACC.", "TICKET      ", 1), kFacturas}
               << Cifra{"nulos", "Z", Tras(z, "Z  CHECK  TOTALES", "NULOS  TK   ", 1), kNulos}
               << Cifra{"caja registro", "Z", Tras(z, "Z  CHECK  TOTALES", "CASH-DRW S/."), kCajaRegistro};

        QStringList diferencias;
        for (const Cifra& c : cifras)
            if (!(qAbs(c.obtenido - c.esperado) < 0.005))
                diferencias << QString("%1 en %2: %3, esperado %4")
                                   .arg(QString::fromLatin1(c.cifra), c.informe)
                                   .arg(c.obtenido, 0, 'f', 2)
                                   .arg(c.esperado, 0, 'f', 2);
        QVERIFY2(diferencias.isEmpty(), qPrintable(diferencias.join("\n")));
    }

    // After a shift change the closing's Z1 and Z cover both shifts, and so
    // does their IGV and service block: the same block on both papers, the
    // period's IGV and service plus those of the new shift's sale (a boleta
    // of 11.80, IGV 1.80). The Z1 and the Z printed again for the day give
    // that block too.
    void impuestosTrasCambioDeTurno() {
        EstacionPrueba e;
        QVERIFY(PeriodoPrueba::Preparar(e, Motor::SQLite));
        Impresoras::UsarPausa([](int) {});
        nFlagCortaPapel = 1;
        nFlagCortaPapelALT = 1;
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?", {Archivo(e, "x.prn")});
        e.impresion.puertos["ALTERNA"] = Archivo(e, "x1.prn");

        sTurno = SiguienteTurno(sTurno);
        e.Ejecutar(cnnLocal, "UPDATE Configuracion SET cCodiTurno = ?", {sTurno});
        FilasVentaFull f;
        f.Dimensionar(1);
        f.Fijar(0, FilasVentaFull::ColCodigo, "000014");
        f.Fijar(0, FilasVentaFull::ColDescripcion, "CHOCOLATE");
        f.Fijar(0, FilasVentaFull::ColCantidad, "1");
        f.Fijar(0, FilasVentaFull::ColPrecio, "11.80");
        f.Fijar(0, FilasVentaFull::ColSigno, "-");
        f.Fijar(0, FilasVentaFull::ColPorcentaje, "0.00");
        f.Fijar(0, FilasVentaFull::ColServicio, "NO");
        PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::Efectivo, "11.80");
        GrabacionVentaFull g(p);
        QVERIFY(GrabarComoFormulario(g));
        e.mensajes.Limpiar();  // the sale's number, checked against the head office's

        EstadoReportes ctx;
        QVERIFY(ReporteZ1Cierre(ctx).Grabado());
        const QStringList z1 = BloqueImpuestos(Lineas(Archivo(e, "x1.prn")));
        QVERIFY(ReporteZCierre(ctx).Grabado());
        const QStringList z = BloqueImpuestos(Lineas(Archivo(e, "x.prn")));
        QCOMPARE(z1, z);
        QCOMPARE(Monto(z.value(11)), kIgv + 1.80);
        QCOMPARE(Monto(z.value(15)), kServicio);

        sUsuario = "admin";
        sPerfilUsuario = "1";
        const PreguntaFecha dia = [] { return std::optional<QString>("12/12/2026"); };
        const Desenlace z1Fecha = ReportesEspeciales1Fecha(ctx, dia, "Z", false);
        QVERIFY(z1Fecha.Grabado());
        QCOMPARE(BloqueImpuestos(Lineas(Archivo(e, "x1.prn"))), z);
        const Desenlace zFecha = ReportesEspecialesFecha(ctx, dia, "Z", false);
        QVERIFY(zFecha.Grabado());
        QCOMPARE(BloqueImpuestos(Lineas(Archivo(e, "x.prn"))), z);
        QCOMPARE(Textos(z1Fecha) + Textos(zFecha), QStringList());
        QCOMPARE(e.mensajes.Textos(), QStringList());
    }
};

QTEST_MAIN(TestPeriodo)
#include "test_periodo.moc"
