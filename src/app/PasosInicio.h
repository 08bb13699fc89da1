#pragma once
// The moments at which the start-up ends each of its steps, kept only when
// VELQAPOS_PASOS_INICIO is set in the environment (the start-up benchmark
// sets it to tell where a cold start spends its time); otherwise marking a
// step costs one test of a flag.

#include <QByteArray>
#include <QList>
#include <QPair>

namespace PasosInicio {

// The step named has just ended (a literal: its text is kept, not copied).
void Marcar(const char* paso);

// The steps marked so far, in order, each with its moment in milliseconds of
// the system's monotonic clock.
QList<QPair<const char*, double>> Marcados();

}  // namespace PasosInicio
