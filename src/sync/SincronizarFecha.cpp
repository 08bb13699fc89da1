#include "sync/SincronizarFecha.h"

#include <QRegularExpression>
#include <QVector>

#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/ProcedimientosCentral.h"
#include "core/Puntero.h"
#include "sync/SubidaTurnos.h"
#include "sync/frmUpdt.h"

namespace {

using namespace SubidaTurnos;

std::function<bool()> g_detener;

// The busy pointer for the whole re-send.
struct Espera {
    Espera() { PunteroEspera(); }
    ~Espera() { PunteroNormal(); }
};

class Reenvio {
public:
    Reenvio(const QDate& dia, const QString& texto) : dia(dia), texto(texto) {}
    void Ejecutar();

private:
    bool LeerDia();
    // false: the whole re-send is given up (nothing of the day committed).
    bool EnviarLineas();
    bool EnviarParalelas();
    bool Detener() { return g_detener && g_detener(); }

    QDate dia;
    QString texto;
    Recordset lineas, paralelas;
    QVector<Recordset> productos;
    ClientesPorTarjeta clientes;
    frmUpdt* w = nullptr;
};

bool Reenvio::LeerDia() {
    const QString d = dia.toString("yyyy-MM-dd");
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT * FROM Operacion WHERE cProdCode <> 0 AND date(dOperFech) = ? "
                                               "UNION SELECT * FROM Operacion_Historico WHERE cProdCode <> 0 "
                                               "AND date(dOperFech) = ?",
                                               {d, d}),
                                     lineas))
        return false;
    auto validas = [](const QString& tabla) {
        return "SELECT * FROM " + tabla +
               " WHERE COALESCE(cOperCodeAnul, 0) = 0 AND date(dOperFech) = ? "
               "AND cOperCode NOT IN (SELECT cOperCodeAnul FROM " +
               tabla + " WHERE cOperCodeAnul IS NOT NULL)";
    };
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia(validas("OperacionParalela") + " UNION " + validas("OperacionParalela_Historico"), {d, d}),
            paralelas))
        return false;
    productos.resize(paralelas.RecordCount());
    for (paralelas.MoveFirst(); !paralelas.Eof(); paralelas.MoveNext()) {
        const QVariant codigo = paralelas["cOperCode"];
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT * FROM OperacionParalelaProducto WHERE cOperCode = ? AND cProdCode <> 0 UNION "
                          "SELECT * FROM OperacionParalelaProductoHist WHERE cOperCode = ? AND cProdCode <> 0",
                          {codigo, codigo}),
                productos[paralelas.Posicion()]))
            return false;
    }
    return true;
}

bool Reenvio::EnviarLineas() {
    RegistrarError("Sincronizando Operacion...");
    for (lineas.MoveFirst(); !lineas.Eof(); lineas.MoveNext()) {
        Recordset clave;
        if (!objDBAdmin.EjecutarConsulta(
                cnnLogistica,
                Sentencia("SELECT COALESCE(MAX(cOperID), 0) + 1 AS cOperId FROM Operacion WHERE cCajaCodi = ?",
                          {sCaja}),
                clave))
            return false;
        const QString id = ValidaNulo(clave["cOperId"]);
        const QString codigo = ValidaNulo(lineas["cOperCode"]);
        const auto c = clientes.Buscar(ValidaNulo(lineas["nTarjNumb"]), ValidaNulo(lineas["IdLocal"]));
        const Sentencia s = InsertarOperacion(lineas, id.toLongLong(), c, sCaja, "1");
        if (!PuntoGuardado(cnnLogistica, "linea")) return false;
        if (objDBAdmin.EjecutarSentencia(cnnLogistica, s, false)) {
            LiberarPunto(cnnLogistica, "linea");
            RegistrarError("Operacion INSERTADA. sOperid:" + id + ";sOperCode" + codigo + ";");
        } else {
            VolverAlPunto(cnnLogistica, "linea");
            RegistrarError("Error. No se pudo INSERTAR Operacion. sOperid:" + id + ";sOperCode" + codigo +
                           ";sSQL:" + s.sql + ";");
        }
        if (Detener()) return false;
    }
    return true;
}

bool Reenvio::EnviarParalelas() {
    w->InsertaLinea("Sincronizando Operaciones Paralelas");
    w->Repintar();
    for (paralelas.MoveFirst(); !paralelas.Eof(); paralelas.MoveNext()) {
        const QVariant codigo = paralelas["cOperCode"];
        const QString sCodigo = ValidaNulo(codigo);
        const QString tarjeta = ValidaNulo(paralelas["nTarjNumb"]);
        const auto c = clientes.Buscar(tarjeta, clientes.IdLocalDeTarjeta(tarjeta));
        if (!PuntoGuardado(cnnLogistica, "operacion")) return false;
        if (!objDBAdmin.EjecutarSentencia(cnnLogistica, InsertarOperacionParalela(paralelas, c, sCaja, "1"), false)) {
            VolverAlPunto(cnnLogistica, "operacion");
            RegistrarError("No se pudo insertar OP con cOperCOde:" + sCodigo + ";");
            continue;
        }
        Recordset& lp = productos[paralelas.Posicion()];
        bool todas = true;
        for (lp.MoveFirst(); !lp.Eof(); lp.MoveNext()) {
            if (lp.Posicion() == 0 &&
                !objDBAdmin.EjecutarSentencia(
                    cnnLogistica,
                    // Lines of this operation only: another with the same code
                    // (a local database restored from a copy) has another key.
                    Sentencia("DELETE FROM OperacionParalelaProducto WHERE cOperCode = ? AND cCajaCodi = ? "
                              "AND (nClaveEnvio IS NULL OR nClaveEnvio = ?)",
                              {codigo, sCaja, paralelas["nClaveEnvio"]}),
                    true)) {
                RegistrarError("No se puedo DELETE OPP. cOperCOde:" + sCodigo + ";");
                return false;
            }
            // Every line is tried, also after a refused one.
            if (!PuntoGuardado(cnnLogistica, "producto")) return false;
            if (objDBAdmin.EjecutarSentencia(
                    cnnLogistica, InsertarProductoParalela(lp, codigo, paralelas["nClaveEnvio"], sCaja), false)) {
                LiberarPunto(cnnLogistica, "producto");
            } else {
                VolverAlPunto(cnnLogistica, "producto");
                todas = false;
            }
        }
        if (todas) {
            LiberarPunto(cnnLogistica, "operacion");
            RegistrarError("Se insertaron OPP con cOperCOde:" + sCodigo + ";");
        } else {
            VolverAlPunto(cnnLogistica, "operacion");
            RegistrarError("No se puedo insertar OPP. cOperCOde:" + sCodigo + ";");
        }
        if (Detener()) return false;
    }
    return true;
}

void Reenvio::Ejecutar() {
    Espera espera;
    // Everything of the day is read before the head office is touched.
    if (!LeerDia()) return;

    frmUpdt ventana;
    w = &ventana;
    ventana.show();
    ventana.Repintar();
    ventana.InsertaLinea("Sincronizando Operacion...");

    bool enviado = false;
    {
        TransaccionLocal central(cnnLogistica);
        if (!central.Abierta()) return;
        // The clearing goes on whatever its outcome, as the rows after it.
        if (PuntoGuardado(cnnLogistica, "limpieza")) {
            if (ProcedimientosCentral::spr_limpiar_caja_dia(cnnLogistica, sCaja, dia))
                LiberarPunto(cnnLogistica, "limpieza");
            else VolverAlPunto(cnnLogistica, "limpieza");
        }
        if (!EnviarLineas() || !EnviarParalelas()) return;
        if (PuntoGuardado(cnnLogistica, "reproceso")) {
            if (ProcedimientosCentral::QRDTXKMOVIVNTA_REPROCESA(cnnLogistica, dia))
                LiberarPunto(cnnLogistica, "reproceso");
            else VolverAlPunto(cnnLogistica, "reproceso");
        }
        enviado = central.Confirmar();
    }
    ventana.close();
    if (!enviado) {
        MsgBox(QString::fromUtf8("No se pudo confirmar el reenvío en la base de datos central."), Icono::Critico);
        return;
    }
    MsgBox("Proceso Terminado. Caja:" + sCaja + ";Fecha:" + texto + ";", Icono::Informacion);
}

}  // namespace

QDate ReenvioDia::LeerFecha(const QString& texto) {
    static const QRegularExpression forma("^\\d{2}/\\d{2}/\\d{4}$");
    if (!forma.match(texto).hasMatch()) return QDate();
    return QDate::fromString(texto, "dd/MM/yyyy");
}

void ReenvioDia::UsarDetencion(std::function<bool()> detener) { g_detener = std::move(detener); }

void SincronizarFecha(frmPrincipal& /*principal*/) {
    // The button shows only for this user, and the procedure checks it too.
    if (sUsuario.trimmed().toLower() != "admin" || sPerfilUsuario.trimmed() != "1") {
        MsgBox(QString::fromUtf8("Sólo el usuario admin puede volver a enviar un día a la central."),
               Icono::Exclamacion);
        return;
    }
    if (!CentralMantenida(true)) return;
    bool aceptado = false;
    const QString texto = InputBox("Ingrese una fecha", "Fecha de Sincronizacion", "19/07/1979", &aceptado).trimmed();
    const QDate dia = ReenvioDia::LeerFecha(texto);
    if (!dia.isValid()) {
        MsgBox("La fecha debe tener el formato dd/mm/yyyy", Icono::Critico);
        return;
    }
    Reenvio(dia, texto).Ejecutar();
}
