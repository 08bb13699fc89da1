#pragma once
// Loyalty points: balance, earning and redemption, offline queue.

// Sends the customers and points recorded while the customer database was
// unreachable (cnnCliente must be open).
void SincronizarPuntos();
