#pragma once
// The station's settings: the configuration file TXK.cfg and the single row of
// the local table CONFIGURACION mirror each other. A key is read from the
// table first and from the file when the column is empty; every write goes to
// both.

#include <QString>
#include <QStringList>

#include "core/Desenlace.h"

// Value of one key: the table's column first, the file second.
QString LeerConfig(const QString& seccion, const QString& clave, const QString& archivo);
// Value of one key from the file (trimmed, at most 254 characters); what was
// read is written back to both stores where it differs (an empty value for a
// key the file lacks changes nothing in it: see GrabarConfig). A longer
// value, read cut, is written back nowhere: neither the file nor the table
// ever gets a value shortened. A write-back the file refuses tells nobody
// (the value read serves all the same): it goes to the error log, and the
// start-up's GrabarConfiguracion names the key.
QString LeerIni(const QString& seccion, const QString& clave, const QString& archivo);
// Writes one key to the file and to the table, each only where the value
// changes: the file when the key's text there differs (an empty value for a
// key the file lacks changes nothing in it), the table when the column holds
// another value (an empty value leaves a Null column as it is). A file that
// refuses the value (a link, a second name, no permission: see
// ArchivoIni::Escribir) leaves the table as it was too, and gives false with
// the reason in *causa (in words that follow the file's name; the file's
// path goes to the error log); a table that refuses it gives false with
// *causa empty (the database object told it). Nobody is told here: the
// screen that asked tells *causa (TextoConfigNoGuardada).
bool GrabarConfig(const QString& seccion, const QString& clave, const QString& archivo, const QString& valor,
                  QString* causa = nullptr);
// What the user is told when the keys named ("Almacen", ...) were not
// saved in the configuration file, and why (the reason in words that follow
// its name): the file named as the cashier knows it, never by its path.
QString TextoConfigNoGuardada(const QStringList& claves, const QString& causa);
// Why GrabarConfig could not store the value in the file, as the user is
// told (TextoConfigNoGuardada); empty when it could (the file holds it
// already, or may be written). For a screen that checks before it changes
// anything.
QString MotivoConfigNoGrabable(const QString& seccion, const QString& clave, const QString& archivo,
                               const QString& valor);

// While one of these lives, the row of CONFIGURACION is read once, at the
// first LeerConfig: every LeerConfig takes its column from that copy, and
// GrabarConfig keeps the copy up to date. Used where many keys are read in a
// row (a sale, the start-up). Nested ones share the outer one's copy.
// Given the keys a recording asks, only those columns are read, together, at
// the first LeerConfig (any other key is read on its own when asked, and
// kept): reading every column of the row would cost a sale more than the
// rest of its reading.
class RetencionConfig {
public:
    RetencionConfig();
    explicit RetencionConfig(const QStringList& claves);
    ~RetencionConfig();
    RetencionConfig(const RetencionConfig&) = delete;
    RetencionConfig& operator=(const RetencionConfig&) = delete;
};

// Loads the start-up keys into the program-wide variables and builds the
// central connection strings; the file is read once for all the keys. False
// when the program must end (the file cannot be read, a required key is
// missing, the till or warehouse code cannot be one (MotivoCodigoEstacion),
// the service percentage is no number from 0 to 100, an engine name or the
// server language is unknown, a central database names the station's own),
// with what the start-up's window tells in *rechazo: the key named, never a
// machine path (that goes to the error log). The till code (Caja) is
// TXK.cfg's alone, whatever the table's column holds: the start-up has
// compared it with the database's own till before (core/IdentidadCaja.h).
bool LeerConfiguracion(Desenlace::Aviso* rechazo);
// The service percentage as TXK.cfg may hold it: a number from 0 to 100,
// blanks (spaces and tabs) anywhere and a "%" after it allowed, nothing a
// ticket could not print.
bool PorcentajeServicioValido(const QString& sTexto);
// Writes the start-up keys back. What the file refused, these keys and any
// that a reading wrote back since the last call (LeerIni), is handed back
// as one notice for the start-up's window to tell (TextoConfigNoGuardada);
// empty when everything was saved.
QString GrabarConfiguracion();

// The longest till and warehouse code: the head office's columns hold 10
// characters (cCajaCodi, cCodAlmac).
constexpr int kLargoCodigoEstacion = 10;
// Why a till or warehouse code (Caja, Almacen) cannot be the station's, in
// words that follow its name ("tiene más de 10 caracteres"); empty when it
// can: it keeps the one rule for stored texts (CaracteresNoAdmitidos: no
// control or format character, nothing that draws nothing, no half of a
// character), holds only what the receipt printer prints (its code page,
// Windows-1252: no full-width "０１", no emoji), and fits its column.
// LeerConfiguracion stops the start-up on such a code in TXK.cfg, before
// anything is written back; one the table holds (stored by an earlier
// version) is set aside for the file's, and logged.
QString MotivoCodigoEstacion(const QString& sCodigo);
