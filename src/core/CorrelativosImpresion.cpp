#include "core/CorrelativosImpresion.h"

QString sNroSerieImpresora1;
QString sNroSerieImpresora2;

QString GenerarCorrelativoImpresion(int) { return QString(); }
QString ObtenerSerieImpresora(int) { return QString(); }
void CargarCabeceraImpresion() {}
