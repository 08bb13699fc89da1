#pragma once
// Recovery of the document numbering at start-up: each series of this till
// whose local number is behind the highest number the head office holds of
// it, whatever table keeps it (the facturas' and boletas' numbering also in
// the advance-sale invoices, MaximoFacturasCentral), is brought up to it,
// with one placeholder operation row (so the local maxima of document number
// and operation code reach the head office's) and the series' row of
// Config_Documento set to the same values.

#include <QList>
#include <QString>

// The series of the register operations (Operacion). Opens cnnLogistica and
// leaves it open. False when the run stopped half-way (the head office could
// not be read, or a local write failed): *error then holds the description
// the caller shows; the series already brought up stay.
bool ReconciliarNumeracionOperacion(QString* error = nullptr);

// The series of the advance-sale operations (OperacionParalela); the same
// rules, with the placeholder's operation code taken from the local table.
bool ReconciliarNumeracionParalela(QString* error = nullptr);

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
