#include "loyalty/ServicioPuntos.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QSqlError>
#include <algorithm>
#include <cmath>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"

namespace {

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

// A transaction of our own on a connection; when the connection is already
// inside one (a recording of the caller), the writes simply join it.
class Transaccion {
public:
    explicit Transaccion(Conexion& cnn) : m_cnn(cnn), m_propia(cnn.IniciarTransaccion()) {}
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
        MsgBox(m_cnn.db().lastError().text(), Icono::Informacion);
        m_cnn.DeshacerTransaccion();
        return false;
    }

private:
    Conexion& m_cnn;
    bool m_propia;
    bool m_cerrada = false;
};

// Hourglass while the upload runs, back to normal on every way out.
class CursorEspera {
public:
    CursorEspera() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            m_activo = true;
        }
    }
    ~CursorEspera() {
        if (m_activo) QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_activo = false;
};

// Next cAcumCode of a customer at a premises: highest plus one, 1 when none.
bool SiguienteFilaPuntos(Conexion& cnn, const QVariant& cliente, const QVariant& idLocal, int& nFila) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnn,
            Sentencia("SELECT MAX(cAcumCode) AS Codigo FROM Acumulacion_Punto "
                      "WHERE cClieCode = ? AND IdLocal = ?",
                      {cliente, idLocal}),
            rs))
        return false;
    const QString maximo = ValidaNulo(rs["Codigo"]);
    nFila = maximo.isEmpty() ? 1 : maximo.toInt() + 1;
    return true;
}

}  // namespace

int PuntosDeImporte(double nImporte, bool* ok) {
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
    if (bLeido) *bLeido = false;
    if (!bConectadoCliente) ConectarBDCliente(true);
    const QVariant idLocal = Premisa(sIdLocal);
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnCliente,
            Sentencia("SELECT cClieCode AS Codigo FROM Tarjeta WHERE nTarjNumb = ? AND IdLocal = ?",
                      {NumeroTarjeta(sTarjeta), idLocal}),
            rs))
        return "0";
    if (rs.Eof()) return "-1";
    const QVariant cliente = rs["Codigo"];

    // The customer connection checked again for the balance.
    if (!bModoFueraLinea) ConectarBDCliente(true);
    if (!bConectadoCliente) return "-1";
    if (!objDBAdmin.EjecutarConsulta(
            cnnCliente,
            Sentencia("SELECT nPuntCant FROM Cliente WHERE iTipo = 1 AND cClieCode = ? AND IdLocal = ?",
                      {cliente, idLocal}),
            rs))
        return "0";
    if (rs.Eof()) return "-1";
    if (bLeido) *bLeido = true;
    const QString saldo = ValidaNulo(rs["nPuntCant"]);
    if (saldo.isEmpty()) return "0";
    return QString::number(saldo.toDouble(), 'g', 15);
}

bool ClienteConPuntos(const QString& sTarjeta, int nIdLocal, qlonglong& nCliente) {
    if (!bConectadoCliente) ConectarBDCliente(true);
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnCliente,
            Sentencia("SELECT cClieCode AS Codigo FROM Tarjeta WHERE nTarjNumb = ? AND IdLocal = ?",
                      {NumeroTarjeta(sTarjeta), nIdLocal}),
            rs))
        return false;
    if (rs.Eof() || ValidaNulo(rs["Codigo"]).isEmpty()) return false;
    nCliente = rs["Codigo"].toLongLong();
    if (!objDBAdmin.EjecutarConsulta(
            cnnCliente,
            Sentencia("SELECT iTipo AS Tipo FROM Cliente WHERE cClieCode = ? AND IdLocal = ?",
                      {nCliente, nIdLocal}),
            rs))
        return false;
    if (rs.Eof()) return false;
    const QString tipo = ValidaNulo(rs["Tipo"]);
    return tipo.isEmpty() || tipo.toDouble() == 1;  // only natural persons earn points
}

bool EncolarPuntos(qlonglong nCliente, const QString& sTarjeta, const QString& sDocTipo,
                   const QString& sDocSerie, int nDocCodigo, double nImporte, int nIdLocal,
                   qlonglong* nFilaLocal) {
    bool reglaValida = false;
    const int puntos = PuntosDeImporte(nImporte, &reglaValida);
    if (!reglaValida) {
        MsgBox("División por cero", Icono::Informacion);
        return false;
    }
    // The row number passes the customer database's highest (when it
    // answers) and the station's own rows of the customer, so that two
    // documents queued for one customer never share a key here.
    int fila = 0;
    if (bConectadoCliente && !SiguienteFilaPuntos(cnnCliente, nCliente, nIdLocal, fila)) fila = 0;
    int filaLocal = 0;
    if (!SiguienteFilaPuntos(cnnLocal, nCliente, nIdLocal, filaLocal)) return false;
    fila = std::max(fila, filaLocal);
    // The document's fields are part of the station's key at the customer
    // database, where a Null would never match: empty text and 0 instead.
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nAcumImpo, "
                      "nPuntCant, sUserDesc, dAcumDate, cSincroFlag, cDocTipo, cDocSerie, cDocCodigo, "
                      "IdLocal) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)",
                      {nCliente, fila, NumeroTarjeta(sTarjeta), RedondearComercial(nImporte, 0), puntos,
                       sUsuario, Ahora(), sDocTipo.isNull() ? QStringLiteral("") : sDocTipo,
                       sDocSerie.isNull() ? QStringLiteral("") : sDocSerie, nDocCodigo, nIdLocal}),
            true))
        return false;
    // The station's copy of the customer, queued too: its last transaction
    // reaches the customer database with the start-up's upload.
    if (!objDBAdmin.EjecutarSentencia(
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

bool EntregarPuntos(qlonglong nFilaLocal, bool bAlInstante) {
    Recordset filas;
    const QString sql = "SELECT * FROM Acumulacion_Punto WHERE cSincroFlag = 0" +
                        QString(nFilaLocal > 0 ? " AND nAcumLocal = ?" : "") + " ORDER BY nAcumLocal";
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal, Sentencia(sql, nFilaLocal > 0 ? QVariantList{nFilaLocal} : QVariantList{}), filas))
        return false;
    for (filas.MoveFirst(); !filas.Eof(); filas.MoveNext()) {
        const QVariant cliente = filas["cClieCode"];
        const QVariant idLocal = filas["IdLocal"];
        const QDateTime fecha = LeerFechaBD(filas["dAcumDate"]);
        const qlonglong puntos = ValidaNulo(filas["nPuntCant"]).toLongLong();
        {
            Transaccion central(cnnCliente);
            // A fresh number in the customer database for the customer.
            int nueva = 0;
            if (!SiguienteFilaPuntos(cnnCliente, cliente, idLocal, nueva)) return false;
            // The station's key makes a second delivery insert nothing.
            int insertadas = 0;
            if (!objDBAdmin.EjecutarSentencia(
                    cnnCliente,
                    Sentencia("INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nAcumImpo, "
                              "nPuntCant, sUserDesc, dAcumDate, cDocTipo, cDocSerie, cDocCodigo, IdLocal, "
                              "cCajaCodi, nAcumLocal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                              "ON CONFLICT (cCajaCodi, nAcumLocal, cDocTipo, cDocSerie, cDocCodigo) DO NOTHING",
                              {cliente, nueva, ValidaNulo(filas["nTarjNumb"]),
                               ValidaNulo(filas["nAcumImpo"]).toDouble(), puntos, ValidaNulo(filas["sUserDesc"]),
                               bAlInstante || !fecha.isValid() ? QVariant(fecha) : QVariant(fecha.date()),
                               ValidaNulo(filas["cDocTipo"]), ValidaNulo(filas["cDocSerie"]),
                               filas["cDocCodigo"], idLocal, sCaja, filas["nAcumLocal"]}),
                    true, &insertadas))
                return false;
            if (insertadas > 0) {
                const Sentencia saldo =
                    bAlInstante
                        ? Sentencia("UPDATE Cliente SET nPuntCant = COALESCE(nPuntCant, 0) + ?, dUltTDate = ?, "
                                    "cTranCode = 2, bFlagSincro = 0 WHERE cClieCode = ? AND IdLocal = ?",
                                    {puntos, fecha, cliente, idLocal})
                        : Sentencia("UPDATE Cliente SET nPuntCant = COALESCE(nPuntCant, 0) + ? "
                                    "WHERE cClieCode = ? AND IdLocal = ?",
                                    {puntos, cliente, idLocal});
                if (!objDBAdmin.EjecutarSentencia(cnnCliente, saldo, true)) return false;
            }
            if (!central.Confirmar()) return false;
        }
        // Marked sent only once the customer database holds it. Delivered at
        // once, the row also gave the customer database the customer's last
        // transaction, so the station's copy of the customer is sent too.
        TransaccionLocal marca;
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("UPDATE Acumulacion_Punto SET cSincroFlag = 1 WHERE nAcumLocal = ?",
                          {filas["nAcumLocal"]}),
                true))
            return false;
        if (bAlInstante &&
            !objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("UPDATE Cliente SET cSincroFlag = 1 WHERE cClieCode = ? AND IdLocal = ?", {cliente, idLocal}),
                true))
            return false;
        if (marca.Abierta() && !marca.Confirmar()) return false;
    }
    return true;
}

void AcumularPuntos(const QString& sTarjeta, const QString& sTipo, const QString& sDocTipo,
                    const QString& sDocSerie, int nDocCodigo, double nImporte, double nPuntos,
                    int nIdLocal) {
    Q_UNUSED(sTipo);
    Q_UNUSED(nPuntos);
    qlonglong cliente = 0;
    if (!ClienteConPuntos(sTarjeta, nIdLocal, cliente)) return;
    qlonglong fila = 0;
    {
        // The row joins the caller's transaction when one is open: it is then
        // delivered after that commit, by the caller or the next start-up.
        Transaccion t(cnnLocal);
        if (!EncolarPuntos(cliente, sTarjeta, sDocTipo, sDocSerie, nDocCodigo, nImporte, nIdLocal, &fila))
            return;
        if (!t.Propia()) return;
        if (!t.Confirmar()) return;
    }
    EntregarPuntosAlInstante(fila);
}

void EntregarPuntosAlInstante(qlonglong nFilaLocal) {
    // The customer connection checked again for the writes.
    if (!bModoFueraLinea) ConectarBDCliente(true);
    if (!bConectadoCliente) return;  // stays queued for the next start-up
    EntregarPuntos(nFilaLocal, true);
    SoltarBDCliente();
}

void BuscarClientePorTarjeta(const QString& sTarjeta, const QString& sIdLocal, QString& sCodigo,
                             QString& sNombre, int& iTipo) {
    sCodigo = "0";
    sNombre = "Público en General";
    iTipo = 0;
    if (!bConectadoCliente) ConectarBDCliente(true);
    if (!bConectadoCliente) return;
    // The card belongs to the customer of its own premises.
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnCliente,
            Sentencia("SELECT Cliente.cClieCode, Cliente.sClieApel, Cliente.sClieName, Cliente.iTipo "
                      "FROM Cliente INNER JOIN Tarjeta ON Cliente.cClieCode = Tarjeta.cClieCode "
                      "AND Cliente.IdLocal = Tarjeta.IdLocal "
                      "WHERE Tarjeta.nTarjNumb = ? AND Cliente.IdLocal = ?",
                      {NumeroTarjeta(sTarjeta), Premisa(sIdLocal)}),
            rs))
        return;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        sNombre = (ValidaNulo(rs["sClieApel"]) + " " + ValidaNulo(rs["sClieName"])).left(50);
        sCodigo = ValidaNulo(rs["cClieCode"]);
        const QString tipo = ValidaNulo(rs["iTipo"]);
        iTipo = tipo.isEmpty() ? 0 : tipo.toInt();
    }
}

void SincronizarPuntos() {
    CursorEspera espera;

    // Customers whose last transaction changed offline: the balance is not
    // sent, the points travel as rows below. Setting the same values twice
    // changes nothing, so a customer is marked sent after the customer
    // database holds them.
    Recordset clientes;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            "SELECT rowid AS nFilaLocal, * FROM Cliente WHERE cSincroFlag = 0 ORDER BY dUltTDate",
            clientes))
        return;
    for (clientes.MoveFirst(); !clientes.Eof(); clientes.MoveNext()) {
        const QDateTime ultima = LeerFechaBD(clientes["dUltTDate"]);
        if (!objDBAdmin.EjecutarSentencia(
                cnnCliente,
                Sentencia("UPDATE Cliente SET dUltTDate = ?, cTranCode = ? WHERE cClieCode = ? AND IdLocal = ?",
                          {ultima.isValid() ? QVariant(ultima.date()) : QVariant(),
                           clientes["cTranCode"], clientes["cClieCode"], clientes["IdLocal"]}),
                true))
            return;
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("UPDATE Cliente SET cSincroFlag = 1 WHERE rowid = ?", {clientes["nFilaLocal"]}),
                true))
            return;
    }

    // Points rows, each under the station's key.
    EntregarPuntos();
}
