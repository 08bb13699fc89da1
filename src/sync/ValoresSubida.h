#pragma once
// The value forms of the rows the upload sends to the head office, and the
// customer of each card as the head office's rows name it.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

#include "loyalty/ServicioPuntos.h"

namespace SubidaTurnos {

// ---- value forms of the head-office rows ----------------------------------------
// A product code as six digits with leading zeros ("57" -> "000057").
QString CodigoProducto(const QVariant& valor);
// A document number as the head office keeps it: six digits at least,
// every digit it has ("1234" -> "001234", "1000000" -> "1000000"; the
// Documento's number text); an empty number stays empty.
QString NumeroDocumento(const QVariant& valor);
// A number column: the value, or Null when empty (`cero`: 0 when empty).
QVariant Numero(const QVariant& valor, bool cero = false);
// A text column: the trimmed text.
QVariant Texto(const QVariant& valor);
// A date-time column read back from the local database.
QVariant FechaHora(const QVariant& valor);

// The customer of a card at a premises, looked up once per card in a run
// on the kept customer connection (opened again when the server dropped
// it). A row without a card is "0", "Público en General", 0 without asking.
// A look-up that fails (the customer database out of reach or the query
// refused, the cashier told once) gives no customer: Fallo() is set from
// then on, and the rows of the batch must not go, for a row sent with a
// customer it does not have would keep it at the head office for good.
class ClientesPorTarjeta {
public:
    using Cliente = DatosClienteTarjeta;
    // Without avisar, a customer database out of reach is not told: the
    // caller tells it in its own words.
    explicit ClientesPorTarjeta(bool avisar = true) : m_avisar(avisar) {}
    Cliente Buscar(const QString& sTarjeta, const QString& sIdLocal);
    // Looks up at once the customers of the pairs (card, premises) not
    // looked up yet in the run, so that Buscar finds them: a statement for
    // many cards rather than one for each. False when the look-up failed.
    bool Precargar(const QList<std::pair<QString, QString>>& pares);
    // The branch of an advance-sale operation's card: the one branch of the
    // customer database that holds the card, "0" when none or several do.
    QString IdLocalDeTarjeta(const QString& sTarjeta);
    // Looks up at once the branches of the cards not looked up yet in the
    // run, then the cards' customers at those branches, so that
    // IdLocalDeTarjeta and Buscar find them (cards that carry no branch: an
    // advance-sale operation's): a statement for many cards rather than one
    // for each. False when a look-up failed.
    bool PrecargarConLocal(const QStringList& tarjetas);
    // A look-up of the run failed.
    bool Fallo() const { return m_fallo; }
    // The customer of a pair as a look-up of the run found it (a row without
    // a card: the public); false when it is not known: not looked up, or its
    // look-up failed.
    bool Conocido(const QString& sTarjeta, const QString& sIdLocal, Cliente* c) const;
    // The same of a card's one branch (IdLocalDeTarjeta).
    bool LocalConocido(const QString& sTarjeta, QString* local) const;

private:
    // The branches of cards not looked up yet, each once.
    bool PrecargarSoloLocales(const QStringList& faltan);

    QHash<QString, Cliente> m_clientes;
    QHash<QString, QString> m_locales;
    bool m_fallo = false;
    bool m_avisar = true;
};

}  // namespace SubidaTurnos
