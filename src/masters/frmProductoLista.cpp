/*
 * Lists the products, one row each, and supplies the product-specific parts of the shared list
 * screen: its options, its columns, the edit screen and the activation statement. Column 0 holds
 * the product code, which the activation reads back as the key.
 */
#include "masters/frmProductoLista.h"

#include <QTreeWidget>

#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "masters/DatosMaestros.h"
#include "masters/frmProducto.h"
#include "ui/Controles.h"

namespace {
frmListaMaestro::Opciones OpcionesProducto() {
    frmListaMaestro::Opciones o;
    o.nombre = "frmProductoLista";
    o.caption = QString::fromUtf8("Relación de Productos");
    o.titulo = "Productos";
    o.nombreLista = "lvwProducto";
    o.activar = true;
    o.ordenar = true;
    o.ancho = 1000;  // the whole description of a product, at its opening size
    o.alto = 460;
    return o;
}
}  // namespace

frmProductoLista::frmProductoLista(QWidget* parent) : frmListaMaestro(parent, OpcionesProducto()) {
    // Must be set before Inicio, which calls LlenarLista and so already uses this pointer. The
    // column widths add up to 0.90, leaving a tenth of the list free.
    lvwProducto = m_lista;
    Inicio({{QString::fromUtf8("Cód."), 0.10, ColumnaIzquierda},
            {"Producto", 0.40, ColumnaIzquierda},
            {"Abrev.", 0.15, ColumnaIzquierda},
            {"P.Unit.", 0.10, ColumnaDerecha},
            {"Tipo", 0.10, ColumnaCentro},
            {"Stock", 0.05, ColumnaCentro}});
}

// The list is emptied before the read, so a failed read leaves it empty, with no old rows.
void frmProductoLista::LlenarLista() {
    lvwProducto->clear();
    Recordset rs;
    if (!LeerProductos(rs)) return;
    for (; !rs.Eof(); rs.MoveNext()) {
        auto* fila = new QTreeWidgetItem(lvwProducto);
        fila->setText(0, ValidaNulo(rs["cProdCode"]));
        fila->setText(1, ValidaNulo(rs["sProdDesc"]));
        fila->setText(2, ValidaNulo(rs["sProdDescCrta"]));
        fila->setText(3, FormatoNumero(ValidaNulo(rs["nProdPrecUnit"]).toDouble(), "###,###,###,####.00"));
        fila->setText(4, TextoTipoProducto(ValidaNulo(rs["cProdFlagCanje"]).toDouble() == 1,
                                           ValidaNulo(rs["cProdFlagFicha"]).toDouble() == 1));
        fila->setText(5, ValidaNulo(rs["cProdFlagControl"]).toDouble() == 1 ? "SI" : "NO");
        // The picture records whether the row is active.
        PonerImagen(fila, ValidaNulo(rs["cProdEstd"]).toDouble() == 1 ? ImagenActivo : ImagenInactivo);
        AlinearFila(fila);
    }
}

void frmProductoLista::lvwProducto_Click() { ActualizarCaptionActivar(); }

// The list is the parent of the new screen, but the base class deletes it after use.
EdicionMaestro* frmProductoLista::CrearEdicion() { return new frmProducto(this); }

Sentencia frmProductoLista::SentenciaActivacion(QTreeWidgetItem* fila, int nEstado) {
    return ActivacionProducto(fila->text(0).toLongLong(), nEstado);
}
