// Cost of a generated page, per kind and level over many seeds: drawing it
// (the geometry), writing its SVG document, and rendering its picture at
// 2048 px on the long side (what the coloring screen shows and the fill
// analyses). Each row gives the median and the slowest of the seeds.
// The last line is "summary: render_2048_max_ms=X render_2048_median_ms=Y"
// over every page measured.
#include "painter/generator/page_generator.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kSeeds = 25;
constexpr int kLongSide = 2048;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F> double timeMs(F &&f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    std::vector<double> allRenders;
    std::printf("%-22s %10s %10s %10s %14s %10s\n", "page", "draw ms", "svg ms", "svg KB", "render ms",
                "max ms");
    for (const PageKind kind : allPageKinds) {
        for (const PageLevel level : allPageLevels) {
            std::vector<double> draws, svgs, renders, sizes;
            for (int seed = 1; seed <= kSeeds; ++seed) {
                const PageSpec spec{kind, level, quint32(seed * 7919)};
                LineDrawing drawing;
                draws.push_back(timeMs([&] { drawing = PageGenerator::draw(spec); }));
                QByteArray svg;
                svgs.push_back(timeMs([&] { svg = drawing.toSvg(spec.idText()); }));
                sizes.push_back(svg.size() / 1024.0);
                const QSize pixels = drawing.pixelSize(kLongSide);
                QImage picture;
                renders.push_back(timeMs([&] { picture = drawing.render(pixels); }));
                if (picture.isNull())
                    return 1;
            }
            allRenders.insert(allRenders.end(), renders.begin(), renders.end());
            const QString name = QStringLiteral("%1, level %2").arg(PageSpec::kindName(kind)).arg(int(level));
            std::printf("%-22s %10.2f %10.2f %10.1f %14.2f %10.2f\n", qPrintable(name), median(draws),
                        median(svgs), median(sizes), median(renders),
                        *std::max_element(renders.begin(), renders.end()));
        }
    }
    std::printf("summary: render_2048_max_ms=%.2f render_2048_median_ms=%.2f\n",
                *std::max_element(allRenders.begin(), allRenders.end()), median(allRenders));
    return 0;
}
