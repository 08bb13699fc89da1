#pragma once
// Where a copy of the master data starts, so that rows committed late are
// copied and rows already copied are not copied again.
//
// A head-office transaction stamps its rows with its own start and shows
// them only when it commits: rows stamped shortly before a copy read the
// head office's clock may still be hidden from that copy. The next copy
// therefore looks kSolapeSegundos back from that clock. Looking back in
// full would take again everything changed in that window (a bulk change of
// the whole catalogue, copied once at every start-up within it), so each
// copy records, for each table and date column, how many rows carried each
// stamp of the window as it saw them. The next copy asks the head office
// the same counts: a stamp that has more rows now was committed late, and
// the copy starts from the first such stamp; with none, from the last
// copy's clock. Rows that leave a stamp (changed again, deleted) only make
// its count smaller: they carry a newer stamp, copied anyway.
//
// Kept locally in SellosCentral, for the last few copies' clocks (the
// activation of the products may start from an older one than the copy).

#include <QDateTime>
#include <QHash>
#include <QString>

namespace SellosCentral {

// How far back from the head office's clock of the last copy the next one
// looks for rows committed late.
constexpr int kSolapeSegundos = 10 * 60;

class Sellos {
public:
    // What earlier copies recorded (station). False: the query failed.
    bool Cargar();
    // Records the stamps of `tabla` (a head-office table with the date
    // columns dFechCrea and dFechModi) the head office shows now, for the
    // copy that read its clock at `reloj`: asked before that copy reads a
    // row of it. Earlier records are kept for the last few clocks, which a
    // later copy may still start from. In the caller's transaction.
    bool Registrar(const QString& tabla, const QDateTime& reloj);
    // From when the copy of `tabla` takes rows, the last one having read
    // the head office's clock at `base` (invalid: everything, `desde`
    // invalid). False: a query of the head office failed.
    bool Desde(const QString& tabla, const QDateTime& base, QDateTime& desde);

private:
    // Stamp ("column|yyyy-MM-dd HH:mm:ss.zzz") -> rows.
    using Cuentas = QHash<QString, qlonglong>;
    // Per table, per clock (FechaBD text).
    QHash<QString, QHash<QString, Cuentas>> m_registrados;
};

}  // namespace SellosCentral
