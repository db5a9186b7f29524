/*
 * Turns a picture into a page whose lines show when it is multiplied over colours. readyWithTile()
 * first sets aside the tile's source, then readyToColor() turns light drawings dark, runs the scan
 * cleanup and returns a null image when too little of the result is dark on white. Light drawings
 * are told by counts over sampled pixels, visible lines by a full scan that ends as soon as it has
 * found enough.
 */
#include "platform/pages/page_ink.h"

#include "painter/pages/row_bands.h"
#include "painter/pages/scan_cleanup.h"
#include "platform/pages/page_tile.h"

#include <cmath>
#include <mutex>

namespace {
// How much darker than white paper a pixel shows (0 to 255).
int darkness(QRgb premultiplied)
{
    // Over white, a premultiplied channel shows as its value plus 255 minus alpha, so the result
    // is alpha less the smallest channel: black at alpha 128 gives 128, white at any alpha gives
    // 0.
    const int paper = 255 - qAlpha(premultiplied);
    return 255 - qMin(qRed(premultiplied), qMin(qGreen(premultiplied), qBlue(premultiplied))) - paper;
}
} // namespace

bool PageInk::isLightOnTransparency(const QImage &page)
{
    if (page.isNull() || !page.hasAlphaChannel())
        return false;
    // Read as it is when premultiplied (a page may be a quarter of a
    // gigabyte): each sample is unpremultiplied.
    const bool premultiplied = page.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage argb = premultiplied ? page : page.convertToFormat(QImage::Format_ARGB32);
    // Every pixel of a small page, every few of a large one; bands of the
    // sampled rows on a few threads.
    const int step = qMax(1, int(std::sqrt(double(argb.width()) * argb.height() / 1'000'000.0)));
    // Rounded up to take in a last partial step. 8192 x 8192 has a step of 8, so 1024 rows of 1024
    // samples.
    const int sampledRows = (argb.height() + step - 1) / step;
    std::mutex countsMutex;
    qint64 clear = 0, seen = 0, visible = 0, light = 0, dark = 0;
    inBands(sampledRows, [&](int from, int to) {
        qint64 bandClear = 0, bandSeen = 0, bandVisible = 0, bandLight = 0, bandDark = 0;
        for (int i = from; i < to; ++i) {
            const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(i * step));
            for (int x = 0; x < argb.width(); x += step) {
                const QRgb p = premultiplied ? qUnpremultiply(line[x]) : line[x];
                ++bandSeen;
                if (qAlpha(p) < 16) {
                    ++bandClear;
                    continue;
                }
                // Faint pixels (alpha 16 to 127) count as seen, but neither as clear nor as
                // visible.
                if (qAlpha(p) < 128)
                    continue;
                ++bandVisible;
                const int grey = qGray(p);
                bandLight += grey >= 200;
                bandDark += grey < 100;
            }
        }
        // Bands count in their own locals and lock once each, not for every pixel.
        const std::lock_guard lock(countsMutex);
        clear += bandClear;
        seen += bandSeen;
        visible += bandVisible;
        light += bandLight;
        dark += bandDark;
    });
    // Plainly meant: mostly transparent, and what is drawn is light, with
    // next to nothing dark.
    return visible >= 20 && clear * 5 >= seen && light * 100 >= visible * 95 && dark * 100 <= visible;
}

QImage PageInk::inverted(QImage page)
{
    // Inverted unpremultiplied, with alpha left alone: white at alpha 128 becomes black at alpha
    // 128.
    page.convertTo(QImage::Format_ARGB32);
    page.invertPixels(QImage::InvertRgb);
    page.convertTo(QImage::Format_ARGB32_Premultiplied);
    return page;
}

bool PageInk::showsLines(const QImage &page)
{
    if (page.isNull())
        return false;
    const QImage premultiplied = page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // 20 pixels for small pages, then one in 200,000: 335 for 8192 x 8192.
    const qint64 needed = qMax<qint64>(20, qint64(page.width()) * page.height() / 200'000);
    qint64 found = 0;
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x)
            if (darkness(line[x]) >= 64 && ++found >= needed)
                return true;
    }
    return false;
}

QImage PageInk::readyToColor(QImage picture, bool *inverted)
{
    const bool light = isLightOnTransparency(picture);
    if (inverted)
        *inverted = light;
    if (light)
        picture = PageInk::inverted(std::move(picture));
    QImage page = ScanCleanup::clean(std::move(picture));
    // Judged after the cleanup; `inverted` is already set even when the result is null.
    return showsLines(page) ? page : QImage();
}

PageInk::Ready PageInk::readyWithTile(QImage picture)
{
    Ready ready;
    // Must come before the move below. The source keeps its original colours, so a tile made from
    // it needs `ready.inverted` as well.
    ready.tileSource = PageTile::sourceOf(picture);
    ready.page = readyToColor(std::move(picture), &ready.inverted);
    return ready;
}
