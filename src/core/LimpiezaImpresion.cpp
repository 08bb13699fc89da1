#include "core/LimpiezaImpresion.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <deque>

#include "core/Entorno.h"

namespace LimpiezaImpresion {

namespace {

// The recent print files of the work folder, oldest first, and the folder
// they belong to (empty: not swept yet in this run).
std::deque<QString> g_recientes;
QString g_carpeta;

// The day in a dated copy's name (name_ddmmyyyy.prn); invalid for any other
// print file.
QDate DiaDeCopia(const QString& nombre) {
    static const QRegularExpression kCopia("_(\\d{8})\\.prn$", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = kCopia.match(nombre);
    return m.hasMatch() ? QDate::fromString(m.captured(1), "ddMMyyyy") : QDate();
}

void Recortar() {
    while (int(g_recientes.size()) > kArchivosRecientes) {
        QFile::remove(g_recientes.front());
        g_recientes.pop_front();
    }
}

}  // namespace

void Depurar() {
    const QString carpeta = CarpetaTrabajo();
    const QDir dir(carpeta);
    const QDate limite = Hoy().addDays(-kDiasCopias);
    QFileInfoList archivos;
    for (const QFileInfo& f : dir.entryInfoList({"*.prn", "*.PRN"}, QDir::Files)) {
        const QDate dia = DiaDeCopia(f.fileName());
        if (!dia.isValid()) {
            archivos << f;
            continue;
        }
        if (dia < limite) QFile::remove(f.absoluteFilePath());
    }
    std::sort(archivos.begin(), archivos.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ma = a.lastModified(), mb = b.lastModified();
        return ma != mb ? ma < mb : a.fileName() < b.fileName();
    });
    g_recientes.clear();
    for (const QFileInfo& f : archivos) g_recientes.push_back(f.absoluteFilePath());
    g_carpeta = carpeta;
    Recortar();
}

void Anotar(const QString& ruta) {
    if (g_carpeta != CarpetaTrabajo()) Depurar();
    const QString absoluta = QFileInfo(ruta).absoluteFilePath();
    if (DiaDeCopia(QFileInfo(absoluta).fileName()).isValid()) return;  // dated copies go by their day
    const auto it = std::find(g_recientes.begin(), g_recientes.end(), absoluta);
    if (it != g_recientes.end()) g_recientes.erase(it);
    g_recientes.push_back(absoluta);
    Recortar();
}

void Reiniciar() {
    g_recientes.clear();
    g_carpeta.clear();
}

}  // namespace LimpiezaImpresion
