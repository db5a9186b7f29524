/*
 * Turns a page spec into a line drawing by finding the builder for its kind and giving it a random
 * source seeded from the whole spec. The drawing then becomes an SVG document and, if asked for, a
 * picture. A second table holds the line width and least region size of each level. Nothing is
 * kept between calls.
 */
#include "painter/generator/page_generator.h"

#include "painter/generator/page_builders.h"

namespace {
using Builder = void (*)(LineDrawing &, PageRandom &, PageLevel);

struct KindBuilder {
    PageKind kind;
    Builder build;
};
constexpr KindBuilder builders[] = {
    {PageKind::Mandala, PageBuilders::mandala},
    {PageKind::Pattern, PageBuilders::pattern},
    {PageKind::Shapes, PageBuilders::shapes},
};

struct LevelLimits {
    PageLevel level;
    double lineWidth;
    double smallestRegion;
};
constexpr LevelLimits levelLimits[] = {
    {PageLevel::Simple, 12, 50},
    {PageLevel::Medium, 6, 16},
    {PageLevel::Intricate, 3.5, 6},
};

const LevelLimits &limitsOf(PageLevel level)
{
    for (const LevelLimits &l : levelLimits)
        if (l.level == level)
            return l;
    // A level without a row gets the limits of Simple, 12 and 50.
    return levelLimits[0];
}
} // namespace

double PageGenerator::lineWidth(PageLevel level)
{
    return limitsOf(level).lineWidth;
}

double PageGenerator::smallestRegion(PageLevel level)
{
    return limitsOf(level).smallestRegion;
}

LineDrawing PageGenerator::draw(const PageSpec &spec)
{
    LineDrawing drawing(pageSize);
    // Kind and level take part in the seed: a mandala and a pattern of one
    // seed share nothing.
    PageRandom random((quint64(spec.kind) << 40) ^ (quint64(spec.level) << 32) ^ spec.seed);
    // A kind without a row runs no builder and leaves the drawing as constructed.
    for (const KindBuilder &b : builders) {
        if (b.kind == spec.kind) {
            b.build(drawing, random, spec.level);
            break;
        }
    }
    return drawing;
}

GeneratedPage GeneratedPage::make(const PageSpec &spec, int longSide)
{
    const LineDrawing drawing = PageGenerator::draw(spec);
    GeneratedPage page;
    page.spec = spec;
    page.svg = drawing.toSvg(spec.idText());
    if (longSide > 0)
        page.picture = drawing.render(drawing.pixelSize(longSide));
    return page;
}
