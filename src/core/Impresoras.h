#pragma once
// Printers, print files and the cash drawer.

// Loads the printer settings and the shift code from CONFIGURACION.
void LeerImpresoras();
