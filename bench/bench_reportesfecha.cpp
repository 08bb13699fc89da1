// The dated X-1/Z1 report ("Z1 Fecha") for one day among 200,000 operation
// rows of 100 days, with the head office on the loopback PostgreSQL, printed
// as files to a port that is a file, without the pause between blocks: it
// must take at most twice its floor.
// The floor is the same report written bare by hand (support/X1Z1Desnudo.h:
// the sqlite3 C API and libpq on connections opened beforehand, the day's
// rows read through the date index, every figure in whole céntimos and plain
// integers, the paper written to its print file, the day's copy and a port
// that is a file). Its first run compares the floor's paper with the
// report's, the moment's lines aside; the report and its floor take turns.
// The day is selected through the date index: the statements the report ran
// in its first run are read back with EXPLAIN QUERY PLAN on this file
// (support/PlanesConsulta.h, the check the tests run too), and the program
// also fails when one reads a day of Operacion or OperacionParalela without
// it.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <optional>
#include <vector>

#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "PlanesConsulta.h"
#include "X1Z1Desnudo.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "reports/other/ReportesFecha.h"
#include "reports/shift/ReporteX1Z1.h"

namespace {

constexpr int kDias = 100;
constexpr int kVeces = 15;
constexpr int kVentaDia = 1800;
constexpr int kAdelantadasDia = 200;
const QDate kPrimerDia(2026, 9, 1);
const QDate kDiaReporte = kPrimerDia.addDays(kDias / 2);

QString Momento(const QDate& dia, int i) { return FechaBD(QDateTime(dia, QTime(8, 0).addSecs(i * 20))); }

void Poblar() {
    TransaccionLocal t;
    for (int p = 1; p <= 200; ++p)
        for (const char* almacen : {"01", "02"})
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, "
                                    "cCodCatalogo, nProdPrecUnit) VALUES (?, ?, ?, ?, ?, ?)",
                                    {almacen, p, QString("PRODUCTO %1").arg(p), QString("PROD %1").arg(p),
                                     QString("C%1").arg(p, 4, 10, QChar('0')), 1.5 * p}));
    int codigo = 0, codigoP = 0;
    for (int d = 0; d < kDias; ++d) {
        const QDate dia = kPrimerDia.addDays(d);
        for (int i = 1; i <= kVentaDia; ++i) {
            const int ticket = codigo + (i + 2) / 3;
            const bool pago = i % 3 == 0;
            objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, cProdCode, "
                          "nProdCant, nProdPrecUnit, nDscto, nServicio, nMontoSoles, nMontoDolares, nVueltoDolares, "
                          "cEmisor, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto, cTurnoCodi, cCajaCodi, "
                          "dOperFech) VALUES (?, ?, ?, 'B001', ?, ?, ?, ?, 0, 10, ?, ?, 0, ?, ?, 0, 0, '1', '05', ?)",
                          {ticket, i % 97 == 0 ? 5 : 1 + i % 2, i % 5 ? "02" : "01", ticket, pago ? 0 : 1 + i % 200,
                           pago ? 1 : 1 + i % 4, pago ? 0.0 : 2.5, pago ? 30.0 : 0.0, i % 7 == 0 ? 5.0 : 0.0,
                           i % 11 == 0 ? "VI" : "", ticket % 50 == 0 ? 1 : 0, Momento(dia, i)}));
        }
        codigo += kVentaDia;
        for (int i = 1; i <= kAdelantadasDia; ++i) {
            const int c = codigoP + i;
            const int tipo = 20 + i % 4;
            const bool liquidada = i % 5 == 0;
            const int moneda = i % 6 == 0 ? 2 : 1;
            const char* docTipo = tipo == 20 ? "10" : tipo == 21 ? "11" : tipo == 22 ? "12" : "13";
            objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cDocTipo, cDocSerie, "
                          "cDocCodigo, nMoneda, nMontoSoles, nMontoDolares, nEfectivoSoles, nEfectivoDolares, sGlosa, "
                          "nTarjNumb, cUserDesc, cTurnoCodi, cCajaCodi, cOperCodeRela, cOperCodeAnul, "
                          "cOperFlagAbierto, dOperFech) VALUES (?, ?, ?, ?, 'P001', ?, ?, 50, ?, 50, 5, 'GLOSA', '', "
                          "'cajero', '1', '05', ?, ?, 0, ?)",
                          {c, tipo, liquidada ? "2" : "1", docTipo, c, moneda, moneda == 2 ? 15.0 : 0.0,
                           liquidada ? c - 4 : 0, i % 37 == 0 ? c + 1 : 0, Momento(dia, i * 9)}));
            if (tipo == 20 || tipo == 21)
                for (int l = 0; l < 3; ++l)
                    objDBAdmin.EjecutarSentencia(
                        cnnLocal, Sentencia("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, "
                                            "nProdCant, nProdPrecUnit, nDscto) VALUES (?, '01', ?, 2, 10, 5)",
                                            {c, 1 + (c + l) % 200}));
        }
        codigoP += kAdelantadasDia;
        objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("INSERT INTO Tipo_Cambio VALUES (?, 3.35)", {FormatoFecha(dia, "yyyy-mm-dd")}));
    }
    t.Confirmar();
}

// The day's payment documents at the head office, one in nine voided.
bool PoblarCentral(const QString& cadena) {
    Conexion c;
    if (!objDBAdmin.AbrirBD(c, cadena) || !c.IniciarTransaccion()) return false;
    QStringList filas;
    QVariantList valores;
    const int desde = (kDias / 2) * kAdelantadasDia;
    for (int j = desde + 1; j <= desde + kAdelantadasDia; ++j) {
        filas << "(?, ?, '02', 'B001', ?, 1, '01', '20261021', 50, 'N', ?, '05', ?)";
        valores << "P001" << QString("%1").arg(j, 8, 10, QChar('0')) << j
                << (j % 9 == 0 ? QVariant(QDateTime(kDiaReporte, QTime(11, 0))) : QVariant()) << j;
    }
    const bool ok =
        objDBAdmin.EjecutarSentencia(
            c, Sentencia("INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, "
                         "FormaPago, FechaPago, Monto, Moneda, FechaAnulacion, cCodCaja, cCodOperLocal) "
                         "VALUES " +
                             filas.join(", "),
                         valores)) &&
        c.ConfirmarTransaccion();
    objDBAdmin.CerrarBD(c);
    return ok;
}

// A paper with its lines of the moment masked: the day's line with the
// time of printing, the user's line.
QByteArray SinMomento(const QByteArray& papel) {
    QList<QByteArray> lineas = papel.split('\n');
    for (QByteArray& l : lineas)
        if (l.contains(" NS:") || l.startsWith("admin ")) l = "-";
    return lineas.join('\n');
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    Medicion::CentralPg central;
    if (!Medicion::UsarCentral(estacion, central)) return 2;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "admin";
    sPerfilUsuario = "1";
    sPorcServ = "10";
    nIGV = 0.18;
    const QString sDia = FormatoFecha(kDiaReporte, "dd/mm/yyyy");
    const PreguntaFecha fecha = [&sDia] { return std::optional<QString>(sDia); };
    Poblar();
    if (!PoblarCentral(sConnectStringLogistica)) {
        std::fprintf(stderr, "central: %s\n", qPrintable(objDBAdmin.UltimoError()));
        return 2;
    }

    // The floor's own connections, opened beforehand.
    const QString carpeta = estacion.Carpeta();
    Medicion::X1Z1Desnudo desnudo(true);
    if (!desnudo.Abrir(QDir(carpeta).filePath("VelqaPos.db"),
                       sConnectStringLogistica.section("Initial Catalog=", 1).section(';', 0, 0),
                       qEnvironmentVariable("VELQAPOS_PG_PORT"), carpeta,
                       {sCaja, sTurno, sUsuario, sNroSerieImpresora1}))
        return 2;
    const QString puerto = estacion.impresoras.PuertoImpresora("ALTERNA");
    // The report and its floor in turns, the first run of each unmeasured
    // and compared.
    bool impreso = true, hecho = true, igual = true;
    std::vector<double> reporte, piso;
    QStringList sentencias;  // the report's, as its first run ran them
    for (int i = -1; i < kVeces; ++i) {
        EstadoReportes ctx;
        const qint64 antes = QFileInfo(puerto).size();
        std::optional<PlanesConsulta::Registro> registro;
        if (i < 0) registro.emplace();
        QElapsedTimer r;
        r.start();
        impreso = ReportesEspeciales1Fecha(ctx, fecha, "Z", false).Grabado() && impreso;
        const double msReporte = r.nsecsElapsed() / 1e6;
        if (registro) sentencias = registro->Sentencias();
        registro.reset();
        QByteArray papelPiso;
        r.restart();
        hecho = desnudo.Dia(kDiaReporte, i < 0 ? &papelPiso : nullptr) && hecho;
        const double msPiso = r.nsecsElapsed() / 1e6;
        if (i < 0) {
            QFile f(puerto);
            const QByteArray papel = f.open(QIODevice::ReadOnly) && f.seek(antes) ? f.readAll() : QByteArray();
            igual = !papel.isEmpty() && SinMomento(papel) == SinMomento(papelPiso);
            if (!igual) {
                QFile a(QDir(carpeta).filePath("fecha-reporte.prn")), b(QDir(carpeta).filePath("fecha-piso.prn"));
                if (a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly)) {
                    a.write(SinMomento(papel));
                    b.write(SinMomento(papelPiso));
                }
                std::printf("  el piso no escribió lo mismo; papeles en %s\n", qPrintable(carpeta));
            }
            continue;
        }
        reporte.push_back(msReporte);
        piso.push_back(msPiso);
    }
    bool bien = Medicion::Informar("Z1 por fecha (1 día de 200.000 filas)", Medicion::Resumir(reporte),
                                   Medicion::Resumir(piso), 2.0);
    if (!impreso) {
        std::printf("  el reporte no se imprimió\n");
        bien = false;
    }
    if (!hecho) {
        std::printf("  el piso no se hizo entero\n");
        bien = false;
    }
    bien = bien && igual;
    if (PlanesConsulta::Informar("Z1 por fecha", sentencias) > 0) bien = false;
    return bien ? 0 : 1;
}
