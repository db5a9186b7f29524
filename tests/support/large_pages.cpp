/*
 * Pictures are built in memory and encoded by Qt's image writer. The three large ones go through
 * once(), which keeps them as files in one temporary folder and answers a path, empty when the
 * write fails; the small ones are encoded anew at each call and answered as bytes.
 */
#include "support/large_pages.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cmath>

namespace {
QTemporaryDir &folder()
{
    // Removed with its files when the process exits normally, so paths handed out hold until then.
    static QTemporaryDir dir;
    return dir;
}

// Rings and a frame in lines a page's width / 400 wide.
void drawLines(QImage &image, QColor ink)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = image.width(), h = image.height();
    p.setPen(QPen(ink, qMax<qreal>(3, w / 400)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(w * 0.05, h * 0.05, w * 0.9, h * 0.9));
    // Three columns by two rows: i = 4 gives column 1, row 1, centred at half the width and 0.7 of
    // the height.
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(w * (0.25 + 0.25 * (i % 3)), h * (0.3 + 0.4 * (i / 3))), w * 0.1, w * 0.1);
}

// Paper of `paper` lit from the top left, with a little grain.
QImage photographed(QSize size, QColor paper, QColor ink)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives the same grain on each run.
    QRandomGenerator random(7);
    const double diagonal = std::hypot(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Falls from 1 at the top left to about 0.75 at the far corner, where a red of 238
            // becomes about 178.
            const double light = 1 - 0.25 * std::hypot(x, y) / diagonal;
            // From -4 to 4, one value for all three channels, so it shifts brightness rather than
            // tint.
            const int grain = int(random.bounded(9u)) - 4;
            line[x] = qRgb(qBound(0, int(paper.red() * light) + grain, 255),
                           qBound(0, int(paper.green() * light) + grain, 255),
                           qBound(0, int(paper.blue() * light) + grain, 255));
        }
    }
    // Drawn last, so light and grain touch the paper alone.
    drawLines(image, ink);
    return image;
}

QByteArray encoded(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// The file `name` in the folder, made by `make` the first time.
template <class Make> QString once(const char *name, Make make)
{
    const QString path = folder().filePath(QString::fromLatin1(name));
    if (!QFile::exists(path)) {
        const QByteArray bytes = make();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
    }
    return path;
}
} // namespace

namespace LargePages {
QString a4Scan600Dpi()
{
    return once("scan-600dpi.jpg", [] {
        return encoded(photographed(a4Scan600DpiSize, QColor(238, 230, 206), QColor(40, 38, 36)), "jpeg", 80);
    });
}

QString photo48Mp()
{
    return once("photo-48mp.jpg", [] {
        return encoded(photographed(photo48MpSize, QColor(214, 208, 196), QColor(30, 30, 34)), "jpeg", 85);
    });
}

QString png8192()
{
    return once("page-8192.png", [] {
        QImage image(png8192Size, QImage::Format_RGB32);
        image.fill(Qt::white);
        drawLines(image, Qt::black);
        // Fast deflate: the picture is what counts, not the file's size.
        return encoded(image, "png", 90);
    });
}

// Only the size fields change; the scan still holds 8 x 8 pixels. Each side is stored in 16 bits,
// high byte first: 8064 is 0x1F80, written as 0x1F, 0x80. Without a baseline frame marker the
// answer is empty.
QByteArray jpegClaiming(QSize claimed)
{
    QImage small(8, 8, QImage::Format_Grayscale8);
    small.fill(Qt::black);
    QByteArray bytes = encoded(small, "jpeg", 50);
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    if (frame < 0)
        return {};
    // FFC0, length (2), precision (1), height (2), width (2).
    bytes[frame + 5] = char(claimed.height() >> 8);
    bytes[frame + 6] = char(claimed.height() & 0xff);
    bytes[frame + 7] = char(claimed.width() >> 8);
    bytes[frame + 8] = char(claimed.width() & 0xff);
    return bytes;
}

QByteArray lineArtJpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    drawLines(image, Qt::black);
    return encoded(image, "jpeg", 85);
}
} // namespace LargePages
