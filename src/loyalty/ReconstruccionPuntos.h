#pragma once
// One-off conversion of the older points tables of the customer database
// (Acumulacion, Canje) into the current ones (Acumulacion_Punto,
// Canje_Punto), under the customers' current codes, and the balance of each
// customer set again from its rows. Nothing in the station's screens runs it.
//
// Older rows are chosen by the older code (Cliente.sCodigoOriginal), once
// per customer; an older code without a customer is skipped. A copied row
// takes the customer's premises, its card number (the code padded to eight
// digits) and, for earnings, the next row number of the customer. A row
// already copied is not copied again, so a second run changes nothing.
// The whole rebuild is one transaction of the customer database.

#include "core/Desenlace.h"

// Grabado when the rebuild was committed (its two "Proceso terminado"
// notices); else one notice saying what failed and what to do, and nothing
// changed. Shows nothing itself: its caller shows what it returns.
Desenlace ReconstruirPuntos();
