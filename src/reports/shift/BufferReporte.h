#pragma once
// The line buffer of the shift reports: the report text is built line by
// line into at most 21 blocks of 101 lines and printed only once it is whole,
// one block per print (or per print file).
//
// Lines 1 to 100 of a block are stored followed by CR LF; line 101 is stored
// without it and closes the block, so a full block ends without a line
// break and a block that is not full ends with one. The 2,122nd line of a
// report does not fit: it is refused with ErrorReporte, which the report's
// failure handling receives like any other error of the attempt.

#include <QString>
#include <QStringList>
#include <stdexcept>

// An error that ends the attempt of a shift report. The description is what
// the report's failure handling shows (empty when the database object has
// already told the failure).
class ErrorReporte : public std::runtime_error {
public:
    explicit ErrorReporte(const QString& descripcion)
        : std::runtime_error(descripcion.toStdString()), m_descripcion(descripcion) {}
    QString Descripcion() const { return m_descripcion; }

private:
    QString m_descripcion;
};

class BufferReporte {
public:
    static constexpr int kBloques = 21;
    static constexpr int kLineasPorBloque = 101;

    BufferReporte() { Reiniciar(); }

    // 21 empty blocks, no line stored.
    void Reiniciar();
    // The buffer of a report printed before: its printed blocks (as
    // BloquesImpresos gave them), to print the same paper again.
    void Reponer(const QStringList& aImpresos);
    // Appends one report line (which may itself hold line breaks, CR LF; any
    // other control character becomes a blank). Throws
    // ErrorReporte when the buffer is full; nothing is stored then.
    void AgregarLineaBloque(const QString& sTexto);

    const QStringList& aBloques() const { return m_bloques; }
    // Lines stored in the current block (0 to 100).
    int iLineaBloque() const { return m_linea; }
    // Index of the current block; 21 once the last line has filled block 20.
    int iBloque() const { return m_bloque; }
    // Index of the last block to print: iBloque, never past block 20.
    int UltimoBloque() const { return m_bloque < kBloques ? m_bloque : kBloques - 1; }
    // The blocks to print, 0 to UltimoBloque.
    QStringList BloquesImpresos() const { return m_bloques.mid(0, UltimoBloque() + 1); }

private:
    QStringList m_bloques;
    int m_linea = 0;
    int m_bloque = 0;
};
