#pragma once
// The two themes, generated from a few seed colours. Each is built at its
// first use and kept for the life of the process.
#include <QColor>
#include <QPalette>
#include <QString>

struct ThemeData {
    QString name;
    bool dark = false;
    QColor primary, primaryContainer, secondary, secondaryContainer, tertiary, tertiaryContainer, error;
    QColor appBarBackground, textButton;
    int surfaceTintLevel = 0; // percent of primary blended into surfaces
    int textTintLevel = 0;    // percent of primary blended into text and icons
    // Derived colours.
    QColor background, surface, onSurface, onPrimary, outline, errorContainer, inverseSurface, onInverseSurface;
    QPalette palette;
    QString styleSheet;
};

class AppTheme {
public:
    static const ThemeData &lightTheme1();
    static const ThemeData &darkTheme1();

    // Linear blend: `amount` (0..1) of `over` on top of `base`.
    static QColor blend(const QColor &base, const QColor &over, qreal amount);
    // True when the platform's own palette is a dark one.
    static bool systemPrefersDark();
    // Installs the theme that matches the system's light or dark setting.
    static void applyForSystem();
    static void apply(const ThemeData &theme);
};
