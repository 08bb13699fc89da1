/*
 * Titles the search dialog on construction, before pOpcion is set, whatever the mode.
 */
#include "registers/quick/frmBusquedaArticulos.h"

frmBusquedaArticulos::frmBusquedaArticulos(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Listado de Artículos"));
}

void frmBusquedaArticulos::Inicio() {}
