#pragma once
// Printers, print files and the cash drawer.
//
// Two receipt printers: 1 the main printer (sImpresora, nFlagCortaPapel) and
// any other number the alternate printer (sImpresoraAlterna,
// nFlagCortaPapelALT). A printer's flag chooses its route: 0 the printer
// object (the current printer, font Courier New 8), 1 a print file with the
// reset and paper-cut codes sent to the printer's port.
//
// Print files go to the work folder (CarpetaTrabajo): name.prn for a ticket
// or a report block, name_ddmmyyyy.prn for the dated copy of a report,
// textfile.prn for the drawer. Each line ends with CR LF; the text is written
// in the printers' single-byte code page (Windows-1252). The folder keeps the
// newest print files and the recent dated copies only (LimpiezaImpresion.h).
//
// A port is what Entorno::Impresion().EnviarAPuerto receives: a device or
// file path, or a printer queue that gets the bytes raw. Nothing goes through
// a shell.
//
// Nothing here opens a box: a failure "told" below is kept for the innermost
// Impresoras::AvisoRetenido (the recording that prints tells it with its
// outcome), else owed to the cashier (core/AvisosDebidos.h) for
// the window that printed to show.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Port of the main printer for print files: the key PuertoPrinter of the
// section PARAMETROS, read each time a print file goes to the main printer.
extern QString sPuertoPrinter;

extern const char* const FUENTE_IMPRESION;  // "Courier New"
constexpr int PUNTOS_IMPRESION = 8;
// Where the main printer's print files go when PuertoPrinter is empty, and
// where the drawer code always goes.
extern const char* const PUERTO_PREDETERMINADO;  // "LPT1"

// Loads the printer settings and the shift code from CONFIGURACION; an empty
// printer name becomes the current printer's.
void LeerImpresoras();
// Makes the installed printer of that name (exact letter case) the current
// printer; nothing happens when none has it. The print system's list of
// printers is asked once and kept until the printer settings change or a
// print fails (Impresoras::OlvidarImpresoras).
void SeleccionarImpresora(const QString& sNombre);
// The current printer: the last one selected, else the system's default.
QString ImpresoraActual();

// Writes the ticket's print file (reset, text, paper cut) and sends it to the
// port of printer 1 (main) or 2 (alternate). A failure is told to the cashier
// and gives false.
bool ImprimirTicket(const QString& sTexto, int nImpresora, const QString& sNombreArchivo);
// Sends the report blocks 0..nUltimoBloque one by one as print files (reset
// before the first, cut after the last) and keeps a dated copy of the whole
// report. A printer queue gets a pause after each block, one second plus one
// more for each whole 150 characters of the block, shown in a modal progress
// window while the event loop turns; a device or a file needs none. A failure
// is told and gives false.
bool ImprimirReporte(const QStringList& aBloques, int nImpresora, int nUltimoBloque, const QString& sNombreArchivo);
// Kicks the cash drawer with the code of the printer brand (SAMSUNG, EPSON,
// START; any letter case, blanks around ignored). An unknown brand sends
// nothing. A print system that does not take the kick is given up after a
// moment (InterfazImpresion::EnviarGaveta); a drawer that did not open is
// told once, and again only after it has opened in between: with sAviso
// given, that notice is handed back there (for the caller to tell it)
// instead of owed.
void AbrirGaveta(const QString& sMarca, QString* sAviso = nullptr);
// The drawer of a recording that moved cash, once it is stored: kicked when
// the station has one (PARAMETROS GAVETA "S"), with the code of its printer
// (PARAMETROS PRINTER).
void AbrirGavetaConfigurada(QString* sAviso = nullptr);
// The settings of CONFIGURACION a sale's drawer and paper ask (for a
// RetencionConfig around the recording).
QStringList ClavesImpresionVenta();

// The printer-object route on the current printer: each text is one print
// (its line breaks start new lines), then two lines holding one blank, then
// the end of the document. A failure is told and gives false.
bool ImprimirEnImpresoraActual(const QStringList& aTextos);
// A ticket text on printer nImpresora by its route: flag 0 the printer
// object (current printer), 1 ImprimirTicket; any other flag prints nothing
// (true).
bool ImprimirSegunRuta(const QString& sTexto, int nImpresora, const QString& sNombreArchivo);
// The paper of a sale once it is stored: the drawer (AbrirGavetaConfigurada),
// then the ticket by its printer's route; a ticket that did not print is told
// with sAviso, which says how to print it again. True when it printed. With
// avisos given, nothing is owed: what would be told (the drawer that did
// not open, the ticket that did not print) is appended there in order, for
// the recording's outcome.
bool ImprimirVentaGrabada(const QString& sTexto, int nImpresora, const QString& sNombreArchivo, const QString& sAviso,
                          QStringList* avisos = nullptr);

// The five bytes of the drawer code of a brand (empty for an unknown brand).
QByteArray CodigoGaveta(const QString& sMarca);
// A text as the receipt printers read it (Windows-1252; '?' for what it lacks).
QByteArray TextoParaImpresora(const QString& sTexto);

namespace Impresoras {
class AvisoRetenido;
// Tells a print's failure: to the innermost AvisoRetenido, else owed to the
// cashier.
void AvisarFallo(const QString& texto);
// The pause between report blocks on a printer queue, in milliseconds. The
// station shows the progress window and keeps its event loop turning; tests
// put a recorder in its place.
using Pausa = std::function<void(int milisegundos)>;
void UsarPausa(Pausa pausa);  // an empty function restores the real pause
// The installed printers and their ports are asked of the print system again
// at their next use (the printer settings changed, or a print failed).
void OlvidarImpresoras();
// Back to the state of a fresh process: no printer selected, real pause.
void Reiniciar();
// While one lives, a print's failure is not shown: the first one is kept
// here, for the caller to tell it in its one message with what to do next.
class AvisoRetenido {
public:
    AvisoRetenido();
    ~AvisoRetenido();
    AvisoRetenido(const AvisoRetenido&) = delete;
    AvisoRetenido& operator=(const AvisoRetenido&) = delete;
    QString Texto() const { return m_texto; }

private:
    friend void AvisarFallo(const QString&);
    QString m_texto;
    AvisoRetenido* m_anterior;
};
}  // namespace Impresoras
