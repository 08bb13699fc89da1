#pragma once
// Which till the station's database belongs to.
//
// The file records its till (table CajaArchivo); the start-up compares it,
// before anything writes to the file, with the till TXK.cfg names and with
// the till code the file's own words carry: its configuration's till
// (CONFIGURACION.Caja), its newest sale, advance-sale operation, advance-sale
// document and closing, and every sale and advance-sale operation it still
// owes the head office. A file any of them says is another till's is not
// used: with it the station would issue that till's numbers and send that
// till's work as its own. A file from before the record (an earlier version)
// gets it once, from TXK.cfg, when nothing in it names another till.
//
// A till moved on purpose (TXK.cfg's CajaAnterior names the till the file
// was, with Caja the new one) is recorded as the new till's with the keys of
// its newest rows then: rows up to them are the till's before, and none of
// them is taken as this till's (the re-send of a day sends only the rows of
// the station's till); its boletas and facturas take the new till's series.

#include <QDateTime>
#include <QString>

class Conexion;

namespace IdentidadCaja {

struct Lectura {
    bool bRegistrada = false;  // the file records its till
    QString sCaja;             // the till it records
    QString sCajaAnterior;     // the till it was before a move (empty: none)
    // The till other than the one asked that the file names (empty: it is
    // that till's), and where it says so, in words that follow "así consta
    // en" ("su configuración", "su última operación"...).
    QString sAjena, sDonde;
};

// The file on `cnn` read as to its till and compared with `caja`, writing
// nothing (an older file may lack the tables: they count as empty). False
// with the reason in *error when it could not be read.
bool Leer(Conexion& cnn, const QString& caja, Lectura* l, QString* error);

// Records the file as `caja`'s (once: a file from before the record). False
// with the reason in *error.
bool Registrar(Conexion& cnn, const QString& caja, QString* error);

// The file, `anterior`'s, becomes `caja`'s on purpose, in one transaction:
// its record with the keys of its newest rows, its configuration's till,
// its boletas' and facturas' numbering rows taken away (the new till's
// series is made anew), and the head office's witness of `caja` left to be
// taken at the next reading (TestigoCentral.h). False with the reason in
// *error.
bool Mover(Conexion& cnn, const QString& anterior, const QString& caja, QString* error);

}  // namespace IdentidadCaja
