#pragma once
// One period of a till, as the station's own recordings leave it, for the
// reports that must agree on its figures (X, Z, X-1, the X-1 workbook, the
// Z1 detail, the reconciliation).
//
// Till 05, shift 01, IGV 18 %, service 10 %, 3.00 soles a dollar. Products:
// 12 GASEOSA (10.00, service charge) held in two warehouses, 14 CHOCOLATE
// (5.00). The last closing (Z of 11/12/2026 22:00) left one cash sale of the
// day before open (its product and payment rows). The opening (100.00 soles,
// 10.00 dollars) closes it. Then, recorded by the full register:
//   A  boleta in cash: 2 GASEOSA at 10 % off (18.00) and 1 CHOCOLATE (5.00),
//      30.00 received, 7.00 back;
//   B  boleta by card: 20 CHOCOLATE at 10 % off (90.00);
//   C  factura in cash: 1 GASEOSA (10.00), exact;
//   D  boleta in cash: 2 GASEOSA at 10 % off (18.00), exact, then voided on
//      the void screen;
//   E  O/C: 2 GASEOSA at 10 % off (18.00), 18.00 in cash;
//   F  a payment on account of 500.00 taken in soles (as the workspace
//      stores it: its dollar equivalent 166.67 beside it);
//   G  a liquidation of a payment (20.00) and a note (6 GASEOSA, 60.00),
//      40.00 received in cash.

#include "Prueba.h"

namespace PeriodoPrueba {

// The in-memory values of the station (also for a child process).
void Valores();
// Builds the period on a station whose central databases are on `motor`.
// False (the test fails) when a recording did not store.
bool Preparar(EstacionPrueba& e, Motor motor);

// The figures the money gives, to the cent.
namespace Esperado {
constexpr double kVentas = 123.00;           // A + B + C: register sales not voided
constexpr double kBoletas = 113.00;          // A + B
constexpr double kFacturas = 10.00;          // C
constexpr double kItems = 24;                // 2 + 1 + 20 + 1
constexpr double kOrdenes = 18.00;           // E
constexpr double kNotas = 60.00;             // the note of G
constexpr double kVoucher = 90.00;           // B
constexpr double kNulos = -18.00;            // the void of D
constexpr double kEfectivoRegistro = 33.00;  // A (30 - 7) + C: cash of boletas and facturas
constexpr double kEfectivoFilas = 91.00;     // + E 18 + G 40: every cash row
constexpr double kCajaRegistro = 133.00;     // opening 100 + 33
constexpr double kCajaSoles = 711.00;        // 100 + 91 + F 500 + the payment of G 20
constexpr double kCajaDolares = 10.00;       // the opening: no dollar moved
constexpr double kIgv = 18.43;               // IGV held in A, B and C
constexpr double kServicio = 2.19;           // service held in A and C
}  // namespace Esperado

}  // namespace PeriodoPrueba
