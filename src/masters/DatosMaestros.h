#pragma once
// What the product, exchange-rate and ticket-header screens read from the
// local database besides their lists: the next key of a new row, a typed
// date, the day of an exchange rate.

#include <QDate>
#include <QString>

// ---- products ----------------------------------------------------------------
// The warehouse's highest product code plus one (1 for an empty warehouse);
// 0 when the query failed (the database object told the user).
int SiguienteCodigoProducto(const QString& sAlmacenCodigo);
// The "Tipo" column of the product list: "Canje", else "Ficha", else empty.
QString TextoTipoProducto(bool bCanje, bool bFicha);

// ---- exchange rates ------------------------------------------------------------
// A date as the user types it: day/month/year with "/", "-" or "." between
// the parts (a two-digit year is 2000-2029 below 30, else 1900-1999), or
// year/month/day with a four-digit year first. Invalid date when it is none.
QDate LeerFechaTecleada(const QString& sTexto);
// The day as the Tipo_Cambio table keeps it ("yyyy-MM-dd").
QString DiaTipoCambio(const QDate& dFecha);
// Rows of Tipo_Cambio for that day; -1 when the query failed.
int ContarTiposCambio(const QDate& dFecha);
// A rate as the screens show it: two decimals, three where it has them
// ("3.75", "3.745"); with thousands separators for the lists.
QString TextoTipoCambio(double nTasa, bool bMiles = false);
// The usual range of a rate: from 1.00 to 10.00 soles per dollar, and within
// 10 % of the rate last stored for another day. The question to ask before a
// rate outside it is stored; empty within it.
QString PreguntaTipoCambio(double nTasa, const QDate& dFecha);

// ---- ticket header lines -------------------------------------------------------------
// The highest line number plus one (1 for an empty table); 0 when the query failed.
int SiguienteLineaCabecera();

// ---- card types -------------------------------------------------------------
// The code proposed after the highest stored code: that code taken as a
// number (its leading digits; none or empty counts 0) plus one, with leading
// zeros, cut to its last three characters: "" -> "001", "012" -> "013",
// "999" -> "000".
QString CodigoTarjetaPropuesto(const QString& sMaximo);
// The proposal for the local tipo_tarjeta table; "" when the query failed.
QString SiguienteCodigoTarjeta();
