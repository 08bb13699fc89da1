#pragma once
// Recovery of the document numbering at start-up, so that no number the head
// office holds for this till is issued again (a local database put back from
// a copy, however old).
//
// Every series the head office holds for this till, whatever table keeps it
// (its Operacion and OperacionParalela rows, and the facturas' and boletas'
// advance-sale invoices, MaximosFacturasCentral), counts in the station's
// numbering row that carries it, else in the row that numbers its type
// (FilaNumeracion: '02' for facturas and boletas) when the station lacks it
// (the copy is older than the series' first document): the row is made,
// with the series of the head office's highest document of it. A row of its
// type that carries another series is a till moved to that series on
// purpose: it goes on from its own series' numbers, never from where the
// series it left ended. A series whose numbers the head office holds as
// something else than whole numbers (a text, a fraction: a head office
// edited by hand) has no last number to go on from, nor has a table whose
// highest operation code of this till is one (a text sorts above every
// number): the run stops, naming it, before anything is written. Each row
// behind the head office's highest number of what it counts is brought up
// to it, with one placeholder operation row (so the local maxima of document
// number and operation code reach the head office's); and the operation
// codes of each table go past the head office's highest code of this till,
// by a placeholder of that code when no row needed one. A placeholder is never
// delivered: the head office holds what it stands for. The series a station
// never issued need not be told apart: any document the head office holds
// for this till counts; one of no type the station numbers, in a series no
// row of the station carries, cannot meet a number the station issues.

#include <QList>
#include <QMap>
#include <QString>

// Before the recovery below: the boletas' numbering row back on the till's
// own series (SerieInicial) when it still holds the series it was made
// with (ConSerieDeCreacion, core/TipoDocumento.h: "B01", which an earlier
// version left when a till's first boleta was not stored, and its later
// documents then took). The row takes the till's series with no number in
// it: the recovery brings it up to what the head office holds of that
// series, and the check of every number (registers/quick/Numeracion.h) past
// what the station holds. What was issued in the old series stays as it
// is, stored and delivered. The change goes to the error log; when the row
// had issued numbers, *aviso says which series the till leaves and which it
// takes (once: the next start finds the till's own). False with *error
// when the row could not be read or written.
bool PonerSerieDeLaCaja(QString* aviso, QString* error = nullptr);

// The series of the register operations (Operacion). Opens cnnLogistica and
// leaves it open. False when the run stopped half-way (the head office could
// not be read or holds a series it cannot read, or a local write failed):
// *error then holds the description the caller shows; the series already
// brought up stay.
bool ReconciliarNumeracionOperacion(QString* error = nullptr);

// The series of the advance-sale operations (OperacionParalela); the same
// rules.
bool ReconciliarNumeracionParalela(QString* error = nullptr);

// What the two runs above would bring the station's numbering rows to, read
// without writing anything (the start-up asks a supervisor about an older
// file before it runs them): every row the station has or a run would make,
// by its type (cTipoDoc), with the series it numbers (a row to be made: the
// series of the head office's highest document of it), its last number and
// the head office's highest of what it counts for this till (the row is
// brought up to it when behind). False where a run would stop, with the same
// description in *error.
struct NumeracionRecuperada {
    QString sTipo;
    QString sSerie;
    bool bExiste = false;
    qint64 nNumero = 0;
    qint64 nCentral = 0;
};
bool LeerNumeracionRecuperada(QMap<QString, NumeracionRecuperada>* filas, QString* error = nullptr);

// The numbers of a log the start-up set aside unapplied (its documents were
// printed, or may have been): each series brought up to the highest number
// the log held, with one placeholder row as above (its operation code above
// the log's highest and the station's), when the station's own numbering of
// it is behind; then each numbering row of the log: made as the log had it
// when the station has none of its type (a row made inside the log), raised
// to its number when behind, so the next document takes the number after it
// without a correction. Nothing otherwise, so a second run changes nothing.
// False with the description the caller shows when a local write failed.
struct SerieReservada {
    bool bParalela = false;  // numbered in OperacionParalela
    QString sTipo, sSerie;
    qint64 nNumero = 0;
    qint64 nCodigo = 0;
};
// A numbering row of the log (Config_Documento).
struct FilaReservada {
    QString sTipo, sSerie;
    qint64 nNumero = 0;
    qint64 nCodigo = 0;
};
bool ReservarNumeracion(const QList<SerieReservada>& series, const QList<FilaReservada>& filas,
                        QString* error = nullptr);
