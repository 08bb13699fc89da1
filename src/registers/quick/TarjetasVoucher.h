#pragma once
// The card types the voucher dialog offers (the station's tipo_tarjeta).

#include "core/BaseDatos.h"

// Their code and description (cod_tar, descrip). False when the query
// failed (told by the database object).
bool LeerTarjetasVoucher(Recordset& rs);
