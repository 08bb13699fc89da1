#pragma once
// A day of till 05 for the synchronisation's day tests (test_dia,
// test_diacopia): the station's values, its sales, voids, advance-sale
// documents and closing as the forms run them, and the books of both ends
// (every ticket line, the Z1 quantities, the advance-sale operations, the
// closing summary, the points) to compare.

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMap>
#include <QSet>
#include <QTest>
#include <ctime>
#include <memory>

#include "Caida.h"
#include "ComoFormulario.h"
#include "Prueba.h"
#include "RespondedorCierre.h"
#include "VentaFullPrueba.h"
#include "VentaFuturaPrueba.h"
#include "VentaRapidaPrueba.h"
#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/GrabacionFacturaVentaFutura.h"
#include "advance_sales/GrabacionNotaConsumo.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/RegistroVentaFutura.h"
#include "app/frmPrincipal.h"
#include "core/CorrelativosImpresion.h"
#include "core/Dialecto.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "core/ResumenContado.h"
#include "documents/AnulacionDocumento.h"
#include "documents/ConsultaDocumentos.h"
#include "loyalty/ServicioPuntos.h"
#include "masters/RecuperacionNumeracion.h"
#include "registers/full/FilasVentaFull.h"
#include "registers/full/GrabacionVentaFull.h"
#include "registers/full/TotalesVentaFull.h"
#include "registers/quick/GrabacionVentaRapida.h"
#include "registers/quick/RetiroCaja.h"
#include "reports/shift/NumeracionZ.h"
#include "sync/DetalleZ1.h"
#include "sync/Sincronizacion.h"
#include "sync/frmUpdt.h"
#include "till/AperturaCaja.h"
#include "till/CierreCaja.h"
#include "ui/Avisos.h"

namespace dia {

inline const QDateTime kNoche(QDate(2026, 12, 12), QTime(20, 30));

inline QString Archivo(EstacionPrueba& e, const QString& nombre) { return QDir(e.carpetaTrabajo()).filePath(nombre); }

// A closing report as printed (the main printer's Z, the alternate's Z1):
// what follows the code line of the report before it, up to its own.
inline QString Papel(EstacionPrueba& e, const QString& archivo, const QString& codigo) {
    const QString t = QString::fromLatin1(Leer(Archivo(e, archivo)));
    const int fin = t.indexOf(codigo);
    if (fin < 0) return QString();
    const int inicio = std::max(0, int(t.lastIndexOf("Rep. Z", fin - 1)));
    return t.mid(inicio, fin - inicio);
}

// The closing summaries not yet delivered put back as a version before
// this one stored what they counted: a row per counted line with its parts,
// and one per document adding nothing.
inline void ResumenesEnFormaAnterior(EstacionPrueba& e) {
    Recordset rs;
    QVERIFY(objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT nClaveResumen, bClaves, bAportes FROM CabeceraZContada", rs));
    QVERIFY(rs.RecordCount() > 0);
    TransaccionLocal t;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QList<qlonglong> claves;
        std::vector<ResumenContado::Aporte> aportes;
        QVERIFY(ResumenContado::DesempacarClaves(rs[1].toByteArray(), claves));
        QVERIFY(ResumenContado::DesempacarAportes(rs[2].toByteArray(), aportes));
        const QString sql =
            "INSERT INTO CabeceraZFila (nClaveResumen, nClaveEnvio, CodProd, nCantidad, nItems, nMonto) "
            "VALUES (?, ?, ?, ?, ?, ?)";
        for (const ResumenContado::Aporte& a : aportes)
            e.Ejecutar(cnnLocal, sql,
                       {rs[0], a.clave, a.bProducto ? QVariant(a.producto) : QVariant(), a.cantidad, a.items,
                        a.monto.Valor()});
        for (const qlonglong k : claves) e.Ejecutar(cnnLocal, sql, {rs[0], k, QVariant(), 0, 0, 0});
    }
    e.Ejecutar(cnnLocal, "DELETE FROM CabeceraZContada");
    QVERIFY(t.Confirmar());
}

// The station's in-memory values (also set in a crash test's child).
inline void Valores(EstacionPrueba& e) { ventafutura::Valores(e, kNoche); }

// The day's sales, full-register sale and void: the advance-sale tests'.
using ventafutura::Anular;
using ventafutura::UnProductoFull;
using ventafutura::VentaFullConTarjeta;
using ventafutura::VentaRapidaDe;

// An advance-sale invoice: the head office writes it first.
inline bool FacturaVentaFutura() { return ventafutura::Factura(kNoche.date()); }

// The head office's factura 005-000001, paid on account and consumed.
inline void FacturaCentral(EstacionPrueba& e) {
    if (Central(e, "SELECT COUNT(*) FROM Venta01 WHERE cCodVta = 1").toInt() == 0)
        EjecutarCentral(e,
                        "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, "
                        "TotVta, TotVtaUSD, cCodMoneda, nTipoCambio) VALUES (1, '01', '005', '000001', '05', '12', 1, "
                        "2000, 571.43, 'N', 3.5)");
}

// A payment on account in cash of `monto` soles against the head office's
// factura 005-000001 (inserted the first time).
inline bool PagoEnEfectivo(EstacionPrueba& e, const QString& monto) {
    FacturaCentral(e);
    return ventafutura::PagoEnEfectivo(Documento{TipoDocumento::Factura, "005", 1}, kNoche.date(), monto);
}

// A consumption note against factura 005-000001: `cantidad` GASEOSA at 5.00.
inline bool NotaConsumo(int cantidad) { return ventafutura::NotaConsumo(1, Soles::DeDecimal(2000), cantidad); }

// A full-register consumption note (N/C, numbered NC1) of one product,
// its ticket in *sTicket.
inline bool NotaConsumoFull(QString* sTicket = nullptr) {
    FilasVentaFull f;
    UnProductoFull(f, "000102", "PAN", "1", "2.00");
    PantallaVentaFull p = Medicion::PantallaConTotales(f, TipoOperacion::NotaConsumo);
    GrabacionVentaFull g(p);
    const bool ok = GrabarComoFormulario(g);
    if (sTicket) *sTicket = g.sTexto;
    return ok;
}

// The supervisor "admin" re-sends today from the main window's "SFecha";
// the messages are those from the button on.
inline void ReenviarHoy(EstacionPrueba& e) {
    const QString usuario = sUsuario, perfil = sPerfilUsuario;
    sUsuario = "admin";
    sPerfilUsuario = "1";
    e.mensajes.entradas.enqueue(kNoche.toString("dd/MM/yyyy"));
    {
        frmPrincipal w;
        w.Form_Load();
        e.mensajes.Limpiar();
        w.Boton(18)->trigger();
    }
    sUsuario = usuario;
    sPerfilUsuario = perfil;
}

// What the start-up does with the head office before the sign-in: the
// numbering recovered, what an earlier closing counted closed.
inline void Arrancar() {
    QString error;
    QVERIFY2(ReconciliarNumeracionOperacion(&error) && ReconciliarNumeracionParalela(&error) &&
                 RecuperarNumeracionZ(&error) && CerrarContadas(&error),
             qPrintable(error));
}

// The station on Lima's clock (UTC-5 all year): each program's start.
inline void RelojDeLima() {
    qputenv("TZ", QFile::exists("/usr/share/zoneinfo/America/Lima") ? "America/Lima" : "<-05>5");
    tzset();
}

// After each case: the head office's connection closed, the run's window
// back to waiting for the cashier.
inline void Limpiar() {
    objDBAdmin.CerrarBD(cnnLogistica);
    Sincronizacion::UsarAlTerminar({});
}

// The station's database put back from `copia` and opened again.
inline void Reponer(const QString& copia) {
    objDBAdmin.CerrarBD(cnnLocal);
    QVERIFY(QFile::remove(sRutaBDLocal));
    QVERIFY(QFile::copy(copia, sRutaBDLocal));
    QVERIFY(objDBAdmin.AbrirBD(cnnLocal, CadenaConexionLocal(sRutaBDLocal)));
}

// "Reporte Z" on the main window, its modal windows answered.
inline void Cerrar() {
    frmPrincipal w;
    w.Form_Load();
    w.show();
    RespondedorCierre r;
    w.mnuOperaciones_Hijo_Click(8);
}

struct Dia {
    EstacionPrueba e;
    Motor motor = Motor::SQLite;
    QString sCentral;  // the head office when it answers

    bool Preparar(Motor m) {
        motor = m;
        if (!e.CrearCentrales(motor)) return false;
        sCentral = sConnectStringLogistica;
        if (motor == Motor::PostgreSQL) {
            // The head office's server keeps its clock on UTC.
            const QString base = sCentral.section("Initial Catalog=", 1).section(';', 0, 0);
            EjecutarCentral(e, "ALTER DATABASE " + base + " SET timezone TO 'UTC'");
        }
        if (!ventafutura::PrepararDia(e, 120)) return false;
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
                   "nActivo, cCodCatalogo) VALUES ('01', 102, 'PAN', 'PAN', 2, 1, 1, 'C102')");
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                   "observacion) VALUES ('02', 0, 122, 'B05', '', '2026-12-01', '')");
        Valores(e);
        return true;
    }

    void CentralCaida() { sConnectStringLogistica = ServidorPrueba::CadenaSinServidor(motor, e.carpetaTrabajo()); }
    void CentralDeVuelta() { sConnectStringLogistica = sCentral; }

    // The day's recordings, the head office away.
    void Vender() {
        CentralCaida();
        QCOMPARE(AperturarCaja(Soles::Centimos(10000), Dolares()).estado, ResultadoApertura::Aperturada);
        QVERIFY(VentaRapidaDe(VentaCash, "", {{101, 2, 5.0}, {102, 1, 2.0}}));
        const qint64 nAnulada = e.Valor(cnnLocal, "SELECT MAX(cOperCode) FROM Operacion").toLongLong();
        QVERIFY(VentaRapidaDe(VentaVoucher, "", {{101, 1, 5.0}}));
        QVERIFY(VentaRapidaDe(VentaCash, "20512345671", {{102, 1, 2.0}}));
        QVERIFY(VentaFullConTarjeta());
        QVERIFY(Anular(nAnulada));
        int nRetiro = 0;
        QVERIFY(RegistrarRetiro(5, kNoche, nRetiro).fin == Desenlace::Fin::Grabado);
        // Refused, stored nowhere.
        QVERIFY(!FacturaVentaFutura());
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral").toInt(), 0);
    }

    // ---- the books at both ends ----------------------------------------------------------

    // Every ticket line of the till: code, product, quantity, price, moment,
    // voided.
    QStringList LineasLocales() {
        return Lineas(cnnLocal,
                      "SELECT cOperCode, cProdCode, nProdCant, nProdPrecUnit, dOperFech, cOperFlagAnula "
                      "FROM Operacion WHERE cProdCode <> 0 AND cCajaCodi = ?");
    }
    QStringList LineasCentrales() {
        Conexion c;
        objDBAdmin.AbrirBD(c, sCentral);
        const QStringList l = Lineas(c,
                                     "SELECT cOperCode, cProdCode, nProdCant, nProdPrecUnit, dOperFech, "
                                     "cOperFlagAnula FROM Operacion WHERE cCajaCodi = ?");
        objDBAdmin.CerrarBD(c);
        return l;
    }
    static QStringList Lineas(Conexion& c, const QString& sql) {
        Recordset rs;
        objDBAdmin.EjecutarConsulta(c, Sentencia(sql, {sCaja}), rs);
        QStringList l;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            l << QStringList{rs[0].toString(),
                             QString::number(rs[1].toLongLong()),
                             QString::number(rs[2].toDouble()),
                             QString::number(rs[3].toDouble()),
                             LeerFechaBD(rs[4]).toString("yyyy-MM-dd HH:mm"),
                             QString::number(rs[5].toInt())}
                     .join('|');
        l.sort();
        return l;
    }
    // Per day: tickets, lines and sales total of the till.
    QStringList Resumen(Conexion& c, const QString& filtro) {
        const QString dia = Dialecto::SoloFecha(c, "dOperFech");
        Recordset rs;
        objDBAdmin.EjecutarConsulta(
            c,
            Sentencia("SELECT " + dia +
                          " AS dDia, COUNT(DISTINCT cOperCode) AS n, "
                          "SUM(nProdCant * nProdPrecUnit * (1 + COALESCE(nDscto, 0) / 100.0)) AS total FROM Operacion "
                          "WHERE cProdCode <> 0 AND cOperFlagAnula = 0 AND cCajaCodi = ?" +
                          filtro + " GROUP BY " + dia,
                      {sCaja}),
            rs);
        QStringList l;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            l << LeerFechaBD(rs["dDia"]).toString("yyyy-MM-dd") + "|" + rs["n"].toString() + "|" +
                     QString::number(rs["total"].toDouble(), 'f', 2);
        return l;
    }
    // The Z1 quantities per day and product: the station's recorded details
    // and the head office's rows of the till.
    QStringList Z1Local() {
        Recordset rs;
        objDBAdmin.EjecutarConsulta(cnnLocal,
                                    "SELECT dDia, cProdCode, SUM(nProdCant) AS n FROM EnvioZ1Detalle "
                                    "GROUP BY dDia, cProdCode ORDER BY dDia, cProdCode",
                                    rs);
        QStringList l;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            l << rs["dDia"].toString() + "|" + rs["cProdCode"].toString() + "|" + QString::number(rs["n"].toDouble());
        return l;
    }
    QStringList Z1Central() {
        Conexion c;
        objDBAdmin.AbrirBD(c, sCentral);
        Recordset rs;
        const QString dia = Dialecto::SoloFecha(c, "dOperFech");
        objDBAdmin.EjecutarConsulta(
            c,
            Sentencia("SELECT " + dia +
                          " AS dDia, cProdCode, SUM(nProdCant) AS n FROM TDETALLEZ1 WHERE cCajaCodi = ? "
                          "GROUP BY " +
                          dia + ", cProdCode ORDER BY " + dia + ", cProdCode",
                      {sCaja}),
            rs);
        QStringList l;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            l << LeerFechaBD(rs["dDia"]).toString("yyyy-MM-dd") + "|" + rs["cProdCode"].toString() + "|" +
                     QString::number(rs["n"].toDouble());
        objDBAdmin.CerrarBD(c);
        return l;
    }

    // What the head office's own lines of the till sold, per product
    // (sales kept and consumption notes), and what its Z1 detail says.
    QStringList VendidoCentral() {
        Conexion c;
        objDBAdmin.AbrirBD(c, sCentral);
        Recordset rs;
        objDBAdmin.EjecutarConsulta(
            c,
            Sentencia("SELECT p, SUM(n) AS n FROM (SELECT CAST(cProdCode AS INTEGER) AS p, nProdCant AS n FROM "
                      "Operacion WHERE cCajaCodi = ? AND cProdCode <> 0 AND cOperFlagAnula = 0 UNION ALL SELECT "
                      "CAST(d.cProdCode AS INTEGER), d.nProdCant FROM OperacionParalelaProducto d JOIN "
                      "OperacionParalela o ON o.cCajaCodi = d.cCajaCodi AND o.nClaveEnvio = d.nClaveEnvio WHERE "
                      "o.cCajaCodi = ? AND o.cDocTipo = '11' AND d.cProdCode <> 0) x GROUP BY p ORDER BY p",
                      {sCaja, sCaja}),
            rs);
        QStringList l;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            l << rs["p"].toString() + "|" + QString::number(rs["n"].toDouble());
        objDBAdmin.EjecutarConsulta(c,
                                    Sentencia("SELECT CAST(cProdCode AS INTEGER) AS p, SUM(nProdCant) AS n FROM "
                                              "TDETALLEZ1 WHERE cCajaCodi = ? GROUP BY CAST(cProdCode AS INTEGER) "
                                              "ORDER BY CAST(cProdCode AS INTEGER)",
                                              {sCaja}),
                                    rs);
        QStringList z1;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            z1 << rs["p"].toString() + "|" + QString::number(rs["n"].toDouble());
        objDBAdmin.CerrarBD(c);
        return l << "Z1" << z1;
    }
    // Every closed, valid advance-sale operation of the station is at the
    // head office (number, amount, delivery key), with its product lines.
    void ParalelasIguales() {
        auto leer = [](Conexion& c, const QString& sql, const QVariantList& v) {
            Recordset rs;
            objDBAdmin.EjecutarConsulta(c, Sentencia(sql, v), rs);
            QStringList l;
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
                l << ValidaNulo(rs[0]).trimmed() + "-" + QString::number(rs[1].toLongLong()) + "|" +
                         QString::number(rs[2].toDouble(), 'f', 2) + "|" + QString::number(rs[3].toLongLong()) + "|" +
                         QString::number(rs[4].toInt());
            l.sort();
            return l;
        };
        const QString validas =
            "cOperFlagAbierto = 0 AND COALESCE(cOperCodeAnul, 0) = 0 AND cOperCode NOT IN (SELECT cOperCodeAnul "
            "FROM OperacionParalela WHERE cOperCodeAnul IS NOT NULL)";
        const QStringList locales = leer(cnnLocal,
                                         "SELECT cDocSerie, cDocCodigo, nMontoSoles, nClaveEnvio, (SELECT COUNT(*) "
                                         "FROM OperacionParalelaProducto d WHERE d.cOperCode = o.cOperCode AND "
                                         "d.cProdCode <> 0) FROM OperacionParalela o WHERE " +
                                             validas,
                                         {});
        QVERIFY(!locales.isEmpty());
        Conexion c;
        QVERIFY(objDBAdmin.AbrirBD(c, sCentral));
        const QStringList centrales = leer(c,
                                           "SELECT cDocSerie, cDocCodigo, nMontoSoles, nClaveEnvio, (SELECT COUNT(*) "
                                           "FROM OperacionParalelaProducto d WHERE d.cCajaCodi = o.cCajaCodi AND "
                                           "d.nClaveEnvio = o.nClaveEnvio) FROM OperacionParalela o WHERE "
                                           "o.cCajaCodi = ?",
                                           {sCaja});
        objDBAdmin.CerrarBD(c);
        QCOMPARE(centrales, locales);
    }

    // The head office holds exactly the station's books.
    void LibrosIguales() {
        const QStringList locales = LineasLocales();
        QVERIFY(!locales.isEmpty());
        QCOMPARE(LineasCentrales(), locales);
        {
            Conexion c;
            QVERIFY(objDBAdmin.AbrirBD(c, sCentral));
            QCOMPARE(Resumen(c, ""), Resumen(cnnLocal, ""));
            QCOMPARE(e.Valor(c, "SELECT COUNT(*) FROM CabeceraZ WHERE Caja = ?", {sCaja}).toInt(),
                     e.Valor(cnnLocal, "SELECT COUNT(*) FROM CabeceraZ").toInt());
            QCOMPARE(e.Valor(c, "SELECT COUNT(*) FROM TCABECERAZ1 WHERE cCajaCodi = ? AND cCierre IS NOT NULL", {sCaja})
                         .toInt(),
                     e.Valor(cnnLocal, "SELECT COUNT(*) FROM EnvioZ1").toInt());
            QCOMPARE(e.Valor(c, "SELECT COUNT(*) FROM OperacionParalela WHERE cCajaCodi = ?", {sCaja}).toInt(),
                     e.Valor(cnnLocal,
                             "SELECT COUNT(*) FROM OperacionParalela WHERE cOperFlagAbierto = 0 AND "
                             "cOperCodeAnul = 0 AND cOperCode NOT IN (SELECT cOperCodeAnul FROM "
                             "OperacionParalela)")
                         .toInt());
            objDBAdmin.CerrarBD(c);
        }
        QCOMPARE(Z1Central(), Z1Local());
        // The Z1 detail counts every sold unit once: 1 + 4 of 101 and 1 of 102
        // (the voided sale out).
        QCOMPARE(Z1Local(), (QStringList{"2026-12-12|101|5", "2026-12-12|102|1"}));
        // Nothing owed is left.
        QCOMPARE(Sincronizacion::PendientesCentral(), QString());
        // The card's points, once: 120 + 2.
        Conexion cli;
        QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
        QCOMPARE(e.Valor(cli, "SELECT nPuntCant FROM Cliente WHERE cClieCode = 12").toInt(), 122);
        QCOMPARE(e.Valor(cli, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cCajaCodi = ?", {sCaja}).toInt(), 1);
        objDBAdmin.CerrarBD(cli);
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0").toInt(), 0);
    }
};

}  // namespace dia
