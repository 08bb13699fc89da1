#pragma once
// The station's daily error log: what went wrong in words of the program, the
// driver's text and the statement included, never shown to the cashier.

#include <QString>

// Appends "date time text" to Err_yyyymmdd.log in the station folder.
// Never reports anything.
void RegistrarError(const QString& texto);
