#include "loyalty/ServicioPuntos.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

#include "core/BaseDatos.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/Esquema.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Puntero.h"
#include "loyalty/ExtornoPuntos.h"
#include "loyalty/PuntosPorEntregar.h"

namespace {

const char* const kSinConexion =
    "No se pudo conectar a la Base de Datos Cliente.\nLas Operaciones se guardaran temporalmente hasta que se "
    "restablesca la conexión.";

// Card numbers are eight digits with leading zeros.
QString NumeroTarjeta(const QString& sTarjeta) {
    const QString t = sTarjeta.trimmed();
    return t.size() < 8 ? t.rightJustified(8, '0') : t;
}

// The premises typed in a box: its number, or a Null that matches nothing.
QVariant Premisa(const QString& sIdLocal) {
    bool ok = false;
    const int n = sIdLocal.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType::fromType<int>());
}

// A premises by its number: none (a Null that matches nothing) below 0.
QVariant IdPremisa(int nIdLocal) { return nIdLocal >= 0 ? QVariant(nIdLocal) : QVariant(QMetaType::fromType<int>()); }

// A failure of the points' own statements: the driver's text and the
// statement go to the error log, not to the cashier.
void Anotar(const QString& sQue) { RegistrarError("Puntos: " + sQue + " - " + objDBAdmin.UltimoError()); }

bool Consultar(Conexion& cnn, const Sentencia& s, Recordset& rs) {
    if (objDBAdmin.EjecutarConsulta(cnn, s, rs, false)) return true;
    Anotar(s.sql);
    return false;
}

bool Ejecutar(Conexion& cnn, const Sentencia& s, int* filas = nullptr) {
    if (objDBAdmin.EjecutarSentencia(cnn, s, false, filas)) return true;
    Anotar(s.sql);
    return false;
}

// The customer database while a recording or the start-up asks it: the
// kept connection, tried again while offline at most once every few seconds
// (ClienteMantenida); the cashier is told once per outage (avisar).
bool ClientesEnLinea(bool avisar) {
    if (bConectadoCliente && cnnCliente.Abierta()) return true;
    ConectarBDCliente(avisar);
    return bConectadoCliente;
}

// The customer database for a delivery, obtained in this one place (the
// kept connection, checked to answer: one left open may have been dropped by
// the server) and let go at the end of the delivery.
class ConexionClientes {
public:
    ConexionClientes() {
        ConectarBDCliente(false);
        m_cnn = bConectadoCliente ? &cnnCliente : nullptr;
    }
    ~ConexionClientes() {
        if (m_cnn) SoltarBDCliente();
    }
    ConexionClientes(const ConexionClientes&) = delete;
    ConexionClientes& operator=(const ConexionClientes&) = delete;
    Conexion* cnn() const { return m_cnn; }

private:
    Conexion* m_cnn = nullptr;
};

// A transaction of our own on a connection; when the connection is already
// inside one (a recording of the caller), the writes simply join it.
class Transaccion {
public:
    // Joins the caller's transaction when one is open (a BEGIN inside it
    // would only fail, and be logged).
    explicit Transaccion(Conexion& cnn) : m_cnn(cnn), m_propia(!TransaccionAbierta(cnn) && cnn.IniciarTransaccion()) {}
    ~Transaccion() {
        if (m_propia && !m_cerrada) m_cnn.DeshacerTransaccion();
    }
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;
    // The transaction is this one's own (not the caller's).
    bool Propia() const { return m_propia; }
    bool Confirmar() {
        if (!m_propia) return true;
        m_cerrada = true;
        if (m_cnn.ConfirmarTransaccion()) return true;
        RegistrarError("Puntos: " + m_cnn.db().lastError().text());
        m_cnn.DeshacerTransaccion();
        return false;
    }

private:
    Conexion& m_cnn;
    bool m_propia;
    bool m_cerrada = false;
};

// Next cAcumCode of a customer at a premises: highest plus one, 1 when none.
bool SiguienteFilaPuntos(Conexion& cnn, const QVariant& cliente, const QVariant& idLocal, int& nFila) {
    Recordset rs;
    if (!Consultar(cnn,
                   Sentencia("SELECT MAX(cAcumCode) AS Codigo FROM Acumulacion_Punto "
                             "WHERE cClieCode = ? AND IdLocal = ?",
                             {cliente, idLocal}),
                   rs))
        return false;
    const QString maximo = ValidaNulo(rs["Codigo"]);
    nFila = maximo.isEmpty() ? 1 : maximo.toInt() + 1;
    return true;
}

// Who a queued row's card belongs to, asked at its delivery.
enum class Titular {
    Acumula,     // a customer who earns points: *nCliente
    NoAcumula,   // a customer who earns none (a school, a firm)
    SinCliente,  // no customer for the card at that premises
    Desconocido  // the customer database did not answer
};

// The customer who earns the points of a card, on the customer database.
Titular TitularDeTarjeta(Conexion& cnn, const QString& sTarjeta, const QVariant& idLocal, qlonglong& nCliente) {
    Recordset rs;
    if (!Consultar(cnn,
                   Sentencia("SELECT cClieCode AS Codigo FROM Tarjeta WHERE nTarjNumb = ? AND IdLocal = ?",
                             {NumeroTarjeta(sTarjeta), idLocal}),
                   rs))
        return Titular::Desconocido;
    if (rs.Eof() || ValidaNulo(rs["Codigo"]).isEmpty()) return Titular::SinCliente;
    nCliente = rs["Codigo"].toLongLong();
    if (!Consultar(
            cnn,
            Sentencia("SELECT iTipo AS Tipo FROM Cliente WHERE cClieCode = ? AND IdLocal = ?", {nCliente, idLocal}),
            rs))
        return Titular::Desconocido;
    if (rs.Eof()) return Titular::SinCliente;
    const QString tipo = ValidaNulo(rs["Tipo"]);
    // only natural persons earn points
    return tipo.isEmpty() || tipo.toDouble() == 1 ? Titular::Acumula : Titular::NoAcumula;
}

// The rule, when none is in memory (a start-up that finishes a recording
// before any register opened): read where it is kept, the customer
// database, and copied to the station on the way; the station's copy only
// when the customer database does not answer (a new station's copy holds
// no rule until then).
void AsegurarRegla() {
    if (nPuntImpo != 0) return;
    const Sentencia regla("SELECT nImpoMaxi, nPuntImpo, nPuntCant FROM Regla_Punto");
    Recordset rs;
    const bool bCentral = ClienteMantenida(false) && Consultar(cnnCliente, regla, rs) && !rs.Eof();
    if (!bCentral && (!Consultar(cnnLocal, regla, rs) || rs.Eof())) return;
    nImpoMaxi = ValidaNulo(rs["nImpoMaxi"]).toDouble();
    nPuntImpo = ValidaNulo(rs["nPuntImpo"]).toDouble();
    nPuntCant = ValidaNulo(rs["nPuntCant"]).toDouble();
    if (bCentral) GuardarCopiaReglaPuntos();
}

// ---- the delivery ------------------------------------------------------------------------------

struct Pendientes {
    int nPuntos = 0, nClientes = 0, nExtornos = 0;
    int Total() const { return nPuntos + nClientes + nExtornos; }
    QString Texto() const {
        QStringList partes;
        if (nPuntos)
            partes << QString::number(nPuntos) + (nPuntos == 1 ? " registro de puntos" : " registros de puntos");
        if (nExtornos)
            partes << QString::number(nExtornos) + (nExtornos == 1 ? " extorno de puntos" : " extornos de puntos");
        if (nClientes)
            partes << QString::number(nClientes) + (nClientes == 1
                                                        ? QString::fromUtf8(" cliente con su última transacción")
                                                        : QString::fromUtf8(" clientes con su última transacción"));
        QString t = partes.join(", ");
        const int ultima = t.lastIndexOf(", ");
        if (ultima >= 0) t.replace(ultima, 2, " y ");
        return t;
    }
};

bool LeerPendientes(Pendientes& p) {
    Recordset rs;
    if (!Consultar(cnnLocal,
                   Sentencia("SELECT (SELECT COUNT(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0) AS nPuntos, "
                             "(SELECT COUNT(*) FROM Cliente WHERE cSincroFlag = 0) AS nClientes, "
                             "(SELECT COUNT(*) FROM Extorno_Punto WHERE cSincroFlag = 0) AS nExtornos"),
                   rs))
        return false;
    p.nPuntos = rs["nPuntos"].toInt();
    p.nClientes = rs["nClientes"].toInt();
    p.nExtornos = rs["nExtornos"].toInt();
    return true;
}

QString Quedan(const Pendientes& p) {
    return QString::fromUtf8("Quedan pendientes de envío a la Base de Datos Cliente: ") + p.Texto() +
           QString::fromUtf8(". Se enviarán en la próxima sincronización o al iniciar el sistema.");
}

bool EsBloqueo(const QString& texto) {
    return texto.contains("locked", Qt::CaseInsensitive) || texto.contains("busy", Qt::CaseInsensitive);
}

// Whether another program holds the local database: asked with a short wait
// (the station's usual wait for a lock is 20 seconds, per statement).
bool LocalOcupada() {
    QSqlQuery q(cnnLocal.db());
    // Noted as every statement of the database object is (the benchmarks
    // count and replay them).
    auto sql = [&q](const QString& texto) {
        objDBAdmin.Anotar(cnnLocal, clsDBAdmin::SentenciaEjecutada::Escritura, Sentencia(texto));
        return q.exec(texto);
    };
    sql("PRAGMA busy_timeout = 1500");
    const bool libre = sql("BEGIN IMMEDIATE");
    if (libre) sql("ROLLBACK");
    const bool ocupada = !libre && EsBloqueo(q.lastError().text());
    if (!libre) RegistrarError("Puntos: " + q.lastError().text());
    sql("PRAGMA busy_timeout = 20000");
    return ocupada;
}

class EntregaClientes {
public:
    EntregaClientes(Conexion& cnn, qlonglong nFilaPropia) : m_cnn(cnn), m_nFilaPropia(nFilaPropia) {}
    // False at the first failure (m_bOcupada: the local database was held).
    bool Clientes();
    bool Filas();
    bool bOcupada = false;
    // What the customer database took but the station could not note (its
    // mark failed after that commit): there already, noted at the next
    // delivery without being added again.
    bool bSinAnotar = false;
    // The rows no customer took: set aside (their card's customer earns no
    // points) and left owed (their card has no customer at its premises),
    // each as "tarjeta N (local L), documento S-D".
    QStringList aNoAcumulan, aSinCliente;

private:
    bool Local(const Sentencia& s) {
        if (Ejecutar(cnnLocal, s)) return true;
        bOcupada = EsBloqueo(objDBAdmin.UltimoError());
        return false;
    }
    bool EntregarFila(const Recordset& fila, const QVariant& clave, Titular& titular, QVariant& cliente);

    Conexion& m_cnn;
    qlonglong m_nFilaPropia;
};

// Customers whose last transaction changed offline: the balance is not sent,
// the points travel as rows. Setting the same values twice changes nothing,
// so a customer is marked sent after the customer database holds them.
bool EntregaClientes::Clientes() {
    // The customer of the recording's own row is left to that row, which
    // sets the same there.
    Recordset clientes;
    if (!Consultar(cnnLocal,
                   Sentencia("SELECT rowid AS nFilaLocal, * FROM Cliente WHERE cSincroFlag = 0 AND NOT EXISTS "
                             "(SELECT 1 FROM Acumulacion_Punto a WHERE a.nAcumLocal = ? AND a.cSincroFlag = 0 "
                             "AND a.cClieCode = Cliente.cClieCode AND a.IdLocal = Cliente.IdLocal) "
                             "ORDER BY dUltTDate",
                             {m_nFilaPropia}),
                   clientes))
        return false;
    for (clientes.MoveFirst(); !clientes.Eof(); clientes.MoveNext()) {
        const QDateTime ultima = LeerFechaBD(clientes["dUltTDate"]);
        if (!Ejecutar(m_cnn,
                      Sentencia("UPDATE Cliente SET dUltTDate = ?, cTranCode = ? WHERE cClieCode = ? AND IdLocal = ?",
                                {ultima.isValid() ? QVariant(ultima.date()) : QVariant(), clientes["cTranCode"],
                                 clientes["cClieCode"], clientes["IdLocal"]})) ||
            !Local(Sentencia("UPDATE Cliente SET cSincroFlag = 1 WHERE rowid = ?", {clientes["nFilaLocal"]}))) {
            // The customer database took it when only the mark failed.
            bSinAnotar = !objDBAdmin.UltimoFalloEn(m_cnn);
            return false;
        }
    }
    return true;
}

// One row at the customer database, in one transaction there. `titular`
// says whether it went (Acumula) or who its card turned out to be of, when
// it was queued while its customer could not be asked: no one who earns
// points, or no customer at all at its premises (nothing is sent then).
bool EntregaClientes::EntregarFila(const Recordset& filas, const QVariant& clave, Titular& titular, QVariant& cliente) {
    titular = Titular::Acumula;
    const QVariant idLocal = filas["IdLocal"];
    const QString tarjeta = ValidaNulo(filas["nTarjNumb"]);
    const bool bPropia = m_nFilaPropia > 0 && filas["nAcumLocal"].toLongLong() == m_nFilaPropia;
    cliente = filas["cClieCode"];
    if (cliente.isNull()) {
        qlonglong n = 0;
        titular = TitularDeTarjeta(m_cnn, tarjeta, idLocal, n);
        if (titular == Titular::Desconocido) return false;
        if (titular != Titular::Acumula) return true;
        cliente = n;
    }
    const QDateTime fecha = LeerFechaBD(filas["dAcumDate"]);
    const qlonglong puntos = ValidaNulo(filas["nPuntCant"]).toLongLong();

    Transaccion central(m_cnn);
    // Sent before the delivery key existed (an older version of the
    // station), and marked here only after: found by its old key. The row
    // of the recording that has just committed is not one of them.
    Recordset previa;
    if (!bPropia &&
        !Consultar(m_cnn,
                   Sentencia("SELECT COUNT(*) AS n FROM Acumulacion_Punto WHERE cCajaCodi = ? AND nAcumLocal = ? "
                             "AND cDocTipo = ? AND cDocSerie = ? AND cDocCodigo = ? AND nClaveEnvio IS NULL",
                             {sCaja, filas["nAcumLocal"], ValidaNulo(filas["cDocTipo"]), ValidaNulo(filas["cDocSerie"]),
                              filas["cDocCodigo"]}),
                   previa))
        return false;
    if (!bPropia && previa["n"].toInt() > 0) return true;
    // A fresh number in the customer database for the customer; the
    // customer's row held first, so that two tills delivering the same
    // customer's points at once take different numbers.
    Recordset bloqueo;
    if (m_cnn.motor() == Motor::PostgreSQL &&
        !Consultar(m_cnn,
                   Sentencia("SELECT cClieCode FROM Cliente WHERE cClieCode = ? AND IdLocal = ? FOR UPDATE",
                             {cliente, idLocal}),
                   bloqueo))
        return false;
    int nueva = 0;
    if (!SiguienteFilaPuntos(m_cnn, cliente, idLocal, nueva)) return false;
    // The station's key makes a second delivery insert nothing.
    int insertadas = 0;
    if (!Ejecutar(m_cnn,
                  Sentencia("INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nAcumImpo, nPuntCant, "
                            "sUserDesc, dAcumDate, cDocTipo, cDocSerie, cDocCodigo, IdLocal, cCajaCodi, nAcumLocal, "
                            "nClaveEnvio) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                            "ON CONFLICT (cCajaCodi, nClaveEnvio) DO NOTHING",
                            {cliente, nueva, tarjeta, ValidaNulo(filas["nAcumImpo"]).toDouble(), puntos,
                             ValidaNulo(filas["sUserDesc"]),
                             bPropia || !fecha.isValid() ? QVariant(fecha) : QVariant(fecha.date()),
                             ValidaNulo(filas["cDocTipo"]), ValidaNulo(filas["cDocSerie"]), filas["cDocCodigo"],
                             idLocal, sCaja, filas["nAcumLocal"], clave}),
                  &insertadas))
        return false;
    if (insertadas > 0) {
        const Sentencia saldo = bPropia
                                    ? Sentencia(
                                          "UPDATE Cliente SET nPuntCant = COALESCE(nPuntCant, 0) + ?, dUltTDate = ?, "
                                          "cTranCode = 2, bFlagSincro = 0 WHERE cClieCode = ? AND IdLocal = ?",
                                          {puntos, fecha, cliente, idLocal})
                                    : Sentencia(
                                          "UPDATE Cliente SET nPuntCant = COALESCE(nPuntCant, 0) + ? "
                                          "WHERE cClieCode = ? AND IdLocal = ?",
                                          {puntos, cliente, idLocal});
        if (!Ejecutar(m_cnn, saldo)) return false;
    }
    return central.Confirmar();
}

// Points rows, each under the station's key, each marked here after the
// customer database committed it. A row queued while its customer could not
// be asked takes, with its mark, the customer the delivery found (and a
// number of its own among that customer's rows here), and the station's
// copy of the customer its points: the station's books say who earned them,
// as when the customer answered at once. Its card may turn out to be of a
// customer who earns no points: the row is set aside (marked 2), as an
// online sale records none; or of no customer at its premises: it stays
// owed, for a card registered later, and is told (aSinCliente). Neither
// keeps the rows after it from going.
// The rows a delivery did not send for want of a customer, told: a few of
// them by card and document, and how many more.
QString ListaFilas(const QStringList& filas) {
    constexpr int kNombradas = 5;
    QString t = filas.mid(0, kNombradas).join("; ");
    if (filas.size() > kNombradas) t += QString::fromUtf8("; y %1 más").arg(filas.size() - kNombradas);
    return t;
}

void Apartadas(const EntregaClientes& e, ResultadoPuntos& r) {
    auto documentos = [](const QStringList& filas) {
        return filas.size() == 1 ? QString::fromUtf8("de un documento")
                                 : QString::fromUtf8("de %1 documentos").arg(filas.size());
    };
    if (!e.aNoAcumulan.isEmpty())
        r.sNoAcumulan =
            QString::fromUtf8("No se enviaron a la Base de Datos Cliente los puntos ") + documentos(e.aNoAcumulan) +
            QString::fromUtf8(": el cliente de la tarjeta no acumula puntos (") + ListaFilas(e.aNoAcumulan) + ").";
    if (!e.aSinCliente.isEmpty())
        r.sSinCliente = QString::fromUtf8("No se pudieron enviar a la Base de Datos Cliente los puntos ") +
                        documentos(e.aSinCliente) +
                        QString::fromUtf8(": la tarjeta no tiene un cliente en ese local (") +
                        ListaFilas(e.aSinCliente) +
                        QString::fromUtf8(
                            "). Quedan pendientes de envío y se enviarán cuando la tarjeta se registre en ese "
                            "local de la Base de Datos Cliente; avise al supervisor.");
}

bool EntregaClientes::Filas() {
    Recordset filas;
    if (!Consultar(cnnLocal, Sentencia("SELECT * FROM Acumulacion_Punto WHERE cSincroFlag = 0 ORDER BY nAcumLocal"),
                   filas))
        return false;
    for (filas.MoveFirst(); !filas.Eof(); filas.MoveNext()) {
        // Every row gets its key when it is queued; a row of an older
        // version of the station gets it here, stored before it is sent.
        QVariant clave = filas["nClaveEnvio"];
        if (clave.isNull()) {
            Recordset leida;
            if (!Local(Sentencia("UPDATE Acumulacion_Punto SET nClaveEnvio = random() WHERE nAcumLocal = ? "
                                 "AND nClaveEnvio IS NULL",
                                 {filas["nAcumLocal"]})) ||
                !Consultar(
                    cnnLocal,
                    Sentencia("SELECT nClaveEnvio FROM Acumulacion_Punto WHERE nAcumLocal = ?", {filas["nAcumLocal"]}),
                    leida) ||
                leida.Eof())
                return false;
            clave = leida["nClaveEnvio"];
        }
        Titular titular = Titular::Acumula;
        QVariant cliente;
        if (!EntregarFila(filas, clave, titular, cliente)) return false;
        const bool bEntregada = titular == Titular::Acumula;
        if (!bEntregada) {
            const QString fila = QString::fromUtf8("tarjeta ") + ValidaNulo(filas["nTarjNumb"]) + " (local " +
                                 ValidaNulo(filas["IdLocal"]) + "), documento " +
                                 TextoDocumento(ValidaNulo(filas["cDocSerie"]), filas["cDocCodigo"].toLongLong());
            RegistrarError("Puntos: " + fila +
                           (titular == Titular::SinCliente ? ": la tarjeta no tiene cliente en ese local; queda "
                                                             "pendiente de envío."
                                                           : ": el cliente de la tarjeta no acumula puntos; no se "
                                                             "envía."));
            if (titular == Titular::SinCliente) {
                aSinCliente << fila;
                continue;
            }
            aNoAcumulan << fila;
        }
        // Delivered at once, the row also gave the customer database the
        // customer's last transaction: the station's copy is sent too.
        const bool bHallado = bEntregada && filas["cClieCode"].isNull();
        TransaccionLocal marca;
        if (!marca.Abierta() ||
            !Local(Sentencia("UPDATE Acumulacion_Punto SET cSincroFlag = ? WHERE nAcumLocal = ?",
                             {bEntregada ? 1 : 2, filas["nAcumLocal"]})) ||
            (bHallado &&
             (!Local(
                  Sentencia("UPDATE Acumulacion_Punto SET cClieCode = ?, cAcumCode = (SELECT COALESCE(MAX(cAcumCode), "
                            "0) + 1 FROM Acumulacion_Punto WHERE cClieCode = ? AND IdLocal = ?) WHERE nAcumLocal = ?",
                            {cliente, cliente, filas["IdLocal"], filas["nAcumLocal"]})) ||
              !Local(Sentencia("UPDATE Cliente SET nPuntCant = COALESCE(nPuntCant, 0) + ? WHERE cClieCode = ? AND "
                               "IdLocal = ?",
                               {ValidaNulo(filas["nPuntCant"]).toLongLong(), cliente, filas["IdLocal"]})))) ||
            (m_nFilaPropia > 0 && filas["nAcumLocal"].toLongLong() == m_nFilaPropia &&
             !Local(Sentencia("UPDATE Cliente SET cSincroFlag = 1 WHERE cClieCode = ? AND IdLocal = ?",
                              {cliente, filas["IdLocal"]}))) ||
            !marca.Confirmar()) {
            if (!bOcupada) bOcupada = EsBloqueo(cnnLocal.db().lastError().text());
            bSinAnotar = bEntregada;
            return false;
        }
    }
    return true;
}

}  // namespace

bool GuardarCopiaReglaPuntos() {
    // Every row (there is one). A copy that already holds the rule is left
    // alone: the register loads the rule after every sale, and an unchanged
    // rule costs the disk nothing.
    const QVariantList regla{qint64(nImpoMaxi), qint64(nPuntImpo), qint64(nPuntCant)};
    return objDBAdmin.EjecutarSentencia(cnnLocal,
                                        Sentencia(" UPDATE Regla_Punto"
                                                  "    SET nImpoMaxi = ?,"
                                                  "        nPuntImpo = ?,"
                                                  "        nPuntCant = ?"
                                                  "  WHERE NOT (nImpoMaxi IS ? AND nPuntImpo IS ? AND nPuntCant IS ?)",
                                                  regla + regla),
                                        true);
}

int PuntosDeImporte(double nImporte, bool* ok) {
    AsegurarRegla();
    if (nPuntImpo == 0) {
        if (ok) *ok = false;
        return 0;
    }
    if (ok) *ok = true;
    // Amounts are in cents: a sum that came out as 29.999999... is 30.00.
    const double pasos = std::floor(RedondearComercial(nImporte, 2) / nPuntImpo);
    return static_cast<int>(pasos * nPuntCant);
}

QString ConsultarPuntos(const QString& sTarjeta, const QString& sIdLocal, bool* bLeido) {
    return ConsultaTarjetaVenta().Saldo(sTarjeta, sIdLocal, bLeido);
}

ClientePuntos BuscarClienteConPuntos(const QString& sTarjeta, int nIdLocal, qlonglong& nCliente) {
    return ConsultaTarjetaVenta().Cliente(sTarjeta, nIdLocal, nCliente);
}

bool ClienteConPuntos(const QString& sTarjeta, int nIdLocal, qlonglong& nCliente) {
    return BuscarClienteConPuntos(sTarjeta, nIdLocal, nCliente) == ClientePuntos::Si;
}

QString ConsultaTarjetaVenta::Clave(const QString& sTarjeta, const QVariant& idLocal) {
    return NumeroTarjeta(sTarjeta) + '|' + (idLocal.isNull() ? QStringLiteral("-") : idLocal.toString());
}

const ConsultaTarjetaVenta::Respuesta& ConsultaTarjetaVenta::Preguntar(const QString& sTarjeta,
                                                                       const QVariant& idLocal) {
    const QString clave = Clave(sTarjeta, idLocal);
    const auto hecha = m_respuestas.constFind(clave);
    if (hecha != m_respuestas.constEnd()) return *hecha;
    Respuesta& r = m_respuestas[clave];
    r.bEnLinea = ClientesEnLinea(true);
    if (!r.bEnLinea) return r;
    Recordset rs;
    if (!Consultar(cnnCliente,
                   Sentencia("SELECT t.cClieCode AS Codigo, c.cClieCode AS Cliente, c.iTipo AS Tipo, "
                             "c.nPuntCant AS Puntos, c.sClieApel AS Apellidos, c.sClieName AS Nombres, "
                             "(SELECT MAX(a.cAcumCode) FROM Acumulacion_Punto a "
                             "WHERE a.cClieCode = t.cClieCode AND a.IdLocal = t.IdLocal) AS UltimaFila "
                             "FROM Tarjeta t LEFT JOIN Cliente c ON c.cClieCode = t.cClieCode "
                             "AND c.IdLocal = t.IdLocal WHERE t.nTarjNumb = ? AND t.IdLocal = ?",
                             {NumeroTarjeta(sTarjeta), idLocal}),
                   rs))
        return r;
    r.bLeida = true;
    if (rs.Eof() || ValidaNulo(rs["Codigo"]).isEmpty()) return r;
    r.bTarjeta = true;
    r.nCliente = rs["Codigo"].toLongLong();
    r.bCliente = !ValidaNulo(rs["Cliente"]).isEmpty();
    r.sTipo = ValidaNulo(rs["Tipo"]);
    r.sPuntos = ValidaNulo(rs["Puntos"]);
    if (r.bCliente) r.sNombre = ValidaNulo(rs["Apellidos"]) + " " + ValidaNulo(rs["Nombres"]);
    r.nUltimaFila = ValidaNulo(rs["UltimaFila"]).toInt();
    return r;
}

ClientePuntos ConsultaTarjetaVenta::Cliente(const QString& sTarjeta, int nIdLocal, qlonglong& nCliente) {
    nCliente = 0;
    const Respuesta& r = Preguntar(sTarjeta, IdPremisa(nIdLocal));
    if (!r.bLeida) return ClientePuntos::Desconocido;
    if (!r.bTarjeta || !r.bCliente) return ClientePuntos::No;
    nCliente = r.nCliente;
    // only natural persons earn points
    return r.sTipo.isEmpty() || r.sTipo.toDouble() == 1 ? ClientePuntos::Si : ClientePuntos::No;
}

QString ConsultaTarjetaVenta::Saldo(const QString& sTarjeta, const QString& sIdLocal, bool* bLeido) {
    return Saldo(sTarjeta, Premisa(sIdLocal), bLeido);
}

QString ConsultaTarjetaVenta::Saldo(const QString& sTarjeta, int nIdLocal, bool* bLeido) {
    return Saldo(sTarjeta, IdPremisa(nIdLocal), bLeido);
}

QString ConsultaTarjetaVenta::Saldo(const QString& sTarjeta, const QVariant& idLocal, bool* bLeido) {
    if (bLeido) *bLeido = false;
    Preguntar(sTarjeta, idLocal);
    Respuesta& r = m_respuestas[Clave(sTarjeta, idLocal)];
    if (!r.bEnLinea) return "-1";
    if (!r.bLeida) return "0";
    // The balance of a natural person only.
    if (!r.bTarjeta || !r.bCliente || r.sTipo.isEmpty() || r.sTipo.toDouble() != 1) return "-1";
    if (!r.bPendientesLeidos) {
        r.bPendientesLeidos = true;
        r.bPendientesConocidos = PuntosPorEntregar(cnnCliente, sTarjeta, idLocal, r.nCliente, r.nPendientes);
    }
    // A balance that leaves out what this sale's delivery brings is no
    // balance to print.
    if (!r.bPendientesConocidos) return "0";
    if (bLeido) *bLeido = true;
    return QString::number(r.sPuntos.toDouble() + double(r.nPendientes), 'g', 15);
}

QString ConsultaTarjetaVenta::NombreCliente(const QString& sTarjeta, int nIdLocal, const QString& sNombrePantalla,
                                            int nLocalNombre) {
    const Respuesta& r = Preguntar(sTarjeta, IdPremisa(nIdLocal));
    if (r.bLeida && r.bCliente) return r.sNombre;
    return nLocalNombre <= 0 || nLocalNombre == nIdLocal ? sNombrePantalla : QString();
}

int ConsultaTarjetaVenta::UltimaFila(const QString& sTarjeta, int nIdLocal) const {
    return m_respuestas.value(Clave(sTarjeta, IdPremisa(nIdLocal))).nUltimaFila;
}

bool EncolarPuntos(qlonglong nCliente, const QString& sTarjeta, const Documento& doc, double nImporte, int nIdLocal,
                   int nUltimaFilaCliente, qlonglong* nFilaLocal) {
    if (nFilaLocal) *nFilaLocal = 0;
    bool reglaValida = false;
    const int puntos = PuntosDeImporte(nImporte, &reglaValida);
    if (!reglaValida) {
        // A rule without an amount per step earns nothing: the document is
        // recorded all the same.
        RegistrarError("Puntos: la regla de puntos no tiene importe por tramo; el documento " + doc.Texto() +
                       " no acumula puntos.");
        return true;
    }
    const QVariant cliente = nCliente > 0 ? QVariant(nCliente) : QVariant(QMetaType::fromType<qlonglong>());
    // The row number passes the customer database's highest, as the card's
    // look-up read it, and the station's own rows of the customer (counted
    // by the insert itself), so that two documents queued for one customer
    // never share a key here.
    // The document's fields are part of the station's key at the customer
    // database, where a Null would never match: empty text and 0 instead.
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nAcumImpo, "
                      "nPuntCant, sUserDesc, dAcumDate, cSincroFlag, cDocTipo, cDocSerie, cDocCodigo, "
                      "IdLocal) VALUES (?, MAX(?, COALESCE((SELECT MAX(cAcumCode) FROM Acumulacion_Punto "
                      "WHERE cClieCode = ? AND IdLocal = ?), 0)) + 1, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)",
                      {cliente, nUltimaFilaCliente, cliente, nIdLocal, NumeroTarjeta(sTarjeta),
                       RedondearComercial(nImporte, 0), puntos, sUsuario, Ahora(),
                       doc.tipo ? Codigo(*doc.tipo) : QStringLiteral(""),
                       doc.sSerie.isNull() ? QStringLiteral("") : doc.sSerie, doc.nNumero, nIdLocal}),
            true))
        return false;
    // The station's copy of the customer, queued too: its last transaction
    // reaches the customer database with the delivery.
    if (nCliente > 0 && !objDBAdmin.EjecutarSentencia(
                            cnnLocal,
                            Sentencia("UPDATE Cliente SET nPuntCant = nPuntCant + ?, dUltTDate = ?, cTranCode = 2, "
                                      "cSincroFlag = 0 WHERE cClieCode = ? AND IdLocal = ?",
                                      {puntos, Ahora(), nCliente, nIdLocal}),
                            true))
        return false;
    if (nFilaLocal) {
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT last_insert_rowid()", rs) || rs.Eof()) return false;
        *nFilaLocal = rs[0].toLongLong();
    }
    return true;
}

ResultadoPuntos EntregarPuntosPendientes(qlonglong nFilaPropia) {
    // Its failures are told in its own words (sAviso), with what stays owed:
    // the database object's are held here alone, never told a second time
    // by the recording around it.
    const AvisosBDRetenidos propios(true);
    ResultadoPuntos r;
    Pendientes p;
    if (!LeerPendientes(p)) {
        r.estado = EntregaPuntos::Fallo;
        r.sAviso = QString::fromUtf8(
            "No se pudo leer en la base de datos local los puntos pendientes de envío. "
            "Se intentará de nuevo en la próxima sincronización.");
        return r;
    }
    if (p.Total() == 0) return r;
    CursorEspera espera;
    if (LocalOcupada()) {
        r.estado = EntregaPuntos::Ocupada;
        r.sAviso = QString::fromUtf8(
                       "La base de datos local está ocupada por otro programa: no se enviaron los "
                       "puntos a la Base de Datos Cliente. ") +
                   Quedan(p) + QString::fromUtf8(" Cierre el otro programa que usa la base de datos local.");
        return r;
    }
    ConexionClientes clientes;
    if (!clientes.cnn()) {
        r.estado = EntregaPuntos::SinConexion;
        r.sAviso = QString::fromUtf8(kSinConexion) + "\n" + Quedan(p);
        return r;
    }
    EntregaClientes e(*clientes.cnn(), nFilaPropia);
    bool ok = e.Clientes() && e.Filas();
    Apartadas(e, r);
    bool bExtornoSinAnotar = false;
    if (ok && p.nExtornos > 0) {
        const Entrega extornos = EntregarExtornos(*clientes.cnn(), &bExtornoSinAnotar);
        ok = extornos != Entrega::Fallo;
        if (!ok) {
            Anotar("extornos");
            e.bOcupada = EsBloqueo(objDBAdmin.UltimoError());
        }
    }
    if (ok) {
        r.estado = EntregaPuntos::Entregado;
        return r;
    }
    // The customer database went away under the delivery: its outage.
    const bool bPerdida = objDBAdmin.UltimaConexionPerdida() == BaseConexion::Clientes;
    Pendientes quedan;
    if (!LeerPendientes(quedan)) quedan = p;
    if (bPerdida) {
        r.estado = EntregaPuntos::SinConexion;
        r.sAviso = QString::fromUtf8(kSinConexion) + "\n" + Quedan(quedan);
        return r;
    }
    r.estado = e.bOcupada ? EntregaPuntos::Ocupada : EntregaPuntos::Fallo;
    // What reached the customer database is there: only the station's note
    // of it waits (a full disk named as such).
    if (e.bSinAnotar || bExtornoSinAnotar) {
        const QString causa = objDBAdmin.UltimaCausa();
        r.sAviso = QString::fromUtf8(bExtornoSinAnotar && !e.bSinAnotar
                                         ? "La anulación de los puntos llegó a la Base de Datos Cliente"
                                         : "Los puntos llegaron a la Base de Datos Cliente") +
                   QString::fromUtf8(", pero la caja no pudo anotar su envío") +
                   (causa.isEmpty() ? QString() : ": " + causa) + "." +
                   (objDBAdmin.UltimoFalloDiscoLleno()
                        ? QString::fromUtf8(" Libere espacio en el disco o avise al encargado de sistemas.")
                        : QString()) +
                   QString::fromUtf8(
                       " La caja lo anotará, sin volver a enviarlos, en la próxima sincronización o al iniciar el "
                       "sistema; lo que quede por enviar se enviará entonces.");
        return r;
    }
    const QString causa = objDBAdmin.UltimoFalloDiscoLleno() ? ": " + objDBAdmin.UltimaCausa() : QString();
    r.sAviso = e.bOcupada
                   ? QString::fromUtf8(
                         "La base de datos local está ocupada por otro programa: no se pudo "
                         "completar el envío de los puntos a la Base de Datos Cliente. ") +
                         Quedan(quedan) + QString::fromUtf8(" Cierre el otro programa que usa la base de datos local.")
                   : QString::fromUtf8(
                         "No se pudo completar el envío de los puntos a la Base de Datos "
                         "Cliente") +
                         causa + ". " + Quedan(quedan) +
                         QString::fromUtf8(" Si el problema sigue, avise al administrador del sistema.");
    return r;
}

QString AvisoEntregaPuntos(const ResultadoPuntos& r, bool bSinCliente) {
    QStringList partes;
    // The customer database away: told once per outage, however many steps
    // meet it.
    if (r.estado == EntregaPuntos::SinConexion) {
        if (!CaidaYaAvisada(BaseConexion::Clientes)) {
            partes << r.sAviso;
            CaidaAvisada(BaseConexion::Clientes);
        }
    } else if (!r.sAviso.isEmpty()) {
        partes << r.sAviso;
    }
    if (!r.sNoAcumulan.isEmpty()) partes << r.sNoAcumulan;
    if (bSinCliente && !r.sSinCliente.isEmpty()) partes << r.sSinCliente;
    return partes.join("\n");
}

QString EntregarPuntosTrasGrabar(qlonglong nFilaPropia) {
    if (bModoFueraLinea) return QString();  // stays queued; the recording told the cashier
    // The rows left owed for want of a customer are told by the
    // synchronisations, not after every sale.
    return AvisoEntregaPuntos(EntregarPuntosPendientes(nFilaPropia), false);
}

QString SincronizarPuntos() {
    ConectarBDCliente(false);
    // A customer database made by an earlier version of the station gets
    // this version's schema (its delivery keys) first.
    QString error;
    if (bConectadoCliente && !Esquema::AplicarSiFalta(cnnCliente, Esquema::kCliente, Esquema::kMarcaCentral, &error))
        RegistrarError("No se pudo actualizar el esquema de la Base de Datos Cliente: " + error);
    if (!bConectadoCliente) {
        if (CaidaYaAvisada(BaseConexion::Clientes)) return QString();
        Pendientes p;
        AvisarCaida(BaseConexion::Clientes, QString::fromUtf8(kSinConexion) +
                                                (LeerPendientes(p) && p.Total() > 0 ? "\n" + Quedan(p) : QString()));
        return QString();
    }
    const ResultadoPuntos r = EntregarPuntosPendientes();
    if (bConectadoCliente) SoltarBDCliente();
    return AvisoEntregaPuntos(r, true);
}

int PremisaVenta(const QString& sEscrita, int nElegida) {
    bool ok = false;
    const int n = sEscrita.trimmed().toInt(&ok);
    if (ok && n >= 0) return n;
    return nElegida > 0 ? nElegida : -1;
}

QString AcumularPuntos(const QString& sTarjeta, const QString& sTipo, TipoDocumento tipoDoc, const QString& sDocSerie,
                       int nDocCodigo, double nImporte, double nPuntos, int nIdLocal) {
    Q_UNUSED(sTipo);
    Q_UNUSED(nPuntos);
    qlonglong cliente = 0;
    ConsultaTarjetaVenta consulta;
    if (consulta.Cliente(sTarjeta, nIdLocal, cliente) == ClientePuntos::No) return QString();
    qlonglong fila = 0;
    {
        // The row joins the caller's transaction when one is open: it is then
        // delivered after that commit, by the caller or the next
        // synchronisation.
        Transaccion t(cnnLocal);
        if (!EncolarPuntos(cliente, sTarjeta, Documento{tipoDoc, sDocSerie, nDocCodigo}, nImporte, nIdLocal,
                           consulta.UltimaFila(sTarjeta, nIdLocal), &fila))
            return QString();
        if (!t.Propia()) return QString();
        if (!t.Confirmar()) return QString();
    }
    // What stays owed is told by the caller, once (the customer database
    // away: once per outage).
    return fila > 0 ? EntregarPuntosTrasGrabar(fila) : QString();
}

bool BuscarClientesPorTarjetas(const QList<std::pair<QString, QString>>& pares, QList<DatosClienteTarjeta>& clientes,
                               bool avisar) {
    clientes.clear();
    // The kept connection, checked to answer (a restarted server dropped it).
    ConectarBDCliente(avisar);
    if (!bConectadoCliente) return false;
    // The card belongs to the customer of its own premises: the rows of the
    // cards asked for, matched to each pair's premises here.
    struct Fila {
        QVariant idLocal;
        DatosClienteTarjeta cliente;
    };
    QMultiHash<QString, Fila> porTarjeta;
    QStringList tarjetas;
    for (const auto& par : pares) tarjetas << NumeroTarjeta(par.first);
    tarjetas.removeDuplicates();
    for (int desde = 0; desde < tarjetas.size(); desde += kTarjetasPorConsulta) {
        const QStringList parte = tarjetas.mid(desde, kTarjetasPorConsulta);
        QVariantList valores;
        for (const QString& t : parte) valores << t;
        QStringList marcas;
        marcas.fill("?", parte.size());
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(
                cnnCliente,
                Sentencia("SELECT Tarjeta.nTarjNumb, Cliente.IdLocal, Cliente.cClieCode, Cliente.sClieApel, "
                          "Cliente.sClieName, Cliente.iTipo "
                          "FROM Cliente INNER JOIN Tarjeta ON Cliente.cClieCode = Tarjeta.cClieCode "
                          "AND Cliente.IdLocal = Tarjeta.IdLocal "
                          "WHERE Tarjeta.nTarjNumb IN (" +
                              marcas.join(", ") + ")",
                          valores),
                rs))
            return false;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            Fila f;
            f.idLocal = rs["IdLocal"];
            f.cliente.sNombre = (ValidaNulo(rs["sClieApel"]) + " " + ValidaNulo(rs["sClieName"])).left(50);
            f.cliente.sCodigo = ValidaNulo(rs["cClieCode"]);
            const QString tipo = ValidaNulo(rs["iTipo"]);
            f.cliente.iTipo = tipo.isEmpty() ? 0 : tipo.toInt();
            porTarjeta.insert(ValidaNulo(rs["nTarjNumb"]), f);
        }
    }
    for (const auto& par : pares) {
        DatosClienteTarjeta c = DatosClienteTarjeta::PublicoEnGeneral();
        const QVariant local = Premisa(par.second);
        if (!local.isNull()) {
            const auto [desde, hasta] = porTarjeta.equal_range(NumeroTarjeta(par.first));
            for (auto it = desde; it != hasta; ++it)
                if (!it->idLocal.isNull() && it->idLocal.toLongLong() == local.toLongLong()) c = it->cliente;
        }
        clientes << c;
    }
    return true;
}

void BuscarClientePorTarjeta(const QString& sTarjeta, const QString& sIdLocal, QString& sCodigo, QString& sNombre,
                             int& iTipo) {
    QList<DatosClienteTarjeta> clientes;
    DatosClienteTarjeta c = DatosClienteTarjeta::PublicoEnGeneral();
    if (BuscarClientesPorTarjetas({{sTarjeta, sIdLocal}}, clientes)) c = clientes.value(0, c);
    sCodigo = c.sCodigo;
    sNombre = c.sNombre;
    iTipo = c.iTipo;
}
