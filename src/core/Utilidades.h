#pragma once
// Small procedures the screens share that need no window: key filters, the
// blank rule, left fill, links and programs started by the station. They
// open no box: what they tell is owed to the cashier (core/AvisosDebidos.h)
// for the window that called them to show. Those that work
// on the controls themselves, or ask a question, are in ui/Controles.h.

#include <QList>
#include <QString>
#include <QStringList>

class QProcess;

// The number of blanks typed in a row, counted by ValidarEspacios across
// every box that uses it.
extern int nTeclaAnterior;

// Key filter modes: 0 letters (and ÑñáéíóúÁÉÍÓÚ), point, blank; 1 digits,
// point, blank; 2 upper case; 3 lower case; 4 digits and blank; 5 a comma
// becomes a point (a decimal comma, in a box without thousands). Modes apply
// in their order. A null character means the key is dropped; backspace
// always passes.
QChar FiltrarTecla(QChar KeyAscii, const QList<int>& aModos);
// The blank rule (two blanks in a row are refused with a message; the answer
// is then a backspace) followed by the modes.
QChar ValidarEspacios(QChar KeyAscii, const QList<int>& aModos);

// sTexto filled on the left with sRelleno up to nLongitud (never cut; a fill
// of several characters is repeated whole).
QString Rellenar(const QString& sTexto, int nLongitud, const QString& sRelleno = QStringLiteral(" "));

// Opens a web link (bWeb) or writes a mail to the address, with the desktop's
// default program; a failure is told and gives false.
bool AbrirURL(const QString& sDireccion, bool bWeb);
// Waits until a program the station started has ended; false when it was
// not running.
bool EsperarProceso(QProcess* proceso);
// Starts a program with its window title remembered, so that
// CerrarAplicacion can close it later.
bool IniciarAplicacion(const QString& sTitulo, const QString& programa, const QStringList& argumentos);
// Asks the program started under that title to close; nothing when none.
void CerrarAplicacion(const QString& sTitulo);
