#pragma once
// Reader and writer of INI files (sections, keys, order and comments kept),
// with the behaviour the station's configuration file has always had: a value
// reads as at most 254 characters, blanks and surrounding quotes removed; a
// missing key reads as the default; a write replaces the key in place, or adds
// it at the end of its section, or adds the section at the end of the file.
//
// A file is text in UTF-16 (with or without its byte-order mark, as Windows
// Notepad saves "Unicode"), in UTF-8 or, when its bytes are no valid UTF-8,
// in Windows-1252 (as files written on Windows are); a file with zero bytes
// in no UTF-16 form is unreadable (never written to). A write changes only the
// line of its key, keeps every other byte and the file's own encoding and
// line ends, and leaves the file untouched when the key already holds the
// value. A file the writer creates is readable by its owner only.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace ArchivoIni {
constexpr int LARGO_MAXIMO_VALOR = 254;

// One INI file decoded into lines, with the place of every section and key.
class Documento {
public:
    // Reads and decodes the whole file. A missing file is an empty document
    // (true); a file that exists but cannot be read gives false.
    bool Cargar(const QString& archivo);
    QString Leer(const QString& seccion, const QString& clave, const QString& defecto = QString()) const;
    // Whether the section holds the key (with any value).
    bool Contiene(const QString& seccion, const QString& clave) const;
    // Whether the key's value is longer than Leer gives it.
    bool Cortado(const QString& seccion, const QString& clave) const;
    // Sets the key in memory; false when it already reads as that value
    // (nothing to write: a value longer than a read gives is never replaced
    // by the start a read gave of it).
    bool Fijar(const QString& seccion, const QString& clave, const QString& valor);
    // Writes the document back to its file in the file's encoding (UTF-8 when
    // a new value cannot be written in Windows-1252). False on failure, with
    // the reason in Spanish in *causa. Nothing is written through a link at
    // the file's path, nor into a file that has a second name (a hard link):
    // both are refused, the file they lead to left as it is.
    bool Guardar(QString* causa = nullptr);
    // Why the file could not be written now (Guardar's refusals, a folder or
    // file the user may not write); empty when it could.
    QString MotivoNoEscribible() const;
    // The keys of a section in file order, each with its value as Leer
    // gives it.
    QList<QPair<QString, QString>> Claves(const QString& seccion) const;

private:
    void Indexar();
    int LineaClave(const QString& seccion, const QString& clave) const;

    QString m_archivo;
    bool m_existe = false;
    bool m_windows1252 = false;
    int m_utf16 = 0;  // 1 UTF-16 little-endian, 2 big-endian
    bool m_bom = false;
    QStringList m_lineas;
    QStringList m_finales;                         // each line's own end ("\r\n", "\n" or "" for the last)
    QString m_finPropio = QStringLiteral("\r\n");  // the end new lines get
    QHash<QString, int> m_claves;                  // "section\nkey" (lower case) -> line of its first occurrence
    QHash<QString, int> m_secciones;               // section (lower case) -> last non-blank line of its first block
};

// While one of these lives, the file is read once: every Leer, Escribir and
// Claves on that path works on the copy in memory (changes are still written
// to the file at once). Used where many keys are read in a row (start-up).
class Retencion {
public:
    explicit Retencion(const QString& archivo);
    ~Retencion();
    Retencion(const Retencion&) = delete;
    Retencion& operator=(const Retencion&) = delete;

private:
    QString m_archivo;
    bool m_propia = false;
};

// Whether the file can be read as text (a missing one can: it is empty).
bool Legible(const QString& archivo);
QString Leer(const QString& archivo, const QString& seccion, const QString& clave, const QString& defecto = QString());
bool Contiene(const QString& archivo, const QString& seccion, const QString& clave);
// Whether the key's value is longer than a read gives (LARGO_MAXIMO_VALOR):
// Leer gives its start only.
bool Cortado(const QString& archivo, const QString& seccion, const QString& clave);
QList<QPair<QString, QString>> Claves(const QString& archivo, const QString& seccion);
// False when the file cannot be written (or read), with the reason in
// Spanish in *causa (see Documento::Guardar). A key that already holds the
// value leaves the file as it is (true).
bool Escribir(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor,
              QString* causa = nullptr);
// Whether Escribir would store the value: the key holds it already, or the
// file may be written. False with the reason, nothing written.
bool Escribible(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor,
                QString* causa = nullptr);
}  // namespace ArchivoIni
