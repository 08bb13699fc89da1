/*
 * Validates, numbers and stores the customers of a premises. ComprobarCliente checks the form
 * without touching the database, and TarjetaPropuesta offers a card number for the next free code.
 * GrabarClienteBD then works by iEditar: 0 inserts the customer and a card, 1 updates the
 * customer, 2 deletes both, in one transaction with a single commit at the end. A new customer's
 * code is worked out again while saving, because another station may have used the proposed one;
 * sCodigo is therefore an output when inserting and an input in the other two modes.
 */
#include "loyalty/GrabacionCliente.h"

#include <QSqlError>
#include <iterator>

#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Utilidades.h"

namespace {

bool SinCodigo(const QVariant& codigo) { return ValidaNulo(codigo).isEmpty(); }

// The typed place name goes with the code 999 only.
QString Lugar(const QVariant& codigo, const QString& texto) {
    // Code 999 with " Centro " gives "Centro". With another code the result is a null string, so
    // text left over from an earlier choice is not stored beside a listed place.
    return ValidaNulo(codigo) == "999" ? texto.trimmed() : QString();
}

// Without a birth date the result is a null that still has the date type, so the column receives
// NULL and not an invented date.
QVariant FechaNacimiento(const DatosCliente& d) {
    return d.bNacimiento ? QVariant(d.dNacimiento) : QVariant(QMetaType::fromType<QDate>());
}

// A failed query also answers false, so the caller falls back to its general failure message.
bool CodigoTomado(Conexion& cnn, const QString& sCodigo, const QVariant& IdLocal) {
    Recordset rs;
    return objDBAdmin.EjecutarConsulta(
               cnn,
               Sentencia("SELECT COUNT(*) AS n FROM Cliente WHERE cClieCode = ? AND IdLocal = ?",
                         {sCodigo.toLongLong(), IdLocal}),
               rs) &&
           rs["n"].toInt() > 0;
}

const char* const kSinConexion = "No se pudo conectar a la Base de Datos Cliente. No se grabó el cliente.";

}  // namespace

// Returns 0 when every rule passes, otherwise the position, counted from 1, of the first one
// broken. The order of the table is thus both the order of the messages and the meaning of the
// result, and a rule inserted in the middle shifts the later numbers. A new customer with a card
// but neither surnames nor given names returns 2. The message may be a null pointer and is left
// untouched when nothing fails.
int ComprobarCliente(const DatosCliente& d, int iEditar, const QDate& hoy, QString* mensaje) {
    struct Regla {
        bool falla;
        const char* texto;
    };
    // The card is required only for a new customer, as an edit does not write it. A birth date
    // equal to today is accepted.
    const Regla reglas[] = {
        {iEditar == 0 && d.sTarjeta.trimmed().isEmpty(), "Ingresar Nro. de Tarjeta"},
        {d.sApellidos.trimmed().isEmpty(), "Ingresar Apellidos"},
        {d.sNombres.trimmed().isEmpty(), "Ingresar Nombres"},
        {SinCodigo(d.cDepaCode), "Seleccionar Departamento"},
        {SinCodigo(d.cProvCode), "Seleccionar Provincia"},
        {SinCodigo(d.cDistCode), "Seleccionar Distrito"},
        {d.bNacimiento && d.dNacimiento > hoy, "Fecha de Nacimiento no puede ser mayor al día de hoy"},
        {SinCodigo(d.IdLocal), "Seleccionar Local"},
    };
    for (int i = 0; i < int(std::size(reglas)); ++i) {
        if (!reglas[i].falla) continue;
        if (mensaje) *mensaje = QString::fromUtf8(reglas[i].texto);
        return i + 1;
    }
    return 0;
}

// Code 42 gives 00000042. A code longer than eight digits keeps its last eight, so 123456789 gives
// 23456789.
QString TarjetaDeCodigo(const QString& sCodigo) { return Rellenar(sCodigo.trimmed(), 8, "0").right(8); }

// Codes are counted separately in each premises, so a code identifies a customer only together
// with IdLocal. The first customer gets 1, as MAX over no rows is null. Nothing is reserved: two
// stations asking at the same time can receive the same number, a clash GrabarClienteBD deals with
// when its insert is refused.
bool SiguienteCodigoCliente(Conexion& cnn, const QVariant& IdLocal, qlonglong& nCodigo) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnn, Sentencia("SELECT MAX(cClieCode) AS Codigo FROM Cliente WHERE IdLocal = ?", {IdLocal}), rs))
        return false;
    const QString maximo = ValidaNulo(rs["Codigo"]);
    nCodigo = maximo.isEmpty() ? 1 : maximo.toLongLong() + 1;
    return true;
}

// Only a proposal for the screen: the card finally stored is derived again in GrabarClienteBD and
// may differ.
bool TarjetaPropuesta(Conexion& cnn, const QVariant& IdLocal, QString& sTarjeta) {
    qlonglong nCodigo = 0;
    if (!SiguienteCodigoCliente(cnn, IdLocal, nCodigo)) return false;
    sTarjeta = TarjetaDeCodigo(QString::number(nCodigo));
    return true;
}

Desenlace GrabarClienteBD(Conexion& cnn, int iEditar, const DatosCliente& d, QString& sCodigo,
                          QString* sTarjetaGrabada) {
    if (!cnn.Abierta()) return Desenlace::No().Rechazar(Icono::Informacion, QString::fromUtf8(kSinConexion));
    // Stored as typed, or not at all (the screen refuses them first).
    const QString sTextos = RevisarTextosCajas({{d.sTarjeta, "Nro. Tarjeta"},
                                                {d.sApellidos, "Apellidos"},
                                                {d.sNombres, "Nombres"},
                                                {d.sDireccion, QString::fromUtf8("Dirección")},
                                                {d.sDepaDesc, "Departamento"},
                                                {d.sProvDesc, "Provincia"},
                                                {d.sDistDesc, "Distrito"},
                                                {d.sTelefono, QString::fromUtf8("Teléfonos")},
                                                {d.sEMail, "E-Mail"}});
    if (!sTextos.isEmpty())
        return Desenlace::No().Rechazar(Icono::Informacion, QString::fromUtf8("No se grabó el cliente. ") + sTextos);
    // One failure, one message: the database object's is held and told in
    // the customer's.
    const AvisosBDRetenidos avisos;
    // Reads the held database message when it is called, so it has to be called after the
    // statement that failed.
    auto noGrabado = [&avisos] {
        return Desenlace::No().NoGrabado(QString::fromUtf8("No se grabó el cliente."), avisos.Aviso());
    };
    // Opened after the notices are held, so that a failure to begin the transaction is also told
    // in the customer's message.
    TransaccionLocal t(cnn);
    if (!t.Abierta()) return noGrabado();
    Desenlace hecho = Desenlace::Si();
    const QString apellidos = d.sApellidos.trimmed();
    const QString nombres = d.sNombres.trimmed();
    // The three codes and then their three descriptions, the order in which both the INSERT and
    // the UPDATE below list these columns.
    const QVariantList lugar{d.cDepaCode,
                             d.cProvCode,
                             d.cDistCode,
                             Lugar(d.cDepaCode, d.sDepaDesc),
                             Lugar(d.cProvCode, d.sProvDesc),
                             Lugar(d.cDistCode, d.sDistDesc)};

    if (iEditar == 0) {
        // The name anywhere inside "surnames given-names" of any premises.
        Recordset rs;
        // The match is on part of the name: typing surnames VEGA and name ANA is refused when RIOS
        // VEGA, ANA LUZ is stored, because "VEGA ANA" lies inside "RIOS VEGA ANA LUZ".
        const QString nombreCompleto = Dialecto::Concatenar({"sClieApel", "' '", "sClieName"});
        if (!objDBAdmin.EjecutarConsulta(
                cnn,
                Sentencia("SELECT COUNT(*) AS existe FROM Cliente WHERE " + Dialecto::ComoPatron(nombreCompleto),
                          {Dialecto::PatronContiene(apellidos + " " + nombres)}),
                rs))
            return noGrabado();
        if (rs["existe"].toInt() > 0) return Desenlace::No().Rechazar(Icono::Ninguno, "El Cliente ya existe");
        qlonglong nCodigo = 0;
        if (!SiguienteCodigoCliente(cnn, d.IdLocal, nCodigo)) return noGrabado();
        sCodigo = QString::number(nCodigo);
        // The card follows from the code just obtained, not from the typed number, which serves
        // only to decide whether the user must be told of a change.
        const QString tarjeta = TarjetaDeCodigo(sCodigo);
        // Told once the customer is stored: a save that fails assigns no number.
        if (tarjeta != d.sTarjeta.trimmed())
            hecho.AvisarSiGraba(Icono::Informacion,
                                QString::fromUtf8("Nro. de Tarjeta ya se encuentra registrado en la Base de datos\n"
                                                  " Se asignará el número ") +
                                    tarjeta);

        // One clock reading serves both tables, so the customer's and the card's dates agree even
        // when the save crosses midnight.
        const QDateTime ahora = Ahora();
        // Eighteen values for the eighteen placeholders, in column order; the points balance and
        // bFlagSincro start at 0 in the statement itself.
        QVariantList valores{sCodigo.toLongLong(), apellidos, nombres, d.sDireccion.trimmed()};
        valores << lugar << d.sTelefono.trimmed() << d.sEMail.trimmed() << FechaNacimiento(d) << ahora.date() << 1
                << d.sRutaFoto << d.iTipo << d.IdLocal;
        if (!objDBAdmin.EjecutarSentencia(
                cnn,
                Sentencia("INSERT INTO Cliente (cClieCode, sClieApel, sClieName, sClieAddr, cDepaCode, cProvCode, "
                          "cDistCode, sDepaDesc, sProvDesc, sDistDesc, sClieTelf, sClieMail, dNacmDate, dUltTDate, "
                          "cTranCode, sClieRout, iTipo, IdLocal, nPuntCant, bFlagSincro) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)",
                          valores),
                true)) {
            // Another station may have taken the same code meanwhile: its
            // key refuses ours, and the cashier saves again.
            t.Deshacer();
            // A customer now found under this code tells a clash from any other failure. The
            // lookup comes after the rollback because some databases refuse further statements in
            // a failed transaction.
            if (!CodigoTomado(cnn, sCodigo, d.IdLocal)) return noGrabado();
            return Desenlace::No().Rechazar(
                Icono::Informacion,
                QString::fromUtf8("Otra caja acaba de registrar un cliente con el código ") + sCodigo +
                    QString::fromUtf8(". No se grabó nada; vuelva a aceptar para asignarle un nuevo código."));
        }
        if (!objDBAdmin.EjecutarSentencia(
                cnn,
                Sentencia("INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dEmisDate, dCaduDate, sUserDesc, "
                          "IdLocal, dUltOper) VALUES (?, ?, 1, ?, NULL, ?, ?, ?)",
                          {sCodigo.toLongLong(), tarjeta, ahora.date(), sUsuario, d.IdLocal, ahora}),
                true))
            return noGrabado();
        // The expiry is computed by the database from the stored dEmisDate, so the card has to be
        // inserted first, with a null expiry, and completed here.
        if (!objDBAdmin.EjecutarSentencia(
                cnn,
                Sentencia("UPDATE Tarjeta SET dCaduDate = " + Dialecto::UnAnioMenosUnDia(cnn, "dEmisDate") +
                              ", bFlagSincro = 0, dUltOper = ? WHERE nTarjNumb = ? AND IdLocal = ?",
                          {ahora, tarjeta, d.IdLocal}),
                true))
            return noGrabado();
        if (sTarjetaGrabada) *sTarjetaGrabada = tarjeta;
    } else if (iEditar == 1) {
        // The two key values go last, to match the WHERE clause. The points balance, dUltTDate and
        // the card are not in the statement, so an edit leaves them as they were.
        QVariantList valores{apellidos, nombres, d.sDireccion.trimmed()};
        valores << lugar << d.sTelefono.trimmed() << d.sEMail.trimmed() << FechaNacimiento(d) << d.sRutaFoto << d.iTipo
                << sCodigo.toLongLong() << d.IdLocal;
        int filas = 0;
        if (!objDBAdmin.EjecutarSentencia(
                cnn,
                Sentencia("UPDATE Cliente SET sClieApel = ?, sClieName = ?, sClieAddr = ?, cDepaCode = ?, "
                          "cProvCode = ?, cDistCode = ?, sDepaDesc = ?, sProvDesc = ?, sDistDesc = ?, "
                          "sClieTelf = ?, sClieMail = ?, dNacmDate = ?, sClieRout = ?, iTipo = ?, bFlagSincro = 0 "
                          "WHERE cClieCode = ? AND IdLocal = ?",
                          valores),
                true, &filas))
            return noGrabado();
        // A customer no longer there (removed meanwhile) saves nothing: said so.
        if (filas == 0)
            return Desenlace::No().Rechazar(
                Icono::Informacion,
                QString::fromUtf8("No se grabó el cliente: el cliente ") + sCodigo +
                    QString::fromUtf8(" ya no está en la base de datos de clientes. Búsquelo de nuevo."));
    } else if (iEditar == 2) {
        // Cards go before their customer, so that at no step does a card refer to a customer
        // already deleted.
        for (const char* tabla : {"Tarjeta", "Cliente"})
            if (!objDBAdmin.EjecutarSentencia(
                    cnn,
                    Sentencia(
                        QString("DELETE FROM %1 WHERE cClieCode = ? AND IdLocal = ?").arg(QString::fromLatin1(tabla)),
                        {sCodigo.toLongLong(), d.IdLocal}),
                    true))
                return noGrabado();
    }
    // Until this commit nothing above is permanent; the notice about a changed card number travels
    // in the result returned after it.
    if (!t.Confirmar()) return noGrabado();
    return hecho;
}
