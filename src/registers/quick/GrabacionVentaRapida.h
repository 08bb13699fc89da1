#pragma once
// Recording of a quick-register sale: document type and number, the number
// checks against the station's and the head office's highest numbers, the
// cash drawer, the ticket, the Operacion rows of the lines and of the
// payment, and the loyalty points. Plain class: the register's window fills
// it from its boxes and fields, tests run it without a window.
//
// The station's recording rule (core/Grabacion.h): the numbering row, the
// print correlative, the operation code, the line rows, the payment row, the
// sale's points entry (a queued Acumulacion_Punto row) and the ticket kept
// for a reprint are written in one local transaction; the drawer opens and
// the ticket prints only after it committed. Either the sale is stored whole
// or nothing of it is. The recording opens no box: it returns its outcome
// (core/Desenlace.h), which says plainly when the sale was not stored and
// why, or that a stored sale's ticket did not print, and the register shows
// it once the recording is over. The points are then delivered to the
// customer database at once when it answers (else by the start-up's upload).

#include <QString>
#include <QVariant>
#include <functional>

#include "core/BaseDatos.h"
#include "core/Desenlace.h"
#include "core/Dinero.h"
#include "core/Documento.h"
#include "motor/Pago.h"
#include "registers/quick/VentaRapida.h"

// What the recording reads from the register's boxes.
struct PantallaVentaRapida {
    QString txtRUC;
    QString txtCantidad;
    QString txtTarjeta;
    QString txtLocal;
    QString txtCliente;
    int nIdLocal = -1;         // the premises list's chosen code (-1: none)
    QString sNombreCliente{};  // the card customer's name
    int nLocalNombre = 0;      // the premises that name was looked up at (0: none)
};

class GrabacionVentaRapida {
public:
    GrabacionVentaRapida(VentaRapida& venta, const PantallaVentaRapida& pantalla, Pago& pago);

    // The change dialog of a "C/VUELTO" sale: true when the cashier accepted
    // it (the amounts are then in the payment given).
    std::function<bool(Pago&)> PedirVuelto;
    // Shows the refreshed total ("TOT:..." text).
    std::function<void(const QString&)> MostrarTotal;

    // Runs the recording. Grabado when the sale was stored (the register
    // then clears its screen); otherwise it ended earlier and the notices say
    // why (none when the cashier left the change dialog). The register shows
    // the notices (Mostrar) once it returns.
    Desenlace Grabar();

    // What the run gave.
    TipoDocumento tipoDoc = TipoDocumento::Boleta;  // a factura with a RUC
    QString sRuc;
    Documento documento;    // the sale's document: its type, series and number
    int nCodigo = 0;        // cOperCode of every row of the sale
    QString sTexto;         // the ticket text
    bool bImpreso = false;  // the stored sale's ticket printed

private:
    bool TomarNumero(Desenlace& d);
    bool VerificarNumero(Desenlace& d);
    bool InsertarFilas(const QString& sTarjeta, const QVariant& vLocal, const QString& sFecha, Soles nTotal);

    VentaRapida& m_venta;
    PantallaVentaRapida m_pantalla;
    Pago& m_pago;
    QString m_sLog;
};

// The last stored ticket of a register ("RAPIDA" for the quick register),
// kept inside the recording's transaction so that it can be printed again.
bool GuardarUltimoTicket(const QString& sRegistro, int nCodigo, const QString& sTexto);
// Prints the last stored ticket of a register again: the same text with the
// next print correlative of printer 1 (taken and stored before printing),
// and, for a quick-register sale voided since, the mark of its void under
// its number. Grabado when it printed; otherwise the notice says why (none
// kept, or the printer's failure), for the register to show.
Desenlace ReimprimirUltimoTicket(const QString& sRegistro = QStringLiteral("RAPIDA"));
