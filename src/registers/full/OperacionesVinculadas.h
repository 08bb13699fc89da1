#pragma once
// The advance operations a liquidation settles, read from the local
// OperacionParalela: advance payments (PADE, PADV) for the first list,
// consumption notes (N/C) for the second, and the product lines of the
// notes a recorded liquidation settled. Plain functions; the full register
// puts their answers into its lists and its item rows.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "core/Dinero.h"
#include "core/TipoOperacion.h"

struct OperacionVinculada {
    qint64 cOperCode = 0;
    std::optional<TipoOperacion> tipo;  // cOperTipo
    QString nTarjNumb;
    int nMoneda = 0;
    Soles nMontoSoles;
    Dolares nMontoDolares;
    QDateTime dOperFech;
    QString sGlosa;
    qint64 cOperCodeRela = 0;
    QString cDocSerie;
    qint64 cDocCodigo = 0;
    QString sNombre;  // the card's customer in the local copies ("" when none)

    // "PADE", "PADV", and "N/C" for any other type.
    QString Tipo() const;
    // The texts of a list's columns: list 0 (advance payments) ends with
    // "Monto Orig." and "Cliente - Glosa", list 1 (notes) with "PADE/PADV".
    QStringList Columnas(int nLista) const;
};

// Titles, width fractions and alignments of a list's columns.
QStringList TitulosLista(int nLista);
QVector<double> AnchosLista(int nLista);
QVector<int> AlineacionesLista(int nLista);

// The valid (cEstado '1') operation of a code, once, with its customer's
// name. False when the query failed (told by the database object).
bool LeerOperacionVinculada(qint64 nCodigo, QVector<OperacionVinculada>* ops);
// The valid operations that draw on an advance payment (cOperCodeRela).
bool LeerOperacionesDeAdelanto(qint64 nCodigo, QVector<OperacionVinculada>* ops);
// Whether a list takes an operation type: list 0 advance payments (PADE,
// PADV), list 1 consumption notes (N/C).
bool TipoAdmitidoEnLista(int nLista, std::optional<TipoOperacion> tipo);

// An advance payment about to be stored, as the repeat check compares it.
struct PagoAdelantadoNuevo {
    TipoOperacion tipo = TipoOperacion::PagoOtraForma;  // PADE or PADV
    QDateTime dFecha;                                   // compared to the minute
    QString sTarjeta;
    int nMoneda = 1;
    Soles nMontoSoles;
    Dolares nMontoDolares;
    Soles nEfectivoSoles;
    QString sGlosa;
};
// Whether the payment repeats the advance operation recorded just before it
// (code nCodigo - 1): the same operation type, minute, card, currency,
// amounts in soles and dollars (to the cent), cash in soles and gloss; a
// second press of the same key. False when the query failed (told).
bool RepitePagoAnterior(qint64 nCodigo, const PagoAdelantadoNuevo& p, bool* bRepite);

// One product line of a consumption note.
struct LineaNota {
    qint64 cProdCode = 0;
    int nProdCant = 0;
    Dinero::Porcentaje nDscto;  // signed
};
// The product lines of the open consumption notes linked to a liquidation,
// note by note in code order, each in its stored order.
bool LeerLineasLiquidacion(qint64 nLiquidacion, QVector<LineaNota>* lineas);
