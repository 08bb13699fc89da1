#pragma once
// Recording of a full-register sale or advance operation: authorisation of
// discounts, the amounts typed, operation and document type, the change
// check, operation code and document number, the ticket, the rows of
// Operacion / OperacionParalela / OperacionParalelaProducto, a liquidation's
// links, and the loyalty points. Plain class: the register's window fills it
// from its boxes and fields, tests run it without a window.
//
// The station's recording rule: the numbering, every row, a liquidation's
// updates and the print correlative go in one local transaction; the paper
// is printed only after the commit (a paper that fails to print leaves a
// stored recording that can be printed again); a failure before the commit
// stores nothing and the cashier is told so. The points follow the commit.

#include <QList>
#include <QString>
#include <functional>

#include "registers/full/TicketVentaFull.h"

class FilasVentaFull;
class TotalesVentaFull;

// What the recording reads from the register's boxes and fields. It writes
// back only what a recorded operation leaves for the next one (the
// liquidation's hidden boxes) and the cash box it fills for an exact payment.
struct PantallaVentaFull {
    int iTipoVenta = 1;  // 1, 2, 4, 5, 6, 7, 8
    int piEmitevoucher = 0;
    bool bLiquidaNC = false;
    int nIdClienteLocal = 0;
    QString txtRUC, txtTarjeta, txtLocal, txtNombres;
    int nLocalNombre = 0;  // the premises txtNombres was looked up at (0: typed, or none)
    QString txtSoles = "0.00", txtDolares = "0.00";
    QString txtEfectivoSoles = "0.00", txtEfectivoDolares = "0.00", txtVueltoSoles = "0.00", txtVueltoDolares = "0.00";
    QString txtPagoAdelantado = "0.00", txtPADEDolares = "0.00";
    QString txtliqefectivosoles, txtliqefectivodolares, txtliqvueltosoles, ttxliqvueltodolares, txtliqpade, txtLiq;
    QString txtTX, txtTotalPA, txtGlosa, txtsupervisor;
    // Codes of the linked operations (first and second list), in list order.
    QList<qint64> aOperaciones0, aOperaciones1;

    // The sale type and the amount boxes as the totals left them.
    void TomarTotales(const TotalesVentaFull& t);
};

class GrabacionVentaFull {
public:
    GrabacionVentaFull(PantallaVentaFull& pantalla, FilasVentaFull& filas);

    // The supervisor's authorisation: true when granted (the supervisor's
    // name is then in pantalla.txtsupervisor).
    std::function<bool()> PedirAutorizacion;
    // The supervisor authorised this sale (in and out: an earlier attempt's
    // authorisation is asked again).
    bool bAcceso = false;

    // Runs the recording; true when the operation is stored.
    bool Grabar();

    // What the run gave.
    int iTipoOper = 0;    // 1, 2, 5, 20 to 24
    QString sTipoDoc;     // '01', '02', '10' to '14'
    Documento documento;  // as the numbering gave it: type, series and number
    QString sRuc;
    int nCodigo = 0;
    QString sTexto;  // the ticket
    bool bImpreso = false;
    double iEfectivo = 0, iVuelto = 0, iVueltoDolares = 0;
    int nProducto = -1;
    // Stopped on a zero advance amount: the focus goes to its box.
    bool bFocoPagoAdelantado = false;
    bool bFocoPADEDolares = false;  // the dollar box of the advance payment

private:
    bool LeerImportes();
    bool EscribirParalela(const QString& sTarjeta, const QVariant& vLocal, const QString& sFecha, double nSubtotalLiq);
    bool EscribirVenta(const QString& sTarjeta, const QVariant& vLocal, const QString& sFecha);

    PantallaVentaFull& m_p;
    FilasVentaFull& m_filas;
    int m_tipoLinea = 1;
    double m_totalSoles = 0, m_totalDolares = 0, m_efectivoDolares = 0;
    int m_moneda = 0;
    QString m_sLog;
};
