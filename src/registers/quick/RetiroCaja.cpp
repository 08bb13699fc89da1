/*
 * Checks a cash withdrawal against the drawer, stores it as an operation row and lays out its
 * slip. RegistrarRetiro repeats the check behind HaySaldoParaRetiro inside its own transaction, so
 * it does not depend on an answer the caller got earlier. TextoRetiro touches no database and
 * needs the operation code that RegistrarRetiro gives.
 */
#include "registers/quick/RetiroCaja.h"

#include "core/BaseDatos.h"
#include "core/EfectivoCaja.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "registers/quick/Numeracion.h"

namespace {
// QString::right returns the whole text for a negative count; here such a count gives an empty
// text.
QString Derecha(const QString& texto, int n) { return n <= 0 ? QString() : texto.right(n); }
}  // namespace

SaldoRetiro ComprobarSaldoRetiro(double nMonto, double* nSaldo) {
    EfectivoCaja caja;
    // On Fallo *nSaldo keeps the caller's value, which is why the callers start it at 0.
    if (!LeerEfectivoCaja(PeriodoCaja::Abierto(), &caja)) return SaldoRetiro::Fallo;
    *nSaldo = caja.CajaSoles().Decimal();
    // Compared in cents: sums of amounts carry binary fractions.
    const double saldo = RedondearComercial(*nSaldo, 2), monto = RedondearComercial(nMonto, 2);
    // Both tests use the rounded figures: 0.004 becomes 0.00 and is refused, while 50.00 against a
    // drawer of exactly 50.00 passes.
    return monto > 0 && saldo >= monto ? SaldoRetiro::Alcanza : SaldoRetiro::NoAlcanza;
}

bool HaySaldoParaRetiro(double nMonto) {
    double nSaldo = 0;
    return ComprobarSaldoRetiro(nMonto, &nSaldo) == SaldoRetiro::Alcanza;
}

QString MensajeSinSaldo(double nSaldo) {
    return QString::fromUtf8(
               "No cuenta con saldo suficiente para realizar esta operación: el efectivo en caja es "
               "S/ ") +
           FormatoNumero(nSaldo, Formato::kMiles) + ".";
}

Desenlace RegistrarRetiro(double nMonto, const QDateTime& dFecha, int& nCodigo) {
    // One failure, one notice: the database object's is told in it.
    const AvisosBDRetenidos avisos;
    // The capture by reference matters: the notice is read when a step fails, not when the lambda
    // is made.
    auto noGrabado = [&avisos](Desenlace d = Desenlace::No()) {
        return d.NoGrabado(QString::fromUtf8("No se grabó el retiro."), avisos.Aviso());
    };
    // The drawer read and the row written in one transaction: what it holds
    // cannot change in between.
    TransaccionLocal tx;
    if (!tx.Abierta()) return noGrabado();
    double nSaldo = 0;
    switch (ComprobarSaldoRetiro(nMonto, &nSaldo)) {
    case SaldoRetiro::Fallo: return noGrabado();
    case SaldoRetiro::NoAlcanza: return Desenlace::No().Rechazar(Icono::Critico, MensajeSinSaldo(nSaldo));
    case SaldoRetiro::Alcanza: break;
    }
    if (QString motivo; !SiguienteCodigoOperacion(TipoOperacion::Retiro, nCodigo, &motivo))
        return noGrabado(Desenlace::No().Rechazar(Icono::Informacion, motivo));
    // The moment to the minute, as the withdrawal is shown.
    QDateTime momento = dFecha;
    // A QTime of hour and minute has zero seconds, so 10:45:37 is stored as 10:45:00.
    momento.setTime(QTime(dFecha.time().hour(), dFecha.time().minute()));
    // The eight values fill the $ marks in order, so the VALUES text and the list must change
    // together.
    const Sentencia s = ReemplazarParametros(
        "INSERT INTO OPERACION (cOperCode, cUserDesc, nProdCant, nProdPrecUnit, dOperFech, cOperTipo, "
        "cCajaCodi, cTurnoCodi, nTarjNumb, cEmisor) "
        "VALUES"
        "($, '$', $, $, '$', $, '$', '$', '', '')",
        {nCodigo, sUsuario, 1, nMonto, FechaBD(momento), Valor(TipoOperacion::Retiro), sCaja, sTurno});
    // The order of the chain counts: an empty statement is never run, and the commit is tried only
    // after the insert succeeded. A failed commit is reported as not recorded too.
    if (s.sql.isEmpty() || !objDBAdmin.EjecutarSentencia(cnnLocal, s, true) || !tx.Confirmar()) return noGrabado();
    return Desenlace::Si();
}

QStringList TextoRetiro(const QStringList& aCabecera, double nMonto, const QDateTime& dFecha,
                        const QString& sUsuarioRetiro, int nCodigo) {
    QString cabecera;
    for (const QString& linea : aCabecera) cabecera += LineasCentradas(linea, 28).join("\n") + "\n";
    cabecera += "\n\n";
    cabecera += QString(6, ' ') + FormatoFecha(dFecha.date(), "dd/mm/yyyy (ddd)");
    // The last 15 characters are kept, so the star stays next to the figure: 50.00 prints as nine
    // blanks, the star and the amount.
    const QString pago = "\nPAGO     " + Derecha("              *" + FormatoNumero(nMonto, "###,###,##0.00"), 15);
    const QString pie = " " + TextoImprimible(sUsuarioRetiro.left(10)) + " " + FormatoFecha(dFecha, "hh:nn") + " " +
                        FormatoNumero(nCodigo, Formato::kSeisDigitos);
    return {cabecera, pago, " ", pie};
}
