#pragma once
// A demonstration station on the embedded databases: TXK.cfg, the local
// database and the head-office and customer databases as SQLite files in the
// station folder. The station holds one supervisor, its ticket header lines,
// its products on the register keys and discounts on; its head office holds
// what a venue's head office sends down and the advance sales need (units,
// lines, suppliers, articles and prices, stock movements, parameters, credit
// types, banks, card types, customers with cards); its customer database the
// points rule, two premises, the places of the customer screen, the
// transaction kinds and a few customers (persons, a school, a firm) with
// their cards.

#include <QString>

namespace EstacionDemo {
// Creates the station in `carpeta` when it holds no local database yet.
// Returns false with *error on failure; *creada tells whether anything was
// created. The supervisor "admin" gets `claveAdmin`.
bool Crear(const QString& carpeta, const QString& claveAdmin, bool* creada, QString* error);
}  // namespace EstacionDemo
