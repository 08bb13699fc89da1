#include "loyalty/ServicioPuntos.h"

void SincronizarPuntos() {}
