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

QString ConsultarPuntos(const QString& sTarjeta, const QString& sIdLocal) {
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

    // A fresh connection for the balance.
    if (!bModoFueraLinea) ConectarBDCliente(true);
    if (!bConectadoCliente) return "-1";
    if (!objDBAdmin.EjecutarConsulta(
            cnnCliente,
            Sentencia("SELECT nPuntCant FROM Cliente WHERE iTipo = 1 AND cClieCode = ? AND IdLocal = ?",
                      {cliente, idLocal}),
            rs))
        return "0";
    if (rs.Eof()) return "-1";
    const QString saldo = ValidaNulo(rs["nPuntCant"]);
    if (saldo.isEmpty()) return "0";
    return QString::number(saldo.toDouble(), 'g', 15);
}

void AcumularPuntos(const QString& sTarjeta, const QString& sTipo, const QString& sDocTipo,
                    const QString& sDocSerie, int nDocCodigo, double nImporte, double nPuntos,
                    int nIdLocal) {
    Q_UNUSED(sTipo);
    Q_UNUSED(nPuntos);
    const QString tarjeta = NumeroTarjeta(sTarjeta);
    if (!bConectadoCliente) ConectarBDCliente(true);

    // Customer of the card and its type, always from the customer database.
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnCliente,
            Sentencia("SELECT cClieCode AS Codigo FROM Tarjeta WHERE nTarjNumb = ? AND IdLocal = ?",
                      {tarjeta, nIdLocal}),
            rs))
        return;
    if (rs.Eof() || ValidaNulo(rs["Codigo"]).isEmpty()) return;
    const QVariant cliente = rs["Codigo"].toLongLong();
    if (!objDBAdmin.EjecutarConsulta(
            cnnCliente,
            Sentencia("SELECT iTipo AS Tipo FROM Cliente WHERE cClieCode = ? AND IdLocal = ?",
                      {cliente, nIdLocal}),
            rs))
        return;
    if (rs.Eof()) return;
    const QString tipo = ValidaNulo(rs["Tipo"]);
    if (!tipo.isEmpty() && tipo.toDouble() != 1) return;  // only natural persons earn points

    int fila = 0;
    if (!SiguienteFilaPuntos(cnnCliente, cliente, nIdLocal, fila)) return;
    bool reglaValida = false;
    const int puntos = PuntosDeImporte(nImporte, &reglaValida);
    if (!reglaValida) {
        MsgBox("División por cero", Icono::Informacion);
        return;
    }
    const double importe = RedondearComercial(nImporte, 0);

    // A fresh connection for the writes.
    if (!bModoFueraLinea) ConectarBDCliente(true);
    const QDateTime ahora = Ahora();

    if (bConectadoCliente) {
        if (!SiguienteFilaPuntos(cnnCliente, cliente, nIdLocal, fila)) return;
        Transaccion t(cnnCliente);
        if (!objDBAdmin.EjecutarSentencia(
                cnnCliente,
                Sentencia("INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nAcumImpo, "
                          "nPuntCant, sUserDesc, dAcumDate, cDocTipo, cDocSerie, cDocCodigo, IdLocal) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {cliente, fila, tarjeta, importe, puntos, sUsuario, ahora, sDocTipo,
                           sDocSerie, nDocCodigo, nIdLocal}),
                true))
            return;
        if (!objDBAdmin.EjecutarSentencia(
                cnnCliente,
                Sentencia("UPDATE Cliente SET nPuntCant = COALESCE(nPuntCant, 0) + ?, dUltTDate = ?, "
                          "cTranCode = 2, bFlagSincro = 0 WHERE cClieCode = ? AND IdLocal = ?",
                          {puntos, ahora, cliente, nIdLocal}),
                true))
            return;
        if (!t.Confirmar()) return;
        objDBAdmin.CerrarBD(cnnCliente);
        bConectadoCliente = false;
        return;
    }

    // Offline: kept in the station until the next start-up sends it. The row
    // number also passes the station's own pending rows of the customer, so
    // two documents queued for one customer never share a key.
    int filaLocal = 0;
    if (!SiguienteFilaPuntos(cnnLocal, cliente, nIdLocal, filaLocal)) return;
    fila = std::max(fila, filaLocal);
    Transaccion t(cnnLocal);
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nAcumImpo, "
                      "nPuntCant, sUserDesc, dAcumDate, cSincroFlag, cDocTipo, cDocSerie, cDocCodigo, "
                      "IdLocal) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)",
                      {cliente, fila, tarjeta, importe, puntos, sUsuario, ahora, sDocTipo, sDocSerie,
                       nDocCodigo, nIdLocal}),
            true))
        return;
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("UPDATE Cliente SET nPuntCant = nPuntCant + ?, dUltTDate = ?, cTranCode = 2, "
                      "cSincroFlag = 0 WHERE cClieCode = ? AND IdLocal = ?",
                      {puntos, ahora, cliente, nIdLocal}),
            true))
        return;
    t.Confirmar();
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
    // sent, the points travel as rows below.
    Recordset clientes;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            "SELECT rowid AS nFilaLocal, * FROM Cliente WHERE cSincroFlag = 0 ORDER BY dUltTDate",
            clientes))
        return;
    for (clientes.MoveFirst(); !clientes.Eof(); clientes.MoveNext()) {
        const QDateTime ultima = LeerFechaBD(clientes["dUltTDate"]);
        Transaccion local(cnnLocal);
        Transaccion central(cnnCliente);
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
        if (!central.Confirmar() || !local.Confirmar()) return;
    }

    // Points rows: each one takes a fresh number in the customer database and
    // is marked sent in the same step, so a retry neither loses nor repeats it.
    Recordset filas;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            "SELECT rowid AS nFilaLocal, * FROM Acumulacion_Punto WHERE cSincroFlag = 0 ORDER BY rowid",
            filas))
        return;
    for (filas.MoveFirst(); !filas.Eof(); filas.MoveNext()) {
        const QVariant cliente = filas["cClieCode"];
        const QVariant idLocal = filas["IdLocal"];
        int nueva = 0;
        if (!SiguienteFilaPuntos(cnnCliente, cliente, idLocal, nueva)) return;
        const QDateTime fecha = LeerFechaBD(filas["dAcumDate"]);
        const double importe = ValidaNulo(filas["nAcumImpo"]).toDouble();
        const qlonglong puntos = ValidaNulo(filas["nPuntCant"]).toLongLong();
        Transaccion local(cnnLocal);
        Transaccion central(cnnCliente);
        if (!objDBAdmin.EjecutarSentencia(
                cnnCliente,
                Sentencia("INSERT INTO Acumulacion_Punto (cClieCode, cAcumCode, nTarjNumb, nAcumImpo, "
                          "nPuntCant, sUserDesc, dAcumDate, cDocTipo, cDocSerie, cDocCodigo, IdLocal) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {cliente, nueva, ValidaNulo(filas["nTarjNumb"]), importe, puntos,
                           ValidaNulo(filas["sUserDesc"]),
                           fecha.isValid() ? QVariant(fecha.date()) : QVariant(),
                           ValidaNulo(filas["cDocTipo"]), ValidaNulo(filas["cDocSerie"]),
                           filas["cDocCodigo"], idLocal}),
                true))
            return;
        if (!objDBAdmin.EjecutarSentencia(
                cnnCliente,
                Sentencia("UPDATE Cliente SET nPuntCant = nPuntCant + ? WHERE cClieCode = ? AND IdLocal = ?",
                          {puntos, cliente, idLocal}),
                true))
            return;
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("UPDATE Acumulacion_Punto SET cSincroFlag = 1 WHERE rowid = ?",
                          {filas["nFilaLocal"]}),
                true))
            return;
        if (!central.Confirmar() || !local.Confirmar()) return;
    }
}
