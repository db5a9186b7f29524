#pragma once
// The palette last chosen in the colour dialog, kept in the preferences
// under "color_palette" as the palette's id, so that the dialog opens on it
// in this run and the next. While the store is not loaded the choice lives
// for the session only.
#include <QString>

class ChosenPalette {
public:
    static inline const QString key = QStringLiteral("color_palette");

    // The stored id (empty when none was chosen).
    static QString id();
    // Writes nothing when `id` is already the stored one.
    static void store(const QString &id);
};
