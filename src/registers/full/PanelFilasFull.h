#pragma once
// The item lines of the full register: the " Artículos " tab with its grid
// over the rows (FilasVentaFull, whose cell rules live there), "A&dicionar",
// "E&liminar", the product search of a row (F5 or a click on the F5 column)
// and the notes' lines a liquidation brings back. The window recomputes its
// totals whenever the panel says the rows changed.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include "registers/full/FilasVentaFull.h"

class QPushButton;
class QTableView;
class QWidget;
class ReceptorBusqueda;
struct LineaNota;

class PanelFilasFull : public QObject {
    Q_OBJECT
public:
    // The search dialog opens over `ventana` and hands its choice to
    // `receptor`, which gives it back to TomarProducto.
    PanelFilasFull(QWidget* ventana, ReceptorBusqueda& receptor);

    // The tab page, for the window's tab control.
    QWidget* Pagina() const { return m_pagina; }
    FilasVentaFull& Filas() { return *gfax; }

    // The grid shown again over the rows.
    void Mostrar();
    // Rows added, deleted and updated (a liquidation's follow-up locks them).
    void PermitirEdicion(bool permitir);
    void Habilitar(bool habilitar);
    bool Habilitada() const;
    // The discount column shown (the station offers discounts) or hidden.
    void MostrarPorcentaje(bool mostrar);
    // A pending edit in the grid handed to its rows.
    void TerminarEdicion();
    void Enfocar();

    // "A&dicionar": the cursor on the empty line (or the current empty row).
    void AgregarArticulo();
    // "E&liminar": the current row dropped.
    void EliminarArticulo();
    // The product search of the current row.
    void BuscarProducto();
    // The search dialog's choice of a product.
    void TomarProducto(const QStringList& fila);
    // The lines of the notes a liquidation settled, as rows (an empty row for
    // a product gone from the warehouse).
    void CargarLineasNota(const QVector<LineaNota>& lineas);

signals:
    // Rows changed: the totals are worked out again.
    void filasCambiadas();

private:
    QWidget* m_ventana;
    ReceptorBusqueda& m_receptor;
    FilasVentaFull* gfax;
    QWidget* m_pagina;
    QTableView* TDBGrid1;
    QPushButton* CmdAddArt;
    QPushButton* CmdDelArt;
    // The product the search dialog chose.
    QString lcProdCode, lnProdPrecUnit, lsProdDescCrta, lsProdDesc, lsCodCatalogo, lsCanje, lsPtos, lsServ;
};
