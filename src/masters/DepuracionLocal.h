#pragma once
// Purge of the station's sales data of a range of days from the local
// database, with the options of freeing the register keys and deleting
// every product, and the reset of the last-synchronisation date so that the
// next synchronisation takes every master record from the head office.
//
// Everything runs in one transaction: a failure leaves the database as it
// was. Operations not yet sent to the head office or not yet closed by a Z
// report are kept, whatever their date: they exist nowhere else.

#include <QDate>

struct ResultadoDepuracion {
    bool bExito = false;
    int nConservadas = 0;  // operations of the range kept (unsent or open)
};

// The range takes both days whole; an end before the start selects nothing.
// A failure has been told (the database object's message).
ResultadoDepuracion DepurarDatosLocales(const QDate& dInicial, const QDate& dFinal, bool bTeclado, bool bProducto);
