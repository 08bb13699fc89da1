#pragma once
// Sends one day's operations of this till to the head office again (toolbar
// button "SFecha" of the main window, for the user "admin" with profile 1):
// asks for the day, sends it (ReenvioDia.h) and always ends with one notice
// saying what was sent, or that nothing was and why, which the form shows:
// it opens no box.

#include <QString>
#include <functional>
#include <optional>

#include "core/Desenlace.h"
#include "sync/ReenvioDia.h"

// The day as the supervisor types it (the form's input box): the text, none
// when the box was not accepted (told as a day not written dd/mm/yyyy).
using PedirFecha = std::function<std::optional<QString>()>;

Desenlace SincronizarFecha(const PedirFecha& pedirFecha);
