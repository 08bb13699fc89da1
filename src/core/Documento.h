#pragma once
// A document the station issues (a factura, a boleta, an O/C, a payment on
// account...): its type, its series and its number, and the one text that
// names it on every paper, message and log: "B01-000123".
//
// Numbers run past 999,999 without losing a digit: the number is written
// with six digits at least and with all of its own, so number 1,000,000 of
// series B01 is "B01-1000000" on the ticket, in the messages and in the
// logs alike. The papers that give the number seven places (a void's
// "Documento:" line) pass them.

#include <QString>
#include <QtGlobal>

struct Documento {
    QString sTipo;   // "01" factura, "02" boleta, "10" O/C, "11" N/C, "12" PADE...
    QString sSerie;  // as the numbering row keeps it ("B01")
    qint64 nNumero = 0;
    QString Texto() const;
};

// "SERIE-NNNNNN": the series without blanks around it, a hyphen and the
// number with nDigitos digits at least (leading zeros) and every digit it
// has.
QString TextoDocumento(const QString& sSerie, qint64 nNumero, int nDigitos = 6);
// The number alone, so written ("000123", "1000000").
QString NumeroDocumentoTexto(qint64 nNumero, int nDigitos = 6);
