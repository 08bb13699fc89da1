#pragma once
// Recording of a future-sale factura or boleta (on credit to a firm or
// school): the supervisor's authorisation when a line carries a percentage,
// the detracción decision, the number, the ticket, and the head office's
// Venta01, Venta02 and Detraccion rows, through GrabacionCentralLocal (the
// station's part pending first, the head office's transaction, the station's
// part done, then the paper).
//
// Plain class: the workspace fills it from its invoice tab; tests run it
// without a window.

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/PasosVentaFutura.h"

class FilasMemoria;

// What the recording reads from the invoice tab.
struct PantallaFacturaVentaFutura {
    int iTipoDocumento = -1;  // cboTipoDocumento: 0 "FADE" factura, 1 "BADE" boleta, -1 none
    int iMoneda = -1;         // cboMoneda: 0 "SOLES", 1 "DOLARES", -1 none
    QString txtTarjeta;
    QString txtLocal;
    QString txtNombres;
    QString txtRUC;
    QString sTipoCredito;  // bound code of dcbTipoCredito
    QDate dFechaEmision;
    QString txtSoles;
    QString txtDolares;
    double nIgvSuma = 0;  // the lines' IGV as the totals left it (unrounded)
    const FilasMemoria* gfax = nullptr;
};

// One line of the invoice as it is stored and printed.
struct LineaFactura : PasosVentaFutura::LineaGrilla {
    int nCantidad = 0;
    double nServicioLinea = 0;  // grid column 14
    double nIgvLinea = 0;       // grid column 15
};

class GrabacionFacturaVentaFutura : public GrabacionCentralLocal::DocumentoGrabado {
public:
    explicit GrabacionFacturaVentaFutura(const PantallaFacturaVentaFutura& pantalla);

    // Runs the recording. True when the tab may be cleared: the invoice is
    // stored, or pending and finished later (the cashier was told). False
    // when nothing was stored and the tab must stay as it is (told).
    bool Grabar();

    // What the run gave besides.
    QString sTipoDoc;  // '01' or '02'
    QString sMoneda;   // 'N' or 'E'
    QString sCodVta;   // the head office's key, once stored
    bool bDetraccion = false;
    double nMontoDetraccion = 0;
    QVector<LineaFactura> aLineasFactura;

private:
    bool LeerLineas();
    bool DecidirDetraccion(double nTotal);

    PantallaFacturaVentaFutura m_pantalla;
    double m_nPorcentajeDetraccion = 0;
    QString m_sCuentaDetraccion;
};

// Registers the head office's side of the invoice with GrabacionCentralLocal
// (done once; the recording and the completion of pending ones need it).
void RegistrarEnvioFacturaVentaFutura();
