#pragma once
// The program's real start-up (app/Inicio.h) run by a test: the station's
// TXK.cfg for the fixture's central databases, and Main run until the
// sign-in form is on screen.

#include <QString>
#include <functional>

class EstacionPrueba;
class frmPassword;

// TXK.cfg of a station whose central databases are the ones the fixture made
// (sConnectStringLogistica, sConnectStringCliente), for till `caja` and
// warehouse `almacen`.
void EscribirConfiguracion(EstacionPrueba& e, const QString& caja = QStringLiteral("01"),
                           const QString& almacen = QStringLiteral("A1"));

// Runs the real Main. alMostrarse runs once the sign-in form is on screen
// and the program's event loop runs (the start-up shows the form while it
// still processes events of its own, before that loop); it must end the
// sign-in so the program ends.
int CorrerMain(const std::function<void(frmPassword*)>& alMostrarse);
