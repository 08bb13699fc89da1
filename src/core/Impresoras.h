#pragma once
// Printers, print files and the cash drawer.

#include <QString>
#include <QStringList>

// Loads the printer settings and the shift code from CONFIGURACION.
void LeerImpresoras();
// Makes the installed printer of that name the current printer.
void SeleccionarImpresora(const QString& sNombre);
// Writes the ticket's print file (reset, text, paper cut) and sends it to the
// port of printer 1 (main) or 2 (alternate).
void ImprimirTicket(const QString& sTexto, int nImpresora, const QString& sNombreArchivo);
// Sends the report blocks 0..nUltimoBloque one by one.
void ImprimirReporte(const QStringList& aBloques, int nImpresora, int nUltimoBloque,
                     const QString& sNombreArchivo);
// Kicks the cash drawer with the code of the printer brand.
void AbrirGaveta(const QString& sMarca);
