#include "core/cfgAdmin.h"

#include <QRegularExpression>

#include "core/ArchivoIni.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"

namespace {

// Keys are column names of CONFIGURACION, never typed text; anything else is
// refused before it reaches SQL.
bool EsNombreClave(const QString& clave) {
    static const QRegularExpression re("^[A-Za-z_][A-Za-z0-9_]*$");
    return re.match(clave).hasMatch();
}

}  // namespace

QString LeerConfig(const QString& seccion, const QString& clave, const QString& archivo) {
    QString valor;
    if (EsNombreClave(clave)) {
        Recordset rs;
        if (objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT " + clave + " FROM CONFIGURACION", rs) &&
            !rs.Eof())
            valor = ValidaNulo(rs[0]);
    }
    if (valor.isEmpty()) valor = LeerIni(seccion, clave, archivo);
    return valor;
}

QString LeerIni(const QString& seccion, const QString& clave, const QString& archivo) {
    const QString valor = ArchivoIni::Leer(archivo, seccion, clave).trimmed();
    GrabarConfig(seccion, clave, archivo, valor);
    return valor;
}

void GrabarConfig(const QString& seccion, const QString& clave, const QString& archivo,
                  const QString& valor) {
    // Only a change reaches the file (a read-only file fails silently): the
    // same value, or an empty one for a key the file lacks (it reads empty
    // already), leaves its bytes as they are.
    if (!valor.isEmpty() || ArchivoIni::Contiene(archivo, seccion, clave))
        ArchivoIni::Escribir(archivo, seccion, clave, valor);
    if (!EsNombreClave(clave)) return;
    objDBAdmin.EjecutarSentencia(
        cnnLocal, Sentencia("UPDATE CONFIGURACION SET " + clave + " = ?", {valor}), true);
}

bool LeerConfiguracion() {
    const QString& f = sArchivoConfig;
    const ArchivoIni::Retencion unaLectura(f);
    sUserName = LeerConfig("INICIO", "UserName", f);
    sPassWord = LeerConfig("INICIO", "PassWord", f);
    sDataBase = LeerConfig("INICIO", "DataBase", f);
    sDataServer = LeerConfig("INICIO", "DataServer", f);
    sOpeB = LeerConfig("PARAMETROS", "cOpeB", f);
    sOpeF = LeerConfig("PARAMETROS", "cOpeF", f);
    sNC = LeerConfig("PARAMETROS", "NC", f);
    sOC = LeerConfig("PARAMETROS", "OC", f);
    sPADE = LeerConfig("PARAMETROS", "PADE", f);
    sPADV = LeerConfig("PARAMETROS", "PADV", f);
    sLIQ = LeerConfig("PARAMETROS", "LIQ", f);
    sCaja = LeerConfig("PARAMETROS", "Caja", f);
    sAlmacen = LeerConfig("PARAMETROS", "Almacen", f);
    sPorcServ = LeerConfig("PARAMETROS", "PorcServ", f);
    sRutaBDCliente = LeerConfig("INICIO", "RutaBDCliente", f);
    sDFlag = LeerConfig("PARAMETROS", "DFlag", f);

    if (sCaja.isEmpty()) {
        MsgBox("Debe ingresar parámetro de Caja en archivo de Configuración", Icono::Ninguno);
        return false;
    }
    if (sAlmacen.isEmpty()) {
        MsgBox("Debe ingresar parámetro de almacén en archivo de Configuración", Icono::Ninguno);
        return false;
    }
    if (sPorcServ.isEmpty()) {
        MsgBox("Debe ingresar parámetro de Porcentaje de Servicio en archivo de Configuración",
               Icono::Ninguno);
        return false;
    }

    sMotor = LeerConfig("INICIO", "Motor", f).toUpper();
    sConnectStringLogistica = ReemplazarParametrosTexto(
        PlantillaConexionCentral(sMotor), {sUserName, sPassWord, sDataBase, sDataServer});

    sServidorSQL = LeerConfig("SQLServer", "ServidorSQL", f);
    sUserSQL = LeerConfig("SQLServer", "UserSQL", f);
    sPwdUserSQL = LeerConfig("SQLServer", "PwdUserSQL", f);
    sBaseDatosSQL = LeerConfig("SQLServer", "BaseDatosSQL", f);
    sIdiomaSQLServer = LeerConfig("SQLServer", "IdionaSQLServer", f).toUpper();
    sMotorSQL = LeerConfig("SQLServer", "MotorSQL", f).toUpper();

    if (sIdiomaSQLServer.trimmed().isEmpty()) sIdiomaSQLServer = "ENGLISH";
    if (sIdiomaSQLServer == "ENGLISH") {
        sFormatoFechaSQL = "yyyy/mm/dd hh:nn:ss";
    } else if (sIdiomaSQLServer == "SPANISH") {
        sFormatoFechaSQL = "yyyy/dd/mm hh:nn:ss";
    } else {
        MsgBox("Comuníquese con el Proveedor, indicando:\n\n- Idioma Servidor SQL Server no es: "
               "'SPANISH', 'ENGLISH'",
               Icono::Critico, Botones::Aceptar, "Problemas de Configuración");
        return false;
    }

    sConnectStringCliente = ReemplazarParametrosTexto(
        PlantillaConexionCentral(sMotorSQL), {sUserSQL, sPwdUserSQL, sBaseDatosSQL, sServidorSQL});
    return true;
}

void GrabarConfiguracion() {
    const QString& f = sArchivoConfig;
    const ArchivoIni::Retencion unaLectura(f);
    GrabarConfig("INICIO", "UserName", f, sUserName);
    GrabarConfig("INICIO", "PassWord", f, sPassWord);
    GrabarConfig("INICIO", "DataBase", f, sDataBase);
    GrabarConfig("INICIO", "DataServer", f, sDataServer);
    GrabarConfig("PARAMETROS", "Caja", f, sCaja);
    GrabarConfig("PARAMETROS", "cOpeB", f, sOpeB);
    GrabarConfig("PARAMETROS", "NC", f, sNC);
    GrabarConfig("PARAMETROS", "OC", f, sOC);
    GrabarConfig("PARAMETROS", "PADE", f, sPADE);
    GrabarConfig("PARAMETROS", "PADV", f, sPADV);
    GrabarConfig("PARAMETROS", "LIQ", f, sLIQ);
    GrabarConfig("PARAMETROS", "cOpeF", f, sOpeF);
    GrabarConfig("INICIO", "RutaBDCliente", f, sRutaBDCliente);
}
