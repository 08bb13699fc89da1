#pragma once
// Recording of a consumption note (N/C: TipoOperacion::NotaConsumo,
// TipoDocumento::NotaConsumo, series NC1): goods the customer takes against an advance-sale
// invoice of the head office. The note is the station's own: one
// OperacionParalela row linked to the invoice's sale code and one
// OperacionParalelaProducto row per line, written with the numbering row in
// one local transaction; the ticket prints on the alternate printer once the
// note is stored. The head office is only read: just before the note is
// stored, what is left of the invoice is read again (the station's notes and
// those the head office holds) and the note must fit in it.
//
// Plain class: the workspace fills it from its consumption-note tab; tests
// run it without a window. The lines, the ticket and the rows carry the
// engine's figures (motor/Venta.h): each line's amount to the cent, the
// note's total their sum.

#include <QString>
#include <QVector>
#include <functional>

#include "advance_sales/PasosVentaFutura.h"
#include "core/Desenlace.h"
#include "core/Dinero.h"
#include "core/Documento.h"
#include "motor/Venta.h"

class FilasMemoria;

// What the recording reads from the workspace: the note's lines (the grid's
// row store: the recording works them out on the engine), the invoice picked,
// and the cash and change of the invoice tab's hidden boxes, read at the form.
struct PantallaNotaConsumo {
    const FilasMemoria* gfax2 = nullptr;  // the note's grid
    Soles nEfectivoSoles, nVueltoSoles;
    Dolares nEfectivoDolares, nVueltoDolares;
    // The invoice picked.
    QString NC_cCodVta, NC_DscCliente, NC_cClienteCode, NC_IdLocal;
    Soles NC_TotVta;
    // The invoice tab's name and RUC boxes (the ticket's head).
    QString txtNombres, txtRUC;
};

class GrabacionNotaConsumo {
public:
    explicit GrabacionNotaConsumo(const PantallaNotaConsumo& pantalla);

    // The supervisor's authorisation for a line with a percentage: true when
    // granted, with the supervisor's name.
    std::function<bool(QString& sSupervisor)> Autorizar;

    // Runs the recording without opening a box: Grabado when the note is
    // stored (and its ticket sent to the printer), NoGrabado when nothing
    // was stored, each with what the cashier is to be told, in order.
    Desenlace Grabar();

    // What the run gave.
    qint64 nOperCode = 0;
    Documento documento;  // the note's: its type, series and number
    QString sTexto;       // the ticket
    QString sLog;         // the numbering log of this note
    bool bAcceso = false;
    QString sSupervisor;
    Soles nMontoConsumido;    // read again at the save
    Soles nMontoPorConsumir;  // the invoice's total less that
    QVector<DetalleVenta> aLineasNC;
    MotorVenta::ImportesVenta importes;  // what the lines come to: the note's figures
    Dolares nTotalDolares;               // its total at the station's rate

private:
    // The local transaction. False when it stopped: `avisos` then holds why,
    // when a step said it (the bound of the numbers); a database's failure
    // is held by the caller.
    bool Escribir(qint64 nCodVta, Desenlace& avisos);

    PantallaNotaConsumo m_p;
};
