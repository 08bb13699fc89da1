/*
 * Looks up users in the local database and keeps the mark of the last sign-in in cUserFlag, where
 * 1 means last and 0 the rest.
 */
#include "core/Usuarios.h"

#include "core/Funciones.h"
#include "core/Globales.h"

namespace Usuarios {

// True means only that the query ran; a name with no user leaves rs without rows.
bool PorNombre(const QString& sNombre, Recordset& rs) {
    return objDBAdmin.EjecutarConsulta(
        cnnLocal, ReemplazarParametros("SELECT * FROM Usuario WHERE TRIM(sUserDesc) = '$' COLLATE NOCASE", {sNombre}),
        rs);
}

std::optional<QString> Ultimo() {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal, ReemplazarParametros("SELECT sUserDesc FROM Usuario WHERE cUserFlag = $", {1}), rs) ||
        rs.Eof())
        return std::nullopt;
    return ValidaNulo(rs["sUserDesc"]);
}

void MarcarUltimo(const QString& sNombre) {
    // Clearing comes first, and a failure stops here, so the new mark never joins an old one.
    if (!objDBAdmin.EjecutarSentencia(cnnLocal, ReemplazarParametros("UPDATE Usuario SET cUserFlag = $", {0}), true))
        return;
    objDBAdmin.EjecutarSentencia(
        cnnLocal,
        ReemplazarParametros("UPDATE Usuario SET cUserFlag = $ WHERE TRIM(sUserDesc) = '$' COLLATE NOCASE",
                             {1, sNombre}),
        true);
}

}  // namespace Usuarios
