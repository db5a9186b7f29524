#pragma once
// The titles of the pages opened in this run, by page id: a catalog page's
// name, a file's name. The coloring screen knows a page by its id alone; the
// draft store writes the title remembered here with the page's draft, so the
// drafts list can name it. UI thread only.
#include <QString>

namespace PageTitles {
// `title` empty: nothing is remembered.
void remember(qint64 pageId, const QString &title);
// Empty when none was remembered.
QString of(qint64 pageId);
} // namespace PageTitles
