#include "core/CorrelativosImpresion.h"

QString sNroSerieImpresora1;
QString sNroSerieImpresora2;

QString ObtenerSerieImpresora(int) { return QString(); }
