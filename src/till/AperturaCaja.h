#pragma once
// Opening the till: the opening cash, the first shift and the closing
// watermarks are stored, and the rows left open from before the last Z
// report are closed, all in one transaction.

#include <QString>

#include "core/Dinero.h"

struct ResultadoApertura {
    enum Estado {
        Aperturada,       // everything stored; sTurno is "01"
        CierrePendiente,  // an interrupted closing must be finished first; nothing stored
        Fallida           // something failed (sAviso says what); nothing stored
    };
    Estado estado = Fallida;
    // Why it failed, for the one message the screen shows.
    QString sAviso;
    // Two or more rows older than the last Z report were still open and have
    // been closed now (register operations, advance-sale operations).
    bool bCerroOperaciones = false;
    bool bCerroParalelas = false;
};

// Stores the opening with the amounts in soles and dollars. Sets sTurno to
// "01" only when everything was stored.
ResultadoApertura AperturarCaja(Soles aperturaSoles, Dolares aperturaDolares);

// The message shown when earlier rows were closed by the opening.
extern const char* const kMensajeOperacionesAnteriores;
