/*
 * Builds page specs from a kind, a level and a seed; no picture is made here. The fixed pages pair
 * each seed with each kind, so their order and content depend only on constant tables. Fresh pages
 * draw a random seed and draw again if it would repeat a listed page. Names go through the
 * translation service at each call, so they follow the current language.
 */
#include "app/modules/made_for_you/made_for_you_book.h"

#include "framework/translation_service.h"

#include <QRandomGenerator>
#include <iterator>

namespace {
// Seeds whose pages were looked at and kept; each kind takes them all.
constexpr quint32 bookSeeds[] = {11, 29, 47, 83};

struct Named {
    PageKind kind;
    const char *key;
};
constexpr Named kindKeys[] = {
    {PageKind::Mandala, "kindMandala"}, {PageKind::Pattern, "kindPattern"}, {PageKind::Shapes, "kindShapes"}};

struct NamedLevel {
    PageLevel level;
    const char *key;
};
constexpr NamedLevel levelKeys[] = {
    {PageLevel::Simple, "levelSimple"}, {PageLevel::Medium, "levelMedium"}, {PageLevel::Intricate, "levelIntricate"}};

quint32 freshSeed(const QList<PageSpec> &avoid, PageKind kind, PageLevel level)
{
    // The list to avoid is tiny beside the 2^32 possible seeds, so the first draw nearly always
    // ends the loop.
    for (;;) {
        const quint32 seed = QRandomGenerator::global()->generate();
        if (!avoid.contains(PageSpec{kind, level, seed}))
            return seed;
    }
}
} // namespace

namespace MadeForYouBook {
QList<PageSpec> pages(PageLevel level)
{
    QList<PageSpec> list;
    // Seeds run on the outside so that kinds alternate: seed 11 in each kind, then seed 29 in each
    // kind, and so on.
    for (const quint32 seed : bookSeeds)
        for (const PageKind kind : allPageKinds)
            list.append(PageSpec{kind, level, seed});
    return list;
}

QList<PageSpec> allPages()
{
    QList<PageSpec> list;
    for (const PageLevel level : allPageLevels)
        list += pages(level);
    return list;
}

QList<PageSpec> showcase()
{
    // The seeds come from the fixed book, so a page colored from here is the same page, with the
    // same draft, as in the book.
    return {PageSpec{PageKind::Mandala, PageLevel::Medium, bookSeeds[0]},
            PageSpec{PageKind::Shapes, PageLevel::Simple, bookSeeds[0]},
            PageSpec{PageKind::Pattern, PageLevel::Medium, bookSeeds[1]},
            PageSpec{PageKind::Mandala, PageLevel::Intricate, bookSeeds[2]}};
}

PageSpec newPage(PageLevel level, const PageSpec *after)
{
    PageKind kind = allPageKinds[QRandomGenerator::global()->bounded(int(std::size(allPageKinds)))];
    if (after) {
        const auto *at = std::find(std::begin(allPageKinds), std::end(allPageKinds), after->kind);
        // Takes the next kind and wraps at the end: with three kinds, the last one gives (2 + 1) %
        // 3 = 0, the first again.
        kind = allPageKinds[(std::distance(std::begin(allPageKinds), at) + 1) % std::size(allPageKinds)];
    }
    return PageSpec{kind, level, freshSeed(allPages(), kind, level)};
}

PageSpec moreLike(const PageSpec &spec)
{
    QList<PageSpec> avoid = allPages();
    // The given page may be a made one that the fixed book lacks, so it is added to keep the
    // result different from it.
    avoid.append(spec);
    return PageSpec{spec.kind, spec.level, freshSeed(avoid, spec.kind, spec.level)};
}

QString kindName(PageKind kind)
{
    for (const Named &n : kindKeys)
        if (n.kind == kind)
            return tr_(n.key);
    return {};
}

QString levelName(PageLevel level)
{
    for (const NamedLevel &n : levelKeys)
        if (n.level == level)
            return tr_(n.key);
    return {};
}

QString titleOf(const PageSpec &spec)
{
    return tr_("generatedPageTitle").arg(kindName(spec.kind), levelName(spec.level));
}
} // namespace MadeForYouBook
