#pragma once
// What a log or journal lying beside the station's database holds, when the
// station cannot show that it is the file's own (DiarioPropio.h), read
// without touching either: the file and the log are copied into a scratch
// folder (one of the work folder, its user's alone, named "revision-..."),
// the copy is opened there, so that SQLite applies the log to the copy and
// not to the file, and it is compared with a copy of the file alone.
//
// It tells whether the copy is whole, whether it names another till,
// whether the log takes the file's numbering back (an older log), whether
// it changes nothing at all, every document it adds, changes or takes away
// (by number and amount), whether it holds a till's opening or an exchange
// rate the file lacks, and the highest numbers it holds, so that none of
// them is issued again whether the log is applied or not.
//
// The copies hold the whole database (the head office's login among its
// settings): none is left once the reading ends. All the scratch folder
// keeps afterwards is the users' table of the file alone (ArchivoUsuarios),
// for the supervisor's authorisation of the decision, which removes the
// folder. A folder a stop left behind (a kill during the reading, the
// question or the authorisation) is removed at the next start
// (BorrarRevisionesAnteriores).
//
// The reading of a large log takes a while: Leer reports its progress
// (Avance), may run on a thread of its own, and uses nothing of the
// program's own state (what it would note in the error log comes back in
// Lectura::registro).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>

#include "core/Dinero.h"
#include "core/Documento.h"

namespace LecturaDiario {

// One operation of the copy or of the file: the document it issued (no
// number for a placeholder or a marker), when, for how much, at which till.
struct Operacion {
    bool bParalela = false;  // an advance-sale operation (OperacionParalela)
    qint64 nCodigo = 0;      // its operation code
    Documento documento;     // cDocTipo, cDocSerie, cDocCodigo (0 without one)
    QString sFecha;          // as stored
    Soles total;             // its product lines (an advance-sale one: its amount)
    QString sCaja;
};

// An operation code both hold with other content: the file's and the copy's.
struct Cambio {
    Operacion antes, despues;
};

// The highest number of a series and the highest operation code of its
// table in the copy.
struct Serie {
    bool bParalela = false;
    QString sTipo, sSerie;
    qint64 nNumero = 0;
    qint64 nCodigo = 0;
};

// A numbering row of the copy (Config_Documento): the next number of its
// type is taken from it.
struct FilaNumeracion {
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

// An exchange rate of the copy the file does not hold (or holds otherwise).
struct Cambiario {
    QString sFecha;  // as stored
    Dinero::TipoCambio tipo;
};

// What stopped the reading.
enum class Fallo {
    Ninguno,
    Espacio,  // the work folder's disk has not the room the copies need (nNecesario, nLibre)
    Copia,    // the copies could not be made (sError: the system's reason)
    Lectura,  // the copy or the file alone could not be read (sError says which)
};

// Documents named one by one in each list; the rest are counted and added.
constexpr int kNombrados = 20000;

// A list of operations: those named, and how many and how much in all.
struct Operaciones {
    QList<Operacion> nombradas;
    qint64 nCantidad = 0;
    Soles total;
    void Agregar(const Operacion& o);
};

struct Lectura {
    Fallo fallo = Fallo::Ninguno;
    QString sError;                     // in Spanish, after "no se pudo ..."
    qint64 nNecesario = 0, nLibre = 0;  // bytes, with Fallo::Espacio
    QStringList registro;               // for the error log (paths, driver's text)

    bool bEntera = false;      // the copy, with the log applied, passes the check
    bool bSinCambios = false;  // the copy, with the log applied, is the file byte for byte
    QString sCajaArchivo, sCajaCopia;
    bool bOtraCaja = false;    // the copy names another till, or holds another till's operations
    bool bRetrocede = false;   // a series, a Z number or an operation code of the file goes back
    qint64 nFueraDeRango = 0;  // a number past the bound it holds (core/TopeNumeracion.h; 0: none)
    Operaciones nuevos;        // operations of the copy the file does not hold
    Operaciones quitados;      // operations of the file the copy does not hold
    QList<Cambio> cambiados;   // operations both hold, otherwise in the copy
    qint64 nCambiados = 0;
    // The till's opening the copy holds when it differs from the file's.
    bool bApertura = false;
    QString sTurnoApertura;
    Soles aperturaSoles;
    Dolares aperturaDolares;
    QList<Cambiario> tiposCambio;
    QList<Serie> series;
    QList<FilaNumeracion> filas;
    QList<Correlativo> correlativos;

    // The log adds, changes or takes away something of the day's books.
    bool TocaElDia() const {
        return nuevos.nCantidad > 0 || quitados.nCantidad > 0 || nCambiados > 0 || bApertura || !tiposCambio.isEmpty();
    }
};

// How far the reading is, for a window that shows it (written by the
// reading, read by any thread).
struct Avance {
    enum Etapa { Espacio, Copia, Lectura, Fin };
    std::atomic<int> etapa{Espacio};
    std::atomic<qint64> copiado{0}, total{0};  // bytes of the copies
};

// What one stored product line comes to (quantity, unit price and
// percentage as the columns hold them): the sale engine's rule, which the
// caller passes in (MotorVenta::ImporteFila), so that a document is told
// for the amount it printed.
using ImporteFila = std::function<Soles(const QVariant& cantidad, const QVariant& precio, const QVariant& dscto)>;

// Reads the log (bRegistro) or journal beside the file at `rutaBase`, its
// copies made in `carpeta` (a folder of the station's own) and removed
// before it returns; the users' table of the file alone left there
// (ArchivoUsuarios) when the reading went well.
Lectura Leer(const QString& rutaBase, bool bRegistro, const QString& carpeta, const ImporteFila& importe,
             Avance* avance = nullptr);
// The file Leer leaves in `carpeta`: the users of the file alone.
QString ArchivoUsuarios(const QString& carpeta);

// The scratch folders of the work folder ("revision-XXXXXX", QTemporaryDir's
// pattern) that a stop left behind, removed with what they hold (no link
// followed): only one copy of the program runs, so none is in use. The
// names of those that could not be removed, with the reason, are returned
// for the error log.
QString PatronRevision();
QStringList BorrarRevisionesAnteriores(const QString& carpetaTrabajo);

// What a document of that type is called in a supervisor's question
// ("Boleta", "N/C", "LIQPAD"); a row whose type the station does not issue
// is a "Documento".
QString Nombre(std::optional<TipoDocumento> tipo);
// "Boleta B01-000123 del 12/12/2026 10:15, S/ 25.00".
QString Describir(const Operacion& o);

}  // namespace LecturaDiario
