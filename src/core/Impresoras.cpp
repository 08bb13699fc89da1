#include "core/Impresoras.h"

void LeerImpresoras() {}
