#pragma once
// Loyalty points: balance, earning and redemption, and the station's queue.
//
// The procedures work on the customer database (cnnCliente) and its flags
// bConectadoCliente / bModoFueraLinea. While it does not answer (offline),
// the look-ups of the recordings try it again at most once every few seconds
// (ClienteMantenida): the cashier is told once per outage, and the
// recordings go on without it.
//
// Points reach the customer database through the station's queue: the local
// Acumulacion_Punto row of a document is written in the document's own local
// transaction (EncolarPuntos), then delivered after that commit when the
// customer database is in use, and by every synchronisation and start-up
// otherwise (EntregarPuntosPendientes). A points failure never refuses the
// document and never loses its points: a card whose customer cannot be asked
// at the recording is queued with the customer unknown, and the delivery
// asks the customer database for it. Each queued row carries the station's
// delivery key (till code sCaja and the row's nClaveEnvio, a random number a
// restored local database does not repeat) under a unique index at the
// customer database, so a row delivered twice is stored there once and moves
// the balance once; the local "sent" mark is made only after the customer
// database committed. The same delivery sends the queued customers' last
// transactions and the points reversals of voided documents.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

#include "core/Documento.h"

// Points earned by an amount in soles with the rule in memory (nPuntImpo
// soles per step, nPuntCant points per step), rounded down; when none is in
// memory the rule is read from the customer database (and copied to the
// station), or from the station's copy (Regla_Punto) when that does not
// answer. *ok false when the rule has no amount per step (nothing is earned
// then).
int PuntosDeImporte(double nImporte, bool* ok = nullptr);
// The rule in memory written into the station's copy (Regla_Punto), in the
// caller's transaction when one is open; false when it could not be (told).
bool GuardarCopiaReglaPuntos();

// Points balance of the customer of a card at a premises, as text: "-1" when
// there is none to show (card not registered, customer missing or not a
// natural person, no connection for the balance), "0" when a query fails.
// Leaves the customer connection open.
// *bLeido (when given) tells whether the balance was really read: false for
// "-1" and for a failed query's "0".
QString ConsultarPuntos(const QString& sTarjeta, const QString& sIdLocal, bool* bLeido = nullptr);

// Who earns the points of a card at a premises.
enum class ClientePuntos {
    Si,          // a customer of type 1 (or no type): *nCliente
    No,          // no customer, or one that earns no points
    Desconocido  // the customer database could not be asked: queued unknown
};
ClientePuntos BuscarClienteConPuntos(const QString& sTarjeta, int nIdLocal, qlonglong& nCliente);
// True for Si (the customer in nCliente).
bool ClienteConPuntos(const QString& sTarjeta, int nIdLocal, qlonglong& nCliente);

// A recording's look-ups of its card at the customer database: each card
// and premises asked once, in one query, before the recording's writes: who
// earns the points, the customer's name and balance for the ticket, and the
// customer's highest points row there (which numbers the queued row). It
// lives as long as one recording: nothing carries over to the next sale, nor
// past an outage.
class ConsultaTarjetaVenta {
public:
    // As BuscarClienteConPuntos.
    ClientePuntos Cliente(const QString& sTarjeta, int nIdLocal, qlonglong& nCliente);
    // As ConsultarPuntos, with what the station still owes that balance
    // (PuntosPorEntregar.h) added: the balance the customer holds once the
    // delivery that follows the recording is through. Not read (*bLeido
    // false) when what is owed cannot be known.
    QString Saldo(const QString& sTarjeta, const QString& sIdLocal, bool* bLeido = nullptr);
    QString Saldo(const QString& sTarjeta, int nIdLocal, bool* bLeido = nullptr);
    // The name a sale's ticket gives the card's customer at the sale's
    // premises: surnames, a blank and names, as the customer database holds
    // them; when it holds no customer of the card there, or cannot be asked,
    // the name the screen shows (sNombrePantalla), unless the screen looked
    // that name up at another premises (nLocalNombre; 0: not looked up).
    QString NombreCliente(const QString& sTarjeta, int nIdLocal, const QString& sNombrePantalla, int nLocalNombre);
    // The customer's highest cAcumCode at the customer database, as the
    // look-up of the card at that premises read it (0: none, or not read).
    int UltimaFila(const QString& sTarjeta, int nIdLocal) const;

private:
    struct Respuesta {
        bool bEnLinea = false;  // the customer database was reachable
        bool bLeida = false;    // and answered the query
        bool bTarjeta = false;  // the card has a customer code there
        qlonglong nCliente = 0;
        bool bCliente = false;  // that customer's row exists
        QString sTipo;
        QString sPuntos;
        QString sNombre;
        int nUltimaFila = 0;
        // What the station owes the balance: asked once, by the first Saldo.
        bool bPendientesLeidos = false, bPendientesConocidos = false;
        qlonglong nPendientes = 0;
    };
    const Respuesta& Preguntar(const QString& sTarjeta, const QVariant& idLocal);
    QString Saldo(const QString& sTarjeta, const QVariant& idLocal, bool* bLeido);
    static QString Clave(const QString& sTarjeta, const QVariant& idLocal);
    QHash<QString, Respuesta> m_respuestas;
};

// Queues the points of one document on the local connection, inside the
// caller's transaction: one Acumulacion_Punto row pending delivery, its
// points computed from the amount with the rule; nCliente 0 when the
// customer is unknown (the delivery looks it up). Its row number passes
// nUltimaFilaCliente, the customer's highest at the customer database as
// the card's look-up read it (ConsultaTarjetaVenta::UltimaFila), and the
// station's own rows of the customer. *nFilaLocal gets the row's own number
// (0 when nothing was queued: a rule without amount per step earns
// nothing). False only when the local writes failed (told).
bool EncolarPuntos(qlonglong nCliente, const QString& sTarjeta, const Documento& doc, double nImporte, int nIdLocal,
                   int nUltimaFilaCliente, qlonglong* nFilaLocal = nullptr);

// What one delivery to the customer database left.
enum class EntregaPuntos {
    Nada,         // nothing was owed
    Entregado,    // everything owed was delivered
    SinConexion,  // the customer database did not answer
    Ocupada,      // the local database is held by another program
    Fallo         // a statement failed; the rest stays owed
};
struct ResultadoPuntos {
    EntregaPuntos estado = EntregaPuntos::Nada;
    // When something stays owed: what failed, what stays pending and what
    // the cashier can do, in Spanish (the driver's text is in the error log).
    // Points that reached the customer database whose note at the station
    // failed (a full disk) are told as there, their note waiting.
    QString sAviso;
    // Rows no customer took, in Spanish (empty: none): set aside now, their
    // card's customer earning no points (told once, by whoever delivered);
    // left owed, their card having no customer at its premises (told by each
    // synchronisation and start-up while they stay).
    QString sNoAcumulan, sSinCliente;
};

// Delivers everything the station owes the customer database, oldest
// first: the customers' last transactions, the points rows (nFilaPropia,
// when not 0, is the row of the recording that has just committed: it also
// sets the customer's last transaction there, as an online recording does)
// and the points reversals. Tries the customer database even while offline
// (a synchronisation or the start-up); never shows a message.
ResultadoPuntos EntregarPuntosPendientes(qlonglong nFilaPropia = 0);

// What the cashier is told of a delivery (empty: nothing): its failure, the
// rows it set aside and, with bSinCliente (a synchronisation, the start-up),
// the rows that stay owed for want of a customer. The customer database
// away is told only while that outage was not (the outage's keeper,
// core/BaseDatos.h), and counts as told afterwards.
QString AvisoEntregaPuntos(const ResultadoPuntos& r, bool bSinCliente);

// After a recording's commit: delivers its row and whatever else is owed
// while the customer database is in use (not offline). Returns what the
// recording tells with its outcome when something stays owed (empty:
// nothing); while offline everything waits, silently (the recording's own
// attempt told the cashier already).
QString EntregarPuntosTrasGrabar(qlonglong nFilaPropia);

// The start-up's delivery: the customer database tried (the offline notice
// when it does not answer, with what stays owed), then everything owed
// delivered. Returns what the start-up tells in one box when something
// stays owed (AvisoEntregaPuntos; empty: nothing).
QString SincronizarPuntos();

// The one premises of a register's sale, the one that decides its
// customer for the rows, the points and the ticket: the number in the
// premises box when the sale is stored (sEscrita), else the premises list's
// choice (nElegida, above 0; the list is empty or unchosen while the
// customer database does not answer); -1 when neither names one.
int PremisaVenta(const QString& sEscrita, int nElegida);

// Records the points of one document on a card, for a recording that does
// not queue them itself: the customer looked up, the row queued (in a
// transaction of its own, or in the caller's open one) and, when it was its
// own, delivered after its commit; a row that cannot be delivered stays
// queued. Only customers of type 1 earn points. The kind ("VNTA", "PTOS")
// and nPuntos are accepted and not used. Returns what its own delivery
// left owed, for the caller to tell (empty: nothing; the customer database
// away is told once per outage).
QString AcumularPuntos(const QString& sTarjeta, const QString& sTipo, TipoDocumento tipoDoc, const QString& sDocSerie,
                       int nDocCodigo, double nImporte, double nPuntos, int nIdLocal);

// Code, display name and type of the customer of a card at a premises;
// "0", "Público en General" and 0 when there is none. Leaves the customer
// connection open.
void BuscarClientePorTarjeta(const QString& sTarjeta, const QString& sIdLocal, QString& sCodigo, QString& sNombre,
                             int& iTipo);

// The customer of a card at a premises, as BuscarClientePorTarjeta gives it.
struct DatosClienteTarjeta {
    QString sCodigo;
    QString sNombre;
    int iTipo = 0;
    // What a card without a customer there stands for.
    static DatosClienteTarjeta PublicoEnGeneral() { return {"0", QString::fromUtf8("Público en General"), 0}; }
};

// The customers of many cards, each pair (card, premises) as
// BuscarClientePorTarjeta looks it up, a statement for up to
// kTarjetasPorConsulta cards: `clientes` gets one customer per pair, in the
// same order. False, `clientes` empty, when the customer database cannot be
// reached or read. Leaves the customer connection open. Without avisar, a
// customer database out of reach is not told (the caller tells it).
bool BuscarClientesPorTarjetas(const QList<std::pair<QString, QString>>& pares, QList<DatosClienteTarjeta>& clientes,
                               bool avisar = true);
constexpr int kTarjetasPorConsulta = 200;
