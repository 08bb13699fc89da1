#pragma once
// Synchronisation with the head office: master data down, closed shifts up,
// old rows to history, and, after a good run that copied the master data,
// the head office's clock at the start of that copy (the next copy takes
// what changed since). Callers set
// bSincronizarMaestros, bOmitirZ1Servidor and sIdZ1 (Globales.h) before
// calling it.

#include <QDateTime>
#include <QString>
#include <functional>

#include "core/Desenlace.h"

class QWidget;
class frmUpdt;

// Hides the sign-in form (except in the start-up's run; see UsarIngreso), delivers the loyalty points owed to the
// customer database, reaches the head office through its kept connection and runs the synchronisation in its
// progress window frmUpdt, which it closes itself: the advance-sale documents left pending are finished first, then
// the phases run; a run that leaves anything owed ends with a line naming it and when it goes. The argument has no
// effect. It opens no box: its outcome is Grabado when the run ended cleanly (no error, no error line in its log),
// and its notice, for the form to show, says what the window could not: the head office out of reach (its outage's
// words, or that it still does not answer) with what stays owed to it and when it goes, or held by another till.
Desenlace SincronizarDatos(bool bDiaAnterior);

// The synchronisation of the start-up, with master data, run once the
// sign-in form is on screen: the form takes the cashier's input beside the
// progress window meanwhile (and signs nobody in before the run has ended).
Desenlace SincronizarInicio();

// The synchronisation that ends a closing: the closed shift without master
// data and without a Z1 header of its own; the switches are back to True and
// False afterwards. It tells nothing of what it leaves owed: it returns the
// closing's last words, "Se han cerrado todas las operaciones." when nothing
// is owed to the head office, else what stays owed, why (naming the server
// that did not answer, the head office or the customer database, or the head
// office held by another till) and when it goes (an outage not told yet is
// told in them).
QString SincronizarCierreCaja();
// Those words when nothing is owed.
extern const char* const kCierreCompleto;
// The synchronisation of a shift change: without master data; the master
// switch is back to True afterwards.
Desenlace SincronizarCambioTurno();

namespace Sincronizacion {
// What the run does with its window once it has ended, just before closing
// it (bExito: the successful end). By default a run that ended with errors,
// or with error lines in its log, waits for the cashier's "&Cerrar" so the
// outcome can be read; a clean run closes at once. Tests put a recorder here.
using AlTerminar = std::function<void(frmUpdt& w, bool bExito)>;
void UsarAlTerminar(AlTerminar f);
// The sign-in form, as the start-up gives it: a run outside the start-up
// hides it, and the start-up's run hands the input back to it when it is
// on screen. Until the start-up sets it, a run leaves every window alone.
using Ingreso = std::function<QWidget*()>;
void UsarIngreso(Ingreso f);
// What finishes the advance-sale documents a recording left pending at the
// head office (advance_sales, above this floor): set by the start-up
// (PrepararPrograma), in tests by the test station. It tells `linea` of
// each document finished (bHecho) and where it stopped and why (its
// failures held, not shown), and returns how many it finished.
using LineaDocumento = std::function<void(const QString& sTexto, bool bHecho)>;
using Documentos = std::function<int(const LineaDocumento& linea)>;
void UsarDocumentosPendientes(Documentos f);
// Runs it when the head office answers now (the kept connection, asked
// without a notice): the synchronisation before its upload, the closing
// before it counts the period. Nothing without one, or without the head
// office (what stays pending is named in what the run leaves owed).
void CompletarDocumentosPendientes(const LineaDocumento& linea);
// What the station owes the head office, as a list for the cashier ("3
// tickets, 1 resumen de cierre y 1 detalle Z1"); empty when nothing.
QString PendientesCentral();
// That list with when it goes: "Quedan pendientes de envío a la central:
// ... Se enviarán en la próxima sincronización o cierre de caja con la
// central disponible."; empty when nothing is owed. With bSinClientes (the
// upload stopped for want of the customer database) it goes "con la Base de
// Datos Cliente disponible".
QString TextoPendientesCentral(bool bSinClientes = false);
// A count and its noun, singular or plural, for the messages ("1 ticket",
// "3 tickets").
QString Cuenta(qlonglong n, const char* singular, const char* plural);
// The head office's clock at the start of the last master copy that ended
// well, as the run reads it: the stored date and time when the table has
// exactly one row, else invalid (the next copy takes every row). A date
// stored without time counts from its start.
bool LeerFechaUltima(QDateTime& dUltima);
}  // namespace Sincronizacion
