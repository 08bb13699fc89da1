#include "sync/Sincronizacion.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "documents/EntregasAnulacion.h"
#include "loyalty/ServicioPuntos.h"
#include "sync/DescargaMaestros.h"
#include "sync/Historico.h"
#include "sync/SubidaTurnos.h"
#include "sync/frmUpdt.h"

const char* const kCierreCompleto = "Se han cerrado todas las operaciones.";

namespace {
Sincronizacion::AlTerminar g_alTerminar;
bool g_ingresoEnPantalla = false;         // the start-up's run leaves the sign-in form shown
bool g_enCierre = false;                  // the closing's run: what stays owed is its result
Sincronizacion::Ingreso g_ingreso;        // the sign-in form, set by the start-up
Sincronizacion::Documentos g_documentos;  // finishes the advance-sale documents left pending
// What the closing's run met, for the closing's words: the head office did
// not answer, or was held by another till (or program) past the wait; the
// upload stopped for want of the customer database; the loyalty points it
// could not deliver.
struct FinCierre {
    bool bSinCentral = false;
    bool bOcupada = false;
    bool bSinClientes = false;
    QString sAvisoPuntos;
} g_finCierre;

// When what is owed goes, as the cashier is told it, naming the server it
// waits for: the head office, or the customer database when the upload
// stopped for want of it (the sales with a card need their customers).
const char* const kCuandoSeEnvia =
    "Se enviarán en la próxima sincronización o cierre de caja con la central disponible.";
QString CuandoSeEnvia(bool bSinClientes) {
    return QString::fromUtf8(bSinClientes ? "Se enviarán en la próxima sincronización o cierre de caja con la Base "
                                            "de Datos Cliente disponible."
                                          : kCuandoSeEnvia);
}

QWidget* FormularioIngreso() { return g_ingreso ? g_ingreso() : nullptr; }

// Waits for the cashier to close the window.
void EsperarCierre(frmUpdt& w) {
    w.cmdClose->setEnabled(true);
    if (!w.isVisible()) return;
    QEventLoop espera;
    QObject::connect(&w, &QDialog::finished, &espera, &QEventLoop::quit);
    espera.exec();
}

// At the successful end of a run that copied the master data, the head
// office's clock read before that copy, stored for the next copy to start
// from (Sincronizacion.dFechSincro). A run without master data leaves it:
// what changed since the last copy is still to be copied. False (told by
// the database object) on failure.
bool GuardarFecha(const QDateTime& dCopia) {
    if (!dCopia.isValid()) return true;
    return objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE Sincronizacion SET dFechSincro = ?", {dCopia}),
                                        true);
}

// The phases in order; false: the error end. *bSinClientes: the upload
// stopped for want of the customer database.
bool Fases(frmUpdt& w, const QDateTime& dUltima, bool* bSinClientes) {
    QDateTime dCopia;
    if (bSincronizarMaestros) {
        if (!DescargaMaestros::Descargar(w, dUltima, &dCopia)) return false;
    } else {
        w.AumentaBarra(70);
        w.Repintar();
    }
    // The documents a recording left pending at the head office, finished
    // now that it answers: their operations go with this upload.
    Sincronizacion::CompletarDocumentosPendientes([&w](const QString& linea, bool) { w.InsertaLinea(linea); });
    if (!SubidaTurnos::SubirTurnosCerrados(w, bSinClientes)) return false;
    // The payment voids the head office has not taken yet.
    if (EntregarAnulacionesPagoPendientes(false) == Entrega::Fallo)
        w.InsertaLinea(
            QString::fromUtf8("No se pudo anular en la central los pagos de un documento anulado; se "
                              "intentará en la próxima sincronización."));
    if (!Historico::PasarAHistorico(w)) return false;
    return GuardarFecha(dCopia);
}

}  // namespace

QString Sincronizacion::Cuenta(qlonglong n, const char* singular, const char* plural) {
    return QString::number(n) + " " + QString::fromUtf8(n == 1 ? singular : plural);
}

void Sincronizacion::UsarDocumentosPendientes(Documentos f) { g_documentos = std::move(f); }

void Sincronizacion::CompletarDocumentosPendientes(const LineaDocumento& linea) {
    if (!g_documentos) return;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal, Sentencia("SELECT COUNT(*) AS n FROM GrabacionCentral WHERE cEstado = 'P'"), rs, false) ||
        rs["n"].toLongLong() == 0 || !CentralMantenida(false))
        return;
    g_documentos(linea);
}

QString Sincronizacion::TextoPendientesCentral(bool bSinClientes) {
    const QString pendientes = PendientesCentral();
    if (pendientes.isEmpty()) return QString();
    return QString::fromUtf8("Quedan pendientes de envío a la central: ") + pendientes + ". " +
           CuandoSeEnvia(bSinClientes);
}

QString Sincronizacion::PendientesCentral() {
    Recordset rs;
    // What is owed through its own index, as the upload reads it: the
    // closed flag's index would read every row the station ever closed.
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT (SELECT COUNT(*) FROM GrabacionCentral WHERE cEstado = 'P') AS nDocumentos, "
                      "(SELECT COUNT(DISTINCT cOperCode) FROM Operacion INDEXED BY ix_Operacion_PorEnviar WHERE "
                      "COALESCE(cFlagSincronizacion, '0') <> '1' AND cProdCode <> 0 AND cOperFlagAbierto = 0) AS "
                      "nTickets, "
                      "(SELECT COUNT(*) FROM OperacionParalela INDEXED BY ix_OperacionParalela_PorEnviar WHERE "
                      "COALESCE(cFlagSincronizacion, '0') <> '1' "
                      "AND cOperFlagAbierto = 0 AND COALESCE(cOperCodeAnul, 0) = 0 AND cOperCode NOT IN "
                      "(SELECT cOperCodeAnul FROM OperacionParalela WHERE cOperCodeAnul IS NOT NULL)) AS nParalelas, "
                      "(SELECT COUNT(*) FROM CabeceraZ WHERE bFlagSincro = 0) AS nResumenes, "
                      "(SELECT COUNT(*) FROM EnvioZ1 WHERE cSincroFlag = 0) AS nDetalles, "
                      "(SELECT COUNT(*) FROM Anulacion_Pago WHERE cSincroFlag = 0) AS nPagos"),
            rs, false))
        return QString();
    QStringList partes;
    if (const qlonglong n = rs["nDocumentos"].toLongLong())
        partes << Cuenta(n, "documento de venta futura por completar", "documentos de venta futura por completar");
    if (const qlonglong n = rs["nTickets"].toLongLong()) partes << Cuenta(n, "ticket", "tickets");
    if (const qlonglong n = rs["nParalelas"].toLongLong())
        partes << Cuenta(n, "operación de venta futura", "operaciones de venta futura");
    if (const qlonglong n = rs["nResumenes"].toLongLong())
        partes << Cuenta(n, "resumen de cierre", "resúmenes de cierre");
    if (const qlonglong n = rs["nDetalles"].toLongLong()) partes << Cuenta(n, "detalle Z1", "detalles Z1");
    if (const qlonglong n = rs["nPagos"].toLongLong())
        partes << Cuenta(n, "anulación de pagos", "anulaciones de pagos");
    QString t = partes.join(", ");
    const int ultima = t.lastIndexOf(", ");
    if (ultima >= 0) t.replace(ultima, 2, " y ");
    return t;
}

void Sincronizacion::UsarAlTerminar(AlTerminar f) { g_alTerminar = std::move(f); }

void Sincronizacion::UsarIngreso(Ingreso f) { g_ingreso = std::move(f); }

bool Sincronizacion::LeerFechaUltima(QDateTime& dUltima) {
    dUltima = QDateTime();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT dFechSincro FROM Sincronizacion", rs)) return false;
    if (rs.RecordCount() == 1) dUltima = LeerFechaBD(rs["dFechSincro"]);
    return true;
}

Desenlace SincronizarDatos(bool /*bDiaAnterior*/) {
    // A step someone asked for (the menu, the closing, the shift change,
    // the start-up): it tries the head office itself, even just after a
    // failed attempt. What the run meets (an outage that began or ended, a
    // failure no step held) is shown once its window is done, never while
    // it turns.
    const PasoPedido paso;
    if (!g_ingresoEnPantalla)
        if (QWidget* ingreso = FormularioIngreso()) ingreso->hide();
    // The loyalty points owed go to the customer database, whatever the
    // head office does; what it left is told below, in the run's message or
    // its window (the customer database away, once per outage).
    const QString avisoPuntos = AvisoEntregaPuntos(EntregarPuntosPendientes(), true);
    if (g_enCierre) g_finCierre.sAvisoPuntos = avisoPuntos;
    if (!CentralMantenida(false)) {
        // One notice: the head office could not be reached (its outage's
        // words, or, told before, that it still does not answer), nothing
        // was sent, and what stays owed to it and when it goes (the
        // driver's text goes to the error log).
        RegistrarError("Sincronización: no se pudo conectar a la central - " + objDBAdmin.UltimoError());
        if (g_enCierre) {
            // The closing's words tell it, with what stays owed.
            g_finCierre.bSinCentral = true;
            return Desenlace::No();
        }
        const QString debido = Sincronizacion::TextoPendientesCentral();
        QString texto = ReclamarCaida(BaseConexion::Central) + "\n" +
                        (debido.isEmpty() ? QString::fromUtf8("No se sincronizó con la central.") : debido);
        if (!avisoPuntos.isEmpty()) texto += "\n" + avisoPuntos;
        return Desenlace::No().Avisar(Icono::Informacion, texto);
    }
    // The session language of the old head office has no counterpart here:
    // dates travel as bound values.
    QDateTime dUltima;
    if (!Sincronizacion::LeerFechaUltima(dUltima)) return Desenlace::No();

    // The run's own window: a re-send may have left one loaded, whose lines
    // then open this run's log.
    std::unique_ptr<frmUpdt> propia;
    frmUpdt* w = frmUpdt::Actual();
    if (!w) {
        propia = std::make_unique<frmUpdt>();
        w = propia.get();
    }
    // Beside the sign-in form of the start-up, the window leaves the
    // cashier's keys to the form (which waits for the start-up to end before
    // it signs anyone in).
    const Qt::WindowModality modalidad = w->windowModality();
    if (g_ingresoEnPantalla) {
        w->setWindowModality(Qt::NonModal);
        w->AtenderEntrada(true);
    }
    w->show();
    if (g_ingresoEnPantalla)
        if (QWidget* ingreso = FormularioIngreso()) ingreso->activateWindow();
    w->Repintar();
    if (!avisoPuntos.isEmpty()) w->InsertaLinea(QString::fromUtf8("No se enviaron todos los puntos: ") + avisoPuntos);

    bool bSinClientes = false;
    const bool bExito = Fases(*w, dUltima, &bSinClientes);
    if (g_enCierre) g_finCierre.bSinClientes = bSinClientes;
    // Whatever the run leaves owed, named, and when it goes.
    if (const QString debido = Sincronizacion::PendientesCentral(); !debido.isEmpty())
        w->InsertaLinea(QString::fromUtf8("No se enviaron a la central: ") + debido + ". " +
                        CuandoSeEnvia(bSinClientes));
    if (bExito) {
        w->AumentaBarra(5);
        w->Refrescar();
        w->Label1->setText(QString::fromUtf8("La Sincronización ha finalizado"));
    } else {
        w->lblEtiqueta->setText(QString::fromUtf8("Hubieron errores en la sincronización"));
        w->cmdClose->setEnabled(true);
    }
    w->Repintar();
    w->AtenderEntrada(false);
    // Stopped by another till holding the head office (its file, or a lock,
    // beyond the wait: a till frozen inside a write): told once, with what
    // stays owed (in a closing, by the closing's own words); the window says
    // which step.
    const bool bOcupada = objDBAdmin.UltimoFalloOcupada() && objDBAdmin.UltimoFalloEn(cnnLogistica);
    const bool bLimpia = bExito && w->LineasConError() == 0;
    Desenlace d = bLimpia ? Desenlace::Si() : Desenlace::No();
    if (g_enCierre) {
        // (In a closing, also when a step that only leaves its line met it.)
        g_finCierre.bOcupada = bOcupada && (!bExito || w->LineasConError() > 0);
    } else if (!bExito && bOcupada) {
        const QString debido = Sincronizacion::TextoPendientesCentral();
        d.Avisar(Icono::Informacion, objDBAdmin.UltimoAviso() + (debido.isEmpty() ? QString() : "\n" + debido));
    }

    if (g_alTerminar) g_alTerminar(*w, bExito);
    else if (!bLimpia) EsperarCierre(*w);

    w->prgBar->setValue(0);
    w->close();
    w->setWindowModality(modalidad);
    return d;
}

Desenlace SincronizarInicio() {
    sIdZ1.clear();
    bSincronizarMaestros = true;
    bOmitirZ1Servidor = false;
    g_ingresoEnPantalla = true;
    const Desenlace d = SincronizarDatos(false);
    g_ingresoEnPantalla = false;
    // The sign-in form takes the input back from the run's window.
    QWidget* ingreso = FormularioIngreso();
    if (ingreso && ingreso->isVisible()) ingreso->activateWindow();
    return d;
}

QString SincronizarCierreCaja() {
    bSincronizarMaestros = false;
    bOmitirZ1Servidor = true;
    g_enCierre = true;
    g_finCierre = FinCierre();
    SincronizarDatos(false);
    g_enCierre = false;
    bSincronizarMaestros = true;
    bOmitirZ1Servidor = false;

    // The closing's words: all done only when nothing is owed.
    const QString debido = Sincronizacion::TextoPendientesCentral(g_finCierre.bSinClientes);
    const QString puntos = g_finCierre.sAvisoPuntos;
    if (debido.isEmpty() && puntos.isEmpty()) return QString::fromUtf8(kCierreCompleto);
    QString texto = QString::fromUtf8("Se cerraron las operaciones del turno");
    if (!debido.isEmpty()) {
        // Why, naming the server that did not answer (the outage keeper's
        // word on the customer database) or the head office held.
        if (g_finCierre.bSinClientes)
            texto += ServidorCaido(BaseConexion::Clientes)
                         ? QString::fromUtf8(
                               ", pero la Base de Datos Cliente no responde y sin ella no se pudo "
                               "enviar todo a la central (las ventas con tarjeta necesitan sus "
                               "clientes)")
                         : QString::fromUtf8(
                               ", pero no se pudo enviar todo a la central: no se pudieron leer en la "
                               "Base de Datos Cliente los clientes de las tarjetas");
        else if (g_finCierre.bOcupada)
            texto += QString::fromUtf8(
                ", pero no se pudo enviar todo a la central: está ocupada por otro programa o por otra caja más "
                "tiempo del que se puede esperar");
        else if (!g_finCierre.bSinCentral) texto += QString::fromUtf8(", pero no se pudo enviar todo a la central");
        else if (!CaidaYaAvisada(BaseConexion::Central)) {
            // The outage, told here once.
            CaidaAvisada(BaseConexion::Central);
            texto = TextoSinConexionCentral() + texto;
        } else {
            texto += QString::fromUtf8(", pero la central sigue sin responder");
        }
        texto += ". " + debido;
    } else {
        texto += ".";
    }
    return puntos.isEmpty() ? texto : texto + "\n" + puntos;
}

Desenlace SincronizarCambioTurno() {
    bSincronizarMaestros = false;
    bOmitirZ1Servidor = false;
    const Desenlace d = SincronizarDatos(false);
    bSincronizarMaestros = true;
    return d;
}
