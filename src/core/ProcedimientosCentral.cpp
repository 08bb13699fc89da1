#include "core/ProcedimientosCentral.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace ProcedimientosCentral {
}  // namespace ProcedimientosCentral
