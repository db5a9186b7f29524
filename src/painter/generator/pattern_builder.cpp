// Geometric patterns inside a frame: a honeycomb, a lattice of eight-point
// stars, bands woven over and under, or a maze of curved tiles (quarter
// circles joining the middles of a tile's sides). The frame is a whole
// number of cells, so the pieces it cuts off are halves and quarters of
// cells, never slivers; lines reaching the frame end on it.
#include "painter/generator/line_shapes.h"
#include "painter/generator/page_builders.h"
#include "painter/generator/page_generator.h"
#include "painter/generator/turn_math.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

using TurnMath::polar;

namespace {
enum class Style { Hexagons, Stars, Weave, Truchet };

struct PatternLevel {
    PageLevel level;
    QList<Style> styles;
    double hexSide, starCell, weavePeriod, truchetTile;
};

const QList<PatternLevel> &levels()
{
    static const QList<PatternLevel> table = {
        {PageLevel::Simple, {Style::Hexagons, Style::Truchet}, 125, 0, 0, 200},
        {PageLevel::Medium, {Style::Hexagons, Style::Stars, Style::Weave, Style::Truchet}, 78, 170, 170, 130},
        {PageLevel::Intricate,
         {Style::Hexagons, Style::Stars, Style::Weave, Style::Truchet},
         50,
         120,
         110,
         80},
    };
    return table;
}

const PatternLevel &levelOf(PageLevel level)
{
    for (const PatternLevel &l : levels())
        if (l.level == level)
            return l;
    return levels().first();
}

// The part of segment a-b inside `r` (Liang-Barsky), if any.
std::optional<std::pair<QPointF, QPointF>> clipped(QPointF a, QPointF b, const QRectF &r)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = qMax(t0, t);
        else
            t1 = qMin(t1, t);
    }
    if (t0 >= t1 - 1e-9)
        return std::nullopt;
    return std::pair{a + (b - a) * t0, a + (b - a) * t1};
}

class Pattern {
public:
    Pattern(LineDrawing &drawing, PageRandom &random, PageLevel level)
        : d(drawing), r(random), lv(levelOf(level)), lw(PageGenerator::lineWidth(level)),
          detailed(level != PageLevel::Simple), intricate(level == PageLevel::Intricate)
    {
    }

    void build()
    {
        switch (lv.styles[r.below(int(lv.styles.size()))]) {
        case Style::Hexagons:
            hexagons();
            break;
        case Style::Stars:
            stars();
            break;
        case Style::Weave:
            weave();
            break;
        case Style::Truchet:
            truchet();
            break;
        }
        d.add(
            LineShapes::polygon({frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()}),
            lw);
        d.setOutsidePoint(QPointF(20, 20));
    }

private:
    // The frame: `across` x `down` cells of the given size, centred on the page.
    void frameOf(double cellWidth, double cellHeight, int extraWidthCells = 0)
    {
        const double roomW = d.size().width() - 2 * margin, roomH = d.size().height() - 2 * margin;
        across = qMax(1, int(std::floor(roomW / cellWidth)) - extraWidthCells);
        down = qMax(1, int(std::floor(roomH / cellHeight)));
        const double w = across * cellWidth, h = down * cellHeight;
        frame = QRectF((d.size().width() - w) / 2, (d.size().height() - h) / 2, w, h);
    }

    void segment(QPointF a, QPointF b)
    {
        // Shared edges once (either way round).
        const auto key = [](QPointF p) {
            return (qint64(LinePath::quantise(p.x())) << 32) ^ qint64(quint32(LinePath::quantise(p.y())));
        };
        const qint64 ka = key(a), kb = key(b);
        const QPair<qint64, qint64> edge = ka < kb ? qMakePair(ka, kb) : qMakePair(kb, ka);
        if (drawn.contains(edge))
            return;
        drawn.insert(edge);
        if (const auto part = clipped(a, b, frame))
            d.add(LineShapes::polygon({part->first, part->second}, false), lw);
    }

    void polygonClipped(const QList<QPointF> &corners)
    {
        for (qsizetype i = 0; i < corners.size(); ++i)
            segment(corners[i], corners[(i + 1) % corners.size()]);
    }

    bool inside(QPointF p, double clearance) const
    {
        return frame.adjusted(clearance, clearance, -clearance, -clearance).contains(p);
    }

    QPointF clampInside(QPointF p, double by) const
    {
        const QRectF in = frame.adjusted(by, by, -by, -by);
        return QPointF(qBound(in.left(), p.x(), in.right()), qBound(in.top(), p.y(), in.bottom()));
    }

    // Pointy-topped hexagons; whole ones get a smaller one inside, and at
    // the finest level spokes between the two.
    void hexagons()
    {
        const double s = lv.hexSide * r.range(0.9, 1.1);
        const double w = std::sqrt(3.0) * s;
        // Some whole cells of the simplest honeycomb hold a circle.
        const int circlesIn = detailed ? 0 : r.between(20, 45);
        frameOf(w, 1.5 * s);
        for (int j = -1; j <= down + 1; ++j) {
            for (int i = -1; i <= across + 1; ++i) {
                const QPointF centre(frame.left() + i * w + (j % 2 ? w / 2 : 0), frame.top() + j * 1.5 * s);
                const QList<QPointF> outer = LineShapes::regularCorners(centre, s, 6, -0.25);
                polygonClipped(outer);
                if (!frame.adjusted(-0.01, -0.01, 0.01, 0.01).contains(centre))
                    continue;
                const bool whole = inside(centre, s) && inside(centre, w / 2);
                if (!detailed && whole && r.chance(circlesIn)) {
                    d.add(LineShapes::circle(centre, 0.36 * s), lw);
                    d.addRegionPoint(centre);
                    d.addRegionPoint(polar(centre, 0.7 * s, -0.25));
                    continue;
                }
                if (!detailed || !whole) {
                    d.addRegionPoint(clampInside(centre, 0.4 * s));
                    continue;
                }
                const QList<QPointF> inner = LineShapes::regularCorners(centre, s * 0.5, 6, -0.25);
                polygonClipped(inner);
                d.addRegionPoint(centre);
                if (intricate) {
                    for (int k = 0; k < 6; ++k) {
                        segment(inner[k], outer[k]);
                        d.addRegionPoint(polar(centre, 0.65 * s, -0.25 + (k + 0.5) / 6.0));
                    }
                } else {
                    d.addRegionPoint(polar(centre, 0.75 * s, -0.25));
                }
            }
        }
    }

    // Eight-point stars (a square and a diamond) on a square lattice, the
    // diamonds' tips touching; a small circle in each star's heart at the
    // finest level.
    void stars()
    {
        const double cell = lv.starCell * r.range(0.92, 1.08);
        frameOf(cell, cell);
        const double a = r.range(0.33, 0.37) * cell, half = cell / 2;
        for (int j = 0; j < down; ++j) {
            for (int i = 0; i < across; ++i) {
                const QPointF c(frame.left() + (i + 0.5) * cell, frame.top() + (j + 0.5) * cell);
                d.add(LineShapes::polygon({c + QPointF(half, 0), c + QPointF(0, half), c + QPointF(-half, 0),
                                           c + QPointF(0, -half)}),
                      lw);
                d.add(LineShapes::polygon(
                          {c + QPointF(-a, -a), c + QPointF(a, -a), c + QPointF(a, a), c + QPointF(-a, a)}),
                      lw);
                if (intricate) {
                    d.add(LineShapes::circle(c, 0.12 * cell), lw);
                    d.addRegionPoint(c + QPointF((0.12 * cell + a) / 2, 0));
                }
                d.addRegionPoint(c);
                // The square's corners outside the diamond, and the diamond's
                // tips outside the square: their middles.
                for (const QPointF dir : {QPointF(1, 1), QPointF(1, -1), QPointF(-1, 1), QPointF(-1, -1)})
                    d.addRegionPoint(c + dir * ((a + half) / 3));
                for (const QPointF dir : {QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0), QPointF(0, -1)})
                    d.addRegionPoint(c + dir * ((half + 2 * a) / 3));
            }
        }
        // The diamonds between the stars, around the lattice's corners.
        for (int j = 0; j <= down; ++j) {
            for (int i = 0; i <= across; ++i) {
                const QPointF v(frame.left() + i * cell, frame.top() + j * cell);
                const bool left = i == 0, right = i == across, top = j == 0, bottom = j == down;
                if ((left || right) && (top || bottom))
                    continue;
                const QPointF in((left    ? 1
                                  : right ? -1
                                          : 0) *
                                     0.12 * cell,
                                 (top      ? 1
                                  : bottom ? -1
                                           : 0) *
                                     0.12 * cell);
                d.addRegionPoint(v + in);
            }
        }
    }

    // Bands at +-45 degrees, each crossing passing over and under in turn.
    void weave()
    {
        const double p = lv.weavePeriod * r.range(0.92, 1.08);
        frameOf(p, p);
        const double h = p * (intricate ? r.range(0.11, 0.14) : r.range(0.13, 0.17));
        const double off = h * std::sqrt(2.0);
        const double W = frame.width(), H = frame.height();
        const QPointF o = frame.topLeft();
        auto at = [o](double u, double v) { return o + QPointF((u + v) / 2, (u - v) / 2); };
        const int kMax = int((W + H) / p) + 1, lMin = -int(H / p) - 1, lMax = int(W / p) + 1;
        // Outlines of the bands along u (x + y const), parametrised by v.
        for (int k = -1; k <= kMax; ++k) {
            const double u0 = (k + 0.5) * p;
            for (const double s : {-1.0, 1.0}) {
                const double u = u0 + s * off;
                QList<std::pair<double, double>> cuts;
                for (int l = lMin; l <= lMax; ++l)
                    if ((k + l) % 2 != 0)
                        cuts.append({(l + 0.5) * p - off, (l + 0.5) * p + off});
                strand(cuts, qMax(-u, u - 2 * H), qMin(2 * W - u, u), [&](double v) { return at(u, v); });
            }
        }
        // Outlines of the bands along v (x - y const), parametrised by u.
        for (int l = lMin; l <= lMax; ++l) {
            const double v0 = (l + 0.5) * p;
            for (const double s : {-1.0, 1.0}) {
                const double v = v0 + s * off;
                QList<std::pair<double, double>> cuts;
                for (int k = -1; k <= kMax; ++k)
                    if ((k + l) % 2 == 0)
                        cuts.append({(k + 0.5) * p - off, (k + 0.5) * p + off});
                strand(cuts, qMax(-v, v), qMin(2 * W - v, v + 2 * H), [&](double u) { return at(u, v); });
            }
        }
        // Each crossing is the middle of the piece of the band on top; the
        // cells between the bands get a circle at the finest level.
        const double e = p / (2 * std::sqrt(2.0)) - h;
        const double rho = 0.4 * e;
        for (int k = -1; k <= kMax; ++k) {
            for (int l = lMin; l <= lMax; ++l) {
                const QPointF crossing = at((k + 0.5) * p, (l + 0.5) * p);
                if (inside(crossing, p / 2))
                    d.addRegionPoint(crossing);
                const QPointF cellCentre = at(k * p, l * p);
                if (!inside(cellCentre, p / 2))
                    continue;
                if (intricate) {
                    d.add(LineShapes::circle(cellCentre, rho), lw);
                    d.addRegionPoint(cellCentre + QPointF((rho + e * std::sqrt(2.0)) / 2, 0));
                }
                d.addRegionPoint(cellCentre);
            }
        }
    }

    // The visible pieces of one outline from `from` to `to`, less `cuts`.
    template <class At> void strand(QList<std::pair<double, double>> cuts, double from, double to, At at)
    {
        if (to <= from)
            return;
        std::sort(cuts.begin(), cuts.end());
        double start = from;
        for (const auto &[c0, c1] : cuts) {
            if (c1 <= start || c0 >= to)
                continue;
            if (c0 > start)
                piece(at(start), at(c0));
            start = qMax(start, c1);
        }
        if (start < to)
            piece(at(start), at(to));
    }

    void piece(QPointF a, QPointF b)
    {
        if (const auto part = clipped(a, b, frame))
            d.add(LineShapes::polygon({part->first, part->second}, false), lw);
    }

    // Curved tiles: each tile joins the middles of its sides by two quarter
    // circles about opposite corners, turned one way or the other at random.
    // At the finest level each curve is a ribbon (two arcs); at the middle
    // level a circle sits on each inner corner of the lattice.
    void truchet()
    {
        const double t = lv.truchetTile;
        frameOf(t, t);
        const int nx = across, ny = down;
        std::vector<bool> turned(std::size_t(nx) * ny);
        for (auto &&b : turned)
            b = r.chance(50);
        // Corners of a tile: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
        const QPointF cornerOffset[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const double radii[2] = {intricate ? 0.38 : 0.5, intricate ? 0.62 : 0.5};
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                const QPointF tl(frame.left() + i * t, frame.top() + j * t);
                const bool tr = turned[std::size_t(j) * nx + i];
                for (const int corner : {tr ? 1 : 0, tr ? 3 : 2}) {
                    const QPointF centre = tl + cornerOffset[corner] * t;
                    // The quarter inside the tile: from the corner's angle.
                    const double from = 0.25 * corner;
                    for (int ring = 0; ring < (intricate ? 2 : 1); ++ring) {
                        LinePath arc;
                        LineShapes::addArc(arc, centre, radii[ring] * t, from, from + 0.25, true);
                        d.add(std::move(arc), lw);
                    }
                }
            }
        }
        const bool circles = detailed && !intricate;
        if (circles) {
            for (int j = 1; j < ny; ++j)
                for (int i = 1; i < nx; ++i) {
                    const QPointF v(frame.left() + i * t, frame.top() + j * t);
                    d.add(LineShapes::circle(v, 0.18 * t), lw);
                    d.addRegionPoint(v);
                }
        }
        truchetRegions(turned, circles);
    }

    // Which parts of the tiles join into one region, and a point in each.
    void truchetRegions(const std::vector<bool> &turned, bool circles)
    {
        const int nx = across, ny = down;
        const double t = lv.truchetTile;
        // Parts of a tile: 0..3 the corners' pieces (the middle piece is the
        // corners without an arc), 4..7 the ribbons about the corners.
        const int partsPerTile = 8;
        std::vector<int> parent(std::size_t(nx) * ny * partsPerTile);
        std::iota(parent.begin(), parent.end(), 0);
        auto find = [&parent](int x) {
            while (parent[x] != x)
                x = parent[x] = parent[parent[x]];
            return x;
        };
        auto join = [&](int a, int b) { parent[find(a)] = find(b); };
        auto arcAt = [&](int i, int j, int corner) {
            const bool tr = turned[std::size_t(j) * nx + i];
            return tr ? (corner == 1 || corner == 3) : (corner == 0 || corner == 2);
        };
        auto id = [&](int i, int j, int part) { return (j * nx + i) * partsPerTile + part; };
        // The piece holding a corner: its own with an arc about it, else the
        // middle piece (kept under the first corner without an arc).
        auto pieceOf = [&](int i, int j, int corner) {
            if (arcAt(i, j, corner))
                return id(i, j, corner);
            return id(i, j, arcAt(i, j, 0) ? 1 : 0);
        };
        // Across a side shared by corners a (this tile) and a' (neighbour):
        // its ends join corner pieces, and with ribbons, its middle joins
        // the ribbons about the two corners of the side's ends.
        auto joinSide = [&](int i, int j, int c0, int c1, int i2, int j2, int d0, int d1) {
            join(pieceOf(i, j, c0), pieceOf(i2, j2, d0));
            join(pieceOf(i, j, c1), pieceOf(i2, j2, d1));
            if (intricate) {
                // The ribbon at this side's middle is about whichever end has the arc.
                const int mine = id(i, j, 4 + (arcAt(i, j, c0) ? c0 : c1));
                const int theirs = id(i2, j2, 4 + (arcAt(i2, j2, d0) ? d0 : d1));
                join(mine, theirs);
            }
        };
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                // The middle piece holds both corners without an arc.
                const int a = arcAt(i, j, 0) ? 1 : 0;
                join(pieceOf(i, j, a), pieceOf(i, j, a + 2));
                if (i + 1 < nx)
                    joinSide(i, j, 1, 2, i + 1, j, 0, 3);
                if (j + 1 < ny)
                    joinSide(i, j, 3, 2, i, j + 1, 0, 1);
            }
        }
        const QPointF cornerOffset[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const QPointF inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        QSet<int> marked;
        auto mark = [&](int part, QPointF p) {
            if (marked.contains(find(part)))
                return;
            marked.insert(find(part));
            d.addRegionPoint(p);
        };
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                const QPointF tl(frame.left() + i * t, frame.top() + j * t);
                for (int corner = 0; corner < 4; ++corner) {
                    const QPointF k = tl + cornerOffset[corner] * t;
                    const bool innerVertex = circles && i + int(cornerOffset[corner].x()) > 0 &&
                                             i + int(cornerOffset[corner].x()) < nx &&
                                             j + int(cornerOffset[corner].y()) > 0 &&
                                             j + int(cornerOffset[corner].y()) < ny;
                    if (arcAt(i, j, corner)) {
                        const double reach = intricate ? 0.19 : innerVertex ? 0.24 : 0.2;
                        mark(pieceOf(i, j, corner), k + inward[corner] * (reach * t));
                        if (intricate)
                            mark(id(i, j, 4 + corner), k + inward[corner] * (0.5 / std::sqrt(2.0) * t));
                    } else {
                        mark(pieceOf(i, j, corner), k + inward[corner] * ((innerVertex ? 0.24 : 0.25) * t));
                    }
                }
            }
        }
    }

    LineDrawing &d;
    PageRandom &r;
    const PatternLevel &lv;
    const double lw;
    const bool detailed;
    const bool intricate;
    static constexpr double margin = 60;
    QRectF frame;
    int across = 1, down = 1;
    QSet<QPair<qint64, qint64>> drawn;
};
} // namespace

namespace PageBuilders {
void pattern(LineDrawing &drawing, PageRandom &random, PageLevel level)
{
    Pattern(drawing, random, level).build();
}
} // namespace PageBuilders
