#include "sync/ValoresSubida.h"

#include <QDateTime>
#include <QSet>

#include "core/BaseDatos.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"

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

namespace {
QString Clave(const QString& sTarjeta, const QString& sIdLocal) { return sTarjeta + '\x1f' + sIdLocal; }
}  // namespace

void ClientesPorTarjeta::Precargar(const QList<std::pair<QString, QString>>& pares) {
    if (m_sinConexion) return;
    QList<std::pair<QString, QString>> faltan;
    QSet<QString> vistas;
    for (const auto& par : pares) {
        const QString clave = Clave(par.first, par.second);
        if (m_clientes.contains(clave) || vistas.contains(clave)) continue;
        vistas.insert(clave);
        faltan << par;
    }
    if (faltan.isEmpty()) return;
    QList<Cliente> encontrados;
    if (!BuscarClientesPorTarjetas(faltan, encontrados)) {
        // Not reached: told once, and every row goes without its customer.
        // Not read: Buscar tries them one by one.
        if (!bConectadoCliente) m_sinConexion = true;
        return;
    }
    for (int i = 0; i < faltan.size(); ++i)
        m_clientes.insert(Clave(faltan.at(i).first, faltan.at(i).second), encontrados.at(i));
}

ClientesPorTarjeta::Cliente ClientesPorTarjeta::Buscar(const QString& sTarjeta, const QString& sIdLocal) {
    const QString clave = Clave(sTarjeta, sIdLocal);
    auto it = m_clientes.constFind(clave);
    if (it != m_clientes.constEnd()) return *it;
    Cliente c = Cliente::PublicoEnGeneral();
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
