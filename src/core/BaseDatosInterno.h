#pragma once
// What the database object (BaseDatos.cpp, its notices and stop in
// AvisosBaseDatos.cpp) and the keeper of the central databases' outages
// (CaidasCentrales.cpp) share; nothing outside core/ includes it.
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include "core/BaseDatos.h"

namespace BaseDatosInterno {

// What a kept connection knows of its server between uses.
struct EstadoServidor {
    bool bCaido = false;
    QDateTime desde;               // the outage's start
    bool bAvisado = false;         // the cashier was told of this outage
    bool bPerdidaAvisada = false;  // a statement told the cashier the connection was lost
    QString claveFallida;          // what the last failed attempt opened, and when
    QElapsedTimer desdeFallo;
    QString error, aviso;           // that attempt's failure (UltimoError, UltimoAviso)
    bool bIntentadoEnPaso = false;  // the step asked for under way tried the server already (PasoPedido)
};

// The state of a central database's server; null for the station's own.
EstadoServidor* Estado(BaseConexion base);
// The cashier was told the server does not answer (its own notice, or a
// connection lost under a statement): the outage under way, or the one
// that follows, counts as told.
void CaidaContada(EstadoServidor& e);
// A connection lost under a statement no step holds: its notice owed as
// the start of the outage it begins, so a step that tells that outage in
// its own words (ReclamarCaida, AvisarCaida) takes it back or rewords it,
// and the cashier reads it once.
void DeberPerdida(EstadoServidor& e, const QString& sTexto);

// What the cashier calls a connection's database ("la base de datos
// central"), and the day's error log (Err_yyyymmdd.log) a notice names.
QString NombreBase(BaseConexion base);
QString ArchivoLog();

// A connection string's "key=value" parts, keys in lower case.
QHash<QString, QString> PartesCadena(const QString& cadena);
// A PostgreSQL session set to the station's clock (see BaseDatos.cpp).
bool AjustarZonaHoraria(const QSqlDatabase& db);
// A kept PostgreSQL session still usable and on the station's clock, told
// without a round trip: set by AjustarZonaHoraria to the offset the
// station's clock has now, and nothing from the server since its last
// answer (NativoPg::SinNovedades).
bool SesionAlDia(const QSqlDatabase& db);

}  // namespace BaseDatosInterno
