#include "masters/RecuperacionNumeracion.h"

#include <QSqlError>

#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/NumeracionCentral.h"
#include "core/TipoDocumento.h"

namespace {

const char* const kErrorLectura = "No se pudo leer la numeración de documentos de la central.";

// A number read from text the way the numbering compares it: the leading
// number of the text, 0 when it does not start with one.
double ValorNumerico(const QString& texto) {
    const QString t = texto.trimmed();
    int fin = 0;
    if (fin < t.size() && (t[fin] == '-' || t[fin] == '+')) ++fin;
    bool punto = false;
    while (fin < t.size() && (t[fin].isDigit() || (t[fin] == '.' && !punto))) {
        if (t[fin] == '.') punto = true;
        ++fin;
    }
    bool ok = false;
    const double v = t.left(fin).toDouble(&ok);
    return ok ? v : 0;
}

// An empty text stored as Null rather than as an empty text in a number column.
QVariant TextoONulo(const QString& texto) { return texto.isEmpty() ? QVariant() : QVariant(texto); }

bool Fallo(QString* error, const QString& texto) {
    if (error) *error = texto;
    return false;
}

enum class Tabla { Operacion, Paralela };

// The placeholder row and the numbering row of one series, together.
bool EscribirSerie(Tabla tabla, const QString& serie, const QString& numero, const QString& tipo, const QString& codigo,
                   QString* error) {
    Sentencia marcador;
    if (tabla == Tabla::Operacion) {
        marcador = Sentencia(
            "INSERT INTO Operacion (cOperCode, cUserDesc, dOperFech, cOperFlagAnula, cOperCodeAnula, "
            "cOperFlagAbierto, cCajaCodi, cFlagSincronizacion, cAlmaCode, cDocCodigo, cDocSerie, cDocTipo) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {TextoONulo(codigo), "admin", Ahora(), "0", "0", "0", sCaja, "0", sAlmacen, TextoONulo(numero), serie,
             tipo});
    } else {
        marcador = Sentencia(
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cEstado, cCajaCodi, "
            "cFlagSincronizacion, cTurnoCodi, cUserDesc, cOperFlagAbierto, cDocCodigo, cDocSerie, cDocTipo) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {TextoONulo(codigo), "0", Ahora(), "0", sCaja, "0", "01", "ADMIN", "0", TextoONulo(numero), serie, tipo});
    }
    const Sentencia numeracion("UPDATE Config_Documento SET cOperCode = ?, nDocCodigo = ? WHERE cSerieDoc = ?",
                               {TextoONulo(codigo), TextoONulo(numero), serie});

    const QString noGrabada =
        QString::fromUtf8("No se pudo grabar la numeración recuperada de la serie ") + serie + ". ";
    if (!cnnLocal.IniciarTransaccion()) return Fallo(error, noGrabada + objDBAdmin.UltimoAviso());
    if (!objDBAdmin.EjecutarSentencia(cnnLocal, marcador) || !objDBAdmin.EjecutarSentencia(cnnLocal, numeracion)) {
        const QString texto = objDBAdmin.UltimoAviso();
        cnnLocal.DeshacerTransaccion();
        return Fallo(error, noGrabada + texto);
    }
    if (!cnnLocal.ConfirmarTransaccion()) {
        const QString texto = objDBAdmin.UltimoAviso();
        cnnLocal.DeshacerTransaccion();
        return Fallo(error, noGrabada + texto);
    }
    return true;
}

// The facturas and boletas of the till share one numbering (the boletas' row),
// which the head office also holds in its advance-sale invoices (Venta01):
// written there first, they are not in a local database put back from a
// copy, nor among the tickets the head office got. The series of that row
// counts from the higher of both, as the registers' check does.
bool SumarFacturasCentral(QList<std::pair<QString, QString>>& series, QString* error) {
    Recordset rsFila;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT cSerieDoc FROM Config_Documento WHERE cTipoDoc = ?", {Valor(TipoDocumento::Boleta)}),
            rsFila, false))
        return Fallo(error, QString::fromUtf8("No se pudo leer la numeración de documentos de la caja. ") +
                                objDBAdmin.UltimoAviso());
    const QString serie = rsFila.Eof() ? QString() : ValidaNulo(rsFila["cSerieDoc"]).trimmed();
    if (serie.isEmpty()) return true;
    Documento maximo;
    if (!MaximoFacturasCentral(cnnLogistica, sCaja, maximo, false))
        return Fallo(error, QString::fromUtf8(kErrorLectura) + " " + objDBAdmin.UltimoAviso());
    if (!maximo.Numerado()) return true;
    const QString numeroMaximo = QString::number(maximo.nNumero);
    for (auto& [s, numero] : series)
        if (s == serie) {
            if (ValorNumerico(numero) < double(maximo.nNumero)) numero = numeroMaximo;
            return true;
        }
    series.append({serie, numeroMaximo});
    return true;
}

bool Reconciliar(Tabla tabla, QString* error) {
    // One failure, one message: the start-up tells the one this returns.
    const AvisosBDRetenidos unSoloAviso;
    auto falloLectura = [&] { return Fallo(error, QString::fromUtf8(kErrorLectura) + " " + objDBAdmin.UltimoAviso()); };
    CentralMantenida(true);

    const QString tablaCentral = tabla == Tabla::Operacion ? "Operacion" : "OperacionParalela";
    Recordset rsSeries;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLogistica,
            Sentencia("SELECT cDocSerie, MAX(cDocCodigo) AS nDocCodigo FROM " + tablaCentral +
                          " WHERE cCajaCodi = ? AND TRIM(COALESCE(cDocSerie, '')) <> '' GROUP BY cDocSerie",
                      {sCaja}),
            rsSeries))
        return falloLectura();

    // Each series with the head office's highest number of it, in the
    // server's order.
    QList<std::pair<QString, QString>> series;
    for (; !rsSeries.Eof(); rsSeries.MoveNext())
        series.append({ValidaNulo(rsSeries["cDocSerie"]), ValidaNulo(rsSeries["nDocCodigo"])});
    if (tabla == Tabla::Operacion && !SumarFacturasCentral(series, error)) return false;

    for (const auto& [serie, numeroCentral] : std::as_const(series)) {
        // The local number of the series; a failed read counts as none.
        QString numeroLocal = "0";
        QString tipo;
        Recordset rsLocal;
        if (objDBAdmin.EjecutarConsulta(
                cnnLocal, Sentencia("SELECT nDocCodigo, cTipoDoc FROM Config_Documento WHERE cSerieDoc = ?", {serie}),
                rsLocal) &&
            !rsLocal.Eof()) {
            const QString n = ValidaNulo(rsLocal["nDocCodigo"]);
            if (!n.isEmpty()) numeroLocal = n;
            tipo = ValidaNulo(rsLocal["cTipoDoc"]);
        }

        // Only a series that has local numbering and is behind.
        const double m = ValorNumerico(numeroCentral);
        const double l = ValorNumerico(numeroLocal);
        if (!(m > l && l > 0)) continue;

        Recordset rsCodigo;
        bool leido;
        if (tabla == Tabla::Operacion) {
            leido = objDBAdmin.EjecutarConsulta(
                cnnLogistica,
                Sentencia("SELECT MAX(cOperCode) AS ncOperCode FROM Operacion WHERE cCajaCodi = ? AND cDocSerie = ?",
                          {sCaja, serie}),
                rsCodigo);
        } else {
            // One above the highest code of the whole local table.
            leido = objDBAdmin.EjecutarConsulta(
                cnnLocal, Sentencia("SELECT COALESCE(MAX(cOperCode), 0) + 1 AS ncOperCode FROM OperacionParalela"),
                rsCodigo);
        }
        if (!leido) return falloLectura();
        const QString codigo = ValidaNulo(rsCodigo["ncOperCode"]);
        if (!EscribirSerie(tabla, serie, numeroCentral, tipo, codigo, error)) return false;
    }
    return true;
}

}  // namespace

bool ReconciliarNumeracionOperacion(QString* error) { return Reconciliar(Tabla::Operacion, error); }

bool ReconciliarNumeracionParalela(QString* error) { return Reconciliar(Tabla::Paralela, error); }

bool ReservarNumeracion(const QList<SerieReservada>& series, const QList<FilaReservada>& filas, QString* error) {
    const AvisosBDRetenidos unSoloAviso;
    for (const SerieReservada& s : series) {
        const QString tabla = s.bParalela ? "OperacionParalela" : "Operacion";
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT MAX(COALESCE((SELECT MAX(nDocCodigo) FROM Config_Documento WHERE cSerieDoc = ?), 0), "
                          "COALESCE((SELECT MAX(cDocCodigo) FROM " +
                              tabla + " WHERE cDocSerie = ?), 0)) AS numero, COALESCE((SELECT MAX(cOperCode) FROM " +
                              tabla +
                              "), 0) AS codigo, (SELECT cTipoDoc FROM Config_Documento WHERE cSerieDoc = ?) AS tipo",
                          {s.sSerie, s.sSerie, s.sSerie}),
                rs, false))
            return Fallo(error, QString::fromUtf8("No se pudo leer la numeración de documentos de la caja. ") +
                                    objDBAdmin.UltimoAviso());
        if (rs["numero"].toLongLong() >= s.nNumero) continue;
        const qint64 codigo = std::max(s.nCodigo, rs["codigo"].toLongLong() + 1);
        const QString tipo = rs["tipo"].isNull() ? s.sTipo : ValidaNulo(rs["tipo"]);
        if (!EscribirSerie(s.bParalela ? Tabla::Paralela : Tabla::Operacion, s.sSerie, QString::number(s.nNumero), tipo,
                           QString::number(codigo), error))
            return false;
    }
    for (const FilaReservada& f : filas) {
        const QString noGrabada =
            QString::fromUtf8("No se pudo grabar la numeración reservada de la serie ") + f.sSerie + ". ";
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal, Sentencia("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = ?", {f.sTipo}), rs,
                false))
            return Fallo(error, QString::fromUtf8("No se pudo leer la numeración de documentos de la caja. ") +
                                    objDBAdmin.UltimoAviso());
        Sentencia s;
        if (rs.Eof())
            s = Sentencia(
                "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                "observacion) VALUES (?, ?, ?, ?, '', ?, 'Registro apartado')",
                {f.sTipo, f.nCodigo, f.nNumero, f.sSerie, Hoy()});
        else if (rs["nDocCodigo"].toLongLong() < f.nNumero)
            s = Sentencia("UPDATE Config_Documento SET nDocCodigo = ? WHERE cTipoDoc = ?", {f.nNumero, f.sTipo});
        else continue;
        if (!objDBAdmin.EjecutarSentencia(cnnLocal, s, false))
            return Fallo(error, noGrabada + objDBAdmin.UltimoAviso());
    }
    return true;
}
