/*
 * Shows the recorded exchange rates, one row per record with its date and its rate. The options
 * function names and sizes the window for the base list, LlenarLista rebuilds the rows from the
 * database, and CrearEdicion supplies the screen that works on one rate.
 */
#include "masters/frmTipoCambioLista.h"

#include <QTreeWidget>

#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "masters/DatosMaestros.h"
#include "masters/frmTipoCambio.h"
#include "ui/Controles.h"

namespace {
frmListaMaestro::Opciones OpcionesTipoCambio() {
    frmListaMaestro::Opciones o;
    o.nombre = "frmTipoCambioLista";
    o.caption = QString::fromUtf8("Relación de Tipo de Cambio");
    o.nombreLista = "lvwTipoCambio";
    o.ancho = 480;
    o.alto = 360;
    return o;
}
}  // namespace

frmTipoCambioLista::frmTipoCambioLista(QWidget* parent) : frmListaMaestro(parent, OpcionesTipoCambio()) {
    lvwTipoCambio = m_lista;
    Inicio({{"Fecha", 0.35, ColumnaIzquierda}, {"Tipo Cambio", 0.60, ColumnaIzquierda}});
}

void frmTipoCambioLista::LlenarLista() {
    // The rows are cleared before the read, so a failed read leaves an empty list and not stale
    // rates.
    lvwTipoCambio->clear();
    Recordset rs;
    if (!LeerTiposCambio(rs)) return;
    for (; !rs.Eof(); rs.MoveNext()) {
        auto* fila = new QTreeWidgetItem(lvwTipoCambio);
        const QDateTime dia = LeerFechaBD(rs["dTipoCambFech"]);
        // A date that cannot be read is shown as stored, so its row still appears.
        fila->setText(0, dia.isValid() ? FormatoFecha(dia.date(), "dd/mm/yyyy") : ValidaNulo(rs["dTipoCambFech"]));
        fila->setText(1, TextoTipoCambio(ValidaNulo(rs["nTipoCambMont"]).toDouble(), true));
        AlinearFila(fila);
    }
}

EdicionMaestro* frmTipoCambioLista::CrearEdicion() { return new frmTipoCambio(this); }
