#pragma once
// What has been consumed of an advance-sale invoice: its valid consumption
// notes, wherever they are kept.
//
// A consumption note is an OperacionParalela row of the note's document type
// (TipoDocumento::NotaConsumo) whose gloss is "REF. SIST. LOGISTICA" and
// whose link cOperCodeRela holds the invoice's head-office sale code
// (Venta01.cCodVta). The notes counted are:
//   - this station's, live (OperacionParalela) and moved to history
//     (OperacionParalela_Historico, summed by invoice in ConsumoHistorico as
//     its rows are written), voided ones left out (state '0' or a voiding
//     code); liquidated ones (state '2') count;
//   - those the head office holds (uploaded by every station at its
//     closing), a head-office row counted only when no row of the station
//     has its till and operation code: a note this station still keeps is
//     counted once, as the station knows it. (When the head office holds as
//     many of this till's notes as the station has delivered, they are
//     those; only otherwise are this till's rows compared one by one.)
// A note another station has recorded but not uploaded yet is not seen.
//
// Plain functions: the consumption-note tab and its recording use them, and
// so can any check that needs to know whether an invoice has been consumed.

#include <QString>

#include "core/BaseDatos.h"
#include "core/Dinero.h"

struct ConsumoDocumento {
    Soles nMonto;    // soles consumed: the notes' amounts as stored
    int nNotas = 0;  // valid notes counted
};

// The invoice's sale code as the link stores it: a whole number. False (and
// nothing read) for any other text.
bool CodigoVentaValido(const QString& sCodVta, qint64* nCodVta = nullptr);

// Reads the consumption of the invoice `sCodVta` at the station and at the
// head office (on `central` when given and open, else on a connection of its
// own). False when either could not be read or the code is no whole number;
// the failure has been told (the database object's message), except the
// code, which is the caller's to tell.
bool LeerConsumoDocumento(const QString& sCodVta, ConsumoDocumento& consumo, Conexion* central = nullptr);

// The amount consumed of an invoice, in soles; *ok false when it could not be
// read (then 0 is returned, and must not be taken as nothing consumed).
Soles ObtenerMontoConsumido(const QString& sCodVta, bool* ok = nullptr, Conexion* central = nullptr);

// The two readings of an invoice's consumption (the benchmark's floor runs
// them bare): the station's notes (its valid amount, live rows' as stored
// in "monto" and history's in whole céntimos in "centimos", its valid notes,
// its notes delivered) and the head office's valid notes by till.
Sentencia SentenciaConsumoLocal(qint64 nCodVta);
Sentencia SentenciaConsumoCentral(qint64 nCodVta);
