// The X-1 and Z1 reports over a shift of 20,000 operation rows (sales, their
// payments, consumption orders and notes, advance payments of both kinds),
// with the head office on the loopback PostgreSQL, printed as files to a port
// that is a file, without the pause between blocks: each report must take
// under 100 ms and at most twice its floor.
// The floor is the report's whole work: its queries run alone (the period,
// the rate, sections 01 to 11 with the head-office payment check, the Z1
// block and the appendix, on connections already open), then every write the
// report made done again bare on the sqlite3 C API, on a connection of its
// own opened beforehand with the station's durability (synchronous FULL):
// the statements and transactions the database object ran on the station's
// database (the marker row, the print correlative, for the Z1 the closing
// summary, its detail and counters in one transaction, and the paper's
// "sent" and "printed" marks, each committed). What the Z1's summary counts
// is kept in one row of CabeceraZContada (the documents' keys and the lines'
// parts packed), gathered in the report's own pass over the period: so the
// floor's queries gather it in the same pass, the floor completes it on its
// own connection with the station's step, which is already the sqlite3 C
// API (one count on the index of codes, each product looked up once), reads
// the advance-sale lines and operations bare by their statements and packs
// it all, before its writes (the replayed marker
// row repeats the code of the station's own, a code the station never
// finds twice), and its transaction inserts that one row with the lists.
// Last, the paper the report printed written to a file.
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CentralPg.h"
#include "EstacionMedicion.h"
#include "Medicion.h"
#include "SqliteDirecto.h"
#include "core/BaseDatos.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/ResumenContado.h"
#include "motor/FilaGuardada.h"
#include "reports/shift/ReporteConsolidado.h"
#include "reports/shift/ReporteX1Z1.h"
#include "reports/shift/ReporteX1Z1Filas.h"
#include "reports/shift/ReporteXZ.h"

namespace {

constexpr int kFilasVenta = 18000;
constexpr int kFilasAdelantadas = 2000;

void Poblar() {
    TransaccionLocal t;
    for (int p = 1; p <= 200; ++p)
        for (const char* almacen : {"01", "02"})
            objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, "
                                    "cCodCatalogo, nProdPrecUnit) VALUES (?, ?, ?, ?, ?, ?)",
                                    {almacen, p, QString("PRODUCTO %1").arg(p), QString("PROD %1").arg(p),
                                     QString("C%1").arg(p, 4, 10, QChar('0')), 1.5 * p}));
    for (int i = 1; i <= kFilasVenta; ++i) {
        const int ticket = (i + 2) / 3;
        const bool pago = i % 3 == 0;
        const bool anulada = ticket % 50 == 0;
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO Operacion (cOperCode, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, cProdCode, "
                      "nProdCant, nProdPrecUnit, nDscto, nServicio, nMontoSoles, nMontoDolares, nVueltoDolares, "
                      "cEmisor, cOperFlagAnula, cOperCodeAnula, cTurnoCodi, cCajaCodi, dOperFech) "
                      "VALUES (?, ?, ?, 'B001', ?, ?, ?, ?, 0, 10, ?, ?, 0, ?, ?, 0, '1', '05', '2026-12-12 09:00:00')",
                      {ticket, i % 97 == 0 ? 5 : 1 + i % 2, i % 5 ? "02" : "01", ticket, pago ? 0 : 1 + i % 200,
                       pago ? 1 : 1 + i % 4, pago ? 0.0 : 2.5, pago ? 30.0 : 0.0, i % 7 == 0 ? 5.0 : 0.0,
                       i % 11 == 0 ? "VI" : "", anulada ? 1 : 0}));
    }
    // Consumption orders (20) and notes (21) with their products, advance
    // payments (22 PADE, 23 PADV), some liquidated, some voided.
    for (int i = 1; i <= kFilasAdelantadas; ++i) {
        const int tipo = 20 + i % 4;
        const bool liquidada = i % 5 == 0;
        const bool anulada = i % 37 == 0;
        const int moneda = i % 6 == 0 ? 2 : 1;
        const char* docTipo = tipo == 20 ? "10" : tipo == 21 ? "11" : tipo == 22 ? "12" : "13";
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cDocTipo, cDocSerie, cDocCodigo, "
                      "nMoneda, nMontoSoles, nMontoDolares, nEfectivoSoles, nEfectivoDolares, sGlosa, nTarjNumb, "
                      "cUserDesc, cTurnoCodi, cCajaCodi, cOperCodeRela, cOperCodeAnul, cOperFlagAbierto, dOperFech) "
                      "VALUES (?, ?, ?, ?, 'P001', ?, ?, ?, ?, 50, 5, 'GLOSA', '', 'cajero', '1', '05', ?, ?, ?, "
                      "'2026-12-12 10:00:00')",
                      {i, tipo, liquidada ? "2" : "1", docTipo, i, moneda, 50.0, moneda == 2 ? 15.0 : 0.0,
                       liquidada ? i - 4 : 0, anulada ? i + 1 : 0, liquidada ? 0 : 1}));
        if (tipo == 20 || tipo == 21)
            for (int l = 0; l < 3; ++l)
                objDBAdmin.EjecutarSentencia(
                    cnnLocal, Sentencia("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, "
                                        "nProdCant, nProdPrecUnit, nDscto) VALUES (?, '01', ?, 2, 10, 5)",
                                        {i, 1 + (i + l) % 200}));
    }
    objDBAdmin.EjecutarSentencia(cnnLocal, "INSERT INTO Tipo_Cambio VALUES ('2026-12-12', 3.35)");
    objDBAdmin.EjecutarSentencia(cnnLocal,
                                 "UPDATE CONFIGURACION SET cOperId = 0, cOperIdP = 0, nImporApertSol = 100, "
                                 "nImporApertDol = 10");
    t.Confirmar();
}

// The head office's payments: the advance payments of the shift among those
// of other tills and days, one in nine voided.
bool PoblarCentral(const QString& cadena) {
    Conexion c;
    if (!objDBAdmin.AbrirBD(c, cadena) || !c.IniciarTransaccion()) return false;
    bool ok = true;
    for (int i = 1; ok && i <= 20000; i += 500) {
        QStringList filas;
        QVariantList valores;
        for (int j = i; j < i + 500; ++j) {
            filas << "(?, ?, '02', 'B001', ?, 1, '01', '20261212', 50, 'N', ?, ?, ?)";
            valores << (j % 4 ? "P001" : "P002") << QString("%1").arg(j / 2 + 1, 8, 10, QChar('0')) << j
                    << (j % 9 == 0 ? QVariant(QDateTime(QDate(2026, 12, 12), QTime(11, 0))) : QVariant())
                    << QString("C%1").arg(j % 7) << j;
        }
        ok = objDBAdmin.EjecutarSentencia(
            c, Sentencia("INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, "
                         "FormaPago, FechaPago, Monto, Moneda, FechaAnulacion, cCodCaja, cCodOperLocal) VALUES " +
                             filas.join(", "),
                         valores));
    }
    ok = ok && c.ConfirmarTransaccion();
    objDBAdmin.CerrarBD(c);
    return ok;
}

// The report's queries alone, on connections already open; for the Z1 its
// pass over the period gathers what the closing summary counts, as the
// report's does.
void SoloConsultas(bool bZ, Conexion& cnnCentral, ReporteX1Z1Filas::VentasContadas& contadas) {
    const PeriodoReporte p = LeerPeriodoReporte();
    FiltroX1Z1 f{p.operacion, p.paralela, !bZ};
    TotalesX1Z1 t;
    t.nTipoCambioRep = TipoCambioPeriodo(p.operacion);
    BufferReporte b;
    AgregarSeccionesX1Z1(b, bZ ? "Z" : "X", f, cnnCentral, t);
    if (bZ) AgregarBloqueZ1(b, f, QDateTime::currentDateTime(), t);
    AgregarApendice(b, t.cifras.apendice, 2, p.paralela, ClausulaTurno(true, "o.cTurnoCodi"), &cnnCentral);
    contadas = std::move(t.contadas);
}

// The closing summary and counters of the previous Z1, undone so that each
// measured Z1 stores its own.
void DeshacerZ1() {
    TransaccionLocal t;
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM CabeceraZContada");
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM DetalleZ");
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM CabeceraZ");
    objDBAdmin.EjecutarSentencia(cnnLocal, "DELETE FROM _Tmp WHERE prn = 2");
    objDBAdmin.EjecutarSentencia(cnnLocal, "UPDATE _Tmp1 SET idz = 0, Imac = 0 WHERE prn = 2");
    t.Confirmar();
}

using Nota = clsDBAdmin::SentenciaEjecutada;

// What the closing summary counted, completed bare on `db` as the station
// completes it (each code's key checked against all of its rows with one
// count on the index of codes, each product looked up once; the
// advance-sale lines and operations by their statements), packed into the
// summary's two lists.
class FilasDesnudas {
public:
    ~FilasDesnudas() {
        for (sqlite3_stmt* s : m_sentencias) sqlite3_finalize(s);
    }
    bool Hacer(sqlite3* db, ReporteX1Z1Filas::VentasContadas& v, const Clausula& oper, const Clausula& paralela,
               QByteArray& claves, QByteArray& aportes) {
        if (v.Completar(db) != ReporteX1Z1Filas::VentasContadas::Fin::Hecho) return false;
        ReporteX1Z1Filas::Contado c;
        v.Dar(c);
        // The advance-sale lines, then the operations.
        const QList<Sentencia> s = ReporteX1Z1Filas::Sentencias(oper, paralela);
        for (const int k : {1, 3}) {
            sqlite3_stmt* p = Preparar(db, s[k].sql);
            int i = 0;
            for (const QVariant& x : s[k].valores) Medicion::SqliteDirecto::Enlazar(p, ++i, x);
            while (sqlite3_step(p) == SQLITE_ROW) {
                if (sqlite3_column_type(p, 0) == SQLITE_NULL) continue;
                const qint64 clave = sqlite3_column_int64(p, 0);
                c.claves.push_back(clave);
                if (k != 1) continue;
                ResumenContado::Aporte a;
                a.clave = clave;
                a.bProducto = sqlite3_column_type(p, 1) != SQLITE_NULL;
                a.producto = sqlite3_column_int64(p, 1);
                // The line: whether it adds its quantity, whether it is a
                // sale, then quantity, price and percentage.
                const double cantidad = sqlite3_column_double(p, 4);
                a.cantidad = sqlite3_column_int(p, 2) ? cantidad : 0.0;
                const bool venta = sqlite3_column_int(p, 3) != 0;
                a.items = venta ? cantidad : 0.0;
                if (venta)
                    a.monto = MotorVenta::ImporteFila({MotorVenta::FilaGuardada::Milesimas(cantidad),
                                                       Soles::DeDecimal(sqlite3_column_double(p, 5)),
                                                       Dinero::Porcentaje::DeDecimal(sqlite3_column_double(p, 6)),
                                                       {}});
                c.aportes.push_back(a);
            }
            sqlite3_reset(p);
        }
        claves = ResumenContado::EmpacarClaves(std::move(c.claves));
        aportes = ResumenContado::EmpacarAportes(c.aportes);
        return true;
    }

private:
    sqlite3_stmt* Preparar(sqlite3* db, const QString& sql) {
        if (sqlite3_stmt* hecha = m_porTexto.value(sql)) return hecha;
        sqlite3_stmt* s = nullptr;
        const QByteArray t = sql.toUtf8();
        sqlite3_prepare_v3(db, t.constData(), int(t.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        m_sentencias.push_back(s);
        m_porTexto.insert(sql, s);
        return s;
    }
    std::vector<sqlite3_stmt*> m_sentencias;
    QHash<QString, sqlite3_stmt*> m_porTexto;
};

// The writes of a report done again on the floor's connection, in order;
// the closing summary's row with the lists the floor packed.
bool RepetirEscrituras(Medicion::SqliteDirecto& d, const QList<Nota>& notas, const QByteArray& claves,
                       const QByteArray& aportes) {
    for (const Nota& n : notas) {
        if (!n.bLocal || n.tipo == Nota::Consulta) continue;
        Sentencia s = n.sentencia;
        if (s.sql.startsWith("INSERT INTO CabeceraZContada")) {
            s.valores[0] = claves;
            s.valores[1] = aportes;
        }
        const char* fija = n.tipo == Nota::Inicio         ? "BEGIN"
                           : n.tipo == Nota::Confirmacion ? "COMMIT"
                           : n.tipo == Nota::Deshacer     ? "ROLLBACK"
                                                          : nullptr;
        if (!(fija ? d.Sql(fija) : d.Ejecutar(s))) {
            std::fprintf(stderr, "piso: %s: %s\n", qPrintable(n.sentencia.sql), qPrintable(d.Error()));
            return false;
        }
    }
    return true;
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
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    Poblar();
    if (!PoblarCentral(sConnectStringLogistica)) {
        std::fprintf(stderr, "central: %s\n", qPrintable(objDBAdmin.UltimoError()));
        return 2;
    }

    Conexion cnnCentral;
    objDBAdmin.AbrirBD(cnnCentral, sConnectStringLogistica);
    // The floor's own connection to the station's file, and its paper.
    Medicion::SqliteDirecto piso;
    if (!piso.Abrir(QDir(estacion.Carpeta()).filePath("VelqaPos.db"), true)) return 2;
    FilasDesnudas filas;
    const QString puerto = estacion.impresoras.PuertoImpresora("ALTERNA");
    const QString papelPiso = QDir(estacion.Carpeta()).filePath("papel-piso.prn");
    bool bien = true;
    for (const bool bZ : {false, true}) {
        bool impreso = true, repetido = true;
        EstadoReportes ctx;
        // A run of the report noted: its writes and its paper, which the
        // floor does again.
        QList<Nota> notas;
        QByteArray papel;
        auto Reporte = [&]() {
            notas.clear();
            const qint64 antes = QFileInfo(puerto).size();
            objDBAdmin.AnotarSentencias(&notas);
            impreso =
                (bZ ? ReporteZ1Cierre(ctx) : ReportesEspeciales1(ctx, TipoOperacion::ReporteX, "X", true, false)) &&
                impreso;
            objDBAdmin.AnotarSentencias(nullptr);
            QFile f(puerto);
            if (f.open(QIODevice::ReadOnly) && f.seek(antes)) papel = f.readAll();
        };
        auto Deshacer = [&](int) {
            if (bZ) DeshacerZ1();
        };
        Deshacer(0);
        Reporte();
        const PeriodoReporte periodo = LeerPeriodoReporte();
        const Medicion::Medida suPiso = Medicion::Medir(
            15,
            [&](int) {
                ReporteX1Z1Filas::VentasContadas contadas;
                SoloConsultas(bZ, cnnCentral, contadas);
                // What the summary counted, completed and packed (on the
                // file as the station's pass read it: before the replayed
                // marker row, whose code the station's own row already
                // holds).
                QByteArray claves, aportes;
                if (bZ)
                    repetido = filas.Hacer(piso.db(), contadas, periodo.operacion, periodo.paralela, claves, aportes) &&
                               repetido;
                repetido = RepetirEscrituras(piso, notas, claves, aportes) && repetido;
                QFile f(papelPiso);
                repetido =
                    f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(papel) == papel.size() && repetido;
            },
            1, Deshacer);
        const Medicion::Medida reporte = Medicion::Medir(
            15, [&](int) { Reporte(); }, 1, Deshacer);
        bien =
            Medicion::Informar(bZ ? "Z1 (20.000 filas, central PostgreSQL)" : "X-1 (20.000 filas, central PostgreSQL)",
                               reporte, suPiso, 2.0, 100) &&
            bien;
        if (!impreso) {
            std::printf("  el reporte no se imprimió\n");
            bien = false;
        }
        if (!repetido) {
            std::printf("  el piso no se hizo entero\n");
            bien = false;
        }
    }
    Recordset rs;
    objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT COUNT(*) FROM DetalleZ", rs);
    std::printf("filas del resumen Z1: %s\n", qPrintable(rs[0].toString()));
    objDBAdmin.CerrarBD(cnnCentral);
    return bien ? 0 : 1;
}
