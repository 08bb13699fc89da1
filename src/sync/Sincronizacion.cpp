#include "sync/Sincronizacion.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/frmPassword.h"
#include "sync/DescargaMaestros.h"
#include "sync/Historico.h"
#include "sync/SubidaTurnos.h"
#include "sync/frmUpdt.h"

namespace {
Sincronizacion::AlTerminar g_alTerminar;

// Waits for the cashier to close the window.
void EsperarCierre(frmUpdt& w) {
    w.cmdClose->setEnabled(true);
    if (!w.isVisible()) return;
    QEventLoop espera;
    QObject::connect(&w, &QDialog::finished, &espera, &QEventLoop::quit);
    espera.exec();
}

// The head office's date at the successful end, stored as the date of the
// last synchronisation. False (told by the database object) on failure.
bool GuardarFecha() {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLogistica, "SELECT " + Dialecto::AhoraSQL(cnnLogistica) + " AS FECHA", rs))
        return false;
    const QDateTime fecha = LeerFechaBD(rs["FECHA"]);
    if (!fecha.isValid()) return false;
    return objDBAdmin.EjecutarSentencia(
        cnnLocal, Sentencia("UPDATE Sincronizacion SET dFechSincro = ?", {fecha.date().toString("yyyy-MM-dd")}), true);
}

// The phases in order; false: the error end.
bool Fases(frmUpdt& w, const QString& sFechaUltima) {
    if (bSincronizarMaestros) {
        if (!DescargaMaestros::Descargar(w, sFechaUltima)) return false;
    } else {
        w.AumentaBarra(70);
        w.Repintar();
    }
    if (!SubidaTurnos::SubirTurnosCerrados(w)) return false;
    if (!Historico::PasarAHistorico(w)) return false;
    return GuardarFecha();
}
}  // namespace

void Sincronizacion::UsarAlTerminar(AlTerminar f) { g_alTerminar = std::move(f); }

bool Sincronizacion::LeerFechaUltima(QString& sFecha) {
    sFecha.clear();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT dFechSincro FROM Sincronizacion", rs)) return false;
    if (rs.RecordCount() == 1) {
        const QDateTime d = LeerFechaBD(rs["dFechSincro"]);
        if (d.isValid()) sFecha = d.date().toString("yyyyMMdd");
    }
    return true;
}

bool SincronizarDatos(bool /*bDiaAnterior*/) {
    frmPassword::Instancia()->hide();
    if (!objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica, true)) return false;
    // The session language of the old head office has no counterpart here:
    // dates travel as bound values.
    QString sFechaUltima;
    if (!Sincronizacion::LeerFechaUltima(sFechaUltima)) return false;

    // The run's own window: a re-send may have left one loaded, whose lines
    // then open this run's log.
    std::unique_ptr<frmUpdt> propia;
    frmUpdt* w = frmUpdt::Actual();
    if (!w) {
        propia = std::make_unique<frmUpdt>();
        w = propia.get();
    }
    w->show();
    w->Repintar();

    const bool bExito = Fases(*w, sFechaUltima);
    if (bExito) {
        w->AumentaBarra(5);
        w->Refrescar();
        w->Label1->setText(QString::fromUtf8("La Sincronización ha finalizado"));
    } else {
        w->lblEtiqueta->setText(QString::fromUtf8("Hubieron errores en la sincronización"));
        w->cmdClose->setEnabled(true);
    }
    w->Repintar();

    const bool bLimpia = bExito && w->LineasConError() == 0;
    if (g_alTerminar)
        g_alTerminar(*w, bExito);
    else if (!bLimpia)
        EsperarCierre(*w);

    w->prgBar->setValue(0);
    w->close();
    return bLimpia;
}

void SincronizarCierreCaja() {
    bSincronizarMaestros = false;
    bOmitirZ1Servidor = true;
    SincronizarDatos(false);
    bSincronizarMaestros = true;
    bOmitirZ1Servidor = false;
}

void SincronizarCambioTurno() {
    bSincronizarMaestros = false;
    bOmitirZ1Servidor = false;
    SincronizarDatos(false);
    bSincronizarMaestros = true;
}
