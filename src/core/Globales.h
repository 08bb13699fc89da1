#pragma once
// Program-wide state of the station: the signed-in user, the till, the
// settings read at start-up, the rates, the printers and the connections.
// Set at start-up and sign-in, and by the screens that own each value.

#include <QString>
#include <QStringList>

#include "core/BaseDatos.h"

// Connections: cnnLocal, cnnLogistica, cnnCliente, their connection strings
// and the online/offline flags are the database object's (BaseDatos.h).
extern QString sRutaBDLocal;    // full path of the local database file
extern QString sArchivoConfig;  // full path of TXK.cfg
extern QString sFormatoFechaSQL;

// Signed-in user
extern QString sUsuario;
extern QString sPassUsuario;
extern QString sPerfilUsuario;

// Till identity
extern QString sCaja;
extern QString sTurno;
extern QString sAlmacen;
extern QString sPorcServ;

// Rates
extern double nTipoCambio;  // soles per dollar today; 0 while none is registered
extern double nIGV;         // IGV rate as a fraction

// Printers
extern QString sImpresora;
extern QString sImpresoraAlterna;
extern int nFlagCortaPapel;
extern int nFlagCortaPapelALT;

// Configuration keys read at start-up
extern QString sUserName, sPassWord, sDataBase, sDataServer, sRutaBDCliente;
extern QString sOpeB, sOpeF, sNC, sOC, sPADE, sPADV, sLIQ, sDFlag;
extern QString sServidorSQL, sUserSQL, sPwdUserSQL, sBaseDatosSQL, sIdiomaSQLServer;
extern QString sMotor;     // engine of the head-office database ("SQLITE", "POSTGRESQL")
extern QString sMotorSQL;  // engine of the customer database

// Points rule held by the registers
extern double nImpoMaxi;
extern double nPuntImpo;
extern double nPuntCant;

// Values the synchronisation reads
extern bool bSincronizarMaestros;
extern bool bOmitirZ1Servidor;
extern QString sIdZ1;

// Ticket header lines in memory
extern QStringList aCabeceraImpresion;

// Back to the values a fresh process has (tests).
void ReiniciarGlobales();
