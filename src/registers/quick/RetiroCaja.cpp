#include "registers/quick/RetiroCaja.h"

#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "registers/quick/Numeracion.h"

namespace {
// A sum read the way the slip's figures are read: "0" followed by its text,
// so that a Null sum counts 0.
double LeerSuma(const Recordset& rs) {
    if (rs.Eof()) return 0;
    return ("0" + ValidaNulo(rs["Monto"])).toDouble();
}

QString Derecha(const QString& texto, int n) { return n <= 0 ? QString() : texto.right(n); }
}  // namespace

bool SaldoCaja(double& nSaldo, bool& bHayFilas) {
    nSaldo = 0;
    bHayFilas = false;
    Recordset rsVentas, rsAdelantos;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     " SELECT SUM(nProdCant*nProdPrecUnit) AS Monto FROM Operacion"
                                     " WHERE cOperFlagAbierto = 1 AND cOperTipo = 1",
                                     rsVentas))
        return false;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     " SELECT SUM(nMontoSoles) AS Monto FROM OperacionParalela"
                                     " WHERE cOperFlagAbierto = 1 AND cOperCodeAnul = 0",
                                     rsAdelantos))
        return false;
    bHayFilas = !rsVentas.Eof() || !rsAdelantos.Eof();
    nSaldo = LeerSuma(rsVentas) + LeerSuma(rsAdelantos);
    return true;
}

bool HaySaldoParaRetiro(double nMonto) {
    double nSaldo = 0;
    bool bHayFilas = false;
    if (!SaldoCaja(nSaldo, bHayFilas) || !bHayFilas) return false;
    // Compared in cents: sums of amounts carry binary fractions.
    const double saldo = RedondearComercial(nSaldo, 2);
    return saldo > 0 && saldo >= RedondearComercial(nMonto, 2);
}

bool RegistrarRetiro(double nMonto, const QDateTime& dFecha, int& nCodigo) {
    if (!SiguienteCodigoOperacion(5, nCodigo)) return false;
    // The moment to the minute, as the withdrawal is shown.
    QDateTime momento = dFecha;
    momento.setTime(QTime(dFecha.time().hour(), dFecha.time().minute()));
    const Sentencia s = ReemplazarParametros(
        "INSERT INTO OPERACION (cOperCode, cUserDesc, nProdCant, nProdPrecUnit, dOperFech, cOperTipo, "
        "cCajaCodi, cTurnoCodi, nTarjNumb, cEmisor) "
        "VALUES"
        "($, '$', $, $, '$', $, '$', '$', '', '')",
        {nCodigo, sUsuario, 1, nMonto, FechaBD(momento), 5, sCaja, sTurno});
    if (s.sql.isEmpty()) return false;
    return objDBAdmin.EjecutarSentencia(cnnLocal, s, true);
}

QStringList TextoRetiro(const QStringList& aCabecera, double nMonto, const QDateTime& dFecha,
                        const QString& sUsuarioRetiro, int nCodigo) {
    QString cabecera;
    for (const QString& linea : aCabecera) cabecera += LineasCentradas(linea, 28).join("\n") + "\n";
    cabecera += "\n\n";
    cabecera += QString(6, ' ') + FormatoFecha(dFecha.date(), "dd/mm/yyyy (ddd)");
    const QString pago = "\nPAGO     " + Derecha("              *" + FormatoNumero(nMonto, "###,###,##0.00"), 15);
    const QString pie = " " + TextoImprimible(sUsuarioRetiro.left(10)) + " " + FormatoFecha(dFecha, "hh:nn") + " " +
                        FormatoNumero(nCodigo, Formato::kSeisDigitos);
    return {cabecera, pago, " ", pie};
}
