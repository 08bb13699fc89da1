/*
 * Builds the version texts from one global, read afresh at each call.
 */
#include "core/Version.h"

VersionPrograma objVersion = {1, 0, 0};

QString NumeroVersion() {
    return QString::number(objVersion.nMayor) + "." + QString::number(objVersion.nMenor) + "." +
           QString::number(objVersion.nRevision);
}

// fromUtf8 decodes the accented letter's bytes as UTF-8.
QString TextoVersion() { return QString::fromUtf8("Versión ") + NumeroVersion(); }
