#pragma once
// A seeded day as it is played (DiaSembrado.h): what its steps share (the
// station, the seed's drawing, the ledger, the kind of step being tried),
// and the advance-sale steps: the invoice, the payment on account, the
// consumption note and the liquidation (DiaSembradoVentaFutura.cpp). The
// registers', the void's, the reprint's, the withdrawal's and the re-send's
// steps are DiaSembrado.cpp's.

#include <QRandomGenerator>
#include <QString>

#include "DiaSembrado.h"

namespace DiaSembrado {

// The RUC of the day's facturas.
extern const QString kRuc;
// The invoices of the evening before (the first ones of the ledger): paid,
// never consumed on nor their payments voided.
constexpr int kFacturasIntactas = 2;

struct DiaEnCurso {
    EstacionPrueba& e;
    QRandomGenerator azar;
    Libro& libro;
    QString intento;  // the kind of step being tried

    int Entre(int a, int b) { return a + int(azar.bounded(quint32(b - a + 1))); }
    bool Moneda(int porCiento) { return Entre(1, 100) <= porCiento; }

    QString Papel() { return PapelesNuevos(e).join("\f"); }

    // 1 to 3 lines of different products.
    QList<Linea> Lineas(bool soloTeclas, bool conPorcentaje, int cantidadMaxima);
    // Soles handed over for `total` with change; whole dollars that cover it.
    qint64 SolesConVuelto(qint64 total);
    qint64 DolaresConVuelto(qint64 total);

    // ---- advance sales ----
    bool FacturaDelDia(bool enDolares = false);
    // What an invoice still owes, in soles and in dollars, by the ledger's
    // payments (each converted once, at its own rate); in its own currency.
    void Saldo(int i, qint64* soles, qint64* dolares) const;
    qint64 SaldoPropio(int i) const;
    // `factura`: the invoice paid (-1: one drawn, never one of the evening
    // before); `saldar`: all it owes, in dollars, else a part of it.
    bool PagoDelDia(int factura = -1, bool saldar = false);
    // What the notes of an invoice printed, added.
    Fraccion Consumido(int i) const;
    bool NotaDelDia();
    bool LiquidacionDelDia();
};

}  // namespace DiaSembrado
