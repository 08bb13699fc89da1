#pragma once
// A payment on account's station and head office for the payment tests:
// till 05 with its alternate printer printing to a file, the future-sale
// invoice it pays, the payment's screen values and its rows as stored.

#include <QDir>
#include <QTest>

#include "Prueba.h"
#include "advance_sales/GrabacionPagoAdelantado.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"
#include "core/Version.h"

namespace pagoadelantado {

inline QString Alterna(EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("alterna.bin"); }

// Till 05; the alternate printer prints files to a port that is a file of
// the work folder; the head office holds factura 005-000001 of customer 123
// for 2,000.00 (571.43 dollars) with a pending detracción of 90.00.
inline bool Preparar(EstacionPrueba& e, Motor motor) {
    if (!e.CrearCentrales(motor)) return false;
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    nTipoCambio = 3.5;
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapelALT = 1;
    sNroSerieImpresora2 = "ALT0002";
    e.impresion.puertos["ALTERNA"] = Alterna(e);
    objVersion = {1, 2, 3};
    EjecutarCentral(e,
                    "INSERT INTO Detraccion (SerieDoc, NroDoc, MontoDetracc, PorcDetracc, Estado) "
                    "VALUES ('005', '000001', 90, 0.1, 'P')");
    EjecutarCentral(e,
                    "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, TotVta, TotVtaUSD, "
                    "cCodMoneda, nTipoCambio) VALUES (1, '01', '005', '000001', '05', 2000, 571.43, 'N', 3.5)");
    return true;
}

// Nothing of a payment at either end: no Pagos row, no advance operation, no
// numbering and nothing pending at the station, no paper.
inline void NadaGrabado(EstacionPrueba& e, int pagosCentral = 0) {
    QCOMPARE(Central(e, "SELECT COUNT(*) FROM Pagos").toInt(), pagosCentral);
    QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM OperacionParalela").toInt(), 0);
    QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Config_Documento WHERE cTipoDoc IN ('12', '13')").toInt(), 0);
    QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'P'").toInt(), 0);
    QVERIFY(Leer(Alterna(e)).isEmpty());
}

inline PantallaPago PantallaDePago(const QString& forma, const QString& moneda, const QString& monto) {
    PantallaPago p;
    p.sFormaPago = forma;
    p.sDscFormaPago = forma == "01" ? "Efectivo" : forma == "02" ? "Tarjeta" : forma == "03" ? "Retencion" : "Deposito";
    p.dFechaPago = QDate(2026, 12, 12);
    p.P_TipoDoc = TipoDocumento::Factura;
    p.P_cSerieDoc = "005";
    p.P_NroDoc = "000001";
    p.P_cClienteCode = "123";
    p.P_IdLocal = "1";
    p.P_DscCliente = "COLEGIO SAN JOSE";
    p.nSaldoSoles = Soles::Centimos(200000);
    p.nSaldoDolares = Dolares::Centimos(57143);
    p.cboMoneda1 = moneda;
    if (moneda == "DOLARES") p.txtMontoDolares = monto;
    else p.txtMontoSoles = monto;
    return p;
}

inline QString Fila(EstacionPrueba& e, const QString& columnas, const QString& donde = "1 = 1") {
    Conexion c;
    if (!objDBAdmin.AbrirBD(c, sConnectStringLogistica)) return QString();
    const QStringList v = e.Columna(c, "SELECT " + columnas + " FROM Pagos WHERE " + donde + " ORDER BY NroItem");
    objDBAdmin.CerrarBD(c);
    return v.join(";");
}

}  // namespace pagoadelantado
