/*
 * Draws the program's two pictures, a computer and the title, and keeps them for the life of the
 * process. Computadora and Rotulo work alike: look in the shared store under its mutex, draw with
 * the lock released if nothing fits, then lock again to store. Two threads may therefore draw the
 * same picture at once; the later one replaces an equal image. Computers are kept by size, but
 * only the latest title is.
 */
#include "ui/ImagenesPrograma.h"

#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <mutex>

#include "core/Entorno.h"

namespace ImagenesPrograma {
namespace {

// The pictures drawn so far in this process (they may be drawn on another
// thread: see InicioAdelantado).
struct Dibujadas {
    // Held for every read or write of the fields below.
    std::mutex mutex;
    QMap<int, QImage> computadoras;
    QString fuenteRotulo;  // QFont::key() of the title's base
    QImage rotulo;
};

Dibujadas& Guardadas() {
    static Dibujadas d;
    return d;
}

QImage DibujarComputadora(int lado) {
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is cleared before painting.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is laid out on a grid of 16 units. For lado 32, u is 2: the casing spans y 3 to
    // 23, the neck 23 to 27 and the foot 27 to 30.
    const qreal u = lado / 16.0;
    // The screen: a dark casing round a blue glass.
    const QRectF caja(u, u * 1.5, u * 14, u * 10);
    p.setPen(QPen(QColor(48, 48, 48), u * 0.5));
    p.setBrush(QColor(96, 96, 96));
    p.drawRoundedRect(caja, u, u);
    QLinearGradient vidrio(caja.topLeft(), caja.bottomRight());
    vidrio.setColorAt(0, QColor(90, 160, 230));
    vidrio.setColorAt(1, QColor(0, 0, 128));
    p.setPen(Qt::NoPen);
    p.setBrush(vidrio);
    p.drawRect(caja.adjusted(u * 1.2, u * 1.2, -u * 1.2, -u * 1.2));
    // The stand.
    p.setBrush(QColor(96, 96, 96));
    p.drawRect(QRectF(u * 6.5, u * 11.5, u * 3, u * 2));
    p.setPen(QPen(QColor(48, 48, 48), u * 0.5));
    p.drawRoundedRect(QRectF(u * 4, u * 13.5, u * 8, u * 1.5), u * 0.5, u * 0.5);
    return img;
}

QImage DibujarRotulo(const QFont& base) {
    QImage img(300, 60, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QFont f = base;
    // Size and weight are fixed here, so the base contributes its family and other traits.
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 0, 128));
    p.drawText(img.rect(), Qt::AlignCenter, QString::fromUtf8(TITULO_APLICACION));
    return img;
}

}  // namespace

QImage Computadora(int lado) {
    Dibujadas& d = Guardadas();
    {
        std::lock_guard<std::mutex> l(d.mutex);
        const auto hecha = d.computadoras.constFind(lado);
        // The copy is made while the lock is still held; QImage shares its pixels, so it is cheap.
        if (hecha != d.computadoras.constEnd()) return *hecha;
    }
    const QImage img = DibujarComputadora(lado);
    std::lock_guard<std::mutex> l(d.mutex);
    d.computadoras.insert(lado, img);
    return img;
}

QImage Rotulo(const QFont& base) {
    Dibujadas& d = Guardadas();
    {
        std::lock_guard<std::mutex> l(d.mutex);
        // A base with another key misses and the title is drawn again.
        if (!d.rotulo.isNull() && d.fuenteRotulo == base.key()) return d.rotulo;
    }
    const QImage img = DibujarRotulo(base);
    std::lock_guard<std::mutex> l(d.mutex);
    // Key and picture change under one lock, so a reader never pairs one font's key with another's
    // picture.
    d.fuenteRotulo = base.key();
    d.rotulo = img;
    return img;
}

}  // namespace ImagenesPrograma
