#pragma once
// The state of the till as the station sees it: the menu items that need an
// open till and the day's exchange rate (the closing's stored step is
// till/PasosCierre.h's).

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
