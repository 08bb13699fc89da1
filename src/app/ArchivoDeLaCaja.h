#pragma once
// The start-up's two questions about the station's database as a whole:
// is it this till's (core/IdentidadCaja.h), and is it as new as what the
// head office holds of the till (core/TestigoCentral.h)?
//
// Another till's file stops the start-up before anything writes to it,
// saying whose it is and what to do; TXK.cfg is never rewritten from it. A
// file older than the till's last work stops it before the first sale: a
// supervisor is told what the head office holds that the file lacks, which
// numbers may already be on papers, and what to do, and decides
// (DiarioDudoso::PreguntarAlSupervisor) whether the till goes on with it.

#include <QString>

class Conexion;

namespace ArchivoDeLaCaja {

struct RevisionCaja {
    enum class Paso {
        Propia,     // the till's own, recorded
        Registrar,  // nothing in it names another till: recorded as the till's (a file from before the record)
        Mover,      // the till TXK.cfg names as CajaAnterior: it becomes this till's (CompletarCaja)
        Ajena,      // another till's, or unreadable: the start-up stops (sMensaje)
    };
    Paso paso = Paso::Propia;
    QString sCaja;      // the till TXK.cfg names
    QString sAnterior;  // TXK.cfg's CajaAnterior (empty: none)
    QString sMensaje;   // with Ajena: what the start-up's window shows
};

// Before anything writes to the station's database (open on `cnn`, found
// whole). A TXK.cfg without a till code the station can take is left to
// the configuration's reading, which stops the start-up naming it.
RevisionCaja RevisarCaja(Conexion& cnn);

// Once the file has this version's tables: the file recorded as the till's
// or moved to it (only with the till closed and nothing owed to the head
// office: the start-up stops otherwise), and a CajaAnterior that has done
// its work removed from TXK.cfg. False when the start-up must stop, with
// what to show in *mensaje; *aviso: what to tell once it goes on (a move).
bool CompletarCaja(const RevisionCaja& r, QString* mensaje, QString* aviso);

// Once the configuration is read and the head office answers, before
// anything is numbered or delivered: a file older than what the head
// office holds of the till goes on only by a supervisor's decision. False
// when the start-up must stop, with what to show in *mensaje (empty: told
// already).
bool RevisarAntiguedad(QString* mensaje);

}  // namespace ArchivoDeLaCaja
