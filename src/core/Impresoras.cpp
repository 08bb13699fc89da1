#include "core/Impresoras.h"

void LeerImpresoras() {}
void SeleccionarImpresora(const QString&) {}
void ImprimirTicket(const QString&, int, const QString&) {}
void ImprimirReporte(const QStringList&, int, int, const QString&) {}
void AbrirGaveta(const QString&) {}
