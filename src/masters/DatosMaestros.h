#pragma once
// What the master screens (products, exchange rates, ticket header lines,
// users, card types) read from and write to the local database: their
// lists, one row, the next key of a new row, a typed date, the day of an
// exchange rate, and each change as the statement that makes it (run by
// GrabarMaestro). Every value is bound; a failing statement is told by the
// database object.

#include <QDate>
#include <QString>

#include "core/BaseDatos.h"

// Runs a master's change (a new row, a change, a deletion, an activation);
// false when it failed (told).
bool GrabarMaestro(const Sentencia& s);

// ---- products ----------------------------------------------------------------
// A product of the station's warehouse (sAlmacen) as its screen writes it.
struct ProductoMaestro {
    qlonglong nCodigo = 0;
    QString sNombre, sCorta;
    double nPrecio = 0;
    int nEstado = 0, nFicha = 0, nFichas = 0, nCanje = 0, nControl = 0;
};
// The warehouse's products, by code.
bool LeerProductos(Recordset& rs);
// One of them, every column.
bool LeerProducto(qlonglong nCodigo, Recordset& rs);
Sentencia NuevoProducto(const ProductoMaestro& p);
Sentencia CambioProducto(const ProductoMaestro& p);
Sentencia BorradoProducto(qlonglong nCodigo);
// Its state: 1 active, 0 not.
Sentencia ActivacionProducto(qlonglong nCodigo, int nEstado);
// The warehouse's highest product code plus one (1 for an empty warehouse);
// 0 when the query failed (the database object told the user).
int SiguienteCodigoProducto(const QString& sAlmacenCodigo);
// The "Tipo" column of the product list: "Canje", else "Ficha", else empty.
QString TextoTipoProducto(bool bCanje, bool bFicha);

// ---- exchange rates ------------------------------------------------------------
// The stored rates, by day; the rate of a day (DiaTipoCambio).
bool LeerTiposCambio(Recordset& rs);
bool LeerTipoCambio(const QString& sDia, Recordset& rs);
Sentencia NuevoTipoCambio(const QString& sDia, double nTasa);
Sentencia CambioTipoCambio(const QString& sDia, double nTasa);
Sentencia BorradoTipoCambio(const QString& sDia);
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
// The lines, in order; one line.
bool LeerLineasCabecera(Recordset& rs);
bool LeerLineaCabecera(qlonglong nLinea, Recordset& rs);
Sentencia NuevaLineaCabecera(qlonglong nLinea, const QString& sTexto);
Sentencia CambioLineaCabecera(qlonglong nLinea, const QString& sTexto);
Sentencia BorradoLineaCabecera(qlonglong nLinea);

// ---- users -----------------------------------------------------------------------
// A user as the users' screen writes it; an empty hash keeps the stored one.
struct UsuarioMaestro {
    QString sUsuario, sHash, sPerfil, sApellidos, sNombres;
    int nActivo = 0;
};
// The users with their profile's name, by name; the profiles.
bool LeerUsuarios(Recordset& rs);
bool LeerPerfiles(Recordset& rs);
// A user's row (the name compared trimmed, letter case kept).
bool LeerUsuario(const QString& sUsuario, Recordset& rs);
Sentencia NuevoUsuario(const UsuarioMaestro& u);
Sentencia CambioUsuario(const UsuarioMaestro& u);
Sentencia BorradoUsuario(const QString& sUsuario);
Sentencia ActivacionUsuario(const QString& sUsuario, int nEstado);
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
// The card types, by code; one of them by its code.
bool LeerTiposTarjeta(Recordset& rs);
bool LeerTipoTarjeta(const QString& sCodigo, Recordset& rs);
// The query that finds a card type of that code, on whichever database
// asks it (ExisteRegistro looks at the head office's).
Sentencia ConsultaTipoTarjeta(const QString& sCodigo);
Sentencia NuevoTipoTarjeta(const QString& sCodigo, const QString& sDescripcion);
Sentencia CambioTipoTarjeta(const QString& sCodigo, const QString& sDescripcion);

// ---- warehouses ------------------------------------------------------------
// The description of a warehouse at the head office (Almacen); empty when it
// has none there (*bExiste false). False when the query failed (told).
bool DescripcionAlmacen(Conexion& central, const QString& sCodigo, QString* sDescripcion, bool* bExiste = nullptr);
