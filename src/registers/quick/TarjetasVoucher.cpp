/*
 * Fills the caller's recordset with the rows of tipo_tarjeta, unfiltered and unordered.
 */
#include "registers/quick/TarjetasVoucher.h"

#include "core/Globales.h"

bool LeerTarjetasVoucher(Recordset& rs) {
    return objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia("select cod_tar,descrip from tipo_tarjeta"), rs);
}
