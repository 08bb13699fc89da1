#pragma once
// Recording of a future-sale factura or boleta (on credit to a firm or
// school): the supervisor's authorisation when a line carries a percentage,
// the detracción decision, the number, the ticket, and the head office's
// Venta01, Venta02 and Detraccion rows, through GrabacionCentralLocal (the
// station's part pending first, the head office's transaction, the station's
// part done, then the paper).
//
// Plain class: the workspace fills it from its invoice tab; tests run it
// without a window. The lines, the ticket and Venta01/Venta02 carry the
// engine's figures (motor/Venta.h): each line's amount, IGV and service to
// the cent, the document's their sums, so the ticket's lines add to its TOTAL.

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

#include "advance_sales/GrabacionCentralLocal.h"
#include "advance_sales/PasosVentaFutura.h"
#include "core/Desenlace.h"
#include "core/Dinero.h"
#include "motor/Venta.h"

class FilasMemoria;

// What the recording reads from the invoice tab: its choices and texts, and
// the grid's row store, whose lines the recording works out on the engine.
struct PantallaFacturaVentaFutura {
    int iTipoDocumento = -1;  // cboTipoDocumento: 0 "FADE" factura, 1 "BADE" boleta, -1 none
    int iMoneda = -1;         // cboMoneda: 0 "SOLES", 1 "DOLARES", -1 none
    QString txtTarjeta;
    QString txtLocal;
    QString txtNombres;
    QString txtRUC;
    QString sTipoCredito;  // bound code of dcbTipoCredito
    QDate dFechaEmision;
    const FilasMemoria* gfax = nullptr;
};

class GrabacionFacturaVentaFutura : public GrabacionCentralLocal::DocumentoGrabado {
public:
    explicit GrabacionFacturaVentaFutura(const PantallaFacturaVentaFutura& pantalla);

    // Runs the recording without opening a box. Grabado: stored at both ends
    // and its ticket printed; Pendiente: the station holds it and it is
    // finished later (the tab may be cleared); NoGrabado: nothing stored,
    // the tab stays as it is. The notices say what to tell, in order.
    Desenlace Grabar();

    // What the run gave besides.
    TipoDocumento tipoDoc = TipoDocumento::Factura;  // factura or boleta
    QString sMoneda;                                 // 'N' or 'E'
    QString sCodVta;                                 // the head office's key, once stored
    bool bDetraccion = false;
    Soles nMontoDetraccion;
    QVector<DetalleVenta> aLineasFactura;
    MotorVenta::ImportesVenta importes;  // what the lines come to: the document's figures
    Dolares nTotalDolares;               // its total at the station's rate

private:
    Desenlace GrabarDocumento();
    bool DecidirDetraccion(Desenlace& d);

    PantallaFacturaVentaFutura m_pantalla;
    Dinero::Porcentaje m_nPorcentajeDetraccion;
    QString m_sCuentaDetraccion;
};

// Registers the head office's side of the invoice with GrabacionCentralLocal
// (done once; the recording and the completion of pending ones need it).
void RegistrarEnvioFacturaVentaFutura();
