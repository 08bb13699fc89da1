#pragma once
// What the customer screen reads from the customer database (cnnCliente):
// the premises, the places of the address lists, a customer and the
// customer of a card. Every value is bound. Each returns false when its
// query failed (told by the database object); the screen shows what it
// gets.

#include <QString>
#include <QVariant>

#include "core/BaseDatos.h"

namespace ConsultaClientes {

// The premises, by id: idlocal, dsclocal.
bool Locales(Recordset& rs);
// The active premises' ids, lowest first.
bool LocalesActivos(Recordset& rs);
// The places of the address lists (Localidad), by name, each list ending
// in the place "outside" (999): the departments; a department's provinces;
// a province's districts.
bool Departamentos(Recordset& rs);
bool Provincias(const QString& sDepartamento, Recordset& rs);
bool Distritos(const QString& sDepartamento, const QString& sProvincia, Recordset& rs);
// A customer's row at a premises.
bool Cliente(const QVariant& nCodigo, const QVariant& nIdLocal, Recordset& rs);
// The customer code of a card at a premises.
bool ClienteDeTarjeta(const QString& sTarjeta, const QVariant& nIdLocal, Recordset& rs);

}  // namespace ConsultaClientes
