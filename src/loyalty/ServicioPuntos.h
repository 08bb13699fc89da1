#pragma once
// Loyalty points: balance, earning and redemption, and the station's queue.
//
// The procedures work on the customer database (cnnCliente) and its flags
// bConectadoCliente / bModoFueraLinea; a failing query or statement has been
// told to the cashier by the database object when they see it.
//
// Points reach the customer database through the station's queue: the local
// Acumulacion_Punto row of a document is written in the document's own local
// transaction (EncolarPuntos), then delivered (EntregarPuntos) at once when
// the customer database answers, or by the start-up upload. Each queued row
// carries the station's key (till code sCaja and the row's own nAcumLocal,
// with its document) under a unique index at the customer database, so a
// row delivered twice is stored there once and moves the balance once; the
// local "sent" mark is made only after the customer database committed.

#include <QString>

// Points earned by an amount in soles with the rule in memory (nPuntImpo
// soles per step, nPuntCant points per step), rounded down. *ok false when
// the rule has no amount per step.
int PuntosDeImporte(double nImporte, bool* ok = nullptr);

// Points balance of the customer of a card at a premises, as text: "-1" when
// there is none to show (card not registered, customer missing or not a
// natural person, no connection for the balance), "0" when a query fails.
// Leaves the customer connection open.
// *bLeido (when given) tells whether the balance was really read: false for
// "-1" and for a failed query's "0".
QString ConsultarPuntos(const QString& sTarjeta, const QString& sIdLocal, bool* bLeido = nullptr);

// The customer of a card at a premises who earns points (type 1, or no
// type), looked up in the customer database (opened when not connected).
// False when there is none or the look-up failed (told).
bool ClienteConPuntos(const QString& sTarjeta, int nIdLocal, qlonglong& nCliente);

// Queues the points of one document on the local connection, inside the
// caller's transaction: one Acumulacion_Punto row pending delivery, its
// points computed from the amount with the rule in memory. *nFilaLocal gets
// the row's own number. False when nothing could be queued (told).
bool EncolarPuntos(qlonglong nCliente, const QString& sTarjeta, const QString& sDocTipo,
                   const QString& sDocSerie, int nDocCodigo, double nImporte, int nIdLocal,
                   qlonglong* nFilaLocal = nullptr);

// Delivers queued points rows to the customer database on cnnCliente (which
// must be open): the one row nFilaLocal, or every pending row when it is 0.
// bAlInstante: the recording delivers its own row (the customer's last
// transaction date is set too, as an online recording does). Stops at the
// first failure, leaving that row and the later ones pending. False when a
// row was left pending.
bool EntregarPuntos(qlonglong nFilaLocal = 0, bool bAlInstante = false);

// A recording's own row, after its commit: delivered on the customer
// connection (checked first, released afterwards: ClienteMantenida); when
// that database does not answer, the row stays queued for the next start-up.
void EntregarPuntosAlInstante(qlonglong nFilaLocal);

// Records the points of one document on a card, for a recording that does
// not queue them itself: the customer looked up, the row queued (in a
// transaction of its own, or in the caller's open one) and, when it was its
// own, delivered at once (EntregarPuntosAlInstante); a row that cannot be
// delivered stays queued for the next start-up. Only customers of type 1
// earn points. The kind ("VNTA", "PTOS") and nPuntos are accepted and not
// used.
void AcumularPuntos(const QString& sTarjeta, const QString& sTipo, const QString& sDocTipo,
                    const QString& sDocSerie, int nDocCodigo, double nImporte, double nPuntos,
                    int nIdLocal);

// Code, display name and type of the customer of a card at a premises;
// "0", "Público en General" and 0 when there is none. Leaves the customer
// connection open.
void BuscarClientePorTarjeta(const QString& sTarjeta, const QString& sIdLocal, QString& sCodigo,
                             QString& sNombre, int& iTipo);

// Sends the customers and points rows still queued (cnnCliente must be
// open): each customer's last transaction, then each points row; a retry
// after any failure neither loses nor repeats anything.
void SincronizarPuntos();
