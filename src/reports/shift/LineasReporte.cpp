/*
 * Composes the fixed-width text lines of the shift reports, the SQL they read with, and the frame
 * that runs and retries a report. SQL text and its bound values grow together, piece by piece, so
 * the order of appending is also the order of binding. Failures travel as ErrorReporte: the query
 * and marker helpers throw it, and EjecutarConReintentos catches it and decides between running
 * the attempt again and giving up. The station's settings, such as the shift, till, user and
 * printers, come from globals read at the moment of each call.
 */
#include "reports/shift/LineasReporte.h"

#include <QSqlQuery>

#include "core/CorrelativosImpresion.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/Puntero.h"
#include "core/TopeNumeracion.h"
#include "core/Version.h"

namespace LineasReporte {

QString ReglaDoble() { return QString(kAncho, '='); }
QString ReglaSimple() { return QString(kAncho, '-'); }

QString LineaCabecera(const QString& sLinea) { return Centrada(sLinea, kCentradoReporte); }

QString LineaFecha(const QDateTime& ahora, const QString& sSerie) {
    return "\r\n" + FormatoFecha(ahora, "dd/mm/yyyy hh:mm (ddd)") + " NS:" + TextoImprimible(sSerie);
}

QString Importe(double nMonto) { return FormatoNumero(nMonto, kPatronImporte); }

QString CampoImporte(int nAncho, const QString& sMarcador, double nMonto) {
    // Padding first and cutting from the right aligns the field: width 10, "*" and 1234.5 give "
    // *1,234.50". When the text is too long the marker is the first thing lost, then the leading
    // digits.
    return (QString(nAncho, ' ') + sMarcador + Importe(nMonto)).right(nAncho);
}

QString CampoCuenta(qint64 nCuenta) {
    // The zeros are a fixed prefix, not padding to a number of digits: 42 prints as "00000042" and
    // 7 as "0000007", each followed by three blanks.
    return (QString(27, ' ') + "000000" + QString::number(nCuenta) + "   ").right(27);
}

// 12 blanks and a field of 27 fill exactly the 39 columns of kAncho; change one width and the
// other must follow.
QString LineaContinuacion(double nMonto) { return QString(12, ' ') + CampoImporte(27, "*", nMonto); }

QString LineaUsuario(const QString& sUsuario, const QDateTime& ahora) {
    return " " + TextoImprimible(sUsuario.left(10)) + " " + FormatoFecha(ahora, "hh:nn") + " ";
}

QString LineaEstacion(const QString& sCaja, const QString& sTurno) {
    return "CAJA: " + TextoImprimible(sCaja) + "   TURNO: " + TextoImprimible(sTurno);
}

QString LineaVersion() { return TextoVersion(); }

QString LineaCorrelativo(int nImpresora) { return "Correlativo: " + GenerarCorrelativoImpresion(nImpresora); }

}  // namespace LineasReporte

Sentencia ArmarConsulta(const QString& sBase, const QVariantList& aValores, std::initializer_list<Clausula> aClausulas,
                        const QString& sFin) {
    // The base's values go in first because its placeholders come first in the text. The tail
    // carries no values, so a placeholder in it would have to be bound by the caller.
    Sentencia s(sBase, aValores);
    for (const Clausula& c : aClausulas) {
        s.sql += c.sql;
        s.valores += c.valores;
    }
    s.sql += sFin;
    return s;
}

Clausula Condicion(const QString& sCondicion, std::initializer_list<Clausula> aClausulas) {
    // The condition itself brings no values here; only the appended clauses may hold placeholders.
    Clausula c{sCondicion, {}};
    for (const Clausula& a : aClausulas) {
        c.sql += a.sql;
        c.valores += a.valores;
    }
    return c;
}

QString UnoDe(const QString& sColumna, const QStringList& aConstantes) {
    QStringList partes;
    // The constants go into the text unquoted and unbound, so a text constant must bring its own
    // quotes. The list needs at least one element, since an empty one would give "()". The outer
    // parentheses keep the OR from mixing with an AND around it.
    for (const QString& v : aConstantes) partes << sColumna + " = " + v;
    return "(" + partes.join(" OR ") + ")";
}

void ColumnasAgregadas::Agregar(const QString& sNombre, const QString& sAgregado, const Clausula& filtro,
                                const QVariantList& aValores) {
    m_columnas << sAgregado + " FILTER (WHERE " + filtro.sql + ") AS " + sNombre;
    // The aggregate stands before its FILTER in the text, so its values must be added before those
    // of the filter.
    m_valores += aValores;
    m_valores += filtro.valores;
}

Sentencia ColumnasAgregadas::Consulta(const QString& sDesde, std::initializer_list<Clausula> aClausulas) const {
    // The column values lead because the SELECT list opens the statement; sDesde has no way to
    // pass values, so it must hold no placeholder.
    return ArmarConsulta("SELECT " + m_columnas.join(", ") + " " + sDesde, m_valores, aClausulas);
}

PeriodoReporte LeerPeriodoReporte() {
    PeriodoReporte p;
    QString sId, sIdP;
    Recordset rs;
    // When the read fails or finds no row both texts stay empty, neither converts to a number
    // below, and the period falls back to the open flag alone.
    if (objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT cOperId, cOperIdP FROM Configuracion", rs) && !rs.Eof()) {
        sId = ValidaNulo(rs["cOperId"]);
        sIdP = ValidaNulo(rs["cOperIdP"]);
    }
    // The watermarks are compared as numbers; one that is no whole number
    // counts as not set. Above them only the rows still open: a row a
    // closing counted is closed, also one a local database put back from a
    // copy holds open again above its older watermarks (CerrarContadas
    // closes it).
    bool okId = false, okIdP = false;
    const qlonglong nId = sId.toLongLong(&okId);
    const qlonglong nIdP = sIdP.toLongLong(&okIdP);
    // Both marks are needed: with only one valid, neither is used, so the two tables are always
    // bounded by the same kind of rule.
    if (okId && okIdP) {
        p.bPorMarcas = true;
        p.operacion = {"   and o.cOperId > ? and o.cOperflagabierto = 1 ", {nId}};
        // This mark is compared with cOperCode, while the one above is compared with cOperId: the
        // two are not interchangeable.
        p.paralela = {"   and o.cOperCode > ? and o.cOperflagabierto = 1 ", {nIdP}};
    } else {
        p.operacion = {"   and o.cOperflagabierto = 1 ", {}};
        p.paralela = p.operacion;
    }
    return p;
}

Clausula ClausulaTurno(bool bParcial, const QString& sColumna) {
    if (!bParcial) return {};
    return {" AND " + sColumna + " = ? ", {sTurno}};
}

void ConsultaReporte(const Sentencia& s, Recordset& rs, Conexion& cnn) {
    if (!objDBAdmin.EjecutarConsulta(cnn, s, rs)) throw ErrorReporte(QString());
}

double NumeroCampo(const QVariant& v) {
    const QString t = ValidaNulo(v);
    return t.isEmpty() ? 0.0 : t.toDouble();
}

QString MarcarReporte(TipoOperacion tipoReporte) { return MarcarReporte(tipoReporte, sTurno); }

QString MarcarReporte(TipoOperacion tipoReporte, const QString& sTurnoMarca) {
    qint64 nCodigo = 0;
    if (QString motivo; !TopeNumeracion::SiguienteCodigoOperacion(false, &nCodigo, &motivo)) throw ErrorReporte(motivo);
    QDateTime momento = Ahora();
    // Seconds are dropped before the text is made, so 14:37:52 is stored, and returned to the
    // caller, as 14:37:00.
    momento.setTime(QTime(momento.time().hour(), momento.time().minute()));
    const QString sMomento = FechaBD(momento);
    const Sentencia marca = ReemplazarParametros(
        "INSERT INTO OPERACION (cOperCode, cUserDesc, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi) "
        "VALUES"
        "($, '$', '$', $, '$', '$')",
        {nCodigo, sUsuario, sMomento, Valor(tipoReporte), sCaja, sTurnoMarca});
    // An empty statement counts as a failure and is not sent to the database.
    if (marca.sql.isEmpty() || !objDBAdmin.EjecutarSentencia(cnnLocal, marca, true)) throw ErrorReporte(QString());
    return sMomento;
}

void AgregarLineasCabecera(BufferReporte& b) {
    CargarCabeceraImpresion();
    for (const QString& l : aCabeceraImpresion)
        if (!l.trimmed().isEmpty()) b.AgregarLineaBloque(LineasReporte::LineaCabecera(l));
}

void AgregarCabeceraReporte(BufferReporte& b, const QDateTime& ahora) {
    AgregarLineasCabecera(b);
    b.AgregarLineaBloque(LineasReporte::LineaFecha(ahora, sNroSerieImpresora1));
}

bool ImprimirBufferReporte(const BufferReporte& b, int nImpresora, const QString& sArchivo) {
    // The printer is selected before the mode is looked at, so the selection changes even in a
    // mode that prints nothing; that mode still returns true.
    SeleccionarImpresora(nImpresora == 1 ? sImpresora : sImpresoraAlterna);
    const int nModo = nImpresora == 1 ? nFlagCortaPapel : nFlagCortaPapelALT;
    if (nModo == 0) return ImprimirEnImpresoraActual(b.BloquesImpresos());
    if (nModo == 1) return ImprimirReporte(b.aBloques(), nImpresora, b.UltimoBloque(), sArchivo);
    return true;
}

FinIntento SinCentral(Desenlace& avisos, const QString& sReporte) {
    avisos.Avisar(Icono::Informacion,
                  QString::fromUtf8("No se imprimió el reporte %1: necesita la central.\n").arg(sReporte) +
                      ReclamarCaida(BaseConexion::Central));
    // Returned rather than thrown, so EjecutarConReintentos takes the attempt as finished: it is
    // not repeated, and the outcome is NoGrabado.
    return FinIntento::SinImprimir;
}

Desenlace EjecutarConReintentos(ContextoReporte& ctx, const QString& sLetraReporte, bool bMostrarDescripcion,
                                const std::function<FinIntento(Desenlace& avisos)>& intento) {
    const PasoPedido paso;
    for (;;) {
        // What this attempt met, in order.
        Desenlace d;
        // Declared outside the inner block because the retry step still needs it after the held
        // notices have gone out of scope.
        QString sDescripcion;
        QString sAvisoBD;
        {
            // A database's failure is held: told once, below, not by each
            // statement of the attempt. So is the paper's: told as the
            // attempt ends, before the next one, so the cashier can mend the
            // printer in between.
            AvisosBDRetenidos avisos;
            const Impresoras::AvisoRetenido papel;
            try {
                PunteroEspera();
                const FinIntento fin = intento(d);
                PunteroNormal();
                avisos.Entregar();
                d.fin = fin == FinIntento::Impreso ? Desenlace::Fin::Grabado : Desenlace::Fin::NoGrabado;
                return d.Avisar(Icono::Informacion, papel.Texto());
            } catch (const ErrorReporte& e) {
                sDescripcion = e.Descripcion();
            } catch (const std::exception& e) {
                sDescripcion = QString::fromUtf8(e.what());
            }
            // The exception skipped the pointer reset inside the try, so it is done again here for
            // every failed attempt.
            PunteroNormal();
            d.fin = Desenlace::Fin::NoGrabado;
            d.Avisar(Icono::Informacion, papel.Texto());
            sAvisoBD = avisos.Aviso();
            if (!sAvisoBD.isEmpty()) {
                // The database failed, not the paper: the attempt is not run
                // again (it would only fail again), and no printer is blamed.
                // One notice, the report's own words first; a caller that
                // holds the database's notices tells it in its own.
                ctx.IntentoReporte() = 0;
                if (avisos.Rodeado()) {
                    avisos.Entregar();
                    return d;
                }
                return d.Avisar(Icono::Informacion, bMostrarDescripcion && !sDescripcion.isEmpty()
                                                        ? sDescripcion + " " + sAvisoBD
                                                        : sAvisoBD);
            }
        }
        int& nIntento = ctx.IntentoReporte();
        // The counter belongs to the context and may not start at 0: from 0 the report gives up on
        // its fourth failure, from 1 on its third. A finished attempt leaves it as it was.
        if (nIntento >= 3) {
            nIntento = 0;
            return d.Avisar(Icono::Informacion, "No fue posible imprimir reporte" + sLetraReporte,
                            QStringLiteral("Error"));
        }
        // A failure already told (the print-out's) carries no description
        // of its own: nothing more is shown.
        if (bMostrarDescripcion) d.Avisar(Icono::Ninguno, sDescripcion);
        // The outcome is built anew on each turn of the loop, so a failed attempt's notices reach
        // the cashier only through this call; the returned outcome holds those of the last attempt
        // alone.
        if (!d.avisos.isEmpty()) ctx.AvisarIntento(d);
        ++nIntento;
    }
}
