/*
 * Moves the older points rows to the current tables and recomputes balances, all inside one
 * transaction. ReconstruirPuntos connects, then runs Convertir for earnings and again for
 * redemptions. Each pass walks the distinct older codes, finds the customer, lets CopiarFilas add
 * the rows that are missing and then has FijarSaldo overwrite the balance. A false from any of
 * these steps stops the rest, so the commit is not reached.
 */
#include "loyalty/ReconstruccionPuntos.h"

#include <QHash>
#include <QStringList>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Puntero.h"
#include "core/RegistroErrores.h"
#include "loyalty/GrabacionCliente.h"

namespace {

// Table and column names cannot be bound as values, so these go into the SQL text as they stand;
// they must remain constants of the code. The columns need the same names in both tables.
struct Copia {
    const char* origen;
    const char* destino;
    QStringList columnas;  // copied as they are; they also tell a copied row
    bool numerarFilas;     // the destination numbers rows per customer (cAcumCode)
};

const Copia kAcumulacion{
    "Acumulacion", "Acumulacion_Punto", {"nAcumImpo", "nPuntCant", "sUserDesc", "dAcumDate"}, true};
const Copia kCanje{
    "Canje",
    "Canje_Punto",
    {"cCanjCode", "nPuntCant", "cPremCode", "nPremCant", "sUserDesc", "dCanjDate", "dExtoDate", "sUseEDesc"},
    false};

// Copies the older rows of one older code to the customer (code, premises).
// A row of the older table is copied unless the destination already holds as
// many identical copies as the older table has identical rows.
bool CopiarFilas(Conexion& cnn, const Copia& c, const QVariant& viejo, const QVariant& codigo,
                 const QVariant& idLocal) {
    Recordset rs;
    // The columns are selected in the order of c.columnas, which lets rs[i] below be read by the
    // same index.
    if (!objDBAdmin.EjecutarConsulta(cnn,
                                     Sentencia(QString("SELECT %1 FROM %2 WHERE cClieCode = ?")
                                                   .arg(c.columnas.join(", "), QString::fromLatin1(c.origen)),
                                               {viejo}),
                                     rs))
        return false;
    const QString tarjeta = TarjetaDeCodigo(codigo.toString());
    // How many times each identical older row has come up so far in this call.
    QHash<QString, int> vistas;
    for (; !rs.Eof(); rs.MoveNext()) {
        QString igual = QString("SELECT COUNT(*) FROM %1 WHERE cClieCode = ? AND IdLocal = ? AND nTarjNumb = ?")
                            .arg(QString::fromLatin1(c.destino));
        QVariantList valores{codigo, idLocal, tarjeta};
        QStringList clave;
        // The insert below does not fill cDocTipo, so earnings that carry a document type are not
        // mistaken for copies.
        if (c.numerarFilas) igual += " AND cDocTipo IS NULL";
        for (int i = 0; i < c.columnas.size(); ++i) {
            const QVariant v = rs[i];
            // In SQL "= NULL" matches nothing, so a Null needs its own test. The \x01 mark keeps
            // it apart from an empty text in the key.
            if (v.isNull()) {
                igual += " AND " + c.columnas[i] + " IS NULL";
                clave << "\x01";
            } else {
                igual += " AND " + c.columnas[i] + " = ?";
                valores << v;
                clave << v.toString();
            }
        }
        // The \x02 separator keeps neighbouring values apart: "1","23" and "12","3" give different
        // keys. A key seen for the first time starts at 0 and becomes 1.
        const int vista = ++vistas[clave.join('\x02')];
        Recordset n;
        if (!objDBAdmin.EjecutarConsulta(cnn, Sentencia(igual, valores), n)) return false;
        // Take two identical older rows. In the first run the first finds 0 copies against 1 and
        // is inserted, the second finds 1 against 2 and is inserted too. In a second run both find
        // 2 and are skipped.
        if (n[0].toInt() >= vista) continue;

        QStringList columnas{"cClieCode", "IdLocal", "nTarjNumb"};
        QVariantList nuevos{codigo, idLocal, tarjeta};
        // The highest number is read again for each row, so it takes in the rows just inserted:
        // after 7 come 8 and 9.
        if (c.numerarFilas) {
            Recordset m;
            if (!objDBAdmin.EjecutarConsulta(
                    cnn,
                    Sentencia(
                        "SELECT MAX(cAcumCode) AS Codigo FROM Acumulacion_Punto WHERE cClieCode = ? AND IdLocal = ?",
                        {codigo, idLocal}),
                    m))
                return false;
            const QString maximo = ValidaNulo(m["Codigo"]);
            columnas << "cAcumCode";
            nuevos << (maximo.isEmpty() ? 1 : maximo.toLongLong() + 1);
        }
        // Names and values must grow in the same order: the three customer fields, the row number
        // if there is one, then the copied columns.
        columnas << c.columnas;
        for (int i = 0; i < c.columnas.size(); ++i) nuevos << rs[i];
        QStringList marcas;
        for (int i = 0; i < columnas.size(); ++i) marcas << "?";
        if (!objDBAdmin.EjecutarSentencia(
                cnn,
                Sentencia(QString("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(QString::fromLatin1(c.destino), columnas.join(", "), marcas.join(", ")),
                          nuevos),
                true))
            return false;
    }
    return true;
}

// The balance of the customer at its premises: points earned less points
// redeemed, leaving out the rows reversed since.
bool FijarSaldo(Conexion& cnn, const QVariant& codigo, const QVariant& idLocal) {
    qlonglong suma[2] = {0, 0};
    // The order matters: suma[0] is what was earned and suma[1] what was redeemed, and the update
    // subtracts the second from the first.
    const char* const tablas[2] = {"Acumulacion_Punto", "Canje_Punto"};
    for (int i = 0; i < 2; ++i) {
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(
                cnn,
                // A reversed row (its reversal date set) earned or used nothing.
                Sentencia(QString("SELECT SUM(nPuntCant) AS puntos FROM %1 WHERE cClieCode = ? AND IdLocal = ? "
                                  "AND dExtoDate IS NULL")
                              .arg(QString::fromLatin1(tablas[i])),
                          {codigo, idLocal}),
                rs))
            return false;
        // SUM over no rows gives Null, which counts as 0.
        suma[i] = ValidaNulo(rs["puntos"]).isEmpty() ? 0 : qRound64(rs["puntos"].toDouble());
    }
    // The balance is replaced, not added to, so repeating the step gives the same figure: 150
    // earned and 40 redeemed leave 110 each time.
    return objDBAdmin.EjecutarSentencia(
        cnn,
        Sentencia("UPDATE Cliente SET nPuntCant = ? WHERE cClieCode = ? AND IdLocal = ?",
                  {suma[0] - suma[1], codigo, idLocal}),
        true);
}

// Customers are reached through the older codes of this one table; one with no rows in either
// older table keeps the balance it had. A customer found in both passes has the balance set twice,
// and the second setting takes in the older redemptions.
bool Convertir(Conexion& cnn, const Copia& c) {
    Recordset viejos;
    if (!objDBAdmin.EjecutarConsulta(
            cnn,
            QString("SELECT DISTINCT cClieCode FROM %1 WHERE cClieCode IS NOT NULL ORDER BY cClieCode")
                .arg(QString::fromLatin1(c.origen)),
            viejos))
        return false;
    for (; !viejos.Eof(); viejos.MoveNext()) {
        const QVariant viejo = viejos[0];
        Recordset cliente;
        if (!objDBAdmin.EjecutarConsulta(
                cnn,
                Sentencia(
                    "SELECT cClieCode, IdLocal FROM Cliente WHERE sCodigoOriginal = ? ORDER BY IdLocal, cClieCode",
                    {viejo}),
                cliente))
            return false;
        if (cliente.Eof()) continue;  // nobody carries that older code
        // If several customers carry the same older code, the first by premises and then by code
        // takes all its rows.
        const QVariant codigo = cliente["cClieCode"];
        const QVariant idLocal = cliente["IdLocal"];
        // The copy must come first, since the balance is summed from the rows it inserts.
        if (!CopiarFilas(cnn, c, viejo, codigo, idLocal) || !FijarSaldo(cnn, codigo, idLocal)) return false;
    }
    return true;
}

}  // namespace

Desenlace ReconstruirPuntos() {
    auto fallo = [](const QString& por) {
        return Desenlace::No().Avisar(Icono::Exclamacion,
                                      QString::fromUtf8("No se reconstruyeron los puntos de los clientes: ") + por +
                                          QString::fromUtf8(" No se cambió nada en la Base de Datos Cliente; cuando "
                                                            "se resuelva, vuelva a ejecutar la reconstrucción."));
    };
    // One failure, one notice: the database object's is held and told in it.
    const AvisosBDRetenidos avisos;
    PunteroEspera();
    ConectarBDCliente(false);
    if (!bConectadoCliente) {
        PunteroNormal();
        RegistrarError("Reconstruccion de puntos: no se pudo conectar a la Base de Datos Cliente - " +
                       objDBAdmin.UltimoError());
        return fallo(QString::fromUtf8("no se pudo conectar a la Base de Datos Cliente."));
    }
    // The inner block ends the transaction object's life before the pointer is restored and the
    // outcome is built.
    bool bien = false;
    {
        TransaccionLocal t(cnnCliente);
        // The && chain stops at the first failure, so Confirmar runs only after both passes have
        // succeeded.
        bien = t.Abierta() && Convertir(cnnCliente, kAcumulacion) && Convertir(cnnCliente, kCanje) && t.Confirmar();
    }
    PunteroNormal();
    // The text held by avisos is preferred; the general sentence serves when the failure left
    // none.
    if (!bien)
        return fallo(avisos.Aviso().isEmpty() ? QString::fromUtf8("la Base de Datos Cliente no lo guardó.")
                                              : avisos.Aviso());
    return Desenlace::Si()
        .Avisar(Icono::Ninguno, QString::fromUtf8("Proceso terminado"))
        .Avisar(Icono::Ninguno, QString::fromUtf8("Proceso terminado"));
}
