#pragma once
// Recording of a consumption note (N/C, operation type 21, document type
// '11', series NC1): goods the customer takes against an advance-sale
// invoice of the head office. The note is the station's own: one
// OperacionParalela row linked to the invoice's sale code and one
// OperacionParalelaProducto row per line, written with the numbering row in
// one local transaction; the ticket prints on the alternate printer once the
// note is stored. The head office is only read: just before the note is
// stored, what is left of the invoice is read again (the station's notes and
// those the head office holds) and the note must fit in it.
//
// Plain class: the workspace fills it from its consumption-note tab; tests
// run it without a window.

#include <QString>
#include <QVector>
#include <functional>

#include "advance_sales/PasosVentaFutura.h"
#include "core/Documento.h"

class FilasMemoria;

// What the recording reads from the workspace.
struct PantallaNotaConsumo {
    const FilasMemoria* gfax2 = nullptr;  // the note's grid
    QString txtSolesNC, txtDolaresNC;     // the note's totals
    QString txtEfectivoSoles, txtEfectivoDolares, txtVueltoSoles, txtVueltoDolares;
    // The invoice picked.
    QString NC_cCodVta, NC_DscCliente, NC_cClienteCode, NC_IdLocal;
    double NC_TotVta = 0;
    // The invoice tab's name and RUC boxes (the ticket's head).
    QString txtNombres, txtRUC;
};

// One line of the note as it is printed and stored.
struct LineaNotaConsumo : PasosVentaFutura::LineaGrilla {
    double nCantidad = 0;  // as the totals read it: an empty cell is 1
};

class GrabacionNotaConsumo {
public:
    explicit GrabacionNotaConsumo(const PantallaNotaConsumo& pantalla);

    // The supervisor's authorisation for a line with a percentage: true when
    // granted, with the supervisor's name.
    std::function<bool(QString& sSupervisor)> Autorizar;

    // True when the note is stored (and its ticket sent to the printer).
    // False when nothing was stored; the cashier was told why.
    bool Grabar();

    // What the run gave.
    qint64 nOperCode = 0;
    Documento documento;  // the note's: type '11', series and number
    QString sTexto;       // the ticket
    QString sLog;         // the numbering log of this note
    bool bAcceso = false;
    QString sSupervisor;
    double nMontoConsumido = 0;    // read again at the save
    double nMontoPorConsumir = 0;  // the invoice's total less that
    double nEfectivoSoles = 0;
    QVector<LineaNotaConsumo> aLineasNC;

private:
    bool LeerLineas();
    bool Escribir(qint64 nCodVta);

    PantallaNotaConsumo m_p;
};
