/*
 * Switches the menu items between the open and the closed till, and loads the day's exchange rate
 * into the global nTipoCambio.
 */
#include "till/EstadoCaja.h"

#include <QAction>

#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Puntero.h"
#include "ui/Pantallas.h"

namespace {
// A plain item whose text is "-" counts as a separator too, so its enabled state is left alone.
bool EsSeparador(const QAction* a) { return a->isSeparator() || a->text() == "-"; }
}  // namespace

void ProcesoCaja(const QVector<QAction*>& mnuOperaciones_Hijo, const QVector<QAction*>& mnuMantenimiento_Hijo,
                 bool bApertura) {
    for (int i = 1; i < mnuOperaciones_Hijo.size(); ++i) {
        QAction* a = mnuOperaciones_Hijo[i];
        if (a && !EsSeparador(a)) a->setEnabled(bApertura);
    }
    // The last entry is kept out of the loop because it goes the opposite way. With 5 entries
    // ultimo is 4: items 1 to 3 follow bApertura, item 4 its opposite. With none or one, nothing
    // is touched.
    const int ultimo = mnuMantenimiento_Hijo.size() - 1;
    for (int i = 1; i < ultimo; ++i) {
        QAction* a = mnuMantenimiento_Hijo[i];
        if (a && !EsSeparador(a)) a->setEnabled(bApertura);
    }
    if (ultimo >= 1 && mnuMantenimiento_Hijo[ultimo]) mnuMantenimiento_Hijo[ultimo]->setEnabled(!bApertura);
}

void CapturaTipoCambio(QWidget* padre) {
    // Cleared first, so that a failed query cannot leave an earlier day's rate in use.
    nTipoCambio = 0;
    Recordset rs;
    // The rate whose date falls on today (stored with or without a time).
    if (objDBAdmin.EjecutarConsulta(cnnLocal,
                                    Sentencia(" SELECT nTipoCambMont FROM Tipo_Cambio WHERE " +
                                                  Dialecto::SoloFecha(cnnLocal, "dTipoCambFech") + " = ?",
                                              {Hoy()}),
                                    rs)) {
        if (rs.RecordCount() == 1) {
            nTipoCambio = ValidaNulo(rs["nTipoCambMont"]).toDouble();
        } else {
            MsgBox(QString::fromUtf8("Para registrar ventas en dólares debe registrar el tipo de cambio"),
                   Icono::Ninguno);
            // The edit screen opens in new mode.
            Pantallas::Abrir("frmTipoCambio", padre);
        }
    }
    PunteroNormal();
}
