// Mandalas: a centre disc and rings (bands) around it, each band holding one
// motif repeated in rotational symmetry. Every band lies between two circles
// and every motif either touches both circles (petals, zigzags, spokes:
// they cut the band into closed pieces) or floats free of them (dots,
// leaves, spirals, arches: the band around them stays one region).
#include "painter/generator/line_shapes.h"
#include "painter/generator/page_builders.h"
#include "painter/generator/page_generator.h"
#include "painter/generator/turn_math.h"

#include <QList>
#include <cmath>

using LineShapes::circle;
using TurnMath::polar;

namespace {
enum class Motif { Petals, Arches, Dots, Leaves, Spirals, Zigzag, Spokes };

struct MandalaLevel {
    PageLevel level;
    int minBands, maxBands;
    QList<int> symmetries;
    double centreMin, centreMax;
    QList<Motif> motifs;
    // The least room from one motif to the next, along the band's middle.
    double minSpacing;
    // The narrowest band.
    double minBand;
};

const QList<MandalaLevel> &levels()
{
    static const QList<MandalaLevel> table = {
        {PageLevel::Simple, 2, 3, {5, 6, 8}, 100, 125, {Motif::Petals, Motif::Arches, Motif::Dots}, 120, 105},
        {PageLevel::Medium,
         3,
         5,
         {8, 10, 12},
         70,
         95,
         {Motif::Petals, Motif::Arches, Motif::Dots, Motif::Leaves, Motif::Zigzag, Motif::Spokes,
          Motif::Spirals},
         55,
         55},
        {PageLevel::Intricate,
         5,
         8,
         {12, 16, 18, 24},
         45,
         70,
         {Motif::Petals, Motif::Arches, Motif::Dots, Motif::Leaves, Motif::Zigzag, Motif::Spokes,
          Motif::Spirals},
         26,
         34},
    };
    return table;
}

const MandalaLevel &levelOf(PageLevel level)
{
    for (const MandalaLevel &l : levels())
        if (l.level == level)
            return l;
    return levels().first();
}

struct Band {
    double inner, outer;
    int count;
    double offset; // turns of the first motif
    double mid() const { return (inner + outer) / 2; }
    double width() const { return outer - inner; }
    double spacing() const { return 2 * TurnMath::pi * mid() / count; }
    double angle(int k) const { return offset + double(k) / count; }
};

class Mandala {
public:
    Mandala(LineDrawing &drawing, PageRandom &random, PageLevel level)
        : d(drawing), r(random), lv(levelOf(level)), lw(PageGenerator::lineWidth(level)),
          detailed(level != PageLevel::Simple), intricate(level == PageLevel::Intricate),
          least(PageGenerator::smallestRegion(level) * 1.15)
    {
    }

    void build()
    {
        const QPointF centre(d.size().width() / 2, d.size().height() / 2);
        c = centre;
        const int symmetry = lv.symmetries[r.below(int(lv.symmetries.size()))];
        const double outerRadius = 455;
        const double centreRadius = r.range(lv.centreMin, lv.centreMax);
        const int bands = r.between(lv.minBands, lv.maxBands);

        // Band widths: random shares of what lies between the centre and
        // the outer circle, none narrower than the level allows.
        QList<double> shares;
        double total = 0;
        for (int i = 0; i < bands; ++i) {
            shares.append(r.range(0.8, 1.3));
            total += shares.last();
        }
        const double room = outerRadius - centreRadius;
        QList<double> radii{centreRadius};
        for (int i = 0; i < bands; ++i)
            radii.append(radii.last() + qMax(lv.minBand, room * shares[i] / total));
        // Narrow bands pushed the last circle out: scale back within the page.
        const double over = radii.last() - outerRadius;
        if (over > 0) {
            for (int i = 1; i < radii.size(); ++i)
                radii[i] -= over * (radii[i] - centreRadius) / (radii.last() - centreRadius + 1e-9);
        }

        for (const double radius : radii)
            d.add(circle(c, radius), lw);
        centreMotif(centreRadius, symmetry);

        Motif previous = Motif::Spokes;
        for (int i = 0; i < bands; ++i) {
            Band band{radii[i], radii[i + 1], symmetry, 0};
            // As many motifs as fit, in multiples of the symmetry.
            int multiple = 1;
            while (band.spacing() * band.count / (symmetry * (multiple + 1)) >= lv.minSpacing && multiple < 3)
                ++multiple;
            band.count = symmetry * r.between(qMax(1, multiple - 1), multiple);
            band.offset = -0.25 + (i % 2 ? 0.5 / band.count : 0);
            Motif motif = lv.motifs[r.below(int(lv.motifs.size()))];
            if (motif == previous)
                motif = lv.motifs[(lv.motifs.indexOf(motif) + 1) % lv.motifs.size()];
            previous = motif;
            drawBand(band, motif);
        }
        if (detailed)
            frameWithCorners();
        d.setOutsidePoint(QPointF(12, 12));
    }

private:
    void centreMotif(double radius, int symmetry)
    {
        if (!detailed) {
            d.addRegionPoint(c);
            return;
        }
        // A flower: petals from a small heart out to the centre's circle.
        const double heart = radius * 0.3;
        d.add(circle(c, heart), lw);
        d.addRegionPoint(c);
        const int petals = symmetry >= 10 ? symmetry / 2 : symmetry;
        const Band band{heart, radius, petals, -0.25};
        if (!petalsIn(band, false))
            d.addRegionPoint(polar(c, (heart + radius) / 2, -0.25));
    }

    // A frame round the page with a fan in each corner (arcs about the
    // corner, petals between them): the page around the mandala is no
    // longer one empty region. The arcs end on the frame, closing it all.
    void frameWithCorners()
    {
        const QRectF frame(30, 30, d.size().width() - 60, d.size().height() - 60);
        d.add(
            LineShapes::polygon({frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()}),
            lw);
        // The page between the frame and the mandala.
        d.addRegionPoint(QPointF(d.size().width() / 2, (frame.top() + c.y() - 455) / 2));
        const double inner = intricate ? r.range(55, 70) : 0;
        const double mid = r.range(105, 125), outer = mid + r.range(60, 80);
        const int petals = intricate ? r.between(4, 5) : 3;
        const QPointF corners[4] = {frame.topLeft(), frame.topRight(), frame.bottomRight(),
                                    frame.bottomLeft()};
        for (int k = 0; k < 4; ++k) {
            // The quarter inside the frame, clockwise from the corner's first side.
            const double from = 0.25 * k;
            for (const double radius : {inner, mid, outer}) {
                if (radius <= 0)
                    continue;
                LinePath arc;
                LineShapes::addArc(arc, corners[k], radius, from, from + 0.25, true);
                d.add(std::move(arc), lw);
            }
            d.addRegionPoint(polar(corners[k], inner > 0 ? (inner + mid) / 2 : mid / 2, from + 0.125));
            if (inner > 0)
                d.addRegionPoint(polar(corners[k], inner / 2, from + 0.125));
            const Band fan{mid, outer, petals * 4, from + 0.125 / petals};
            const double hw = qMin(0.27 * fan.spacing(), 0.32 * fan.width());
            for (int i = 0; i < petals; ++i) {
                const double a = from + (i + 0.5) * 0.25 / petals;
                d.add(LineShapes::lens(polar(corners[k], mid, a), polar(corners[k], outer, a), hw), lw);
                d.addRegionPoint(polar(corners[k], fan.mid(), a));
                if (i > 0)
                    d.addRegionPoint(polar(corners[k], fan.mid(), from + i * 0.25 / petals));
            }
        }
    }

    // The band drawn with `motif` when it fits the level's smallest region,
    // else with the next motif of the level that does, else left plain.
    void drawBand(const Band &band, Motif motif)
    {
        const qsizetype first = lv.motifs.indexOf(motif);
        for (qsizetype i = 0; i < lv.motifs.size(); ++i) {
            if (tryMotif(band, lv.motifs[(first + i) % lv.motifs.size()]))
                return;
        }
        d.addRegionPoint(polar(c, band.mid(), band.offset));
    }

    bool tryMotif(const Band &band, Motif motif)
    {
        switch (motif) {
        case Motif::Petals:
            return petalsIn(band, detailed);
        case Motif::Arches:
            return arches(band);
        case Motif::Dots:
            return dots(band);
        case Motif::Leaves:
            return leaves(band);
        case Motif::Spirals:
            return spirals(band);
        case Motif::Zigzag:
            return zigzag(band);
        case Motif::Spokes:
            return spokes(band);
        }
        return false;
    }

    // Whether a free width `free` (from line middle to line middle) leaves
    // room for the level's smallest region between the lines.
    bool roomy(double free) const { return free - lw >= least; }

    // Pointed petals touching both circles: each petal and each gap between
    // two petals is a region. Wide petals get a smaller petal inside.
    bool petalsIn(const Band &band, bool nested)
    {
        const double hw = qMin(0.27 * band.spacing(), 0.32 * band.width());
        if (!roomy(2 * hw) || !roomy(qMin(band.spacing() - 2 * hw, band.width())))
            return false;
        const bool inner = nested && roomy(0.55 * hw) && roomy(0.84 * hw);
        for (int k = 0; k < band.count; ++k) {
            const double a = band.angle(k);
            const QPointF base = polar(c, band.inner, a), tip = polar(c, band.outer, a);
            d.add(LineShapes::lens(base, tip, hw), lw);
            d.addRegionPoint(polar(c, band.mid(), a + 0.5 / band.count));
            if (inner) {
                const QPointF b2 = polar(c, band.inner + band.width() * 0.22, a);
                const QPointF t2 = polar(c, band.outer - band.width() * 0.18, a);
                d.add(LineShapes::lens(b2, t2, hw * 0.42), lw);
                d.addRegionPoint(LineShapes::lensPoint(b2, t2, hw * 0.42, 0.5, 0));
                d.addRegionPoint(LineShapes::lensPoint(base, tip, hw, 0.5, 0.72));
            } else {
                d.addRegionPoint(polar(c, band.mid(), a));
            }
        }
        return true;
    }

    // Arches standing on the inner circle, each closing a region under it;
    // the band above them stays one region.
    bool arches(const Band &band)
    {
        const double peak = band.inner + band.width() * 0.55;
        const double chord = 2 * band.inner * TurnMath::sinTurns(0.5 / band.count);
        if (!roomy(qMin(chord, peak - band.inner)) || !roomy(band.outer - peak))
            return false;
        const double chordMid = band.inner * TurnMath::cosTurns(0.5 / band.count);
        const double lift = (peak - chordMid) / 0.75;
        for (int k = 0; k < band.count; ++k) {
            const double a = band.angle(k), b = band.angle(k + 1);
            const QPointF p = polar(c, band.inner, a), q = polar(c, band.inner, b);
            const QPointF up = polar(QPointF(), 1, (a + b) / 2);
            LinePath arch;
            arch.moveTo(p);
            arch.cubicTo(p + up * lift, q + up * lift, q);
            d.add(std::move(arch), lw);
            d.addRegionPoint(polar(c, (band.inner + peak) / 2, (a + b) / 2));
        }
        d.addRegionPoint(polar(c, (peak + band.outer) / 2, band.angle(0)));
        if (intricate && band.outer - peak > 30)
            tinyDots(band.count, (peak + band.outer) / 2, band.angle(0) + 0.5 / band.count, 2.2);
        return true;
    }

    // Circles afloat in the band (with a smaller one inside when wide);
    // where circles would be too small to color, small filled dots.
    bool dots(const Band &band)
    {
        const double rho = qMin(0.32 * band.width(), 0.3 * band.spacing());
        if (!roomy(2 * rho)) {
            if (!detailed)
                return false;
            tinyDots(band.count, band.mid(), band.offset, qBound(2.0, rho * 0.6, 6.0));
            d.addRegionPoint(polar(c, band.mid(), band.offset + 0.5 / band.count));
            return true;
        }
        const bool nested = detailed && roomy(0.9 * rho) && roomy(0.55 * rho);
        for (int k = 0; k < band.count; ++k) {
            const QPointF at = polar(c, band.mid(), band.angle(k));
            d.add(circle(at, rho), lw);
            d.addRegionPoint(at);
            if (nested) {
                d.add(circle(at, rho * 0.45), lw);
                d.addRegionPoint(polar(at, rho * 0.72, band.angle(k)));
            }
        }
        d.addRegionPoint(polar(c, band.mid(), band.offset + 0.5 / band.count));
        return true;
    }

    // Filled dots too small to color: ornament in the region around them.
    void tinyDots(int count, double radius, double offset, double dot)
    {
        for (int k = 0; k < count; ++k)
            d.add(circle(polar(c, radius, offset + double(k) / count), dot), 1, true);
    }

    // Leaves afloat in the band, leaning, with an open midrib when wide.
    bool leaves(const Band &band)
    {
        const double hw = qMin(0.3 * band.spacing(), 0.25 * band.width());
        if (!roomy(2 * hw))
            return false;
        const bool rib = roomy(hw - 0.5 * lw);
        const double lean = 0.16 / band.count;
        for (int k = 0; k < band.count; ++k) {
            const double a = band.angle(k);
            const QPointF base = polar(c, band.inner + band.width() * 0.13, a);
            const QPointF tip = polar(c, band.outer - band.width() * 0.13, a + lean);
            d.add(LineShapes::leaf(base, tip, hw), lw);
            if (rib) {
                LinePath midrib;
                midrib.moveTo(base);
                midrib.lineTo(LineShapes::lensPoint(base, tip, hw, 0.62, 0));
                d.add(std::move(midrib), lw);
            }
            d.addRegionPoint(LineShapes::lensPoint(base, tip, hw, 0.42, rib ? 0.55 : 0));
        }
        d.addRegionPoint(polar(c, band.mid(), band.offset + 0.5 / band.count));
        return true;
    }

    // Open spirals afloat in the band: ornament, the band one region.
    bool spirals(const Band &band)
    {
        const double rho = qMin(0.36 * band.width(), 0.33 * band.spacing());
        if (rho < 4 * lw || !detailed)
            return false;
        const double turns = intricate ? 2.2 : 1.6;
        for (int k = 0; k < band.count; ++k)
            d.add(LineShapes::spiral(polar(c, band.mid(), band.angle(k)), rho, turns, band.angle(k)), lw);
        d.addRegionPoint(polar(c, band.mid(), band.offset + 0.5 / band.count));
        return true;
    }

    // The widest disc in a triangle of base `base` and height `height`.
    static double triangleDisc(double base, double height)
    {
        const double side = std::sqrt(base * base / 4 + height * height);
        return 2 * (base * height / 2) / ((base + 2 * side) / 2);
    }

    // A zigzag from circle to circle: triangles pointing out and in.
    bool zigzag(const Band &band)
    {
        const double inner = 2 * band.inner * TurnMath::sinTurns(0.5 / band.count);
        if (!roomy(triangleDisc(inner, band.width()) * 0.85))
            return false;
        QList<QPointF> corners;
        for (int k = 0; k < band.count; ++k) {
            corners.append(polar(c, band.inner, band.angle(k)));
            corners.append(polar(c, band.outer, band.angle(k) + 0.5 / band.count));
        }
        d.add(LineShapes::polygon(corners), lw);
        for (int k = 0; k < band.count; ++k) {
            d.addRegionPoint(polar(c, (2 * band.inner + band.outer) / 3, band.angle(k) + 0.5 / band.count));
            d.addRegionPoint(polar(c, (band.inner + 2 * band.outer) / 3, band.angle(k)));
        }
        return true;
    }

    // Spokes from circle to circle, with a circle in each sector when there
    // is room.
    bool spokes(const Band &band)
    {
        if (!roomy(qMin(band.spacing(), band.width())))
            return false;
        const double rho = qMin(0.25 * band.width(), 0.26 * band.spacing());
        const bool withDots = roomy(2 * rho) && roomy(band.outer - band.mid() - rho);
        for (int k = 0; k < band.count; ++k) {
            const double a = band.angle(k), m = a + 0.5 / band.count;
            d.add(LineShapes::polygon({polar(c, band.inner, a), polar(c, band.outer, a)}, false), lw);
            if (withDots) {
                const QPointF at = polar(c, band.mid(), m);
                d.add(circle(at, rho), lw);
                d.addRegionPoint(at);
                d.addRegionPoint(polar(c, (band.mid() + rho + band.outer) / 2, m));
            } else {
                d.addRegionPoint(polar(c, band.mid(), m));
            }
        }
        return true;
    }

    LineDrawing &d;
    PageRandom &r;
    const MandalaLevel &lv;
    const double lw;
    const bool detailed;
    const bool intricate;
    // The smallest region a motif may make, with a margin for the
    // anti-aliased lines eating into it.
    const double least;
    QPointF c;
};
} // namespace

namespace PageBuilders {
void mandala(LineDrawing &drawing, PageRandom &random, PageLevel level)
{
    Mandala(drawing, random, level).build();
}
} // namespace PageBuilders
