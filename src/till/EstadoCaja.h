#pragma once
// The state of the till as the station sees it: the menu items that need an
// open till, the day's exchange rate and the closing's stored step.

#include <QVector>

class QAction;
class QWidget;

// Enables the items of the Operaciones array (1 to the last) and of the
// Mantenimiento array (1 to the last but one) that are not separators as
// bApertura, and the last Mantenimiento item ("Iniciar Caja") as its
// opposite. Entry 0 of each array is unused. Nothing else is touched.
void ProcesoCaja(const QVector<QAction*>& mnuOperaciones_Hijo, const QVector<QAction*>& mnuMantenimiento_Hijo,
                 bool bApertura);

// Loads today's exchange rate into nTipoCambio. When today has none (or more
// than one) it tells the cashier and opens the exchange-rate screen in new
// mode; the rate typed there is read on the next call. nTipoCambio stays 0
// when no rate results.
void CapturaTipoCambio(QWidget* padre);

// The closing's stored step (CONFIGURACION.iCierreCaja: 1 to 5 under way, 6
// finished; none or Null reads 0). False when it cannot be read (told by the
// database object).
bool LeerEstadoCierre(int& nEstado);
