#pragma once
// The curated palettes of the colour dialog: each has a stable id (what the
// preferences keep), a name and 8 to 16 colours, every name by its text key.
// The first is the one offered when none was chosen yet.
#include <QColor>
#include <QList>
#include <QString>

struct PaletteColour {
    QRgb colour;
    const char *nameKey;
};

struct ColourPalette {
    const char *id;
    const char *nameKey;
    QList<PaletteColour> colours;

    QList<QColor> qColours() const;
    // The colours' names in the current language.
    QStringList colourNames() const;
};

namespace ColourPalettes {
inline constexpr int minColours = 8;
inline constexpr int maxColours = 16;

const QList<ColourPalette> &all();
// The index of the palette `id`, or -1.
int indexOf(const QString &id);
} // namespace ColourPalettes
