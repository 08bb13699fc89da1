#pragma once
// A document the station issues (a factura, a boleta, an O/C, a payment on
// account...): its type, its series and its number, and the one text that
// names it on every paper, message, log and list: "B01-000123".
//
// Every numbering hands one back (the registers', the advance sales', the
// head office's highest), and it travels as it is to the ticket, the rows,
// the note of a recording left unknown, the upload and the re-send.
//
// Numbers run past 999,999 without losing a digit: the number is written
// with six digits at least and with all of its own, so number 1,000,000 of
// series B01 is "B01-1000000" on the ticket, in the messages, in the logs
// and in the head office's rows alike. The papers that give the number
// seven places (a void's "Documento:" line) pass them.

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

#include "core/TipoDocumento.h"

struct Documento {
    std::optional<TipoDocumento> tipo;  // none where only its text is wanted
    QString sSerie;                     // as the numbering row keeps it ("B01")
    qint64 nNumero = 0;

    // "B01-000123", "B01-1000000"; the lists that show the number as stored,
    // without leading zeros ("PA1-7"), pass kSinCeros.
    QString Texto(int nDigitos = 6) const;
    static constexpr int kSinCeros = 1;
    // The number alone as the head office's text columns keep it (Venta01,
    // Pagos, Cuentacte): "000123", "1000000".
    QString NumeroTexto() const;
    // It carries a number (a row without one reads as 0).
    bool Numerado() const { return nNumero > 0; }

    // A document as a row stores it: the series trimmed, the number from a
    // number column or a text of digits ("000123"), 0 when there is none.
    static Documento DeFila(const QVariant& serie, const QVariant& numero,
                            std::optional<TipoDocumento> tipo = std::nullopt);
    // A stored number: a number column or a text of digits; 0 when empty or
    // not a whole number.
    static qint64 LeerNumero(const QVariant& numero);
    // The same, told apart: 0 for Null, none for what is no whole number (a
    // text that is not one, "" included, or a fraction), which a head office
    // edited by hand may hold where SQLite lets a column hold any value.
    static std::optional<qint64> LeerEntero(const QVariant& numero);

    bool operator==(const Documento& o) const { return tipo == o.tipo && sSerie == o.sSerie && nNumero == o.nNumero; }
    bool operator!=(const Documento& o) const { return !(*this == o); }
};

// "SERIE-NNNNNN": the series without blanks around it, a hyphen and the
// number with nDigitos digits at least (leading zeros) and every digit it
// has.
QString TextoDocumento(const QString& sSerie, qint64 nNumero, int nDigitos = 6);
// The number alone, so written ("000123", "1000000").
QString NumeroDocumentoTexto(qint64 nNumero, int nDigitos = 6);
