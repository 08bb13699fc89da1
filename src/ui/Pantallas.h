#pragma once
// Screens opened by their form name. The menus and buttons that open another
// subsystem's screen go through here; a screen that is not built yet shows
// the shared "not yet available" notice instead.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace Pantallas {
// Opens the screen (modally or not, as the screen itself decides); `padre`
// is the form that opens it.
using Abridor = std::function<void(QWidget* padre)>;

void Registrar(const QString& nombre, Abridor abridor);
bool Registrada(const QString& nombre);
// The names registered so far, in alphabetical order.
QStringList Registradas();
// Opens the screen named; returns false when only the notice was shown.
bool Abrir(const QString& nombre, QWidget* padre = nullptr);
// Registers every screen of the station (called at start-up and by tests).
// What Abrir was asked to open, in order (tests read it).
QStringList& Abiertas();
}  // namespace Pantallas

// The shared notice for a screen that is not built yet.
void MostrarNoDisponible(const QString& nombre, QWidget* padre);

// The main window while it is open: the parent of the screens the menus open
// when none is given. The shell sets it and takes it back when it closes;
// nullptr otherwise. Screens below the shell use this, never its header.
QWidget* VentanaPrincipal();
void FijarVentanaPrincipal(QWidget* ventana);
