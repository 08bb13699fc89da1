/*
 * Fills "$" templates from a list of values, turns field values into text and runs a few yes/no
 * checks against the databases, the disk and the clock. Both template functions go through
 * Rellenar, which walks the template once and takes one value per mark, so the order of values
 * must follow the order of marks. Messages for the cashier are handed to AvisosDebidos::Deber, and
 * the caller gets only an empty result or false. The checks use the shared connections
 * cnnLogistica and cnnLocal.
 */
#include "core/Funciones.h"

#include <QDateTime>
#include <QFileInfo>

#include "core/AvisosDebidos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/RegistroErrores.h"

namespace {

// Text form of a value as the templates and field reads show it.
QString TextoDe(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 comes out as "0.3", not
    // 0.30000000000000004.
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return v.toDate().toString("dd/MM/yyyy");
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        // A time of exactly midnight is taken as a plain date, so 3 May 2024 00:00:00 gives
        // "03/05/2024".
        if (d.time() == QTime(0, 0)) return d.toString("dd/MM/yyyy");
        return d.toString("dd/MM/yyyy HH:mm:ss");
    }
    case QMetaType::Bool: return v.toBool() ? "True" : "False";
    default: return v.toString();
    }
}

// Ends with the opening quote, so chopping its length from the output removes the whole call up to
// the mark.
const QString kConvert = QStringLiteral("CONVERT(DATETIME,'");

bool EsNulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

// One walker for both outputs. With sql, values become "?" marks in the text
// and go to *enlazados; without it, their text is written in place.
bool Rellenar(const QString& plantilla, const QVariantList& valores, bool sql, QString* texto,
              QVariantList* enlazados) {
    QString r;
    r.reserve(plantilla.size() + 2 * valores.size());
    int indice = 0;
    // True while the walk stands inside a quoted SQL literal; it decides how a mark is written
    // below.
    bool enLiteral = false;
    for (int i = 0; i < plantilla.size(); ++i) {
        if (plantilla[i] != '$') {
            // The text up to the next mark, at once.
            int fin = i;
            while (fin < plantilla.size() && plantilla[fin] != '$') {
                // A doubled quote inside a literal flips the flag twice and so leaves it as it
                // was.
                if (plantilla[fin] == '\'') enLiteral = !enLiteral;
                ++fin;
            }
            r += QStringView(plantilla).mid(i, fin - i);
            // The loop's own ++i then lands on the mark, or on the end of the template.
            i = fin - 1;
            continue;
        }
        if (indice >= valores.size()) {
            RegistrarError("Plantilla con más marcas que valores: " + plantilla);
            AvisosDebidos::Deber(Icono::Informacion, QString::fromUtf8("El subíndice está fuera del intervalo"));
            return false;
        }
        const QVariant valor = valores[indice++];
        // Looks back at the text already written and ahead at the template, because the call
        // surrounds the mark on both sides.
        const bool conConvert = r.size() >= kConvert.size() && r.endsWith(kConvert) && plantilla.mid(i + 1, 2) == "')";
        // kConvert also ends in a quote, hence the !conConvert: only one of the two wrappers may
        // be removed.
        const bool entreComillas =
            !conConvert && i > 0 && r.endsWith('\'') && i + 1 < plantilla.size() && plantilla[i + 1] == '\'';
        // With sql, the word NULL counts as Null only outside quotes: "x = $" with " null " gives
        // "x = Null", while "x = '$'" with "NULL" binds the text itself.
        const bool nulo = EsNulo(valor) || (sql && !enLiteral && valor.typeId() == QMetaType::QString &&
                                            valor.toString().trimmed().compare("NULL", Qt::CaseInsensitive) == 0);
        if (nulo) {
            // Takes back the opening part already written and skips the closing part still ahead:
            // "f = CONVERT(DATETIME,'$')" becomes "f = Null". The skipped closing quote is never
            // walked, so enLiteral has to be reset by hand.
            if (conConvert) {
                r.chop(kConvert.size());
                i += 2;
                enLiteral = false;
            } else if (entreComillas) {
                r.chop(1);
                i += 1;
                enLiteral = false;
            }
            r += "Null";
            continue;
        }
        QVariant v = valor;
        if (v.typeId() == QMetaType::QString) v = v.toString().trimmed();
        // Plain text keeps the template's quotes around a value, so '$' with abc gives 'abc'.
        // Leaving here also keeps enlazados, null in this mode, from being used.
        if (!sql) {
            r += TextoDe(valor).trimmed();
            continue;
        }
        // Appended in the same order as the "?" marks are written, which is what pairs each value
        // with its mark.
        enlazados->append(v);
        if (conConvert) {
            r.chop(kConvert.size());
            i += 2;
            enLiteral = false;
            r += '?';
        } else if (entreComillas) {
            r.chop(1);
            i += 1;
            enLiteral = false;
            r += '?';
        } else if (enLiteral) {
            // The mark is only part of a literal, so the literal is split and joined again: LIKE
            // '%$%' becomes LIKE '%' || ? || '%'. enLiteral stays true because the template's own
            // closing quote is still ahead.
            r += "' || ? || '";
        } else {
            r += '?';
        }
    }
    *texto = r;
    return true;
}

}  // namespace

Sentencia ReemplazarParametros(const QString& plantilla, const QVariantList& valores) {
    Sentencia s;
    // On failure s may already hold some bound values, so a fresh empty statement is returned
    // instead.
    if (!Rellenar(plantilla, valores, true, &s.sql, &s.valores)) return Sentencia();
    return s;
}

QString ReemplazarParametrosTexto(const QString& plantilla, const QVariantList& valores) {
    QString texto;
    if (!Rellenar(plantilla, valores, false, &texto, nullptr)) return QString();
    return texto;
}

QString ValidaNulo(const QVariant& valor) {
    // Text, what most fields hold, is taken as it is held (no conversion).
    if (valor.typeId() == QMetaType::QString) {
        // Reads the string inside the variant directly; the cast is valid only because the type
        // was tested just before.
        const QString& t = *static_cast<const QString*>(valor.constData());
        return t.isNull() ? QString() : t.trimmed();
    }
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        // A NULL column comes as a null value of the column's type.
        if (valor.isNull()) return QString();
        return QString::number(valor.toLongLong());
    default: break;
    }
    if (EsNulo(valor)) return QString();
    return TextoDe(valor).trimmed();
}

QString ReemplazarComilla(const QVariant& valor) {
    QString t = EsNulo(valor) ? QString() : TextoDe(valor);
    if (t.isEmpty()) return QString();
    static const QString reemplazo = QStringLiteral("' + Chr(39) + '");
    int pos = t.indexOf('\'');
    // The search resumes after the inserted text, since that text contains quotes itself and would
    // otherwise be replaced without end. D'Oro becomes D' + Chr(39) + 'Oro.
    while (pos >= 0) {
        t.replace(pos, 1, reemplazo);
        pos = t.indexOf('\'', pos + reemplazo.size());
    }
    return t;
}

bool ExisteRegistro(const Sentencia& sSQL, const QString& mensajeSinFilas, const QString& mensajeConFilas,
                    bool* bFallo) {
    // Cleared first, so a caller can tell "no rows" from "query failed", both of which return
    // false.
    if (bFallo) *bFallo = false;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLogistica, sSQL, rs)) {
        if (bFallo) *bFallo = true;
        return false;
    }
    if (rs.RecordCount() == 0) {
        AvisosDebidos::Deber(Icono::Critico, mensajeSinFilas, QStringLiteral("No Found"));
        return false;
    }
    AvisosDebidos::Deber(Icono::Critico, mensajeConFilas, QStringLiteral("Si Found"));
    return true;
}

bool ExisteArchivo(const QString& ruta, const QString& mensaje, bool mostrar) {
    if (QFileInfo(ruta.trimmed()).isFile()) return true;
    if (mostrar) AvisosDebidos::Deber(Icono::Informacion, mensaje);
    return false;
}

bool ValidarFechaSistema() {
    bool resultado = true;
    const QDate hoy = Hoy();
    if (!CentralMantenida(false)) return true;  // the guard only works while the head office is reachable
    Recordset rs;
    // A UNION takes its column names from the first SELECT, so both rows are read as
    // FechaMaximaOperacion. Orden keeps the rows apart when both dates are equal. If the query
    // fails, the result stays true.
    if (objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT 1 AS Orden, MAX(dOperFech) AS FechaMaximaOperacion FROM Operacion "
                      "UNION SELECT 2 AS Orden, MAX(dOperFech) AS FechaMaximaOperacionPar FROM OperacionParalela "
                      "ORDER BY Orden"),
            rs)) {
        for (; !rs.Eof(); rs.MoveNext()) {
            const QVariant valor = rs["FechaMaximaOperacion"];
            // MAX over an empty table still returns a row, with Null in it; that row says nothing
            // about the clock.
            if (ValidaNulo(valor).isEmpty()) continue;
            const QDateTime fecha = LeerFechaBD(valor);
            // Calendar days only: a later clock time today still passes.
            if (fecha.isValid() && hoy < fecha.date()) resultado = false;
        }
    }
    return resultado;
}
