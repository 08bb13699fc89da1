// The dated X-1/Z1 report ("Z1 Fecha") for one day among 200,000 operation
// rows of 100 days, with the head office on the loopback PostgreSQL, printed
// as files without the pause between blocks: it must take at most twice the
// time of its queries run alone (the day's rate, sections 01 to 11 with the
// head-office payment check, the Z1 block, the appendix and the day's Z1
// code, on connections already open). The day is selected through the date
// index: the program also fails when a query of the day reads Operacion or
// OperacionParalela without it.
#include <QApplication>
#include <cstdio>

#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "core/BaseDatos.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "reports/other/ReportesFecha.h"
#include "reports/shift/ReporteX1Z1.h"

namespace {

constexpr int kDias = 100;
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

Clausula ClausulaDelDia() {
    return {" AND o.dOperFech >= ? AND o.dOperFech < ? ",
            {FechaBD(QDateTime(kDiaReporte, QTime(0, 0))), FechaBD(QDateTime(kDiaReporte.addDays(1), QTime(0, 0)))}};
}

// The report's queries alone, on connections already open.
void SoloConsultas(Conexion& cnnCentral) {
    Recordset rs;
    objDBAdmin.EjecutarConsulta(
        cnnLocal, Sentencia("SELECT nTipoCambMont FROM Tipo_Cambio WHERE date(dTipoCambFech) = ?", {kDiaReporte}), rs);
    const Clausula dia = ClausulaDelDia();
    FiltroX1Z1 f{dia, dia, false};
    TotalesX1Z1 t;
    BufferReporte b;
    AgregarSeccionesX1Z1(b, "Z", f, cnnCentral, t);
    AgregarBloqueZ1(b, f, QDateTime(kDiaReporte, QTime(0, 0)), t);
    ReportesConsolidadoFecha(b, kDiaReporte, true, 2, &cnnCentral);
    objDBAdmin.EjecutarConsulta(cnnLocal,
                                Sentencia("SELECT MAX(CodigoRep) AS CodigoRepZ FROM CabeceraZ WHERE Fecha = ?",
                                          {FormatoFecha(kDiaReporte, "yyyy-mm-dd")}),
                                rs);
}

// The queries of the day that read Operacion or OperacionParalela without
// an index on the date: none may.
int LecturasSinIndice() {
    const Clausula dia = ClausulaDelDia();
    const QStringList consultas = {
        "SELECT SUM(o.nProdCant) FROM Operacion o WHERE o.cOperTipo in (1,2,3) AND o.cProdCode <> 0 "
        "AND o.cOperFlagAnula = 0 " +
            dia.sql,
        "SELECT COUNT(DISTINCT o.cOpercode) FROM operacion o WHERE (o.cdoctipo = '02' or o.cdoctipo = '01') "
        "AND o.cOperFlaganula = 0 " +
            dia.sql,
        "SELECT SUM(o.nMontosoles) FROM OperacionParalela o WHERE o.cOperTipo = 22 and o.cEstado in ('1') "
        "AND o.cOpercodeAnul = 0 " +
            dia.sql,
        "SELECT min(o.cdoccodigo) FROM Operacion o WHERE o.cOperTipo in (1,2,3,4,5) and o.cdoctipo IN ('01','02') " +
            dia.sql,
        "SELECT COUNT(*) FROM Operacion o WHERE o.cOperflaganula = 0 AND o.cOpercodeanula = 0 AND o.cOpertipo = 5 " +
            dia.sql,
    };
    int sinIndice = 0;
    for (const QString& sql : consultas) {
        Recordset rs;
        objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia("EXPLAIN QUERY PLAN " + sql, dia.valores), rs);
        QStringList plan;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) plan << rs["detail"].toString();
        if (!plan.join(" | ").contains("dOperFech")) {
            std::printf("sin el índice de fecha: %s\n  plan: %s\n", qPrintable(sql.left(70)),
                        qPrintable(plan.join(" | ")));
            ++sinIndice;
        }
    }
    return sinIndice;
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
    estacion.mensajes.respuesta = FormatoFecha(kDiaReporte, "dd/mm/yyyy");
    Poblar();
    if (!PoblarCentral(sConnectStringLogistica)) {
        std::fprintf(stderr, "central: %s\n", qPrintable(objDBAdmin.UltimoError()));
        return 2;
    }

    Conexion cnnCentral;
    objDBAdmin.AbrirBD(cnnCentral, sConnectStringLogistica);
    const Medicion::Medida consultas = Medicion::Medir(15, [&](int) { SoloConsultas(cnnCentral); });
    bool impreso = true;
    EstadoReportes ctx;
    const Medicion::Medida reporte =
        Medicion::Medir(15, [&](int) { impreso = ReportesEspeciales1Fecha(ctx, "Z", false) && impreso; });
    bool bien = Medicion::Informar("Z1 por fecha (1 día de 200.000 filas)", reporte, consultas, 2.0);
    if (!impreso) {
        std::printf("  el reporte no se imprimió\n");
        bien = false;
    }
    if (LecturasSinIndice() > 0) bien = false;
    objDBAdmin.CerrarBD(cnnCentral);
    return bien ? 0 : 1;
}
