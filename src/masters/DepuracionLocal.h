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

#include "core/Desenlace.h"

// The range takes both days whole; an end before the start selects nothing.
// Grabado with its notices: how many operations of the range were kept
// (unsent or open), when any, then the success. NoGrabado, nothing purged,
// with one notice: "No se depuró nada. " and what failed. It opens no box:
// the purge's window shows it.
Desenlace DepurarDatosLocales(const QDate& dInicial, const QDate& dFinal, bool bTeclado, bool bProducto);
