#pragma once
// The two themes, generated from a few seed colours. Each is built at its
// first use and kept for the life of the process.
#include <QColor>
#include <QPalette>
#include <QString>

// Colours the screens keep whatever the theme: their bars and bodies, dark
// text and icons, and the filled buttons of their dialogs. Used through the
// UI kit (app/common/ui_kit.h).
struct ThemeTokens {
    QColor screenBackground; // bars and bodies of the screens (0xFFFAFAFA)
    QColor ink;              // text and icons on them (black, 87 %)
    QColor inkMuted;         // inactive icons, the cancel button (black, 54 %)
    QColor darkFill;         // close and download buttons, the stroke slider (0xFF52525B)
    QColor safeFill;         // the button that keeps work ("no", "save"; green)
    QColor destructiveFill;  // the button that drops work ("yes", "discard"; red)
};

struct ThemeData {
    QString name;
    bool dark = false;
    QColor primary, primaryContainer, secondary, secondaryContainer, tertiary, tertiaryContainer, error;
    QColor appBarBackground, textButton;
    int surfaceTintLevel = 0; // percent of primary blended into surfaces
    int textTintLevel = 0;    // percent of primary blended into text and icons
    // Derived colours.
    QColor background, surface, onSurface, onPrimary, outline, errorContainer, inverseSurface,
        onInverseSurface;
    QPalette palette;
    QString styleSheet;
    ThemeTokens tokens;
};

class AppTheme {
public:
    static const ThemeData &lightTheme1();
    static const ThemeData &darkTheme1();
    // The theme last installed by apply(); the light one until then.
    static const ThemeData &current();

    // Linear blend: `amount` (0..1) of `over` on top of `base`.
    static QColor blend(const QColor &base, const QColor &over, qreal amount);
    // True when the platform's own palette is a dark one.
    static bool systemPrefersDark();
    // Installs the theme that matches the system's light or dark setting.
    static void applyForSystem();
    static void apply(const ThemeData &theme);
};
