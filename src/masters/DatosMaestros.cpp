#include "masters/DatosMaestros.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"

namespace {
// The highest value of the query's first column plus one; 1 when empty.
int MaximoMasUno(const Sentencia& s) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, s, rs)) return 0;
    const QString maximo = rs.Eof() ? QString() : ValidaNulo(rs[0]);
    if (maximo.isEmpty()) return 1;
    return int(maximo.toDouble()) + 1;
}
}  // namespace

int SiguienteCodigoProducto(const QString& sAlmacenCodigo) {
    return MaximoMasUno(
        ReemplazarParametros("SELECT MAX(cProdCode) AS CODIGO FROM Producto where cAlmaCode='$'", {sAlmacenCodigo}));
}

QString TextoTipoProducto(bool bCanje, bool bFicha) {
    if (bCanje) return "Canje";
    if (bFicha) return "Ficha";
    return QString();
}

QDate LeerFechaTecleada(const QString& sTexto) {
    static const QRegularExpression kSeparador("[/.\\-]");
    const QStringList partes = sTexto.trimmed().split(kSeparador);
    if (partes.size() != 3) return QDate();
    int n[3];
    for (int i = 0; i < 3; ++i) {
        const QString p = partes[i].trimmed();
        bool ok = false;
        n[i] = p.toInt(&ok);
        if (!ok || p.isEmpty() || p.size() > 4 || p.startsWith('+') || p.startsWith('-')) return QDate();
    }
    int dia, mes, anio;
    if (partes[0].trimmed().size() == 4) {
        anio = n[0];
        mes = n[1];
        dia = n[2];
    } else {
        dia = n[0];
        mes = n[1];
        anio = n[2];
        const int cifras = partes[2].trimmed().size();
        if (cifras <= 2) anio += anio < 30 ? 2000 : 1900;
        else if (cifras == 3) return QDate();
    }
    if (anio < 100 || !QDate::isValid(anio, mes, dia)) return QDate();
    return QDate(anio, mes, dia);
}

QString DiaTipoCambio(const QDate& dFecha) { return dFecha.toString("yyyy-MM-dd"); }

QString TextoTipoCambio(double nTasa, bool bMiles) {
    return FormatoNumero(nTasa, bMiles ? QStringLiteral("###,###,##0.00#") : QStringLiteral("0.00#"));
}

QString PreguntaTipoCambio(double nTasa, const QDate& dFecha) {
    const QString tasa = TextoTipoCambio(nTasa);
    if (nTasa < 1 || nTasa > 10)
        return QString::fromUtf8(
                   "El tipo de cambio %1 está fuera del rango habitual (de 1.00 a 10.00 soles por "
                   "dólar). ¿Desea grabarlo?")
            .arg(tasa);
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT dTipoCambFech, nTipoCambMont FROM Tipo_Cambio WHERE date(dTipoCambFech) <> ? "
                      "AND nTipoCambMont > 0 ORDER BY dTipoCambFech DESC LIMIT 1",
                      {DiaTipoCambio(dFecha)}),
            rs, false) ||
        rs.Eof())
        return QString();
    const double anterior = ValidaNulo(rs["nTipoCambMont"]).toDouble();
    if (std::fabs(nTasa - anterior) <= anterior * 0.10) return QString();
    const QDateTime dia = LeerFechaBD(rs["dTipoCambFech"]);
    return QString::fromUtf8(
               "El tipo de cambio %1 se aparta más de 10 % del último registrado (%2 del %3). ¿Desea "
               "grabarlo?")
        .arg(tasa, TextoTipoCambio(anterior), FormatoFecha(dia.date(), "dd/mm/yyyy"));
}

int ContarTiposCambio(const QDate& dFecha) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            ReemplazarParametros("SELECT COUNT(*) AS nFilas FROM Tipo_Cambio WHERE date(dTipoCambFech) = '$'",
                                 {DiaTipoCambio(dFecha)}),
            rs))
        return -1;
    return rs.Eof() ? 0 : ValidaNulo(rs[0]).toInt();
}

int SiguienteLineaCabecera() { return MaximoMasUno("SELECT MAX(cCabeLinea) AS Linea FROM Cabecera_Impresion"); }

// ---- card types -------------------------------------------------------------

QString CodigoTarjetaPropuesto(const QString& sMaximo) {
    // The leading digits, as a number is read from a text.
    const QString t = sMaximo.trimmed();
    int n = 0;
    while (n < t.size() && t[n].isDigit()) ++n;
    const qint64 nMaximo = n > 0 ? t.left(n).toLongLong() : 0;
    const QString s = "000" + QString::number(nMaximo + 1);
    return s.right(3);
}

QString SiguienteCodigoTarjeta() {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "select max(cod_TAR) as cod from tipo_tarjeta", rs)) return QString();
    return CodigoTarjetaPropuesto(ValidaNulo(rs["cod"]));
}
