#include "core/Version.h"

VersionPrograma objVersion = {1, 0, 0};

QString TextoVersion() {
    return QString::fromUtf8("Versión ") + QString::number(objVersion.nMayor) + "." +
           QString::number(objVersion.nMenor) + "." + QString::number(objVersion.nRevision);
}
