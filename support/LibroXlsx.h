#pragma once
// Reading back a written .xlsx (a zip file) with the system's unzip: one of
// its parts as text, and a sheet's cells by reference ("D3") as a text
// (shared strings) or a number.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace LibroXlsx {
// One part of the file ("xl/worksheets/sheet1.xml"); empty when unreadable.
QString Parte(const QString& archivo, const QString& parte);
// The shared strings of "xl/sharedStrings.xml".
QStringList Compartidas(const QString& xml);
// The cells of a sheet part: reference -> text or number.
QMap<QString, QVariant> Celdas(const QString& hoja, const QStringList& compartidas);
// The cells of the n-th sheet (1 = the first) of a file.
QMap<QString, QVariant> Hoja(const QString& archivo, int n);
// True when unzip can be run.
bool Disponible();
}  // namespace LibroXlsx
