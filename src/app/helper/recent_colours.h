#pragma once
// The last colours used by strokes and fills, newest first, at most eight,
// kept in the preferences under "recent_colors" as "#AARRGGBB" texts.
//
// Colours are equal when their RGBA values are (alpha included). Stored
// entries that do not read as "#AARRGGBB" are skipped. While the store is not
// loaded the list lives for the session only.
#include <QColor>
#include <QList>
#include <QString>

class RecentColours {
public:
    static constexpr int maxCount = 8;
    static inline const QString key = QStringLiteral("recent_colors");

    static QList<QColor> colours();
    // Moves `colour` to the front (or puts it there), dropping the ninth.
    // Called on every stroke: a colour already first writes nothing.
    static void use(const QColor &colour);
};
