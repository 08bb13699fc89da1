/*
 * Holds the single pending hand-over and empties it when taken.
 */
#include "registers/quick/TraspasoCajaFull.h"

#include <utility>

TraspasoCajaFull gTraspasoCajaFull;

TraspasoCajaFull TomarTraspasoCajaFull() { return std::exchange(gTraspasoCajaFull, TraspasoCajaFull{}); }
