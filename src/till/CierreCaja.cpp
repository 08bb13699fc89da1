#include "till/CierreCaja.h"

#include <QApplication>
#include <QDate>
#include <QVariant>

#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/Inicio.h"
#include "core/ProcedimientosCentral.h"
#include "core/Puntero.h"
#include "core/frmAutorizarOperacion.h"
#include "core/frmPrincipal.h"
#include "reports/shift/ReporteX1Z1.h"
#include "reports/shift/ReporteXZ.h"
#include "sync/Sincronizacion.h"
#include "till/MenuOperaciones.h"
#include "till/frmCuadre.h"

namespace {

CierreCaja::Reinicio g_reinicio;

// Rows per INSERT of the Z1 detail (8 values each, well under the engines'
// limit of bound values per statement).
constexpr int kFilasPorLote = 100;

// Stores the closing state; a failure is told (the handler's failure path)
// and ends the sequence where it stands.
bool GuardarEstado(int nEstado) {
    if (objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("update configuracion set icierrecaja=?", {nEstado}), false))
        return true;
    MsgBox(objDBAdmin.UltimoError(), Icono::Informacion);
    return false;
}

// The lower bounds the Z1 detail counts from: the pending ones when a
// detail is still owed to the head office, else the last closing's
// watermarks. Empty when none is stored (the open rows are the period).
struct LimitesZ1 {
    LimitesZ1() : sNombre(QStringLiteral("Z1:abiertas")) {}
    QVariant nOperId, nOperIdP;
    // Upper bounds (inclusive), when the period ends at a finished closing.
    QVariant nHastaId, nHastaIdP;
    bool Pendiente = false;
    QString sNombre;  // the closing's name: its own watermarks
    bool Definidos() const { return !nOperId.isNull() && !nOperIdP.isNull(); }
    bool Acotados() const { return !nHastaId.isNull() && !nHastaIdP.isNull(); }
    QString Nombre() const { return sNombre; }
    // The name of the closing that left the detail owed: the watermarks it
    // started from, which are the pending bounds.
    QString NombrePendiente() const {
        return QString("Z1:%1:%2").arg(nOperId.toLongLong()).arg(nOperIdP.toLongLong());
    }
};

bool LeerLimitesZ1(LimitesZ1& l) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     "SELECT cOperId, cOperIdP, cZ1PendOperId, cZ1PendOperIdP FROM Configuracion", rs))
        return false;
    if (rs.Eof()) return true;
    l.sNombre = !rs["cOperId"].isNull() && !rs["cOperIdP"].isNull()
                    ? QString("Z1:%1:%2").arg(rs["cOperId"].toLongLong()).arg(rs["cOperIdP"].toLongLong())
                    : QStringLiteral("Z1:abiertas");
    if (!rs["cZ1PendOperId"].isNull() && !rs["cZ1PendOperIdP"].isNull()) {
        l.nOperId = rs["cZ1PendOperId"];
        l.nOperIdP = rs["cZ1PendOperIdP"];
        l.Pendiente = true;
    } else {
        l.nOperId = rs["cOperId"];
        l.nOperIdP = rs["cOperIdP"];
    }
    return true;
}

// Keeps (or clears) the owed Z1 detail in the local configuration.
bool MarcarPendienteZ1(const LimitesZ1& l, bool bPendiente) {
    if (bPendiente && l.Pendiente) return true;  // already owed from these bounds
    const QVariant nulo(QMetaType(QMetaType::LongLong));
    return objDBAdmin.EjecutarSentencia(
        cnnLocal,
        Sentencia("UPDATE Configuracion SET cZ1PendOperId = ?, cZ1PendOperIdP = ?",
                  {bPendiente ? QVariant(l.nOperId.isNull() ? 0 : l.nOperId.toLongLong()) : nulo,
                   bPendiente ? QVariant(l.nOperIdP.isNull() ? 0 : l.nOperIdP.toLongLong()) : nulo}),
        true);
}

// The detail rows since the bounds: sale lines not voided and advance-sale
// product lines of valid consumption orders or notes, or of consumption-note
// documents; only products this station has. A sale group and an
// advance-sale group of the same till, day, warehouse, document type and
// product both count: they are summed into one row.
bool ConsultarDetalleZ1(const LimitesZ1& l, Recordset& rs) {
    const QString diaO = Dialecto::SoloFecha(cnnLocal, "o.dOperFech");
    QString filtro, filtroP;
    QVariantList valores;
    if (l.Definidos()) {
        filtro = " AND o.cOperID > ? ";
        filtroP = " AND o.cOperCode > ? ";
        if (l.Acotados()) {
            filtro += " AND o.cOperID <= ? ";
            filtroP += " AND o.cOperCode <= ? ";
        }
    } else {
        filtro = " AND o.cOperFlagAbierto = 1 ";
        filtroP = " AND o.cOperFlagAbierto = 1 ";
    }
    const QString sql =
        "SELECT cCajaCodi, dDia, cAlmaCode, cDocTipo, cProdCode, SUM(cant) AS cant, SUM(precio) AS precio FROM ("
        " SELECT o.cCajaCodi, " + diaO + " AS dDia, o.cAlmaCode, o.cDocTipo, o.cProdCode, o.nProdCant AS cant,"
        "  (o.nProdCant * o.nProdPrecUnit) + (o.nProdCant * o.nProdPrecUnit) * COALESCE(o.nDscto, 0) / 100.0"
        "  AS precio"
        " FROM Operacion o"
        " WHERE o.cProdCode <> 0"
        "  AND EXISTS (SELECT 1 FROM Producto p WHERE p.cProdCode = o.cProdCode)" + filtro +
        "  AND o.cOperFlagAnula = 0"
        " UNION ALL"
        " SELECT o.cCajaCodi, " + diaO + " AS dDia, d.cAlmaCode, o.cDocTipo, d.cProdCode, d.nProdCant AS cant,"
        "  (d.nProdPrecUnit * d.nProdCant) + (d.nProdPrecUnit * d.nProdCant) * COALESCE(d.nDscto, 0) / 100.0"
        "  AS precio"
        " FROM OperacionParalelaProducto d JOIN OperacionParalela o ON d.cOperCode = o.cOperCode"
        " WHERE d.cProdCode <> 0"
        "  AND EXISTS (SELECT 1 FROM Producto p WHERE p.cProdCode = d.cProdCode)" + filtroP +
        "  AND o.cOperCodeAnul = 0"
        "  AND ((o.cEstado = '1' AND o.cOperTipo IN (20, 21)) OR o.cDocTipo = '11')"
        ") x GROUP BY cCajaCodi, dDia, cAlmaCode, cDocTipo, cProdCode"
        " ORDER BY cCajaCodi, dDia, cAlmaCode, cDocTipo, cProdCode";
    if (l.Definidos()) {
        valores << l.nOperId.toLongLong();
        if (l.Acotados()) valores << l.nHastaId.toLongLong();
        valores << l.nOperIdP.toLongLong();
        if (l.Acotados()) valores << l.nHastaIdP.toLongLong();
    }
    return objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(sql, valores), rs);
}

// The head office's header of this till's closing named sNombre, if any
// (its id in *sId). False when the query failed.
bool BuscarCabeceraZ1(const QString& sNombre, bool& bExiste, QString* sId = nullptr) {
    Recordset previo;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLogistica,
            Sentencia("SELECT nidZ1 FROM TCABECERAZ1 WHERE cCajaCodi = ? AND cCierre = ?", {sCaja, sNombre}), previo))
        return false;
    bExiste = !previo.Eof();
    if (bExiste && sId) *sId = previo["nidZ1"].toString();
    return true;
}

// Header (state nEstado), rows and totals in one head-office transaction.
// *bYaEnviado: the closing's header was already there (nothing sent).
bool EnviarDetalleZ1(const QString& sNombre, int nEstado, Recordset& rs, bool* bYaEnviado) {
    *bYaEnviado = false;
    bool bExiste = false;
    QString previo;
    if (!BuscarCabeceraZ1(sNombre, bExiste, &previo)) return false;
    if (bExiste) {
        sIdZ1 = previo;
        *bYaEnviado = true;
        return true;
    }
    TransaccionLocal t(cnnLogistica);
    if (!t.Abierta()) return false;
    QString id;
    if (!ProcedimientosCentral::spr_insertar_cabecera_z1(cnnLogistica, sCaja, nEstado, id, false, sNombre))
        return false;
    const qlonglong nId = id.toLongLong();
    rs.MoveFirst();
    while (!rs.Eof()) {
        QString sql =
            "INSERT INTO TDETALLEZ1 (nidZ1, cCajaCodi, dOperFech, cAlmaCode, cdocTipo, cProdCode, nProdCant, nMonto) "
            "VALUES ";
        QVariantList valores;
        for (int n = 0; n < kFilasPorLote && !rs.Eof(); ++n, rs.MoveNext()) {
            sql += n == 0 ? "(?, ?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?, ?)";
            valores << nId << rs["cCajaCodi"].toString()
                    << QDateTime(QDate::fromString(rs["dDia"].toString().left(10), Qt::ISODate), QTime(0, 0))
                    << rs["cAlmaCode"].toString() << rs["cDocTipo"].toString() << rs["cProdCode"].toString()
                    << rs["cant"].toDouble() << rs["precio"].toDouble();
        }
        if (!objDBAdmin.EjecutarSentencia(cnnLogistica, Sentencia(sql, valores), false)) return false;
    }
    if (!ProcedimientosCentral::spr_promediar_montos_z1(cnnLogistica, id, false)) return false;
    if (!t.Confirmar()) return false;
    sIdZ1 = id;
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
    LimitesZ1 l;
    return LeerLimitesZ1(l) && ConsultarDetalleZ1(l, rs);
}

QString NombreCierreZ1() {
    LimitesZ1 l;
    if (!LeerLimitesZ1(l)) return QString();
    return l.Nombre();
}

bool GenerarZ1(bool bCierre) {
    PunteroEspera();
    struct Fin {
        ~Fin() { PunteroNormal(); }
    } fin;
    LimitesZ1 l;
    if (!LeerLimitesZ1(l)) return false;
    const bool bConexion = cnnLogistica.Abierta() || objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica, true);
    // A detail owed by an earlier closing that the synchronisation has since
    // delivered (under that closing's name): this one counts from its own
    // watermarks.
    if (bConexion && l.Pendiente && l.NombrePendiente() != l.Nombre()) {
        bool bEntregado = false;
        if (BuscarCabeceraZ1(l.NombrePendiente(), bEntregado) && bEntregado) {
            if (!MarcarPendienteZ1(l, false)) return false;
            l = LimitesZ1();
            if (!LeerLimitesZ1(l)) return false;
        }
    }
    Recordset rs;
    if (!ConsultarDetalleZ1(l, rs)) return false;

    bool bYaEnviado = false;
    if (!bConexion || !EnviarDetalleZ1(l.Nombre(), bCierre ? -1 : -2, rs, &bYaEnviado)) {
        // Nothing of it stayed at the head office; it is sent, whole, by the
        // next try.
        MarcarPendienteZ1(l, true);
        MsgBox(QString::fromUtf8("No se pudo enviar el detalle Z1 a la central. Quedó pendiente y se enviará "
                                 "en el próximo cierre."),
               Icono::Informacion);
        return false;
    }
    if (l.Pendiente) MarcarPendienteZ1(l, false);
    return true;
}

bool EnviarZ1Pendiente() {
    LimitesZ1 l;
    if (!LeerLimitesZ1(l)) return false;
    if (!l.Pendiente) return true;
    // While a closing is under way (or before one has ended since the detail
    // became owed) the period has no end yet: the closing sends it.
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT iCierreCaja, cOperId, cOperIdP FROM Configuracion", rs))
        return false;
    if (rs.Eof()) return true;
    const int nEstado = ValidaNulo(rs["iCierreCaja"]).toInt();
    if ((nEstado >= 1 && nEstado <= 5) || rs["cOperId"].isNull() || rs["cOperIdP"].isNull()) return true;
    const QString sNombre = l.NombrePendiente();
    if (sNombre == l.Nombre()) return true;  // the watermarks have not moved

    if (!cnnLogistica.Abierta() && !objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica, false)) return false;
    // Already there: under the owed closing's own name (a run stopped after
    // the commit), or with the next closing's detail, which counts from the
    // pending bounds while they are stored.
    bool bExiste = false;
    if (!BuscarCabeceraZ1(sNombre, bExiste)) return false;
    if (!bExiste && !BuscarCabeceraZ1(l.Nombre(), bExiste)) return false;
    if (bExiste) return MarcarPendienteZ1(l, false);

    // The owed period: from the pending bounds to the watermarks the
    // closing left; the open period after them is the next closing's.
    l.nHastaId = rs["cOperId"].toLongLong();
    l.nHastaIdP = rs["cOperIdP"].toLongLong();
    Recordset detalle;
    if (!ConsultarDetalleZ1(l, detalle)) return false;
    // The run's own header id (sIdZ1) is kept for the run.
    const QString sIdRun = sIdZ1;
    bool bYaEnviado = false;
    // The closing has ended: its header goes closed (state 0).
    const bool bEnviado = EnviarDetalleZ1(sNombre, 0, detalle, &bYaEnviado);
    sIdZ1 = sIdRun;
    return bEnviado && MarcarPendienteZ1(l, false);
}

bool BlanqueaTransacciones(frmPrincipal& principal) {
    PunteroEspera();
    // This till's pending headers; another till's closing is its own. A head
    // office that cannot be reached does not keep the till from closing: the
    // headers are closed by the next closing.
    if (cnnLogistica.Abierta() || objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica, false))
        objDBAdmin.EjecutarSentencia(
            cnnLogistica, Sentencia(" UPDATE TCABECERAZ1 SET nidEstado = 0 WHERE nidEstado = -1 AND cCajaCodi = ?", {sCaja}),
            true);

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
        GenerarZ1(true);  // kept pending when the head office cannot take it
        if (!GuardarEstado(2)) return;
        nEstado = 2;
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
    if (g_reinicio) {
        g_reinicio();
    } else if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        Main(*app);
    }
}
