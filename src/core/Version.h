#pragma once
// The program's version, shown by the splash and about windows and printed
// at the foot of the shift reports.

#include <QString>

struct VersionPrograma {
    int nMayor;
    int nMenor;
    int nRevision;
};
// The running program's version (tests may set another one).
extern VersionPrograma objVersion;

// major + "." + minor + "." + revision, without leading zeros ("1.0.0").
QString NumeroVersion();
// "Versión " + NumeroVersion().
QString TextoVersion();
