/*
 * Computes the next document number or operation code from the last one used, and words the
 * refusal once the numbers run out. Siguiente makes the one bound check; SiguienteOTope and
 * SiguienteCodigoOperacion go through it, the latter after reading the highest code from the local
 * database. The two Motivo functions build the Spanish text for the cashier.
 */
#include "core/TopeNumeracion.h"

#include <algorithm>

#include "core/BaseDatos.h"
#include "core/Documento.h"
#include "core/Formato.h"

namespace TopeNumeracion {

// The test comes before the addition: 2,147,483,645 gives 2,147,483,646, which is itself refused
// as a last number. On refusal *siguiente keeps the caller's value.
bool Siguiente(qint64 ultimo, qint64* siguiente) {
    if (ultimo >= kMayor) return false;
    *siguiente = std::max<qint64>(ultimo, 0) + 1;
    return true;
}

qint64 SiguienteOTope(qint64 ultimo) {
    // Preset because Siguiente leaves it untouched when it refuses.
    qint64 siguiente = kTope;
    Siguiente(ultimo, &siguiente);
    return siguiente;
}

QString Miles(qint64 n) { return FormatoUnidades(n, 0, QStringLiteral("###,###,###,##0")); }

QString MotivoDocumento(const QString& sSerie) {
    return QString::fromUtf8(
               "La numeración de la serie %1 llegó al mayor número que la caja puede emitir (%2): el documento no "
               "se grabó. Avise al encargado de sistemas.")
        .arg(sSerie.trimmed(), Miles(kMayor));
}

QString MotivoOperacion() {
    return QString::fromUtf8(
               "Los códigos de operación de la caja llegaron al mayor que puede emitir (%1): la operación no se "
               "grabó. Avise al encargado de sistemas.")
        .arg(Miles(kMayor));
}

bool SiguienteCodigoOperacion(bool bParalela, qint64* nCodigo, QString* sMotivo) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     bParalela ? "SELECT MAX(cOperCode) AS maximo FROM OperacionParalela"
                                               : "SELECT MAX(cOperCode) AS maximo FROM Operacion",
                                     rs))
        return false;
    if (Siguiente(Documento::LeerNumero(rs["maximo"]), nCodigo)) return true;
    if (sMotivo) *sMotivo = MotivoOperacion();
    return false;
}

}  // namespace TopeNumeracion
