/*
 * Turns values read from the local database into the forms the head office's rows hold, and finds
 * the customer and branch of each card through two caches kept for the life of the object. The
 * bulk look-ups fill the caches ahead; the single ones read them first and query only for what is
 * missing. Both caches share one failure mark: the first refused look-up sets it, nothing here
 * clears it, and no new query starts afterwards. Since a failure returns the same defaults as a
 * card without a customer or branch, callers must check Fallo() before sending a row.
 */
#include "sync/ValoresSubida.h"

#include <QDateTime>
#include <QSet>

#include "core/BaseDatos.h"
#include "core/Documento.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"

namespace SubidaTurnos {

namespace {

// Pads before cutting, so empty text gives "000000" and a longer text keeps its last six
// characters.
QString Seis(const QString& t) { return ("000000" + t).right(6); }

}  // namespace

// ---- value forms ----------------------------------------------------------------------------------

QString CodigoProducto(const QVariant& valor) { return Seis(ValidaNulo(valor)); }

// Goes through the integer, so "0001234" and "1234" both come out as "001234".
QString NumeroDocumento(const QVariant& valor) {
    const QString t = ValidaNulo(valor);
    if (t.isEmpty()) return QString();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    // A text that is no number goes as it is (the head office refuses it),
    // never cut.
    return ok ? Documento{std::nullopt, QString(), n}.NumeroTexto() : t;
}

// Only the emptiness test uses the text; the value itself goes on with the type it was read with.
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
// The separator keeps pairs apart: without it, card "12" at "3" and card "1" at "23" would share
// the key "123".
QString Clave(const QString& sTarjeta, const QString& sIdLocal) { return sTarjeta + '\x1f' + sIdLocal; }
}  // namespace

bool ClientesPorTarjeta::Precargar(const QList<std::pair<QString, QString>>& pares) {
    if (m_fallo) return false;
    QList<std::pair<QString, QString>> faltan;
    QSet<QString> vistas;
    for (const auto& par : pares) {
        const QString clave = Clave(par.first, par.second);
        // Cards left blank are skipped because Buscar answers them without the cache.
        if (par.first.trimmed().isEmpty() || m_clientes.contains(clave) || vistas.contains(clave)) continue;
        vistas.insert(clave);
        faltan << par;
    }
    if (faltan.isEmpty()) return true;
    QList<Cliente> encontrados;
    if (!BuscarClientesPorTarjetas(faltan, encontrados, m_avisar)) {
        m_fallo = true;
        return false;
    }
    // Results are matched by position, so encontrados must hold one entry per pair, in the order
    // of faltan.
    for (int i = 0; i < faltan.size(); ++i)
        m_clientes.insert(Clave(faltan.at(i).first, faltan.at(i).second), encontrados.at(i));
    return true;
}

ClientesPorTarjeta::Cliente ClientesPorTarjeta::Buscar(const QString& sTarjeta, const QString& sIdLocal) {
    if (sTarjeta.trimmed().isEmpty()) return Cliente::PublicoEnGeneral();
    const QString clave = Clave(sTarjeta, sIdLocal);
    auto it = m_clientes.constFind(clave);
    // Read before any failure check, so customers found before a failure are still given.
    if (it != m_clientes.constEnd()) return *it;
    // This default is not stored, so Conocido keeps answering false for the pair.
    if (!Precargar({{sTarjeta, sIdLocal}})) return Cliente::PublicoEnGeneral();
    return m_clientes.value(clave, Cliente::PublicoEnGeneral());
}

QString ClientesPorTarjeta::IdLocalDeTarjeta(const QString& sTarjeta) {
    if (sTarjeta.isEmpty()) return "0";
    auto it = m_locales.constFind(sTarjeta);
    if (it != m_locales.constEnd()) return *it;
    if (m_fallo) return "0";
    // The kept connection, checked to answer.
    ConectarBDCliente(m_avisar);
    Recordset rs;
    if (!bConectadoCliente ||
        !objDBAdmin.EjecutarConsulta(
            cnnCliente, Sentencia("SELECT DISTINCT IdLocal FROM Tarjeta WHERE nTarjNumb = ?", {sTarjeta}), rs)) {
        m_fallo = true;
        return "0";
    }
    QString local = "0";
    // One row with branch 12 gives "12"; no row, two rows or a null branch leave "0".
    if (rs.RecordCount() == 1) {
        const QString v = ValidaNulo(rs["IdLocal"]);
        if (!v.isEmpty()) local = QString::number(v.toLongLong());
    }
    // A "0" that was really looked up is stored too, which saves asking again for that card.
    m_locales.insert(sTarjeta, local);
    return local;
}

bool ClientesPorTarjeta::PrecargarConLocal(const QStringList& tarjetas) {
    if (m_fallo) return false;
    QStringList faltan;
    QSet<QString> vistas;
    for (const QString& t : tarjetas) {
        if (t.isEmpty() || m_locales.contains(t) || vistas.contains(t)) continue;
        vistas.insert(t);
        faltan << t;
    }
    // Branches come first because the branch is half of the customer's key; the loop below then
    // finds them in the cache.
    if (!faltan.isEmpty() && !PrecargarSoloLocales(faltan)) return false;
    QList<std::pair<QString, QString>> pares;
    for (const QString& t : tarjetas) pares.append({t, IdLocalDeTarjeta(t)});
    return Precargar(pares);
}

bool ClientesPorTarjeta::PrecargarSoloLocales(const QStringList& faltan) {
    // The kept connection, checked to answer.
    ConectarBDCliente(m_avisar);
    if (!bConectadoCliente) {
        m_fallo = true;
        return false;
    }
    // Groups finished before a failed one stay in m_locales.
    for (int desde = 0; desde < faltan.size(); desde += kTarjetasPorConsulta) {
        const QStringList parte = faltan.mid(desde, kTarjetasPorConsulta);
        QVariantList valores;
        for (const QString& t : parte) valores << t;
        QStringList marcas;
        marcas.fill("?", parte.size());
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(cnnCliente,
                                         Sentencia("SELECT nTarjNumb, IdLocal FROM Tarjeta WHERE nTarjNumb IN (" +
                                                       marcas.join(", ") + ") GROUP BY nTarjNumb, IdLocal",
                                                   valores),
                                         rs)) {
            m_fallo = true;
            return false;
        }
        // A card's branches, as IdLocalDeTarjeta reads them one card at a time.
        QHash<QString, QStringList> sucursales;
        // The grouping returns each card and branch once, so the length of a card's list is its
        // number of branches.
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            sucursales[ValidaNulo(rs["nTarjNumb"])] << ValidaNulo(rs["IdLocal"]);
        for (const QString& t : parte) {
            const QStringList s = sucursales.value(t);
            // Goes over the cards asked for, not the rows returned, so a card without rows is
            // stored as "0". Rows (A, 3), (A, 5), (B, 3) give "0" for A and "3" for B.
            m_locales.insert(t, s.size() == 1 && !s.first().isEmpty() ? QString::number(s.first().toLongLong()) : "0");
        }
    }
    return true;
}

// Reads the cache only and never queries; on false, *c is left as it was.
bool ClientesPorTarjeta::Conocido(const QString& sTarjeta, const QString& sIdLocal, Cliente* c) const {
    if (sTarjeta.trimmed().isEmpty()) {
        *c = Cliente::PublicoEnGeneral();
        return true;
    }
    const auto it = m_clientes.constFind(Clave(sTarjeta, sIdLocal));
    if (it == m_clientes.constEnd()) return false;
    *c = *it;
    return true;
}

// Tells a stored "0" from the "0" IdLocalDeTarjeta returns on failure, which is never stored.
bool ClientesPorTarjeta::LocalConocido(const QString& sTarjeta, QString* local) const {
    if (sTarjeta.isEmpty()) {
        *local = "0";
        return true;
    }
    const auto it = m_locales.constFind(sTarjeta);
    if (it == m_locales.constEnd()) return false;
    *local = *it;
    return true;
}

}  // namespace SubidaTurnos
