#pragma once
// Station settings changed from the settings screens: the number from which
// the local operation codes continue, the station's warehouse, the
// service-charge percentage and the printers.
//
// The operation code of Operacion is the highest stored code plus one, so
// the numbering is set by storing a placeholder row whose code is one below
// the wished number.
//
// Every function tells the user what went wrong (the database object's
// message or a box of its own) and returns false.

#include <QString>

class QComboBox;

// A number as typed in the number boxes: blanks are skipped and the digits
// up to the first other character count (an empty text is 0).
qint64 NumeroTecleado(const QString& sTexto);

// Whether the wished number is not above the highest cOperCode of Operacion
// (an empty table counts 0). False when the query failed.
bool NumeroNoSuperaMaximo(const QString& sNumero, bool& bNoSupera);

// The largest operation code the number boxes take (nine digits).
constexpr double kNumeroMaximo = 999999999;

// The checks of a wished next operation code typed into the box named
// sCaja, as it stands; sMensajeCero is the screen's message for a number of
// 0 or below. Shows the message of the first check that fails.
bool ValidarNumeroInicial(const QString& sTexto, const QString& sCaja, const QString& sMensajeCero);

// Makes N the next operation code: inserts the placeholder row N - 1 unless
// a row with that code exists. True when the row is there afterwards.
bool InicializarNumeracion(const QString& sNumero);

// Fills the warehouse list from the head office (Almacen on cnnLogistica):
// the description shown, the code as the item's data, the station's
// warehouse chosen. False when the query failed (the list stays empty).
bool CargarAlmacenes(QComboBox* dcbAlmacen);
// The code chosen in the list; the station's warehouse when none is.
QString AlmacenElegido(const QComboBox* dcbAlmacen);

// Moves every local product into the warehouse and then makes it the
// station's warehouse (configuration and sAlmacen). When the code cannot be
// the station's (MotivoCodigoEstacion), the products cannot be moved, or the
// configuration file would refuse the code (a link, a second name), nothing
// changes (told).
bool GrabarAlmacenEstacion(const QString& sCodigo);

// The checks of a service percentage as typed (a percentage as
// LeerNumeroCaja reads it, above 0); shows the message of the first check
// that fails.
bool ValidarPorcentajeServicio(const QString& sTexto);
// Checks and stores the service percentage as typed, blanks around it
// aside (configuration and sPorcServ). False, nothing changed, when the
// configuration file refused it (told).
bool GrabarPorcentajeServicio(const QString& sTexto);

// Stores the station's printers as chosen (sImpresora, sImpresoraAlterna
// and their paper-cut flags, already set): the names as they are, not
// trimmed. A failure is told by the database object.
void GrabarImpresoras();
