#pragma once
// The station's daily error log: what went wrong in words of the program, the
// driver's text and the statement included, never shown to the cashier.

#include <QString>

// Appends "date time text" to Err_yyyymmdd.log in the station folder, only
// where that folder belongs to the account the station runs as: a run by
// another account (the administrator's on the cashier's folder, which the
// start-up refuses) leaves no log there that the cashier's station could
// not append to afterwards. What cannot be written there goes to the
// process's standard error. Never reports anything.
void RegistrarError(const QString& texto);

// Whether the station can append to today's log: none yet, or a file of its
// own account. False with the message for the cashier (the file named
// without its path) and in *detalle the same with the path: a log another
// account left (an earlier run as the administrator) would take nothing all
// day, so the start-up tells it rather than lose every line.
bool RegistroDeHoyPropio(QString* mensaje, QString* detalle = nullptr);
