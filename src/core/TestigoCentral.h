#pragma once
// What the head office holds of a till that the station's database does not:
// the witness that the file is older than the till's last work (a copy put
// back, or another file of the till).
//
// The head office keeps every piece of the till's work under a key the
// station gave it, counted up in the station's file: its sales' lines under
// their local id (Operacion.cOperIdCaja), its advance-sale operations under
// their code (OperacionParalela.cOperCode), its advance-sale invoices,
// payments, liquidation marks and voids under the local code of the
// recording that wrote them (cCodOperLocal of Venta01, Pagos and
// AnulacionCtaCte, cCodLiquidacionLocal of Venta01), its closings under
// their number (CabeceraZ.IdZ). The file holds every key up to its own
// highest of each (never lowered: a purge removes rows, not the counters
// past them); anything the head office holds of the till past them is work
// the file does not have. What a supervisor accepted once (TestigoCentral)
// counts as held. One query of the head office's highest keys when nothing
// is missing; the missing ones are then named, on either engine.

#include <QDateTime>
#include <QString>
#include <QStringList>

class Conexion;

namespace TestigoCentral {

// A key of each kind: the file's highest, or the head office's.
struct Claves {
    qint64 nOperID = 0;     // sales' lines
    qint64 nParalela = 0;   // advance-sale operations
    qint64 nDocumento = 0;  // advance-sale documents at the head office
    qint64 nIdZ = 0;        // closings
};

struct Lectura {
    Claves archivo;  // what the file holds (with what was accepted)
    Claves central;  // the head office's highest of the till
    // The file starts holding nothing of the till (it was moved to it on
    // purpose): what the head office holds is taken as it is.
    bool bTomar = false;
    // What the head office holds that the file does not, named ("Boleta
    // 001-000003 del 12/12/2026 20:31"; "Pago PADE PA1-000001 ..."), the
    // first kNombrados, and how many in all.
    QStringList faltantes;
    qint64 nFaltantes = 0;
    // The file's newest operation or advance-sale document (invalid when
    // it has none).
    QDateTime dUltimaArchivo;
    bool Anterior() const { return nFaltantes > 0; }
};
constexpr int kNombrados = 12;

// Reads the head office (`central`) and the file (`local`) for till `caja`.
// False with the reason in *error: the head office's or the file's failure,
// as the database object tells it, or a highest key of the till at the head
// office that is no whole number (a text, a fraction: an embedded head office
// edited by hand), which says nothing of how far the till got: named, kind
// by kind, with its table and column (how many, in the error log).
bool Leer(Conexion& central, Conexion& local, const QString& caja, Lectura* l, QString* error);

// The file takes what the head office holds of `caja` (l.central) as held:
// a supervisor accepted it, or the file became that till's on purpose.
// False with the reason in *error.
bool Aceptar(Conexion& local, const QString& caja, const Claves& central, const QString& sSupervisor, QString* error);

}  // namespace TestigoCentral
