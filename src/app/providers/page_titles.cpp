/*
 * Keeps one process-wide hash from page id to trimmed title; a blank title leaves the one stored
 * earlier in place.
 */
#include "app/providers/page_titles.h"

#include <QHash>

namespace {
QHash<qint64, QString> &titles()
{
    static QHash<qint64, QString> byId;
    return byId;
}
} // namespace

namespace PageTitles {
void remember(qint64 pageId, const QString &title)
{
    if (!title.trimmed().isEmpty())
        titles().insert(pageId, title.trimmed());
}

QString of(qint64 pageId)
{
    return titles().value(pageId);
}
} // namespace PageTitles
