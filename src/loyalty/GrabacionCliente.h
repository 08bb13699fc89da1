#pragma once
// A loyalty customer of the customer database: the checks of the typed data
// and its saving. A new customer takes the next code of its premises and its
// first card (the code padded to eight digits) in one transaction; edit and
// delete run in one transaction as well. Every value is bound.

#include <QDate>
#include <QString>
#include <QVariant>

#include "core/BaseDatos.h"
#include "core/Desenlace.h"

// What the customer screen holds for one customer.
struct DatosCliente {
    QString sTarjeta;  // typed number of the first card (new customers)
    QString sApellidos, sNombres, sDireccion, sTelefono, sEMail;
    // Localidad codes of the chosen rows; null when nothing is chosen.
    QVariant cDepaCode, cProvCode, cDistCode;
    // Typed place names, stored only where the code is 999.
    QString sDepaDesc, sProvDesc, sDistDesc;
    bool bNacimiento = false;  // birth date given
    QDate dNacimiento;
    int iTipo = 1;      // 1 "PN", 2 "Colegios", 3 "Empresas"
    QVariant IdLocal;   // premises; null when none is chosen
    QString sRutaFoto;  // photo taken on the screen, empty when none

    bool operator==(const DatosCliente& o) const {
        return sTarjeta == o.sTarjeta && sApellidos == o.sApellidos && sNombres == o.sNombres &&
               sDireccion == o.sDireccion && sTelefono == o.sTelefono && sEMail == o.sEMail &&
               cDepaCode == o.cDepaCode && cProvCode == o.cProvCode && cDistCode == o.cDistCode &&
               sDepaDesc == o.sDepaDesc && sProvDesc == o.sProvDesc && sDistDesc == o.sDistDesc &&
               bNacimiento == o.bNacimiento && (!bNacimiento || dNacimiento == o.dNacimiento) && iTipo == o.iTipo &&
               IdLocal == o.IdLocal && sRutaFoto == o.sRutaFoto;
    }
};

// The checks of "&Aceptar", in their fixed order. Answers 0 when all pass,
// otherwise the number of the first failing check (1 card number, 2 surnames,
// 3 given names, 4 department, 5 province, 6 district, 7 birth date, 8
// premises) with its message.
int ComprobarCliente(const DatosCliente& d, int iEditar, const QDate& hoy, QString* mensaje);

// The card number of a customer code: padded with zeros to eight characters,
// the last eight of a longer code.
QString TarjetaDeCodigo(const QString& sCodigo);

// The code the next new customer of a premises gets: its highest code plus
// one, 1 while it has none. False when the query failed (told).
bool SiguienteCodigoCliente(Conexion& cnn, const QVariant& IdLocal, qlonglong& nCodigo);

// The card number the screen proposes for a premises: the card of the code
// the next new customer gets (SiguienteCodigoCliente), the one saving
// assigns. False when the query failed (the database object told it).
bool TarjetaPropuesta(Conexion& cnn, const QVariant& IdLocal, QString& sTarjeta);

// Saves the customer for the mode (0 new, 1 edit, 2 delete) in one
// transaction. Mode 0 refuses a name already registered, assigns sCodigo and
// the card number (a notice when it differs from the typed one) and writes the
// customer and its card with its validity; modes 1 and 2 use sCodigo.
// Every failure leaves nothing written; the outcome holds what the cashier
// is told (the form shows it).
Desenlace GrabarClienteBD(Conexion& cnn, int iEditar, const DatosCliente& d, QString& sCodigo,
                          QString* sTarjetaGrabada = nullptr);
