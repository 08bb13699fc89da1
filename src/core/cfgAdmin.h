#pragma once
// The station's settings: the configuration file TXK.cfg and the single row of
// the local table CONFIGURACION mirror each other. A key is read from the
// table first and from the file when the column is empty; every write goes to
// both.

#include <QString>
#include <QStringList>

// Value of one key: the table's column first, the file second.
QString LeerConfig(const QString& seccion, const QString& clave, const QString& archivo);
// Value of one key from the file (trimmed, at most 254 characters); what was
// read is written back to both stores where it differs (an empty value for a
// key the file lacks changes nothing in it: see GrabarConfig). A longer
// value, read cut, is written back nowhere: neither the file nor the table
// ever gets a value shortened.
QString LeerIni(const QString& seccion, const QString& clave, const QString& archivo);
// Writes one key to the file and to the table, each only where the value
// changes: the file when the key's text there differs (an empty value for a
// key the file lacks changes nothing in it), the table when the column holds
// another value (an empty value leaves a Null column as it is). A file that
// refuses the value (a link, a second name, no permission: see
// ArchivoIni::Escribir) leaves the table as it was too, and gives false:
// with *causa the reason is handed back, without it the user is told
// (AvisarConfigNoGuardada).
bool GrabarConfig(const QString& seccion, const QString& clave, const QString& archivo, const QString& valor,
                  QString* causa = nullptr);
// Tells the user that the keys named ("Almacen", ...) were not saved in the
// configuration file, and why (the reason in words that follow its name).
void AvisarConfigNoGuardada(const QStringList& claves, const QString& archivo, const QString& causa);
// Whether GrabarConfig could store the value in the file (it holds it
// already, or may be written); false with the user told, nothing written.
// For a screen that checks before it changes anything.
bool ConfigGrabable(const QString& seccion, const QString& clave, const QString& archivo, const QString& valor);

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
// when the program must end (a required key is missing, the till or
// warehouse code cannot be one (MotivoCodigoEstacion), the service
// percentage is no number from 0 to 100, an engine name or the server
// language is unknown; the message was shown).
bool LeerConfiguracion();
// The service percentage as TXK.cfg may hold it: a number from 0 to 100,
// blanks anywhere and a "%" after it allowed.
bool PorcentajeServicioValido(const QString& sTexto);
// Writes the start-up keys back.
void GrabarConfiguracion();

// The longest till and warehouse code: the head office's columns hold 10
// characters (cCajaCodi, cCodAlmac).
constexpr int kLargoCodigoEstacion = 10;
// Why a till or warehouse code (Caja, Almacen) cannot be the station's, in
// words that follow its name ("tiene más de 10 caracteres"); empty when it
// can: it keeps the one rule for stored texts (CaracteresNoAdmitidos: no
// control or format character, no half of a character) and fits its column.
// LeerConfiguracion stops the start-up on such a code in TXK.cfg, before
// anything is written back; one the table holds (stored by an earlier
// version) is set aside for the file's, and logged.
QString MotivoCodigoEstacion(const QString& sCodigo);
