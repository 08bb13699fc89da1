#pragma once
// What a log or journal lying beside the station's database holds, when the
// station cannot show that it is the file's own (DiarioPropio.h), read
// without touching either: the file and the log are copied into a scratch
// folder (one of the work folder, its user's alone), the copy is opened
// there, so that SQLite applies the log to the copy and not to the file,
// and it is compared with a copy of the file alone, which stays there
// (archivo.db) for whatever must be read of the file as it is.
//
// It tells whether the copy is whole, whether it names another till,
// whether the log takes the file's numbering back (an older log), whether
// it changes nothing at all, the documents it adds, and the highest numbers
// it holds, so that none of them is issued again whether the log is
// applied or not.

#include <QList>
#include <QString>

namespace LecturaDiario {

struct Documento {
    bool bParalela = false;  // an advance-sale operation (OperacionParalela)
    qint64 nCodigo = 0;      // its operation code
    QString sTipo, sSerie;   // cDocTipo, cDocSerie
    qint64 nNumero = 0;      // cDocCodigo; 0 without one
    QString sFecha;          // as stored
    double nTotal = 0;
    QString sCaja;
};

// The highest number of a series and the highest operation code of its
// table in the copy.
struct Serie {
    bool bParalela = false;
    QString sTipo, sSerie;
    qint64 nNumero = 0;
    qint64 nCodigo = 0;
};

// The last print correlative and Z number of a printer row (_Tmp1).
struct Correlativo {
    int nImpresora = 0;
    qint64 nUltimo = 0;
    qint64 nZ = 0;
};

struct Lectura {
    // Empty when the copy could be made and read; else why not, in Spanish.
    QString sError;
    bool bEntera = false;      // the copy, with the log applied, passes the check
    bool bSinCambios = false;  // the copy, with the log applied, is the file byte for byte
    QString sCajaArchivo, sCajaCopia;
    bool bOtraCaja = false;   // the copy names another till, or holds another till's operations
    bool bRetrocede = false;  // a series, a Z number or an operation code of the file goes back
    QList<Documento> nuevos;  // operations of the copy the file does not hold
    qint64 nQuitadas = 0;     // rows of operations of the file the copy does not hold
    QList<Serie> series;
    QList<Correlativo> correlativos;
};

// Reads the log (bRegistro) or journal beside the file at `rutaBase`, its
// copies made in `carpeta`.
Lectura Leer(const QString& rutaBase, bool bRegistro, const QString& carpeta);
// The copy of the file alone that Leer leaves in `carpeta`.
QString ArchivoSolo(const QString& carpeta);

// "Boleta B01-000123 del 12/12/2026 10:15, S/ 25.00".
QString Describir(const Documento& d);

}  // namespace LecturaDiario
