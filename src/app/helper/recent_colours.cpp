#include "app/helper/recent_colours.h"

#include "app/helper/shared_preference_helper.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace {
// The list while the store is not loaded.
QList<QColor> s_session;

QList<QColor> readStored()
{
    QList<QColor> colours;
    // A one-entry list comes back from the settings file as a plain text,
    // which toStringList() turns into a list again.
    const QStringList texts = SharedPreference::value(RecentColours::key).toStringList();
    for (const QString &text : texts) {
        if (colours.size() == RecentColours::maxCount)
            break;
        if (text.size() != 9 || !text.startsWith(QLatin1Char('#')))
            continue;
        const QColor colour = QColor::fromString(text);
        if (!colour.isValid())
            continue;
        const bool seen = std::any_of(colours.cbegin(), colours.cend(),
                                      [&](const QColor &c) { return c.rgba() == colour.rgba(); });
        if (!seen)
            colours.append(colour);
    }
    return colours;
}
} // namespace

QList<QColor> RecentColours::colours()
{
    return SharedPreference::isLoaded() ? readStored() : s_session;
}

void RecentColours::use(const QColor &colour)
{
    if (!colour.isValid())
        return;
    const QRgb rgba = colour.rgba();
    QList<QColor> list = colours();
    if (!list.isEmpty() && list.first().rgba() == rgba)
        return;
    list.removeIf([rgba](const QColor &c) { return c.rgba() == rgba; });
    list.prepend(QColor::fromRgba(rgba));
    if (list.size() > maxCount)
        list.resize(maxCount);

    if (!SharedPreference::isLoaded()) {
        s_session = list;
        return;
    }
    QStringList texts;
    for (const QColor &c : std::as_const(list))
        texts.append(c.name(QColor::HexArgb).toUpper());
    // A failed write still leaves the list in the store's memory copy, so the
    // session keeps it.
    SharedPreference::setValue(key, texts);
}
