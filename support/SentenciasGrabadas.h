// The floor of a recording: the INSERT, UPDATE and DELETE statements one run
// of it executed (noted by clsDBAdmin::AnotarSentencias), replayed bare, with
// their bound values, on connections already open, each run of consecutive
// statements of one database in a transaction of its own, as the recording
// groups them (its pending local part, the head office's transaction, its
// local "done" part).
#pragma once

#include <QList>

#include "core/BaseDatos.h"
#include "core/Globales.h"
#include "core/Grabacion.h"

namespace Medicion {

struct GrupoSentencias {
    bool bLocal = false;
    QList<Sentencia> sentencias;
};

// Runs `operacion` once noting its statements; the writes, grouped by database.
template <typename F>
QList<GrupoSentencias> AnotarEscrituras(F&& operacion) {
    QList<clsDBAdmin::SentenciaEjecutada> anotadas;
    objDBAdmin.AnotarSentencias(&anotadas);
    operacion();
    objDBAdmin.AnotarSentencias(nullptr);
    QList<GrupoSentencias> grupos;
    for (const auto& a : anotadas) {
        if (a.tipo != clsDBAdmin::SentenciaEjecutada::Escritura) continue;
        const QString verbo = a.sentencia.sql.trimmed().section(' ', 0, 0).toUpper();
        if (verbo != "INSERT" && verbo != "UPDATE" && verbo != "DELETE") continue;  // locks, BEGIN
        if (grupos.isEmpty() || grupos.last().bLocal != a.bLocal) {
            GrupoSentencias g;
            g.bLocal = a.bLocal;
            grupos.append(g);
        }
        grupos.last().sentencias << a.sentencia;
    }
    return grupos;
}

// Replays the groups: local ones on cnnLocal, the others on `central`.
inline bool RepetirEscrituras(const QList<GrupoSentencias>& grupos, Conexion& central) {
    for (const GrupoSentencias& g : grupos) {
        if (g.bLocal) {
            TransaccionLocal t;
            for (const Sentencia& s : g.sentencias)
                if (!objDBAdmin.EjecutarSentencia(cnnLocal, s)) return false;
            if (!t.Confirmar()) return false;
        } else {
            if (!central.IniciarTransaccion()) return false;
            for (const Sentencia& s : g.sentencias)
                if (!objDBAdmin.EjecutarSentencia(central, s)) return false;
            if (!central.ConfirmarTransaccion()) return false;
        }
    }
    return true;
}

// "local 4, central 1, local 2": the groups in order, for the report.
inline QString DescribirGrupos(const QList<GrupoSentencias>& grupos) {
    QStringList partes;
    for (const GrupoSentencias& g : grupos)
        partes << QString("%1 %2").arg(g.bLocal ? "local" : "central").arg(g.sentencias.size());
    return partes.join(", ");
}

inline int ContarSentencias(const QList<GrupoSentencias>& grupos) {
    int n = 0;
    for (const GrupoSentencias& g : grupos) n += g.sentencias.size();
    return n;
}

}  // namespace Medicion
