#pragma once
// The few places where the station reaches outside the process: messages and
// input boxes, the clock, the station and work folders, printing and starting
// other programs. Each one is a replaceable object, so tests put recorders and
// scripted answers in their place. What needs windows (the message boxes, the
// printer object, the desktop's links) is implemented by the screens' floor,
// which puts it in place at start (ui/EntornoQt.h, Entorno::InstalarReales).

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

extern const char* const TITULO_APLICACION;  // "VelqaPos"

// ---- messages --------------------------------------------------------------
enum class Icono { Ninguno, Informacion, Critico, Exclamacion, Pregunta };
enum class Botones { Aceptar, AceptarCancelar, SiNo, SiNoCancelar, ReintentarCancelar };
enum class Respuesta { Aceptar, Cancelar, Si, No, Reintentar };

class InterfazMensajes {
public:
    virtual ~InterfazMensajes() = default;
    // botonPorDefecto: 1 the first button, 2 the second, ...
    virtual Respuesta Mensaje(const QString& texto, Icono icono, Botones botones, const QString& titulo,
                              int botonPorDefecto) = 0;
    // Returns the typed text; *aceptado false (and an empty text) when cancelled.
    virtual QString Entrada(const QString& pregunta, const QString& titulo, const QString& defecto, bool* aceptado) = 0;
    // A question that opens over a window someone may be typing in (the
    // sign-in form during the start-up): nothing typed before it showed, or
    // in its first moment, answers it, nor does Enter or Esc; a long text
    // scrolls. Its first answer is the first button. By default, a message
    // box with the question's icon.
    virtual Respuesta Decision(const QString& texto, Botones botones, const QString& titulo) {
        return Mensaje(texto, Icono::Pregunta, botones, titulo, 1);
    }
};

// The message box every form calls. An empty title shows the program's title.
Respuesta MsgBox(const QString& texto, Icono icono = Icono::Informacion, Botones botones = Botones::Aceptar,
                 const QString& titulo = QString(), int botonPorDefecto = 1);
// A decision asked over a window where someone may be typing
// (InterfazMensajes::Decision).
Respuesta Decidir(const QString& texto, Botones botones, const QString& titulo = QString());
// The input box every form calls.
QString InputBox(const QString& pregunta, const QString& titulo = QString(), const QString& defecto = QString(),
                 bool* aceptado = nullptr);

// ---- clock -----------------------------------------------------------------
class InterfazReloj {
public:
    virtual ~InterfazReloj() = default;
    virtual QDateTime Ahora() = 0;
};
QDateTime Ahora();  // now, to the second
QDate Hoy();

// ---- folders ---------------------------------------------------------------
// The station folder: VELQAPOS_HOME, else the executable's folder.
QString CarpetaEstacion();
// The work folder (print files, numbering logs): VELQAPOS_TEMP, else the
// user's cache folder + "/velqapos" (XDG_CACHE_HOME, else ~/.cache), else the
// system's temporary folder + "/velqapos-<user id>".
QString CarpetaTrabajo();
// Creates the work folder when missing (owner-only rights), or checks it is
// the station user's own (ArchivosPropios.h); false with the message to show
// (no path: the folder's path goes to the error log).
bool CrearCarpetaTrabajo(QString* mensaje = nullptr);
// A path inside a folder from a file name of ours (no separators allowed in it).
QString RutaEn(const QString& carpeta, const QString& nombreArchivo);

// ---- printing --------------------------------------------------------------
class InterfazImpresion {
public:
    virtual ~InterfazImpresion() = default;
    // Names of the printers installed on the system.
    virtual QStringList ImpresorasInstaladas() = 0;
    virtual QString ImpresoraPredeterminada() = 0;
    // Prints the lines on the named printer through the printer object
    // (monospace font of the given size). False when the printer is missing.
    virtual bool ImprimirLineas(const QString& impresora, const QStringList& lineas, const QString& fuente,
                                int puntos) = 0;
    // Sends raw bytes to a port: a device or file path is written to; any
    // other name is a printer queue that receives the bytes raw (the print
    // system given EsperaPuerto() milliseconds to take them).
    virtual bool EnviarAPuerto(const QString& puerto, const QByteArray& datos, QString* error) = 0;
    // The cash drawer's kick, sent as EnviarAPuerto sends bytes, with a
    // print system that does not take it within Entorno::EsperaGaveta()
    // milliseconds given up (its program ended): the drawer opens as the
    // sale ends, or is told as not opened, never holding the sale.
    virtual bool EnviarGaveta(const QString& puerto, const QByteArray& datos, QString* error) {
        return EnviarAPuerto(puerto, datos, error);
    }
    // The port of an installed printer: the device path its queue prints to
    // when it is a serial, parallel or file device (/dev/ttyS0, /dev/lp0),
    // else the printer's own queue name (bytes sent there go to it raw).
    // The print system is asked once per printer: the answer is kept until
    // the station's printer settings change (OlvidarPuertos).
    virtual QString PuertoImpresora(const QString& impresora) { return impresora; }
    // Drops the ports kept by PuertoImpresora.
    virtual void OlvidarPuertos() {}
};

// A port that is a device or file path (/dev/usb/lp0, /dev/ttyS0, a plain
// file): the bytes are written there. Any other port is a printer queue.
bool EsRutaDePuerto(const QString& puerto);
namespace Entorno {
// Appends the bytes to a port that is a path, refused where
// ArchivosPropios::PuertoPermitido refuses it and judged again on what is
// opened (ArchivosPropios::AbrirPuerto: no link followed, a device named as
// one, else a file of the station user's made its alone). Every byte counts: a device
// that refuses some (a full disk, /dev/full, a printer unplugged) fails,
// with the reason in Spanish in *error. Nothing waits on the port for
// good: it is opened without waiting (a pipe nobody reads fails at once),
// and one that stops taking bytes is given up after EsperaPuerto()
// milliseconds without progress.
bool EscribirEnPuerto(const QString& ruta, const QByteArray& datos, QString* error);
// The bound on a port that takes no bytes (10 seconds; tests shorten it;
// 0 puts the 10 seconds back).
int EsperaPuerto();
void UsarEsperaPuerto(int milisegundos);
// The bound on a print system that does not take the drawer's kick (2
// seconds).
constexpr int EsperaGaveta() { return 2000; }
}  // namespace Entorno

// The printing the station does without the printer object: the print-file
// printers (the keys of the section "ImpresorasArchivo" of TXK.cfg, each a
// printer name whose port is a file; a relative file name is in the station
// folder), device and file ports, and printer queues that get the bytes raw.
// They count as installed printers: whatever is printed on one, by either
// route, is added to its file. The screens' floor adds the system's printers
// and the printer object.
class ImpresionPuertos : public InterfazImpresion {
public:
    // The print-file printers / the first of them.
    QStringList ImpresorasInstaladas() override;
    QString ImpresoraPredeterminada() override;
    // On a print-file printer, the lines as a receipt printer gets them (its
    // code page, CR LF); false on any other printer.
    bool ImprimirLineas(const QString& impresora, const QStringList& lineas, const QString& fuente,
                        int puntos) override;
    bool EnviarAPuerto(const QString& puerto, const QByteArray& datos, QString* error) override;
    bool EnviarGaveta(const QString& puerto, const QByteArray& datos, QString* error) override;
    QString PuertoImpresora(const QString& impresora) override;
    void OlvidarPuertos() override { m_puertos.clear(); }

protected:
    // The file of a print-file printer; empty for any other printer.
    static QString ArchivoDeImpresora(const QString& impresora);

private:
    QHash<QString, QString> m_puertos;  // queue -> its port
};

// ---- other programs --------------------------------------------------------
class InterfazProcesos {
public:
    virtual ~InterfazProcesos() = default;
    // Starts a program with an argument list (never through a shell); when
    // esperar is true, blocks until it ends. False when it could not start.
    virtual bool Iniciar(const QString& programa, const QStringList& argumentos, bool esperar) = 0;
    // Opens a link or a document with the desktop's default program.
    virtual bool AbrirUrl(const QString& url) = 0;
};

// Programs started without a desktop: no link or document opens (false);
// the screens' floor opens them with the desktop's program.
class ProcesosSistema : public InterfazProcesos {
public:
    bool Iniciar(const QString& programa, const QStringList& argumentos, bool esperar) override;
    bool AbrirUrl(const QString&) override { return false; }
};

// Access to the current implementations, and their replacement (tests).
// Passing nullptr restores the real one. The caller keeps ownership.
namespace Entorno {
// The station's real implementations, put in place once at start by the
// screens' floor (ui/EntornoQt.h): what a replacement by nullptr goes back
// to. A seam still on its real one follows; a test's replacement stays.
// Until then a message is written to the standard error output and gets its
// cancelling answer (no input box is asked), printing has only its print
// files, ports and queues (ImpresionPuertos), and no link opens.
void InstalarReales(InterfazMensajes* mensajes, InterfazImpresion* impresion, InterfazProcesos* procesos);
InterfazMensajes& Mensajes();
InterfazReloj& Reloj();
InterfazImpresion& Impresion();
InterfazProcesos& Procesos();
void UsarMensajes(InterfazMensajes* m);  // also ends a silence (Silenciar)
// From now on no message is shown nor input box asked (each gives its
// cancelling answer): the station is stopping after telling why, and what
// fails as it stops is a consequence, not news for the cashier.
void Silenciar();
// Called before a notice box (one button) shows, whoever replaced the
// messages: the screens' floor shows first what the cashier is owed, the
// notice's cause (ui/Avisos.h). Empty: none.
void AntesDeUnAviso(std::function<void()> f);
void UsarReloj(InterfazReloj* r);
void UsarImpresion(InterfazImpresion* i);
void UsarProcesos(InterfazProcesos* p);
}  // namespace Entorno
