#include "till/CierreCaja.h"

#include <QDate>
#include <QRandomGenerator>
#include <QVariant>

#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/ImportesOperacion.h"
#include "core/FinPrograma.h"
#include "core/ProcedimientosCentral.h"
#include "core/Puntero.h"
#include "core/frmAutorizarOperacion.h"
#include "core/frmPrincipal.h"
#include "reports/shift/ReporteX1Z1.h"
#include "reports/shift/ReporteXZ.h"
#include "sync/Sincronizacion.h"
#include "sync/SubidaTurnos.h"
#include "till/MenuOperaciones.h"
#include "till/frmCuadre.h"

namespace {

CierreCaja::Reinicio g_reinicio;

// Stores the closing state; a failure is told (the handler's failure path)
// and ends the sequence where it stands.
bool GuardarEstado(int nEstado) {
    if (objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("update configuracion set icierrecaja=?", {nEstado}), false))
        return true;
    MsgBox(objDBAdmin.UltimoAviso(), Icono::Informacion);
    return false;
}

// The period the next Z1 detail covers: the rows after those the last
// recorded detail counted (else after the bounds an older version left
// pending, else after the last closing's watermarks; the open rows when none
// is stored), up to the highest rows there are now. Every row is counted by
// exactly one closing's detail, also one closed after its closing's detail
// was recorded.
struct PeriodoZ1 {
    QVariant nDesdeId, nDesdeIdP;  // exclusive; null: the open rows
    qlonglong nHastaId = 0, nHastaIdP = 0;
    bool bPendienteAnterior = false;
    bool Acotado() const { return !nDesdeId.isNull() && !nDesdeIdP.isNull(); }
};

bool LeerPeriodoZ1(PeriodoZ1& p) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            "SELECT (SELECT COALESCE(MAX(cOperID), 0) FROM Operacion) AS nHasta, "
            "(SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela) AS nHastaP, "
            "(SELECT cOperIdFin FROM EnvioZ1 ORDER BY nEnvio DESC LIMIT 1) AS nFinZ1, "
            "(SELECT cOperIdPFin FROM EnvioZ1 ORDER BY nEnvio DESC LIMIT 1) AS nFinZ1P, "
            "c.cOperId, c.cOperIdP, c.cZ1PendOperId, c.cZ1PendOperIdP "
            "FROM (SELECT 1 AS x) u LEFT JOIN Configuracion c ON 1 = 1 LIMIT 1",
            rs))
        return false;
    p.nHastaId = rs["nHasta"].toLongLong();
    p.nHastaIdP = rs["nHastaP"].toLongLong();
    auto par = [&](const char* a, const char* b) {
        if (rs[a].isNull() || rs[b].isNull()) return false;
        p.nDesdeId = rs[a].toLongLong();
        p.nDesdeIdP = rs[b].toLongLong();
        return true;
    };
    if (!par("nFinZ1", "nFinZ1P")) {
        p.bPendienteAnterior = par("cZ1PendOperId", "cZ1PendOperIdP");
        if (!p.bPendienteAnterior && !par("cOperId", "cOperIdP")) p.nDesdeId = p.nDesdeIdP = QVariant();
    }
    return true;
}

// The detail rows of the period: sale lines not voided and advance-sale
// product lines of valid consumption orders or notes, or of consumption-note
// documents; only products this station has. A sale group and an
// advance-sale group of the same till, day, warehouse, document type and
// product both count: they are summed into one row.
bool ConsultarDetalleZ1(const PeriodoZ1& p, Recordset& rs) {
    const QString diaO = Dialecto::SoloFecha(cnnLocal, "o.dOperFech");
    const QString desde = p.Acotado() ? " AND o.cOperID > ? " : " AND o.cOperFlagAbierto = 1 ";
    const QString desdeP = p.Acotado() ? " AND o.cOperCode > ? " : " AND o.cOperFlagAbierto = 1 ";
    const QString sql =
        "SELECT cCajaCodi, dDia, cAlmaCode, cDocTipo, cProdCode, SUM(cant) AS cant, SUM(precio) AS precio FROM ("
        " SELECT o.cCajaCodi, " + diaO + " AS dDia, o.cAlmaCode, o.cDocTipo, o.cProdCode, o.nProdCant AS cant, " +
        ImportesOperacion::Importe("o") + " AS precio"
        " FROM Operacion o"
        " WHERE o.cProdCode <> 0"
        "  AND EXISTS (SELECT 1 FROM Producto p WHERE p.cProdCode = o.cProdCode)" + desde +
        "  AND o.cOperID <= ? AND o.cOperFlagAnula = 0"
        " UNION ALL"
        " SELECT o.cCajaCodi, " + diaO + " AS dDia, d.cAlmaCode, o.cDocTipo, d.cProdCode, d.nProdCant AS cant, " +
        ImportesOperacion::Importe("d") + " AS precio"
        " FROM OperacionParalelaProducto d JOIN OperacionParalela o ON d.cOperCode = o.cOperCode"
        " WHERE d.cProdCode <> 0"
        "  AND EXISTS (SELECT 1 FROM Producto p WHERE p.cProdCode = d.cProdCode)" + desdeP +
        "  AND o.cOperCode <= ? AND o.cOperCodeAnul = 0"
        "  AND ((o.cEstado = '1' AND o.cOperTipo IN (20, 21)) OR o.cDocTipo = '11')"
        ") x GROUP BY cCajaCodi, dDia, cAlmaCode, cDocTipo, cProdCode"
        " ORDER BY cCajaCodi, dDia, cAlmaCode, cDocTipo, cProdCode";
    QVariantList valores;
    if (p.Acotado()) valores << p.nDesdeId.toLongLong();
    valores << p.nHastaId;
    if (p.Acotado()) valores << p.nDesdeIdP.toLongLong();
    valores << p.nHastaIdP;
    return objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(sql, valores), rs);
}

// A delivery key of the station's own: a random 63-bit number, which a
// local database restored from a copy cannot repeat.
qlonglong NuevaClaveEnvio() {
    qlonglong n = 0;
    while (n == 0) n = qlonglong(QRandomGenerator::system()->generate64() & 0x7FFFFFFFFFFFFFFFULL);
    return n;
}

// The head office's header of a detail, by its key (its id in *sId). False
// when the query failed.
bool BuscarCabeceraZ1(Conexion& cnn, const QString& sCajaDetalle, const QString& sNombre, bool& bExiste,
                      QString* sId = nullptr) {
    Recordset previo;
    if (!objDBAdmin.EjecutarConsulta(
            cnn, Sentencia("SELECT nidZ1 FROM TCABECERAZ1 WHERE cCajaCodi = ? AND cCierre = ?", {sCajaDetalle, sNombre}),
            previo))
        return false;
    bExiste = !previo.Eof();
    if (bExiste && sId) *sId = previo["nidZ1"].toString();
    return true;
}

// One recorded detail at the head office: header (state nEstado), rows and
// totals in one head-office transaction; nothing when its header is there
// already. *sId gets the header's id.
bool EnviarDetalleZ1(Conexion& cnn, qlonglong nEnvio, const QString& sCajaDetalle, const QString& sNombre,
                     int nEstado, QString* sId) {
    bool bExiste = false;
    if (!BuscarCabeceraZ1(cnn, sCajaDetalle, sNombre, bExiste, sId)) return false;
    if (bExiste) return true;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT cCajaCodi, dDia, cAlmaCode, cDocTipo, cProdCode, nProdCant, "
                                               "nMonto FROM EnvioZ1Detalle WHERE nEnvio = ? ORDER BY rowid",
                                               {nEnvio}),
                                     rs))
        return false;
    TransaccionLocal t(cnn);
    if (!t.Abierta()) return false;
    QString id;
    if (!ProcedimientosCentral::spr_insertar_cabecera_z1(cnn, sCajaDetalle, nEstado, id, false, sNombre)) return false;
    const qlonglong nId = id.toLongLong();
    QList<Sentencia> filas;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        filas << Sentencia(
            "INSERT INTO TDETALLEZ1 (nidZ1, cCajaCodi, dOperFech, cAlmaCode, cdocTipo, cProdCode, nProdCant, nMonto) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {nId, rs["cCajaCodi"].toString(),
             QDateTime(QDate::fromString(rs["dDia"].toString().left(10), Qt::ISODate), QTime(0, 0)),
             rs["cAlmaCode"].toString(), rs["cDocTipo"].toString(), rs["cProdCode"].toString(),
             rs["nProdCant"].toDouble(), rs["nMonto"].toDouble()});
    if (!SubidaTurnos::InsertarEnLotes(cnn, filas)) return false;
    if (!ProcedimientosCentral::spr_promediar_montos_z1(cnn, id, false)) return false;
    if (!t.Confirmar()) return false;
    if (sId) *sId = id;
    return true;
}

}  // namespace

namespace CierreCaja {
void UsarReinicio(Reinicio f) { g_reinicio = std::move(f); }
}  // namespace CierreCaja

bool AutorizarSupervisor(frmPrincipal& principal, const QString& sMotivo) {
    principal.bAcceso = false;
    frmAutorizarOperacion dlg(&principal);
    dlg.frmPadre = &principal;
    dlg.MostrarMotivo(sMotivo);
    dlg.exec();
    return principal.bAcceso;
}

bool LeerDetalleZ1(Recordset& rs) {
    PeriodoZ1 p;
    return LeerPeriodoZ1(p) && ConsultarDetalleZ1(p, rs);
}

bool GrabarDetalleZ1(int nEstadoSiguiente) {
    TransaccionLocal t;
    if (!t.Abierta()) return false;
    PeriodoZ1 p;
    Recordset rs;
    if (!LeerPeriodoZ1(p) || !ConsultarDetalleZ1(p, rs)) return false;
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("INSERT INTO EnvioZ1 (nClaveEnvio, cCajaCodi, dFecha, cOperIdIni, cOperIdFin, cOperIdPIni, "
                      "cOperIdPFin, cSincroFlag) VALUES (?, ?, ?, ?, ?, ?, ?, 0)",
                      {NuevaClaveEnvio(), sCaja, FechaBD(Ahora()), p.nDesdeId, p.nHastaId, p.nDesdeIdP, p.nHastaIdP}),
            true))
        return false;
    Recordset id;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT last_insert_rowid() AS nEnvio", id)) return false;
    const qlonglong nEnvio = id["nEnvio"].toLongLong();
    QList<Sentencia> filas;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        filas << Sentencia("INSERT INTO EnvioZ1Detalle (nEnvio, cCajaCodi, dDia, cAlmaCode, cDocTipo, cProdCode, "
                           "nProdCant, nMonto) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                           {nEnvio, rs["cCajaCodi"], rs["dDia"].toString().left(10), rs["cAlmaCode"], rs["cDocTipo"],
                            ValidaNulo(rs["cProdCode"]), rs["cant"].toDouble(), rs["precio"].toDouble()});
    if (!SubidaTurnos::InsertarEnLotes(cnnLocal, filas)) return false;
    if (p.bPendienteAnterior &&
        !objDBAdmin.EjecutarSentencia(
            cnnLocal, "UPDATE Configuracion SET cZ1PendOperId = NULL, cZ1PendOperIdP = NULL", true))
        return false;
    if (nEstadoSiguiente > 0 &&
        !objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE Configuracion SET iCierreCaja = ?", {nEstadoSiguiente}),
                                      true))
        return false;
    return t.Confirmar();
}

bool EntregarDetallesZ1() {
    Recordset pendientes;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     "SELECT nEnvio, nClaveEnvio, cCajaCodi, (SELECT MAX(nEnvio) FROM EnvioZ1) AS "
                                     "nUltimo, (SELECT iCierreCaja FROM Configuracion LIMIT 1) AS iCierreCaja "
                                     "FROM EnvioZ1 WHERE cSincroFlag = 0 ORDER BY nEnvio",
                                     pendientes))
        return false;
    if (pendientes.Eof()) return true;
    Conexion* cnn = CentralMantenida(false);
    if (!cnn) return false;
    for (pendientes.MoveFirst(); !pendientes.Eof(); pendientes.MoveNext()) {
        const qlonglong nEnvio = pendientes["nEnvio"].toLongLong();
        const int nCierre = ValidaNulo(pendientes["iCierreCaja"]).toInt();
        // The detail of a closing still under way goes pending (-1) until its
        // last step closes it; any other is of a closing that has ended.
        const bool bEnCurso = nCierre >= 1 && nCierre <= 5 && nEnvio == pendientes["nUltimo"].toLongLong();
        QString id;
        if (!EnviarDetalleZ1(*cnn, nEnvio, ValidaNulo(pendientes["cCajaCodi"]),
                             "Z1:" + ValidaNulo(pendientes["nClaveEnvio"]), bEnCurso ? -1 : 0, &id))
            return false;
        TransaccionLocal marca;
        if (!marca.Abierta() ||
            !objDBAdmin.EjecutarSentencia(cnnLocal,
                                          Sentencia("UPDATE EnvioZ1 SET cSincroFlag = 1 WHERE nEnvio = ?", {nEnvio}),
                                          false) ||
            !marca.Confirmar())
            return false;
        if (bEnCurso) sIdZ1 = id;
    }
    return true;
}

bool GenerarZ1(bool bCierre) {
    PunteroEspera();
    struct Fin {
        ~Fin() { PunteroNormal(); }
    } fin;
    return GrabarDetalleZ1(bCierre ? 2 : 0) && EntregarDetallesZ1();
}

bool CerrarCabecerasZ1(bool bMensaje) {
    Conexion* cnn = CentralMantenida(false);
    return cnn && objDBAdmin.EjecutarSentencia(
                      *cnn,
                      Sentencia("UPDATE TCABECERAZ1 SET nidEstado = 0 WHERE nidEstado = -1 AND cCajaCodi = ?", {sCaja}),
                      bMensaje);
}

bool BlanqueaTransacciones(frmPrincipal& principal) {
    PunteroEspera();
    // This till's pending headers; another till's closing is its own. A head
    // office that cannot be reached does not keep the till from closing: the
    // headers are closed by the next synchronisation.
    CerrarCabecerasZ1(false);

    TransaccionLocal t;
    const bool ok =
        t.Abierta() &&
        objDBAdmin.EjecutarSentencia(cnnLocal, " UPDATE OPERACION SET cOperFlagAbierto = 0 WHERE cOperFlagAbierto = 1",
                                     true) &&
        objDBAdmin.EjecutarSentencia(
            cnnLocal, " UPDATE OPERACIONPARALELA SET cOperFlagAbierto = 0 WHERE cOperFlagAbierto = 1", true) &&
        objDBAdmin.EjecutarSentencia(
            cnnLocal,
            "UPDATE Configuracion SET "
            "cOperId = (SELECT COALESCE(MAX(cOperID), 0) FROM Operacion WHERE cOperFlagAbierto = 0), "
            "cOperIdP = (SELECT COALESCE(MAX(cOperCode), 0) FROM OperacionParalela WHERE cOperFlagAbierto = 0), "
            "iCierreCaja = 6",
            true) &&
        t.Confirmar();
    if (!ok) {
        PunteroNormal();
        MsgBox(QString(), Icono::Informacion);
        return false;
    }

    SincronizarCierreCaja();
    principal.HabilitarBotonesCaja(false);
    MsgBox("Se han cerrado todas las operaciones.", Icono::Ninguno);
    PunteroNormal();
    return true;
}

void CierreDeCaja(frmPrincipal& principal) {
    if (MsgBox(QString::fromUtf8("Esta Operación Cerrará Caja") + QChar(13) + " Desea Continuar?", Icono::Pregunta,
               Botones::SiNo, "Confirmar Cierre de Caja", 2) != Respuesta::Si)
        return;
    if (!AutorizarSupervisor(principal)) return;
    if (!principal.VerificaOperaciones()) return;

    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "select icierrecaja from configuracion", rs)) {
        MsgBox("Error", Icono::Ninguno);
        return;
    }
    int nEstado = rs.Eof() || rs["iCierreCaja"].isNull() ? 0 : rs["iCierreCaja"].toInt();

    if (nEstado == 0 || nEstado == 6) {
        if (!GuardarEstado(1)) return;
        nEstado = 1;
    }
    if (nEstado == 1) {
        // Recorded with state 2; what the head office cannot take now stays
        // owed and goes with the synchronisation.
        if (!GrabarDetalleZ1(2)) {
            MsgBox(QString::fromUtf8("No se pudo grabar el detalle Z1 del cierre en la base de datos local. Vuelva "
                                     "a elegir \"Reporte Z\" para continuar el cierre."),
                   Icono::Informacion);
            return;
        }
        nEstado = 2;
        PunteroEspera();
        EntregarDetallesZ1();
        PunteroNormal();
    }
    if (nEstado == 2) {
        // A resumed Z1 finds its closing summary: printed again, stored once.
        principal.bCerrar = false;
        ReporteZ1Cierre(principal);
        if (!GuardarEstado(3)) return;
        nEstado = 3;
    }
    if (nEstado == 3) {
        // State 4 goes with the Z's counters, so a recorded Z is not run again.
        ReporteZCierre(principal, [] {
            return objDBAdmin.EjecutarSentencia(cnnLocal, "update configuracion set icierrecaja=4", true);
        });
        if (!GuardarEstado(4)) return;
        nEstado = 4;
    }
    if (nEstado == 4) {
        // The reconciliation stores state 5 with its lines; closed any other
        // way, the closing stays at this step.
        if (!frmCuadre::CuadreDelCierre(&principal)) return;
        nEstado = 5;
    }
    if (nEstado == 5) {
        BlanqueaTransacciones(principal);
        principal.ProcesoCaja(false);
    }
}

QString SiguienteTurno(const QString& sTurnoActual) {
    return ("00" + QString::number(sTurnoActual.trimmed().toInt() + 1)).right(2);
}

void CambioTurno(frmPrincipal& principal) {
    // The X report, with its own authorisation, told apart from the first.
    mnuOperaciones_Hijo_Click(principal, 6,
                              QString::fromUtf8("Cambio de turno: antes de pasar al turno siguiente se imprime el "
                                                "Reporte X del turno ") +
                                  sTurno + ", que necesita su propia autorización.");

    const QString sAnterior = sTurno;
    const QString sNuevo = SiguienteTurno(sTurno);
    if (!objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE Configuracion SET cCodiTurno = ?", {sNuevo}), true)) {
        MsgBox(QString::fromUtf8("No se pudo grabar el nuevo turno. Se mantiene el turno ") + sAnterior + ".",
               Icono::Informacion);
        return;
    }
    sTurno = sNuevo;

    SincronizarCambioTurno();
    principal.hide();
    if (g_reinicio) g_reinicio();
    else ReiniciarPrograma();
}
