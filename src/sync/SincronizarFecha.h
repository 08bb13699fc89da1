#pragma once
// Sends one day's operations of this till to the head office again (toolbar
// button "SFecha" of the main window, for the user "admin" with profile 1).
//
// The day's sale lines and valid advance-sale operations are read from the
// live and the history tables; then, in one head-office transaction, the
// head office clears the till's day, every row goes in under a savepoint of
// its own (a refused row is logged and skipped) and the day is reprocessed.
// A failed read, a failed delete of an operation's lines or a stop leaves the
// head office's day as it was. No local row changes.

#include <QDate>
#include <functional>

class frmPrincipal;

void SincronizarFecha(frmPrincipal& principal);

namespace ReenvioDia {
// The typed date, exactly dd/mm/yyyy and a real day; invalid otherwise.
QDate LeerFecha(const QString& texto);
// Test hook: asked after each row sent; true stops the re-send there, as a
// power cut would (nothing of the day is committed).
void UsarDetencion(std::function<bool()> detener);
}  // namespace ReenvioDia
