/*
 * Defines the station's shared variables with their starting values, and puts them back to those
 * values on request. The variables carry no locking or change notice: whoever includes the header
 * reads and writes them directly.
 */
#include "core/Globales.h"

QString sRutaBDLocal;
QString sArchivoConfig;
QString sFormatoFechaSQL;

QString sUsuario;
QString sPassUsuario;
QString sPerfilUsuario;

QString sCaja;
QString sTurno;
QString sAlmacen;
QString sPorcServ;

double nTipoCambio = 0;
double nIGV = 0;

QString sImpresora;
QString sImpresoraAlterna;
int nFlagCortaPapel = 0;
int nFlagCortaPapelALT = 0;

QString sUserName, sPassWord, sDataBase, sDataServer, sRutaBDCliente;
QString sOpeB, sOpeF, sNC, sOC, sPADE, sPADV, sLIQ, sDFlag;
QString sServidorSQL, sUserSQL, sPwdUserSQL, sBaseDatosSQL, sIdiomaSQLServer;
QString sMotor;
QString sMotorSQL;

double nImpoMaxi = 0;
double nPuntImpo = 0;
double nPuntCant = 0;

bool bSincronizarMaestros = true;
bool bOmitirZ1Servidor = false;
QString sIdZ1;

QStringList aCabeceraImpresion;

// Each variable is reset by name, so one added above must be added here too. The connections are
// closed first, while their paths and connection strings are still set; the flags and strings of
// the connections are reset along with the rest.
void ReiniciarGlobales() {
    objDBAdmin.CerrarBD(cnnLocal);
    objDBAdmin.CerrarBD(cnnLogistica);
    CerrarBDCliente();
    OlvidarServidores();
    sRutaBDLocal.clear();
    sArchivoConfig.clear();
    sConnectStringLogistica.clear();
    sConnectStringCliente.clear();
    sFormatoFechaSQL.clear();
    bConectadoCliente = bModoFueraLinea = false;
    sUsuario.clear();
    sPassUsuario.clear();
    sPerfilUsuario.clear();
    sCaja.clear();
    sTurno.clear();
    sAlmacen.clear();
    sPorcServ.clear();
    nTipoCambio = nIGV = 0;
    sImpresora.clear();
    sImpresoraAlterna.clear();
    nFlagCortaPapel = nFlagCortaPapelALT = 0;
    // The list holds addresses, so clear() empties the globals themselves and not copies.
    for (QString* s : {&sUserName, &sPassWord,    &sDataBase, &sDataServer, &sRutaBDCliente, &sOpeB,
                       &sOpeF,     &sNC,          &sOC,       &sPADE,       &sPADV,          &sLIQ,
                       &sDFlag,    &sServidorSQL, &sUserSQL,  &sPwdUserSQL, &sBaseDatosSQL,  &sIdiomaSQLServer,
                       &sMotor,    &sMotorSQL})
        s->clear();
    nImpoMaxi = nPuntImpo = nPuntCant = 0;
    // Starts as true, unlike the other flags, so it must not be reset to false with them.
    bSincronizarMaestros = true;
    bOmitirZ1Servidor = false;
    sIdZ1.clear();
    aCabeceraImpresion.clear();
}
