#pragma once
// A liquidation's station and head office for the liquidation tests: till
// 05 with its alternate printer printing to a file, the factura liquidated,
// its notes and payment, the tab's values, and the points as stored.
#include <QDir>
#include <QTreeWidget>

#include "Prueba.h"
#include "advance_sales/GrabacionLiquidacion.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"
#include "core/Version.h"

namespace liquidacion {

inline QString Alterna(EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("alterna.bin"); }

inline void Valores() {
    sCaja = "05";
    sTurno = "1";
    sUsuario = "cajero";
    nTipoCambio = 3.5;
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapelALT = 1;
    sNroSerieImpresora2 = "ALT0002";
    objVersion = {1, 2, 3};
}

// Till 05. The head office holds factura 005-000003 (cCodVta 7) of 500.00;
// the station holds its notes 41 (200.00: two GASEOSA at 50 and one
// BUS at 100) and 42 (100.00: one CUMPLEANOS at 60 and product 9, which the
// product table lacks, at 40), a voided note, a liquidated one, a payment on
// account and a note of another invoice. GASEOSA is sold by two register
// keys. The factura is paid in full on account (500.00 at the head office).
// Card 00000001 is a natural person's at premises 0, 00000002 at premises 1.
inline bool Preparar(EstacionPrueba& e, Motor motor) {
    if (!e.CrearCentrales(motor)) return false;
    Valores();
    e.impresion.puertos["ALTERNA"] = Alterna(e);
    EjecutarCentral(e,
                    "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, "
                    "DscCliente, TotVta, TotVtaUSD, cCodMoneda, fechaemision, bLiquidado) "
                    "VALUES (7, '01', '005', '000003', '05', '123', 1, 'COLEGIO SAN JOSE', 500, 142.86, 'N', ?, 0)",
                    {QDateTime(QDate(2026, 12, 1), QTime(9, 0))});
    EjecutarCentral(e,
                    "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, "
                    "DscCliente, TotVta, TotVtaUSD, cCodMoneda, fechaemision, bLiquidado) "
                    "VALUES (8, '01', '005', '000004', '05', '124', 1, 'EMPRESA SAC', 70, 20, 'E', ?, 0)",
                    {QDateTime(QDate(2026, 12, 2), QTime(9, 0))});
    const struct {
        int codigo, tipo;
        const char* estado;
        int rela;
        double monto;
        int numero;
    } ops[] = {{41, 21, "1", 7, 200, 1}, {42, 21, "1", 7, 100, 2}, {43, 21, "0", 7, 50, 3},
               {44, 21, "2", 7, 70, 4},  {45, 22, "1", 0, 300, 1}, {46, 21, "1", 8, 30, 5}};
    for (const auto& o : ops)
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
                   "cEstado, cCajaCodi, cOperCodeRela, cDocSerie, cDocCodigo, cDocTipo) "
                   "VALUES (?, ?, '10/12/2026 10:00', '00000123', 1, ?, ?, '05', ?, ?, ?, ?)",
                   {o.codigo, o.tipo, o.monto, o.estado, o.rela, o.tipo == 22 ? "PA1" : "NC1", o.numero,
                    o.tipo == 22 ? "12" : "11"});
    e.Ejecutar(cnnLocal,
               "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName) VALUES (123, 1, 'SAN', 'JOSE')");
    e.Ejecutar(cnnLocal, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, IdLocal) VALUES (123, '00000123', 1)");
    for (const auto& p : {std::pair<int, const char*>{1, "GASEOSA"}, {2, "BUS"}, {3, "CUMPLEANOS"}})
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd) "
                   "VALUES ('01', ?, ?, ?, 0, 1)",
                   {p.first, p.second, p.second});
    e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = 1 WHERE cTeclCode IN (1, 2)");
    const struct {
        int oper, prod;
        double cant, precio;
    } lineas[] = {{41, 1, 2, 50}, {41, 2, 1, 100}, {42, 3, 1, 60}, {42, 9, 1, 40}, {46, 1, 1, 30}};
    for (const auto& l : lineas)
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, nProdCant, "
                   "nProdPrecUnit, nDscto) VALUES ('01', ?, ?, ?, ?, 0)",
                   {l.oper, l.prod, l.cant, l.precio});
    // Factura 005-000003 paid in full on account.
    EjecutarCentral(
        e,
        "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
        "Monto, Moneda, nTipoCambio) VALUES ('PA1', '000001', '01', '005', '000003', 1, '01', 500, 'N', 3.5)");
    Conexion cli;
    if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return false;
    e.Ejecutar(cli,
               "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant, cTranCode) "
               "VALUES (1, 0, 'PEREZ', 'JUAN', 1, 0, 1), (2, 1, 'ROJAS', 'ANA', 1, 0, 1)");
    e.Ejecutar(cli,
               "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal) VALUES (1, '00000001', 1, 0), "
               "(2, '00000002', 1, 1)");
    objDBAdmin.CerrarBD(cli);
    nPuntImpo = 10;
    nPuntCant = 1;
    return true;
}

// The first column of the first row of a query on the customer database.
inline QVariant Puntos(const QString& sql) {
    Conexion cli;
    if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return QVariant();
    Recordset rs;
    objDBAdmin.EjecutarConsulta(cli, Sentencia(sql), rs);
    const QVariant v = rs.Eof() ? QVariant() : rs[0];
    objDBAdmin.CerrarBD(cli);
    return v;
}

inline int PuntosCentrales() {
    Conexion cli;
    if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return -1;
    Recordset rs;
    objDBAdmin.EjecutarConsulta(cli, Sentencia("SELECT COUNT(*) AS n FROM Acumulacion_Punto WHERE cDocTipo = '14'"),
                                rs);
    const int n = rs["n"].toInt();
    objDBAdmin.CerrarBD(cli);
    return n;
}

inline PantallaLiquidacion Pantalla() {
    PantallaLiquidacion p;
    p.sTipoDocTexto = "FADE";
    p.txtTXL = "7";
    p.facturas = {"7"};
    p.operaciones = {"41", "0042"};
    p.txtTotalPA = "500.00";
    p.txtSolesLQ = "-200.00";
    p.txtDolaresLQ = "-57.14";
    p.txtEfectivoSolesLQ = p.txtEfectivoDolaresLQ = "0.00";
    p.txtTarjeta = "1";
    p.txtSoles = "50.00";
    return p;
}

inline QStringList Columna(QTreeWidget* lista, int c) {
    QStringList v;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) v << lista->topLevelItem(i)->text(c);
    return v;
}

}  // namespace liquidacion
