#pragma once
// The liquidation of an advance payment in the full register (LIQPAD): the
// " Liquidación de Pago - N/C" tab with its two lists, the advance payments
// (PADE/PADV) and the consumption notes (N/C) drawn on them, each with its
// code box, search, "+" and "-", and their totals. It also keeps what a
// recorded liquidation leaves for the sale document that must follow it
// (the liquidation's code, the advance amount, the cash and change).

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "motor/Pago.h"

class QEvent;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;
class ReceptorBusqueda;
struct OperacionVinculada;
struct PantallaVentaFull;

class PanelLiquidacionFull : public QObject {
    Q_OBJECT
public:
    // The search dialog opens over `ventana` and hands its choice to
    // `receptor`, which gives it back to TomarBusqueda.
    PanelLiquidacionFull(QWidget* ventana, ReceptorBusqueda& receptor);

    // The tab page, for the window's tab control.
    QWidget* Pagina() const { return m_pagina; }

    // The lists' columns (the window's loading).
    void InicializarListas();
    void VaciarListas();
    // "+": the operation typed in the list's box listed; an advance payment
    // brings the notes drawn on it.
    void Agregar(int Index);
    // "-": the selected operation dropped; an advance payment takes its notes.
    void Quitar(int Index);
    // "...": the search of the list's operations.
    void Buscar(int Index);
    // The search dialog's choice for a list: its code typed and listed.
    void TomarBusqueda(int Index, const QStringList& fila);
    // No consumption note listed.
    bool SinNotas() const;

    // What a recorded liquidation left for its sale document.
    QString Liquidacion() const {
        return m_seguimiento.nLiquidacion ? QString::number(m_seguimiento.nLiquidacion) : QString();
    }
    // The follow-up ended: nothing left for a later sale.
    void OlvidarSeguimiento();
    // An accepted voucher's cash and change, for the follow-up.
    void TomarVoucher(Soles efectivo, Soles vuelto);
    // The lists, their totals and the follow-up into what the recording
    // reads, and back from it once recorded.
    void Copiar(PantallaVentaFull& p) const;
    void TomarGrabacion(const PantallaVentaFull& p);

    // Focus of the panel's boxes; true when the event is used up.
    bool Evento(QObject* objeto, QEvent* evento);

signals:
    // The lists changed: their totals in soles.
    void listasCambiadas(Soles totalPA, Soles totalNC);

private:
    void AgregarOperacion(int Index, const OperacionVinculada& op);
    void CalculaTotalesTX();

    QWidget* m_ventana;
    ReceptorBusqueda& m_receptor;
    QWidget* m_pagina;
    QLineEdit* txtTXL[2];
    QPushButton* cmdTXL[2];
    QPushButton* CmdAdd[2];
    QPushButton* CmdDel[2];
    QTreeWidget* lvwTX[2];
    QLineEdit* txtTotalPA;
    QLineEdit* txtTotalNC;
    struct Seguimiento {
        qint64 nLiquidacion = 0;
        Soles nPade;
        Pago pago;
    } m_seguimiento;
    Soles m_totalPA;
};
