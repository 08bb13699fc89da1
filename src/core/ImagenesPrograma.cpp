/*
 * Paints the program's pictures in code: a desktop computer scaled to the square side asked for,
 * and the application's title on a canvas of fixed size. Each call returns a new image with a
 * transparent background and keeps nothing between calls.
 */
#include "core/ImagenesPrograma.h"

#include <QLinearGradient>
#include <QPainter>

#include "core/Entorno.h"

namespace ImagenesPrograma {

QImage Computadora(int lado) {
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Measures are in sixteenths of the side, so the proportions hold at any size: with lado 32, u
    // is 2 and the casing is 28 by 20.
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

QImage Rotulo(const QFont& base) {
    // The canvas does not grow with the text: a longer title is cut at its edges.
    QImage img(300, 60, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QFont f = base;
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 0, 128));
    p.drawText(img.rect(), Qt::AlignCenter, QString::fromUtf8(TITULO_APLICACION));
    return img;
}

}  // namespace ImagenesPrograma
