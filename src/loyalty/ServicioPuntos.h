#pragma once
// Loyalty points: balance, earning and redemption, offline queue.
//
// The procedures work on the customer database (cnnCliente) and its flags
// bConectadoCliente / bModoFueraLinea; a failing query or statement has been
// told to the cashier by the database object when they see it.

#include <QString>

// Points earned by an amount in soles with the rule in memory (nPuntImpo
// soles per step, nPuntCant points per step), rounded down. *ok false when
// the rule has no amount per step.
int PuntosDeImporte(double nImporte, bool* ok = nullptr);

// Points balance of the customer of a card at a premises, as text: "-1" when
// there is none to show (card not registered, customer missing or not a
// natural person, no connection for the balance), "0" when a query fails.
// Leaves the customer connection open.
QString ConsultarPuntos(const QString& sTarjeta, const QString& sIdLocal);

// Records the points of one document on a card: a row of Acumulacion_Punto
// and the customer's balance, in the customer database, or in the station's
// copies (pending upload) when the customer database answered the look-ups
// but cannot be reopened for the writes. Only customers of type 1 earn
// points. The kind ("VNTA", "PTOS") and nPuntos are accepted and not used.
void AcumularPuntos(const QString& sTarjeta, const QString& sTipo, const QString& sDocTipo,
                    const QString& sDocSerie, int nDocCodigo, double nImporte, double nPuntos,
                    int nIdLocal);

// Code, display name and type of the customer of a card at a premises;
// "0", "Público en General" and 0 when there is none. Leaves the customer
// connection open.
void BuscarClientePorTarjeta(const QString& sTarjeta, const QString& sIdLocal, QString& sCodigo,
                             QString& sNombre, int& iTipo);

// Sends the customers and points recorded while the customer database was
// unreachable (cnnCliente must be open).
void SincronizarPuntos();
