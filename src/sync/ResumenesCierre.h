#pragma once
// The closing summaries (CabeceraZ, with their product lines DetalleZ) at
// the head office: every summary the station holds not delivered yet, with
// its lines, in one head-office transaction, marked here only after that
// commit. A summary is known at the head office by its delivery key, so a
// summary delivered twice (a stop between the commit and the mark) is only
// marked the second time. What the head office counted already of a
// summary's rows (a copy's sales closed again after a restore) is taken off
// its totals and lines. The upload of closed shifts (SubidaTurnos) and the
// re-send of a day (ReenvioDia) deliver them.

#include <QString>
#include <functional>

namespace ResumenesCierre {

struct Entrega {
    int nEnviados = 0;  // summaries the head office took (or held already) and marked here
    // The synchronisation window's line of a failure (empty: none): what
    // stays owed then goes with the next delivery.
    QString sLinea;
};

// Delivers every summary owed. `trasConfirmar`, when set, is called after
// the head-office commit, before the local marks: true stops there (a
// test's power cut).
Entrega Entregar(const std::function<bool()>& trasConfirmar = {});

// How many summaries the station still owes the head office (-1: the
// station's database could not be read).
int Pendientes();

}  // namespace ResumenesCierre
