#include "sync/ValoresSubida.h"

#include <QDateTime>

#include "core/BaseDatos.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "loyalty/ServicioPuntos.h"

namespace SubidaTurnos {

namespace {

QString Seis(const QString& t) { return ("000000" + t).right(6); }

}  // namespace

// ---- value forms ----------------------------------------------------------------------------------

QString CodigoProducto(const QVariant& valor) { return Seis(ValidaNulo(valor)); }

QString NumeroDocumento(const QVariant& valor) {
    const QString t = ValidaNulo(valor);
    if (t.isEmpty()) return QString();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return Seis(ok ? QString::number(n) : t);
}

QVariant Numero(const QVariant& valor, bool cero) {
    const QString t = ValidaNulo(valor);
    if (t.isEmpty()) return cero ? QVariant(0) : QVariant();
    return valor;
}

QVariant Texto(const QVariant& valor) { return ValidaNulo(valor); }

QVariant FechaHora(const QVariant& valor) {
    const QDateTime d = LeerFechaBD(valor);
    return d.isValid() ? QVariant(d) : QVariant();
}

// ---- customers ----------------------------------------------------------------------------------------

ClientesPorTarjeta::Cliente ClientesPorTarjeta::Buscar(const QString& sTarjeta, const QString& sIdLocal) {
    const QString clave = sTarjeta + '\x1f' + sIdLocal;
    auto it = m_clientes.constFind(clave);
    if (it != m_clientes.constEnd()) return *it;
    Cliente c{"0", QString::fromUtf8("Público en General"), 0};
    if (!m_sinConexion) {
        BuscarClientePorTarjeta(sTarjeta, sIdLocal, c.sCodigo, c.sNombre, c.iTipo);
        if (!bConectadoCliente) m_sinConexion = true;
    }
    m_clientes.insert(clave, c);
    return c;
}

QString ClientesPorTarjeta::IdLocalDeTarjeta(const QString& sTarjeta) {
    auto it = m_locales.constFind(sTarjeta);
    if (it != m_locales.constEnd()) return *it;
    QString local = "0";
    if (!m_sinConexion && !sTarjeta.isEmpty()) {
        if (!bConectadoCliente) ConectarBDCliente(true);
        if (!bConectadoCliente) {
            m_sinConexion = true;
        } else {
            Recordset rs;
            if (objDBAdmin.EjecutarConsulta(
                    cnnCliente, Sentencia("SELECT DISTINCT IdLocal FROM Tarjeta WHERE nTarjNumb = ?", {sTarjeta}),
                    rs) &&
                rs.RecordCount() == 1) {
                const QString v = ValidaNulo(rs["IdLocal"]);
                if (!v.isEmpty()) local = QString::number(v.toLongLong());
            }
        }
    }
    m_locales.insert(sTarjeta, local);
    return local;
}

}  // namespace SubidaTurnos
