#include "core/NumeracionCentral.h"

#include "core/Dialecto.h"

bool MaximoFacturasCentral(Conexion& cnn, const QString& sCaja, qint64& nMaximo, bool bMensaje) {
    nMaximo = 0;
    // Answered by the head office's index of the till's numbers.
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn,
                                     Sentencia("SELECT COALESCE(MAX(" + Dialecto::NumeroEntero(cnn, "NroDoc") +
                                                   "), 0) AS maximo FROM Venta01 WHERE cCodCaja = ? AND TipoDoc IN "
                                                   "('01','02')",
                                               {sCaja}),
                                     rs, bMensaje) ||
        rs.Eof())
        return false;
    nMaximo = rs["maximo"].toLongLong();
    return true;
}
