#pragma once
// The plans SQLite chooses for the station's own statements on its own
// database, as EXPLAIN QUERY PLAN tells them: one check that the tests run on
// a small file with the schema's own statistics and the benchmarks run on
// theirs once they have measured. It counts and times nothing: the
// statements are those a step really ran (recorded while it ran, SQLite's
// own trace on every connection to the station's file), each read back with
// EXPLAIN QUERY PLAN, and held to what the station's tables must be read
// through whatever the history holds:
//  - a span of days (dOperFech bounded) of Operacion or OperacionParalela,
//    through that table's date index ("sin el índice de fecha");
//  - a shift's open rows (the open flag, or the rows above the last
//    closing's watermark), through the open rows' index or the row's key
//    ("sin el índice del turno");
//  - what is owed to the head office, through the index of what is owed
//    ("sin el índice de lo pendiente");
//  - a series' highest number, through the series' index ("sin el índice de
//    la serie");
//  - a product by the text the search was typed, through one of the
//    search's indexes ("sin el índice de la búsqueda");
//  - and neither operation table read whole ("lee toda la tabla").
// The tables' statistics are the schema's fixed ones (schema/local.sql),
// loaded with the file, so a small file gets the plans of a large one.
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/BaseDatos.h"
#include "core/Globales.h"

namespace PlanesConsulta {

// Records, from its making to its end, every statement run on a connection
// to the file `cnn` has open (the station's database): the connections open
// at the start and those opened meanwhile. Each statement once, as first
// run, its values written in.
class Registro {
public:
    explicit Registro(const Conexion& cnn = cnnLocal);
    ~Registro();
    Registro(const Registro&) = delete;
    Registro& operator=(const Registro&) = delete;
    QStringList Sentencias() const;
    // Stops recording (the end does it too).
    void Parar();
    // What SQLite's trace fills in (PlanesConsulta.cpp).
    struct Estado;

private:
    std::unique_ptr<Estado> m_e;
};

// The plan of a statement on a connection, one line a step as EXPLAIN QUERY
// PLAN gives its detail ("SEARCH o USING INDEX ix_Operacion_dOperFech
// (dOperFech>? AND dOperFech<?)"); empty when it cannot be prepared.
QStringList Plan(Conexion& cnn, const QString& sql);

// What the statements do against the rules above, one line each: the rule
// broken, the statement's head and its plan. Statements that no rule
// concerns are left alone; one that can no longer be prepared (a temporary
// table it read is gone) is passed over.
QStringList Faltas(Conexion& cnn, const QStringList& sentencias);

// The indexes of the station's file whose tables the fixed statistics
// describe (any row of sqlite_stat1 names them) that have no row there
// themselves: SQLite guesses a few rows for each value of those and may
// take them over the date's.
QStringList IndicesSinEstadisticas(Conexion& cnn);

// The check as a benchmark prints it, beside its figures: the step's
// statements held to the rules on `cnn`, one line saying so, or each fault.
// Returns how many faults there were.
int Informar(const char* paso, const QStringList& sentencias, Conexion& cnn = cnnLocal);

}  // namespace PlanesConsulta
