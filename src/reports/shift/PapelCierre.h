#pragma once
// The paper of a closing's report (its Z1 on the alternate printer, its Z on
// the main one), printed once as the original. Its _Tmp row carries where
// the paper stands (bImpreso): not sent (0, Null), sent (2) or printed (1).
// "Sent" is stored before the paper goes to the printer and "printed" once
// the printer took it; a print-out that failed puts it back to "not sent",
// to be printed again as the original. A paper found "sent" (the station
// stopped between the two marks, or "printed" could not be stored) may have
// come out already: it is printed again only as a copy, marked so at its
// top and its end.

#include <QString>
#include <QVariant>

#include "reports/shift/BufferReporte.h"

namespace PapelCierre {

enum class Estado { SinEnviar, Enviado, Impreso };

// The line that marks a copy.
QString LineaCopia();

// The _Tmp row just inserted on the station's connection (its rowid).
bool FilaInsertada(QVariant* fila);
// The newest _Tmp row of printer nImpresora's report number nNumero, and
// where its paper stands; *fila null when there is none. False when it
// cannot be read (told by the database object).
bool BuscarFila(int nImpresora, qlonglong nNumero, QVariant* fila, Estado* estado);

// The paper marked as a copy: the copy line before its first line and after
// its last.
BufferReporte Copia(const BufferReporte& papel);

// Prints the paper of row `fila` on printer 1 or 2 as print files named
// sArchivo, marked as above (a copy when it stood "sent"). True when it
// printed; false when the print-out failed (told by the printer). A mark
// that cannot be stored ends the attempt with ErrorReporte (the database
// object's notice tells it); when it is "sent", nothing goes to the printer.
bool Imprimir(const BufferReporte& papel, int nImpresora, const QString& sArchivo, const QVariant& fila, Estado estado);

}  // namespace PapelCierre
