/*
 * Queues voids of payment records in the local table Anulacion_Pago and later carries them to the
 * head office's Pagos. A row starts with cSincroFlag 0 and is set to 1 only after the head office
 * has run its update, so whatever fails in between stays queued for the next delivery.
 */
#include "documents/EntregasAnulacion.h"

#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"

// If the table's key already holds the row, it is replaced and its flag returns to 0, so it will
// be delivered again.
bool RegistrarAnulacionPago(const QString& sSerie, qint64 nNumero, qint64 nCodigoAnulacion, const QDateTime& ahora) {
    return objDBAdmin.EjecutarSentencia(
        cnnLocal,
        Sentencia("INSERT OR REPLACE INTO Anulacion_Pago (cSerieDocPago, NroDocPago, cCajaCodi, cOperCodeAnul, "
                  "dFecha, cSincroFlag) VALUES (?, ?, ?, ?, ?, 0)",
                  {sSerie, nNumero, sCaja, nCodigoAnulacion, FechaBD(ahora)}),
        true);
}

// The queue is read before any connection is asked for, so with nothing pending the head office is
// not contacted.
Entrega EntregarAnulacionesPagoPendientes(bool avisar) {
    Recordset pendientes;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT * FROM Anulacion_Pago WHERE cSincroFlag = 0 ORDER BY dFecha",
                                     pendientes))
        return Entrega::Fallo;
    if (pendientes.Eof()) return Entrega::Nada;
    Conexion* pCentral = CentralMantenida(false);
    if (!pCentral) {
        // Told once per outage, whatever step meets it.
        if (avisar)
            AvisarCaida(BaseConexion::Central,
                        TextoSinConexionCentral() +
                            QString::fromUtf8("Los pagos del documento se anularán en la central en la próxima "
                                              "sincronización o al volver a abrir la pantalla de anulación."));
        return Entrega::SinConexion;
    }
    Conexion& cnn = *pCentral;
    Entrega r = Entrega::Entregado;
    for (pendientes.MoveFirst(); !pendientes.Eof(); pendientes.MoveNext()) {
        // The head office comes first and the local flag second; the || skips the flag when the
        // first update fails. If only the flag fails, the row is sent again, and FechaAnulacion IS
        // NULL then keeps the date set the first time.
        if (!objDBAdmin.EjecutarSentencia(
                cnn,
                Sentencia("UPDATE Pagos SET FechaAnulacion = " + Dialecto::AhoraSQL(cnn) +
                              " WHERE cSerieDocPago = ? AND " + Dialecto::NumeroEntero(cnn, "NroDocPago") +
                              " = ? "
                              "AND FechaAnulacion IS NULL",
                          {pendientes["cSerieDocPago"], pendientes["NroDocPago"]}),
                avisar) ||
            !objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("UPDATE Anulacion_Pago SET cSincroFlag = 1 WHERE cSerieDocPago = ? AND NroDocPago = ?",
                          {pendientes["cSerieDocPago"], pendientes["NroDocPago"]}),
                avisar)) {
            // Stops at the first failure. With three rows queued and the second failing, the first
            // stays delivered and the other two wait for the next call.
            r = Entrega::Fallo;
            break;
        }
    }
    return r;
}
