#include "masters/DatosMaestros.h"

#include <QRegularExpression>
#include <QStringList>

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
    return MaximoMasUno(ReemplazarParametros(
        "SELECT MAX(cProdCode) AS CODIGO FROM Producto where cAlmaCode='$'", {sAlmacenCodigo}));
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

int SiguienteLineaCabecera() {
    return MaximoMasUno("SELECT MAX(cCabeLinea) AS Linea FROM Cabecera_Impresion");
}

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
