/*
 * Lists the header lines in two columns, number and text, on top of the shared list screen. The
 * constructor sets the font and columns, and the base class then calls LlenarLista for the rows
 * and CrearEdicion whenever a row is to be opened.
 */
#include "masters/frmCabeceraImpresionLista.h"

#include <QFont>
#include <QTreeWidget>

#include "core/Funciones.h"
#include "core/Globales.h"
#include "masters/DatosMaestros.h"
#include "masters/frmCabeceraImpresion.h"
#include "ui/Controles.h"

namespace {
frmListaMaestro::Opciones OpcionesCabecera() {
    frmListaMaestro::Opciones o;
    o.nombre = "frmCabeceraImpresionLista";
    o.caption = QString::fromUtf8("Relación de Cabecera de Impresión");
    o.marco = QString::fromUtf8(" Cabecera de Impresión ");
    o.nombreLista = "lvwCabecera";
    o.ancho = 640;
    o.alto = 360;
    return o;
}
}  // namespace

frmCabeceraImpresionLista::frmCabeceraImpresionLista(QWidget* parent) : frmListaMaestro(parent, OpcionesCabecera()) {
    lvwCabecera = m_lista;
    // The lines are shown as the ticket prints them: fixed pitch.
    QFont fuente("Courier New");
    fuente.setStyleHint(QFont::Monospace);
    fuente.setFixedPitch(true);
    lvwCabecera->setFont(fuente);
    // Must stay last: Inicio calls LlenarLista, which writes through lvwCabecera and therefore
    // needs it assigned. The two widths take 0.95 of the list.
    Inicio({{"Linea", 0.25, ColumnaIzquierda}, {"Descripcion", 0.70, ColumnaIzquierda}});
}

void frmCabeceraImpresionLista::LlenarLista() {
    lvwCabecera->clear();
    Recordset rs;
    // The list was cleared above, so a failed read leaves it empty.
    if (!LeerLineasCabecera(rs)) return;
    for (; !rs.Eof(); rs.MoveNext()) {
        auto* fila = new QTreeWidgetItem(lvwCabecera);
        fila->setText(0, ValidaNulo(rs["cCabeLinea"]));
        fila->setText(1, ValidaNulo(rs["sCabeDescripcion"]));
        AlinearFila(fila);
    }
}

EdicionMaestro* frmCabeceraImpresionLista::CrearEdicion() { return new frmCabeceraImpresion(this); }
