#include "reports/shift/ReporteXZ.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <optional>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Impresoras.h"
#include "reports/shift/NumeracionZ.h"
#include "reports/shift/PapelCierre.h"
#include "reports/shift/ReporteConsolidado.h"

using namespace LineasReporte;

namespace {

// A field of the data cut or padded to its width, as a line holds it (no line
// break nor printer command: TextoImprimible).
QString Rellenar(const QString& t, int n) { return TextoImprimible(t.left(n)).leftJustified(n, ' '); }

QString Titulo(const QString& letra, const QString& titulo) { return letra + titulo; }

// The closing Z's paper as it is stored with its number, and back.
QString PapelGuardado(const BufferReporte& b) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(b.BloquesImpresos())).toJson(QJsonDocument::Compact));
}
QStringList BloquesGuardados(const QString& sPapel) {
    QStringList bloques;
    for (const QJsonValue& v : QJsonDocument::fromJson(sPapel.toUtf8()).array()) bloques << v.toString();
    return bloques;
}

}  // namespace

double TipoCambioDia(const QDate& dia, Desenlace& avisos) {
    Recordset rs;
    ConsultaReporte(Sentencia("SELECT nTipoCambMont FROM Tipo_Cambio WHERE date(dTipoCambFech) = ?", {dia}), rs,
                    cnnLocal);
    if (rs.RecordCount() != 1) {
        const QString sAviso = QStringLiteral("Para registrar ventas en dólares debe registrar el tipo de cambio");
        const bool bDicho = std::any_of(avisos.avisos.cbegin(), avisos.avisos.cend(),
                                        [&sAviso](const Desenlace::Aviso& a) { return a.sTexto == sAviso; });
        if (!bDicho) avisos.Avisar(Icono::Ninguno, sAviso);
        return 0;
    }
    return NumeroCampo(rs["nTipoCambMont"]);
}

double TipoCambioPeriodo(const Clausula& periodo, Desenlace& avisos) {
    QDate dia = Ahora().date();
    Recordset rs;
    // The first of the period's rows by its own bounds (+: not by walking the
    // date index from the oldest row the station keeps).
    ConsultaReporte(ArmarConsulta("SELECT MIN(+o.dOperFech) AS Fecha FROM Operacion o WHERE o.nMontoDolares > 0 "
                                  "And o.cOperFlagAnula = 0 ",
                                  {}, {periodo}),
                    rs, cnnLocal);
    const QDateTime primera = rs.Eof() ? QDateTime() : LeerFechaBD(rs["Fecha"]);
    if (primera.isValid()) dia = primera.date();
    return TipoCambioDia(dia, avisos);
}

void AgregarSeccionesXZ(BufferReporte& b, const QString& letra, const CifrasXZ& c) {
    const QString regla = ReglaDoble();
    // 01: sales and products
    b.AgregarLineaBloque(regla);
    b.AgregarLineaBloque(Titulo(letra, "  CHECK                             01"));
    b.AgregarLineaBloque(regla);
    b.AgregarLineaBloque("TOTAL     " + CampoImporte(29, "*", c.nItems));
    b.AgregarLineaBloque(QString(10, ' ') + CampoImporte(29, "*", c.nTotalVentas));
    b.AgregarLineaBloque(regla);
    if (!c.aProductos.isEmpty()) {
        b.AgregarLineaBloque("Producto" + QString(24, ' ') + "Cant.  ");
        b.AgregarLineaBloque(ReglaSimple());
        for (const CifrasXZ::Producto& p : c.aProductos)
            b.AgregarLineaBloque(Rellenar(p.sCatalogo, 10) + " " + Rellenar(p.sProducto, 17) + " " +
                                 (QString(10, ' ') + Importe(p.nCantidad)).right(10));
        b.AgregarLineaBloque(regla);
    }

    // 02: tickets, vouchers, withdrawals
    b.AgregarLineaBloque(regla);
    b.AgregarLineaBloque(Titulo(letra, "  CHECK  TOTAL TRANSACCIONES        02"));
    b.AgregarLineaBloque(regla);
    if (c.nTickets != 0) {
        b.AgregarLineaBloque("TICKET      " + CampoCuenta(c.nTickets));
        b.AgregarLineaBloque(LineaContinuacion(c.nTotalVentas));
    }
    b.AgregarLineaBloque(regla);
    if (c.nTicketsVoucher != 0) {
        b.AgregarLineaBloque("VOUCHER VTA " + CampoCuenta(c.nTicketsVoucher));
        b.AgregarLineaBloque(LineaContinuacion(c.nTotalVoucher));
    }
    if (c.nMontoRetiros > Soles()) {
        b.AgregarLineaBloque("RECAUDACION " + CampoCuenta(c.nRetiros));
        b.AgregarLineaBloque(QString(12, ' ') + (QString(27, ' ') + "(" + Importe(c.nMontoRetiros) + ")").right(27));
    }

    // 03: cash drawer
    b.AgregarLineaBloque(regla);
    b.AgregarLineaBloque(Titulo(letra, "  CHECK  TOTALES                    03"));
    b.AgregarLineaBloque(regla);
    if (c.nAperturaSoles > Soles()) b.AgregarLineaBloque("APERT.    S/" + CampoImporte(27, "*", c.nAperturaSoles));
    if (c.nAperturaDolares > Dolares())
        b.AgregarLineaBloque("APERT.     $" + CampoImporte(27, "*", c.nAperturaDolares));
    if (!c.CajaSoles().EsCero()) {
        b.AgregarLineaBloque(ReglaSimple());
        b.AgregarLineaBloque("CASH-DRW S/." + CampoImporte(27, "*", c.CajaSoles()));
    }
    if (!c.CajaDolares().EsCero())
        b.AgregarLineaBloque("CASH-DRW$(TC S/." + (QString(5, ' ') + QString::number(c.nTipoCambio, 'g', 15)).right(5) +
                             ")" + (QString(17, ' ') + "*" + Importe(c.CajaDolares())).right(17));
    if (c.nTicketsVoucher != 0) b.AgregarLineaBloque("VOUCHER     " + CampoImporte(27, "*", c.nTotalVoucher));
    if (c.nTicketsNulos != 0) {
        b.AgregarLineaBloque("NULOS  TK   " + CampoCuenta(c.nTicketsNulos));
        b.AgregarLineaBloque(LineaContinuacion(c.nMontoNulos));
    }
    b.AgregarLineaBloque(QString());
}

void AgregarBloqueZ(BufferReporte& b, const CifrasXZ& c, const QDateTime& ahora) {
    const QString regla = ReglaDoble();
    const QString fecha = QString(6, ' ') + FormatoFecha(ahora, "dd/mm/yyyy (ddd)");
    b.AgregarLineaBloque(regla);
    b.AgregarLineaBloque("TICKETS ");
    b.AgregarLineaBloque(regla);
    b.AgregarLineaBloque(fecha);
    b.AgregarLineaBloque("RANGO [ " + c.sPrimerTicket + "  ---  " + c.sUltimoTicket + " ]");
    b.AgregarLineaBloque(regla);

    const QString titulos[2] = {"TICKETS -- BOLETA TOTAL TRANSACC.", "TICKETS -- FACTURA TOTAL TRANSACC."};
    for (int i = 0; i < 2; ++i) {
        b.AgregarLineaBloque(regla);
        b.AgregarLineaBloque(titulos[i]);
        b.AgregarLineaBloque(regla);
        b.AgregarLineaBloque(fecha);
        b.AgregarLineaBloque("TICKET      " + CampoCuenta(c.nLineasDocumento[i]));
        b.AgregarLineaBloque(LineaContinuacion(c.nMontoDocumento[i]));
        b.AgregarLineaBloque(regla);
    }
}

Desenlace ReportesEspeciales(ContextoReporte& ctx, TipoOperacion tipoReporte, const QString& sLetraReporte,
                             bool bParcial, bool bOC, const std::function<bool()>& alGrabarZ) {
    (void)bOC;
    const bool bZ = sLetraReporte == "Z";
    // Started by the closing sequence: its Z advances the counters once,
    // whichever attempt records it.
    const bool bZCierre = bZ && ctx.IntentoReporte() == 1;
    // The paper of the attempt that was recorded: a retry after a failed
    // print-out prints it again, with the same number, and records nothing
    // but its own marker row (under the shift the report was taken in).
    std::optional<BufferReporte> grabado;
    const QString sTurnoReporte = sTurno;
    // The closing Z's _Tmp row, which keeps where its paper stands.
    QVariant filaZ;

    auto imprimir = [&ctx, bZCierre, &filaZ](const BufferReporte& b) {
        // A print-out that failed (already told) is a failed attempt.
        const bool impreso = bZCierre ? PapelCierre::Imprimir(b, 1, "RptXOZ", filaZ, PapelCierre::Estado::SinEnviar)
                                      : ImprimirBufferReporte(b, 1, "RptXOZ");
        if (!impreso) throw ErrorReporte(QString());
        ctx.CerrarHabilitado() = true;
        return FinIntento::Impreso;
    };

    return EjecutarConReintentos(ctx, sLetraReporte, true, [&](Desenlace& avisos) -> FinIntento {
        BufferReporte& b = ctx.BufferLineas();
        if (grabado) {
            MarcarReporte(tipoReporte, sTurnoReporte);
            b = *grabado;
            return imprimir(b);
        }
        SeleccionarImpresora(sImpresora);
        b.Reiniciar();

        // The marker row, before anything is read or printed.
        const QString sMomento = MarcarReporte(tipoReporte);

        // Without the head office the X report ends here, without a retry;
        // the closing's Z goes on without it (the closing never waits for
        // the head office), without the appendix, which needs it.
        Conexion* cnnCentral = CentralMantenida(!bZ);
        if (!cnnCentral && !bZ) return SinCentral(avisos, sLetraReporte);

        const PeriodoReporte periodo = LeerPeriodoReporte();
        CifrasXZ c;
        const QDate hoy = Ahora().date();
        LeerCifrasXZ(periodo.operacion, ClausulaTurno(bParcial), c, bZ);
        c.nTipoCambio = TipoCambioDia(c.dPrimeraVentaDolares.isValid() ? c.dPrimeraVentaDolares.date() : hoy, avisos);

        const QDateTime ahora = Ahora();
        AgregarCabeceraReporte(b, ahora);
        AgregarSeccionesXZ(b, sLetraReporte, c);
        if (bZ) AgregarBloqueZ(b, c, ahora);
        if (cnnCentral) avisos.avisos += AgregarApendice(b, c.apendice, 1, {}, {}, cnnCentral).avisos;
        b.AgregarLineaBloque(QString());
        b.AgregarLineaBloque(LineaUsuario(sUsuario, Ahora()));

        qlonglong nNumeroZ = 1;
        QString sCodigoZ;
        if (bZ) {
            const NumeroReporteZ n = SiguienteNumeroZ(1);
            nNumeroZ = n.nNumero;
            sCodigoZ = CodigoReporteZ(1, nNumeroZ);
            b.AgregarLineaBloque(sCodigoZ);
            b.AgregarLineaBloque("Total acumulado: *" + Importe(n.nAcumulado + c.nTotalVentas));
        }
        b.AgregarLineaBloque(LineaEstacion(sCaja, sTurno));
        b.AgregarLineaBloque(LineaVersion());

        // The recording, in one local transaction before the paper: the
        // print correlative, the shift code (emptied by a Z) and, for the
        // closing's Z, its number and accumulated total, its _Tmp row and the
        // caller's own writes. A Z is never printed with a number that was
        // not stored, nor twice with the same one.
        const QString sErrorGrabacion =
            bZCierre ? QStringLiteral("No se pudo grabar el número del reporte Z. No se imprimió.")
                     : QStringLiteral("No se pudo grabar el reporte. No se imprimió.");
        {
            TransaccionLocal t;
            if (!t.Abierta()) throw ErrorReporte(sErrorGrabacion);
            b.AgregarLineaBloque(LineaCorrelativo(1));
            bool ok = objDBAdmin.EjecutarSentencia(
                cnnLocal, Sentencia("UPDATE Configuracion SET cCodiTurno = ?", {bZ ? QString() : sTurno}), true);
            if (ok && bZCierre) {
                ok = objDBAdmin.EjecutarSentencia(
                         cnnLocal,
                         Sentencia(" UPDATE _Tmp1 SET idz = ?, Imac = COALESCE(Imac, 0) + ? WHERE prn = 1 ",
                                   {nNumeroZ, c.nTotalVentas.Valor()}),
                         true) &&
                     objDBAdmin.EjecutarSentencia(
                         cnnLocal,
                         Sentencia("INSERT INTO _Tmp (idz, tvd, fec, prn, sPapel, bImpreso) VALUES (?, ?, ?, 1, ?, 0)",
                                   {nNumeroZ, c.nTotalVentas.Valor(), sMomento, PapelGuardado(b)}),
                         true) &&
                     PapelCierre::FilaInsertada(&filaZ) &&
                     // The closing's summary, stored by its Z1 and not
                     // delivered before the closing ends, keeps the Z's code
                     // for the head office.
                     objDBAdmin.EjecutarSentencia(
                         cnnLocal,
                         Sentencia("UPDATE CabeceraZ SET CodigoRepZ = ? WHERE IdZ = (SELECT MAX(IdZ) FROM CabeceraZ) "
                                   "AND CodigoRepZ IS NULL AND COALESCE(bFlagSincro, 0) = 0",
                                   {sCodigoZ}),
                         true) &&
                     (!alGrabarZ || alGrabarZ());
            }
            if (!ok || !t.Confirmar()) throw ErrorReporte(sErrorGrabacion);
        }
        grabado = b;
        if (bZ) {
            sTurno.clear();
            ctx.ProcesoCajaReporte(false);
        }
        return imprimir(b);
    });
}

Desenlace ReporteZCierre(ContextoReporte& ctx, const std::function<bool()>& alGrabarZ) {
    ctx.IntentoReporte() = 1;
    return ReportesEspeciales(ctx, TipoOperacion::ReporteZ, "Z", false, false, alGrabarZ);
}

Desenlace ImprimirZPendiente(ContextoReporte& ctx) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     "SELECT rowid AS nFila, sPapel, bImpreso FROM _Tmp WHERE prn = 1 AND bImpreso IN "
                                     "(0, 2) ORDER BY rowid",
                                     rs))
        return Desenlace::No();  // told by the database object
    Desenlace impreso = Desenlace::Si();
    for (rs.MoveFirst(); impreso.Grabado() && !rs.Eof(); rs.MoveNext()) {
        BufferReporte papel;
        papel.Reponer(BloquesGuardados(ValidaNulo(rs["sPapel"])));
        const QVariant fila = rs["nFila"];
        // Sent before the station stopped: it may be out, so only a copy.
        const PapelCierre::Estado estado =
            rs["bImpreso"].toInt() == 2 ? PapelCierre::Estado::Enviado : PapelCierre::Estado::SinEnviar;
        ctx.IntentoReporte() = 1;
        const Desenlace d = EjecutarConReintentos(ctx, "Z", true, [&](Desenlace&) -> FinIntento {
            if (!PapelCierre::Imprimir(papel, 1, "RptXOZ", fila, estado)) throw ErrorReporte(QString());
            ctx.CerrarHabilitado() = true;
            return FinIntento::Impreso;
        });
        impreso.fin = d.fin;
        impreso.avisos += d.avisos;
    }
    return impreso;
}
