#pragma once
// The book of pages Kelvory makes itself, there in every copy of the app,
// online or not: a fixed set of generated pages at each level (every kind,
// a few seeds each), and fresh pages made on request.
#include "painter/generator/page_spec.h"

#include <QList>
#include <QString>

namespace MadeForYouBook {
// The fixed pages of `level`, the same in every copy of the app.
QList<PageSpec> pages(PageLevel level);
// All of them, level by level.
QList<PageSpec> allPages();
// A few of them, of every kind and level, to show the book by.
QList<PageSpec> showcase();
// A page never seen before (a seed drawn at random) of `level`, of the
// kind that follows `after` (any kind when none).
PageSpec newPage(PageLevel level, const PageSpec *after = nullptr);
// Another page of the same kind and level.
PageSpec moreLike(const PageSpec &spec);

// Texts in the current language: "Mandala", "Simple", "Mandala, simple".
QString kindName(PageKind kind);
QString levelName(PageLevel level);
QString titleOf(const PageSpec &spec);
} // namespace MadeForYouBook
