#pragma once
// Recording of a quick-register sale: document type and number, the number
// checks against the station's and the head office's highest numbers, the
// cash drawer, the ticket, the Operacion rows of the lines and of the
// payment, and the loyalty points. Plain class: the register's window fills
// it from its boxes and fields, tests run it without a window.
//
// The numbering row, the line rows and the payment row of one sale are
// written in one transaction on the local database: either the sale is
// stored whole or nothing of it is, and the cashier is told plainly when it
// was not stored. Points are recorded only once the sale is committed.

#include <QString>
#include <QVariant>
#include <functional>

#include "registers/quick/VentaRapida.h"

// What the recording reads from the register's boxes.
struct PantallaVentaRapida {
    QString txtRUC;
    QString txtCantidad;
    QString txtTarjeta;
    QString txtLocal;
    QString txtCliente;
    int nIdLocal = -1;        // the premises list's chosen code (-1: none)
    QString sNombreCliente;   // the card customer's name
};

// Cash received and change of the sale, soles and dollars.
struct PagoVentaRapida {
    double iEfectivo = 0;
    double iVuelto = 0;
    double iEfectivoDolares = 0;
    double iVueltoDolares = 0;
};

class GrabacionVentaRapida {
public:
    GrabacionVentaRapida(VentaRapida& venta, const PantallaVentaRapida& pantalla, PagoVentaRapida& pago);

    // The change dialog of a "C/VUELTO" sale: true when the cashier accepted
    // it (the amounts are then in the payment given).
    std::function<bool(PagoVentaRapida&)> PedirVuelto;
    // Shows the refreshed total ("TOT:..." text).
    std::function<void(const QString&)> MostrarTotal;

    // Runs the recording. True when the sale was stored (the register then
    // clears its screen); false when it ended earlier, the cashier told.
    bool Grabar();

    // What the run gave.
    QString sTipoDoc;   // "01" factura, "02" boleta
    QString sRuc;
    QString sSerie;
    int nNumero = 0;
    int nCodigo = 0;    // cOperCode of every row of the sale
    QString sTexto;     // the ticket text
    bool bImpreso = false;

private:
    bool TomarNumero();
    bool VerificarNumero(bool bPrimera);
    bool InsertarFilas(const QString& sTarjeta, const QVariant& vLocal, const QString& sFecha,
                       double nImportePuntos);

    VentaRapida& m_venta;
    PantallaVentaRapida m_pantalla;
    PagoVentaRapida& m_pago;
    QString m_sLog;
};
