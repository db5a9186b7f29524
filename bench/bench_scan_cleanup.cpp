// Cost of cleaning up a scanned page: a generated 4000 x 3000 (12 megapixel)
// scan of line art (circles and stars in 12-pixel lines) on yellowed paper,
// lit unevenly, with noise, saved as a JPEG at quality 60.
// - decode: the JPEG made into a picture;
// - cleanup: the decoded picture made into lines on transparency.
// Each the median of 5 runs. The last line is
// "summary: scan_decode_ms=A scan_cleanup_ms=Z".
#include "painter/pages/scan_cleanup.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kRuns = 5;

QByteArray generateScan()
{
    QRandomGenerator random(21);
    QImage ink(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    {
        QPainter p(&ink);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 12));
        for (int i = 0; i < 40; ++i) {
            const QPointF centre(random.bounded(double(kWidth)), random.bounded(double(kHeight)));
            const double radius = 60 + random.bounded(500.0);
            if (i % 3 == 0) {
                QPainterPath star;
                for (int k = 0; k < 10; ++k) {
                    const double r = k % 2 ? radius * 0.45 : radius;
                    const double a = -M_PI / 2 + k * M_PI / 5;
                    const QPointF at = centre + QPointF(r * std::cos(a), r * std::sin(a));
                    k == 0 ? star.moveTo(at) : star.lineTo(at);
                }
                star.closeSubpath();
                p.drawPath(star);
            } else {
                p.drawEllipse(centre, radius, radius);
            }
        }
    }
    const int paper[3] = {235, 225, 200};
    const int inkColour[3] = {40, 36, 34};
    const double diagonal = std::hypot(kWidth, kHeight);
    QImage scan(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(scan.scanLine(y));
        const auto *cover = reinterpret_cast<const QRgb *>(ink.constScanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const double a = qAlpha(cover[x]) / 255.0;
            const double light = 1 - 0.4 * std::hypot(x, y) / diagonal;
            const double noise = (random.generateDouble() + random.generateDouble() - 1) * 14;
            int c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = std::clamp(int((paper[k] * (1 - a) + inkColour[k] * a) * light + noise), 0, 255);
            line[x] = qRgb(c[0], c[1], c[2]);
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    scan.save(&buffer, "JPEG", 60);
    return jpeg;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // For the image format plugins.
    QCoreApplication app(argc, argv);
    const QByteArray jpeg = generateScan();
    std::printf("scan: %dx%d JPEG of %.1f MB\n", kWidth, kHeight, jpeg.size() / 1e6);
    std::vector<double> decode;
    std::vector<double> cleanup;
    qint64 opaque = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QImage scan = QImage::fromData(jpeg, "JPEG");
        decode.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const QImage page = ScanCleanup::clean(scan);
        cleanup.push_back(timer.nsecsElapsed() / 1e6);
        opaque = 0;
        for (int y = 0; y < page.height(); y += 4) {
            const auto *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
            for (int x = 0; x < page.width(); x += 4)
                opaque += qAlpha(line[x]) == 255;
        }
        std::printf("run %d: decode %.1f ms, cleanup %.1f ms\n", run + 1, decode.back(), cleanup.back());
    }
    // A check that the work was done: lines cover some percent of the page.
    std::printf("opaque share of the cleaned page: %.2f %%\n",
                100.0 * double(opaque) / (double(kWidth / 4) * (kHeight / 4)));
    std::printf("summary: scan_decode_ms=%.0f scan_cleanup_ms=%.0f\n", median(decode), median(cleanup));
    return 0;
}
