#include "core/LimpiezaImpresion.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <deque>

#include "core/ArchivosPropios.h"
#include "core/Entorno.h"

namespace LimpiezaImpresion {

namespace {

// The names of the recent print files of the work folder, oldest first, and
// the folder they belong to (empty: not swept yet in this run).
std::deque<QString> g_recientes;
QString g_carpeta;
QDate g_barrido;  // the day of the last sweep

// The day in a dated copy's name (name_ddmmyyyy.prn); invalid for any other
// print file.
QDate DiaDeCopia(const QString& nombre) {
    static const QRegularExpression kCopia("_(\\d{8})\\.prn$", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = kCopia.match(nombre);
    return m.hasMatch() ? QDate::fromString(m.captured(1), "ddMMyyyy") : QDate();
}

bool EsArchivoImpresion(const QString& nombre) { return nombre.endsWith(QLatin1String(".prn"), Qt::CaseInsensitive); }

// Deletes in the work folder itself, held open: never through a link put
// at its path, and a link in it goes as a link.
void Recortar() {
    if (int(g_recientes.size()) <= kArchivosRecientes) return;
    const ArchivosPropios::CarpetaAbierta carpeta(g_carpeta);
    while (int(g_recientes.size()) > kArchivosRecientes) {
        carpeta.Borrar(g_recientes.front());
        g_recientes.pop_front();
    }
}

}  // namespace

void Depurar() {
    const QString carpeta = CarpetaTrabajo();
    const ArchivosPropios::CarpetaAbierta dir(carpeta);
    const QDate limite = Hoy().addDays(-kDiasCopias);
    QList<ArchivosPropios::CarpetaAbierta::Entrada> archivos;
    for (const auto& f : dir.Archivos()) {
        if (!EsArchivoImpresion(f.nombre)) continue;
        const QDate dia = DiaDeCopia(f.nombre);
        if (!dia.isValid()) {
            archivos << f;
            continue;
        }
        if (dia < limite) dir.Borrar(f.nombre);
    }
    std::sort(archivos.begin(), archivos.end(), [](const auto& a, const auto& b) {
        return a.modificado != b.modificado ? a.modificado < b.modificado : a.nombre < b.nombre;
    });
    g_recientes.clear();
    for (const auto& f : archivos) g_recientes.push_back(f.nombre);
    g_carpeta = carpeta;
    g_barrido = Hoy();
    Recortar();
}

void DepurarDelDia() {
    if (g_carpeta != CarpetaTrabajo() || g_barrido != Hoy()) Depurar();
}

void Anotar(const QString& ruta) {
    if (g_carpeta != CarpetaTrabajo()) Depurar();
    const QFileInfo archivo(ruta);
    if (QDir::cleanPath(archivo.absolutePath()) != QDir::cleanPath(g_carpeta)) return;  // not of the work folder
    const QString nombre = archivo.fileName();
    if (DiaDeCopia(nombre).isValid()) return;  // dated copies go by their day
    const auto it = std::find(g_recientes.begin(), g_recientes.end(), nombre);
    if (it != g_recientes.end()) g_recientes.erase(it);
    g_recientes.push_back(nombre);
    Recortar();
}

void Reiniciar() {
    g_recientes.clear();
    g_carpeta.clear();
    g_barrido = QDate();
}

}  // namespace LimpiezaImpresion
