#pragma once
// The quick register's look-ups in the customer database: the loyalty card,
// the customer of a premises, the list of premises, the points rule (kept in
// its local copy) and the RUC check. Plain functions that open no box: the
// register's window puts their answers into its boxes and tells their
// reasons.

#include <QPair>
#include <QString>
#include <QVector>

// A card number as the customer database keeps it: the last 8 characters of
// "00000000" followed by the trimmed text.
QString NumeroTarjeta(const QString& sTexto);

// One customer found for a card.
struct ClienteTarjeta {
    QString cClieCode;
    int IdLocal = 0;
    QString sClieApel;
    QString sClieName;
    // Surnames, one blank and names.
    QString NombreCompleto() const { return sClieApel + " " + sClieName; }
};

// The customers of an active, unexpired card (8 digits), limited to the
// premises nLocal when it is 1 or 2. Unless the station works offline it
// connects to the customer database first, telling the cashier when it
// cannot; the query then runs on cnnCliente and the connection stays open. False when the query failed (the database
// object told it) or the customer database is not in use (offline: its attempt told the cashier). bConTransaccion: only
// customers with a transaction type (the quick register's look-up); the full register looks cards up without it.
bool ConsultarTarjeta(const QString& sTarjeta, int nLocal, QVector<ClienteTarjeta>* clientes,
                      bool bConTransaccion = true);

// The name (surnames, one blank, names) of the customer of code nCodigo in a
// premises, on a connection of its own. False when the customer database
// cannot be reached or the query failed; *encontrado tells whether a row came.
bool ConsultarClienteLocal(qint64 nCodigo, int nIdLocal, bool* encontrado, QString* sNombre);

// The premises of the customer database (idlocal, dsclocal), on a connection
// of its own. False, without a message, when the database cannot be reached.
bool LeerLocales(QVector<QPair<int, QString>>* locales);

// Loads the points rule into nImpoMaxi, nPuntImpo and nPuntCant: from the
// customer database when it can be reached (and then into the local copy,
// table Regla_Punto), else from the local copy. The values stay as they were
// when no rule can be read. False then: sMotivo says why when the rule is
// missing or incomplete (empty: a database's failure, the database object's).
bool CargarReglaPuntos(QString& sMotivo);

// Why a RUC is refused before a sale, in the cashier's words; empty when it
// passes: an empty RUC (a boleta), or a valid one (MotivoRucInvalido).
QString MotivoRucVenta(const QString& sRUC);
