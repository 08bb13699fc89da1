#pragma once
// Number and date formats used everywhere on screens, tickets and reports,
// the reading of typed amounts, and the two roundings.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

namespace Formato {
// Common patterns.
inline const QString kDosDecimales = QStringLiteral("0.00");
inline const QString kMiles = QStringLiteral("###,###,###,##0.00");
inline const QString kSeisDigitos = QStringLiteral("000000");
inline const QString kFecha = QStringLiteral("dd/mm/yyyy");
// The largest amount the pattern kMiles shows.
constexpr double kImporteMaximo = 999999999999.99;
// The bound of a sale and of a payment: every quantity, price, line amount
// and total typed on the registers and the advance-sale grids, and every
// payment on account, lies within it (far inside what the pattern and the
// columns hold, and beyond anything the venue sells).
constexpr double kMontoMaximo = 9999999.99;
// Quantities are whole units, up to the whole part of that bound.
constexpr double kCantidadMaxima = 9999999;
}  // namespace Formato

// Formats a number with a pattern of '0' (digit always shown), '#' (digit
// shown when significant), ',' (thousands separators) and '.' (decimal
// point): "0.00" 1234.5 -> "1234.50"; "###,###,###,##0.00" -> "1,234.50";
// "###,###,###,####.00" 0.5 -> ".50"; "000000" 7 -> "000007". Halves are
// rounded away from zero. Text before and after the digits is kept.
// A double is formatted as the decimal it stands for (Dinero::UnidadesDe).
QString FormatoNumero(double valor, const QString& patron);
// The exact figure `unidades` x 10^-escala with such a pattern (an amount's
// céntimos with escala 2: Dinero::Texto).
QString FormatoUnidades(qint64 unidades, int escala, const QString& patron);

// The items of a list in a sentence: "a", "a y b", "a, b y c" ("" for none).
QString Enumeracion(QStringList items);

// A text right-aligned in a field of the given width (tickets, displays);
// a longer text keeps its rightmost characters.
QString AlinearDerecha(const QString& texto, int ancho);

// Columns of a receipt: tickets, slips and reports print at most 39
// characters a line.
constexpr int ANCHO_RECIBO = 39;

// A text of the data (a name, a description, a header line) as a ticket or
// report line may hold it: each control character (line breaks and tabs
// included, DEL and the C1 controls) becomes a blank, so that no data breaks
// a line of the paper or carries a printer command.
QString TextoImprimible(const QString& texto);
// TextoImprimible on each of the texts given (the data fields of a ticket).
void HacerImprimibles(std::initializer_list<QString*> textos);
// The one rule for a text that is stored (typed, pasted or read into a box,
// or a code of TXK.cfg): it holds
// - none of the control characters TextoImprimible blanks (a NUL among
//   them, at which PostgreSQL would cut the text), line breaks (CR, LF)
//   aside in a box of several lines (bVariasLineas);
// - no format character (Unicode's category Cf: zero-width spaces and
//   joiners, direction marks and overrides such as U+202E, the byte-order
//   mark U+FEFF, the soft hyphen...): unseen, they make "RO\u200BSA" a user
//   beside "ROSA", or show a text in another order than it is stored;
// - no character that draws nothing (the combining grapheme joiner U+034F,
//   the variation selectors U+FE00-U+FE0F and U+E0100-U+E01EF, the Hangul
//   fillers U+115F, U+1160, U+3164 and U+FFA0, the blank braille pattern
//   U+2800 and the other default-ignorable characters outside Cf, the
//   unassigned U+2065 among them): unseen, they make "RO\u034FSA" a user
//   beside "ROSA" just as well;
// - no code point that no character is assigned to (U+0378, the
//   noncharacters U+FFFE and U+FFFF...); a private-use character (U+E000 to
//   U+F8FF, planes 15 and 16) is taken: it is assigned, and a font draws it
//   (its own sign or an empty box), never nothing;
// - no half of a character (a surrogate without its pair), which the
//   database would join to the character after it.
// Empty when the text keeps the rule; else what it holds, in words that
// follow a name: "tiene caracteres de control (no visibles, ...)".
QString CaracteresNoAdmitidos(const QString& texto, bool bVariasLineas = false);
// That rule for a box: empty when the text keeps it, else the message that
// tells it, naming the box: "Nombres: tiene caracteres de control ...".
QString RevisarTextoCaja(const QString& texto, const QString& sCaja, bool bVariasLineas = false);
// A box's text and name for RevisarTextosCajas.
struct CajaTexto {
    QString sTexto;
    QString sCaja;
    bool bVariasLineas = false;
};
// RevisarTextoCaja on each text in turn: the message of the first one
// refused, empty when none is.
QString RevisarTextosCajas(std::initializer_list<CajaTexto> textos);
// A line of a receipt as its paper holds it: TextoImprimible and, when it is
// wider than ANCHO_RECIBO characters, only its blanks taken off to fit (those
// at its end, at its start, then the extra ones of its inner runs). A line
// whose text is wider than the paper even so keeps every character, as it
// was laid out: no letter of a name, an address or a figure is ever cut.
QString LineaRecibo(const QString& linea);
// A ticket built as one text of lines joined by CR LF, each line as
// LineaRecibo gives it; a carriage return some tickets begin a line with is
// kept in front of it (a return to the line's start). Its data must be
// printable before it is joined (HacerImprimibles): a line break of the
// data would otherwise stand as one of the ticket.
QString TextoRecibo(const QString& texto);

// A taxpayer's RUC as the registers and the advance sales take it: eleven
// digits whose last is the check digit of the first ten (weights 5 4 3 2 7 6
// 5 4 3 2; 11 less the sum's remainder by 11, 10 giving 0 and 11 giving 1).
// The empty text when the (trimmed) RUC is one, else the message that tells
// what is wrong with it, in Spanish.
QString MotivoRucInvalido(const QString& sRuc);

// How a paper centres a line of length L (the text as TextoImprimible gives
// it): Int((nAncho - L) / 2) blanks before it, at most nBlancos. A text wider
// than nAncho gets no blank and keeps every character: the header lines are
// the venue's name and address, which always print whole.
struct ReglaCentrado {
    int nAncho;
    int nBlancos;
};
// Tickets, reprints, void tickets and the stock listing: 40 columns, 60
// blanks (a short text always finds its blanks).
inline constexpr ReglaCentrado kCentradoTicket{40, 60};
// The shift reports' header lines (X/Z, X-1/Z1, also for a typed day) and
// the void ticket's label: 40 columns after 18 blanks, so a line of one or
// two characters stands after 18 blanks.
inline constexpr ReglaCentrado kCentradoReporte{40, 18};
QString Centrada(const QString& texto, const ReglaCentrado& regla);
// A line of a ticket centred so, as LineaRecibo fits it to the receipt.
QString CentradaRecibo(const QString& texto, const ReglaCentrado& regla = kCentradoTicket);

// The withdrawal ticket's centring: (ancho - length) \ 2 blanks before the
// text. A text never loses a character: one longer than `ancho` but within
// the receipt is printed whole from the first column, and one longer than
// the receipt is broken at its blanks (a word longer than the receipt at the
// receipt's width) into lines placed the same way. The text is taken as
// TextoImprimible gives it.
QStringList LineasCentradas(const QString& texto, int ancho, int anchoRecibo = ANCHO_RECIBO);

// The bounds a typed amount must keep. A sign ('-' or '+') is accepted only
// when the minimum is below zero. The default bounds hold any amount the
// pattern "###,###,###,##0.00" can show, of either sign, with any decimals.
struct LimitesImporte {
    double nMinimo = -Formato::kImporteMaximo;
    double nMaximo = Formato::kImporteMaximo;
    // The most decimals the figure may carry (zeros at its end aside): 2
    // where the cent is the unit; -1 for any.
    int nDecimales = -1;
    // Thousands separators (",") in their places; without them a comma is
    // no part of a number ("3,745" is no exchange rate).
    bool bMiles = true;
};
// What a cashier may type as an amount of money: no sign, up to the one
// bound Formato::kMontoMaximo, whole cents ("0.001" is no amount).
inline constexpr LimitesImporte kLimitesMonto{0, Formato::kMontoMaximo, 2};

// A typed amount read back, strictly: blanks around it are ignored; digits
// with at most one decimal point; thousands separators (",") only between
// groups of three digits before the point; a sign only where the bounds allow
// one; and the value within the bounds. No exponents, "nan" or "inf".
// *ok false (and 0) when the text is no such amount.
double LeerImporte(const QString& texto, bool* ok = nullptr, const LimitesImporte& limites = {});

// The one reading of an amount typed into a box of the station (the till's
// opening, a withdrawal, counted cash, cash received, a payment, a price):
// LeerImporte within the limits. False when the text is no such amount, with
// *sMensaje the message that tells it naming the box: the range
// (MensajeRango), or the two decimals of a figure within it that carries a
// fraction of a cent. An empty box is refused too: the boxes that take it as
// 0 say so before they read.
bool LeerMontoCaja(const QString& texto, const QString& sCaja, double* valor, QString* sMensaje,
                   const LimitesImporte& limites = kLimitesMonto);

// What a box of numbers holds, which words tell a refusal: money (its
// limits, the cent its unit), a percentage, an exchange rate, a whole number
// (a count, a number to look up or to start from).
enum class ClaseNumero { Monto, Porcentaje, TipoCambio, Entero };
struct ReglaNumero {
    ClaseNumero clase = ClaseNumero::Monto;
    LimitesImporte limites = kLimitesMonto;
};
// A percentage (service, discount or surcharge): from 0 to 100, two decimals
// at most, no sign, no separators.
inline constexpr ReglaNumero kReglaPorcentaje{ClaseNumero::Porcentaje, {0, 100, 2, false}};
// An exchange rate, soles per dollar: above 0, three decimals at most
// ("3.745"), no sign, no separators ("3,745" is refused, never 3.75).
inline constexpr ReglaNumero kReglaTipoCambio{ClaseNumero::TipoCambio, {0.001, 9999.999, 3, false}};
// A whole number from `minimo` to `maximo`: digits only, and thousands
// separators in their places with bMiles (a count the screen shows so).
constexpr ReglaNumero ReglaEntero(double minimo, double maximo, bool bMiles = false) {
    return {ClaseNumero::Entero, {minimo, maximo, 0, bMiles}};
}
// The one reading of a number typed or pasted into a box of any screen
// (LeerMontoCaja is its reading of money): the text as it stands, within the
// rule's limits, never another figure made of its characters. False when it
// is no such number, with *sMensaje the message naming the box: a fraction
// finer than the box takes, a comma where none goes, or the range.
bool LeerNumeroCaja(const QString& texto, const QString& sCaja, const ReglaNumero& regla, double* valor,
                    QString* sMensaje);
// The message of a value above what the box may take in its place (a card
// payment past the sale, a change past what was paid), naming the box and
// the most it takes there.
QString MensajeTopeExcedido(const QString& sCaja, const QString& sQue, double nTope);

// The station's service percentage (sPorcServ, or a text like it) as the
// number it stands for: blanks anywhere are ignored and the number it begins
// with is read ("1 0" and " 10 %" are 10); a text without one is 0. Every
// reader of the percentage goes through here, so none of them drops the
// service charge on a stray blank.
double LeerPorcentaje(const QString& texto);
// *ok false when the text holds no number at all.
double LeerPorcentaje(const QString& texto, bool* ok);
// The message of a box whose typed value is refused, naming the box and the
// range: "Cant.: ingrese un número entre 1 y 9,999,999." (whole numbers
// shown without decimals when bEnteros).
QString MensajeRango(const QString& sCaja, double nMinimo, double nMaximo, bool bEnteros = false);
// The message of an amount typed with more decimals than its box takes
// ("0.001" where the cent is the unit).
QString MensajeDecimales(const QString& sCaja);
// The message of a quantity typed with a fraction of a unit ("1.5"): units
// are sold whole, never rounded.
QString MensajeCantidadEntera(const QString& sCaja);
// The message of a quantity whose comma may be a decimal comma ("1,000": a
// thousand units, or one?), in the words of every box of whole numbers
// (LeerNumeroCaja): a comma is a thousands separator only beside a decimal
// point ("1,000.00", as a grid shows a quantity). Empty when the text holds
// no such comma.
QString MensajeCantidadConComa(const QString& texto, const QString& sCaja);
// The message of a value that would take a sale's or a line's amount past
// Formato::kMontoMaximo.
QString MensajeMontoExcedido(const QString& sCaja);

// A double rounded as the decimal it stands for (Dinero::UnidadesDe):
// halves away from zero (what still works in doubles and is shown or
// printed; money itself is Dinero's), or to the even neighbour (whole
// numbers the rules of the station round so: a quantity).
double RedondearComercial(double valor, int decimales);
double RedondearBancario(double valor, int decimales);
// A double's amount in whole cents, rounded as RedondearComercial(valor, 2).
qint64 Centimos(double valor);
// Whole cents back as the amount RedondearComercial gives.
inline double DeCentimos(qint64 centimos) { return double(centimos) / 100.0; }

// Text in Windows-1252, the single-byte code page of files written on
// Windows and of the receipt printers. Each of its five unassigned bytes
// stands for the control character of the same number, so any bytes read
// are written back unchanged.
QString DesdeWindows1252(const QByteArray& datos);
// '?' for each character the code page lacks (*completo false then).
QByteArray AWindows1252(const QString& texto, bool* completo = nullptr);

// Formats a date and time with a day/month/year pattern in the style the
// station uses everywhere: dd, mm, yyyy, yy, hh, nn (minutes), ss, ddd and
// dddd (the weekday in Spanish, "sáb" and "sábado"); "mm" right
// after an hour means minutes. Letter case is ignored.
QString FormatoFecha(const QDateTime& fecha, const QString& patron);
QString FormatoFecha(const QDate& fecha, const QString& patron);

// Dates as the databases keep them: "yyyy-MM-dd HH:mm:ss" text (SQLite) or a
// timestamp (PostgreSQL), read back from either; also the "dd/MM/yyyy HH:mm"
// text of rows stored by earlier versions.
QString FechaBD(const QDateTime& fecha);
QDateTime LeerFechaBD(const QVariant& valor);
// The stored texts that bound one day's rows: its midnight and the next
// day's, compared as `col >= desde AND col < hasta`, a range the column's
// index answers (`date(col) = ?` reads every row of the table), holding the
// same rows of the texts the station stores.
struct LimitesDia {
    QString desde, hasta;
};
LimitesDia LimitesDeDia(const QDate& dia);
