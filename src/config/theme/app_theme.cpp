/*
 * Defines the light and the dark theme and installs one of them in the application. Each theme
 * sets a few base colours and tint levels, from which derive() works out the remaining colours,
 * the palette and the dialog style sheet. apply() keeps a copy for current() and hands the palette
 * and two properties to the application; one of these properties later tells systemPrefersDark()
 * that the palette in place is our own.
 */
#include "config/theme/app_theme.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>
#include <memory>
#include <optional>

namespace {
// fromRgba keeps the alpha byte; the QColor constructor taking a QRgb would ignore it.
QColor argb(quint32 v)
{
    return QColor::fromRgba(v);
}

// Picks dark or white text by HSL lightness. The light theme's primary 0xFAFAFA has about 0.98 and
// gets dark text; the dark theme's 0x0064D2 has about 0.41 and gets white.
QColor contrastOn(const QColor &c)
{
    return c.lightnessF() > 0.55 ? QColor(0, 0, 0, 0xDE) : QColor(Qt::white);
}

// A copy: apply() may be given a theme that does not outlive the call.
std::optional<ThemeData> s_current;

// The screens draw their bars, bodies and dialog buttons alike in both themes.
ThemeTokens screenTokens()
{
    ThemeTokens k;
    k.screenBackground = argb(0xFFFAFAFA);
    k.ink = QColor(0, 0, 0, 0xDE);
    k.inkMuted = QColor(0, 0, 0, 0x8A);
    k.darkFill = argb(0xFF52525B);
    k.safeFill = argb(0xFF4CAF50);
    k.destructiveFill = argb(0xFFF44336);
    return k;
}

// Needs dark, primary, tertiary, error, textButton and both tint levels set beforehand. The order
// inside matters too: outline is mixed from surface and onSurface, and the palette uses all of
// them.
void derive(ThemeData &t)
{
    const QColor base = t.dark ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white);
    const QColor ink = t.dark ? QColor(Qt::white) : QColor(0x1C, 0x1B, 0x1F);
    // The page background takes the strongest tint, cards and dialogs half of it.
    t.background = AppTheme::blend(base, t.primary, t.surfaceTintLevel / 100.0);
    // In the dark theme, level 15 mixes 0.15 of the primary into the background and 0.075 into the
    // surface: the blue channel goes from 18 towards 210 and ends at 47 and 32.
    t.surface = AppTheme::blend(base, t.primary, t.surfaceTintLevel / 200.0);
    // Text takes half of its level: 30 in the dark theme means 0.15 of the primary.
    t.onSurface = AppTheme::blend(ink, t.primary, t.textTintLevel / 100.0 * 0.5);
    t.onPrimary = contrastOn(t.primary);
    t.outline = AppTheme::blend(t.surface, t.onSurface, 0.38);
    t.errorContainer = AppTheme::blend(base, t.error, t.dark ? 0.35 : 0.18);
    t.inverseSurface = t.dark ? QColor(0xE6, 0xE1, 0xE5) : QColor(0x31, 0x30, 0x33);
    t.onInverseSurface = contrastOn(t.inverseSurface);

    QPalette p;
    p.setColor(QPalette::Window, t.background);
    p.setColor(QPalette::WindowText, t.onSurface);
    p.setColor(QPalette::Base, t.surface);
    p.setColor(QPalette::AlternateBase, AppTheme::blend(t.surface, t.onSurface, 0.04));
    p.setColor(QPalette::Text, t.onSurface);
    p.setColor(QPalette::Button, t.surface);
    p.setColor(QPalette::ButtonText, t.onSurface);
    p.setColor(QPalette::Highlight, t.tertiary);
    p.setColor(QPalette::HighlightedText, contrastOn(t.tertiary));
    p.setColor(QPalette::ToolTipBase, t.inverseSurface);
    p.setColor(QPalette::ToolTipText, t.onInverseSurface);
    p.setColor(QPalette::PlaceholderText, t.outline);
    p.setColor(QPalette::Link, t.tertiary);
    p.setColor(QPalette::Mid, t.outline);
    // setColor without a group writes all groups, so the disabled colours must come after the
    // general ones. Each fades the text towards the colour it stands on.
    p.setColor(QPalette::Disabled, QPalette::WindowText, AppTheme::blend(t.background, t.onSurface, 0.38));
    p.setColor(QPalette::Disabled, QPalette::Text, AppTheme::blend(t.surface, t.onSurface, 0.38));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, AppTheme::blend(t.surface, t.onSurface, 0.38));
    t.palette = p;

    // Material-2 metrics: text buttons 40 x 40 minimum with round ends,
    // dialogs with radius 5, a comfortable (one step denser) spacing.
    t.styleSheet = QStringLiteral("QPushButton[flat=\"true\"] { color: %1; min-width: 40px; min-height: 40px;"
                                  " border-radius: 20px; padding: 0 12px; border: none; }"
                                  "QPushButton[flat=\"true\"]:hover { background: %2; }"
                                  "QFrame#dialogCard { border-radius: 5px; background: %3; }")
                       .arg(t.textButton.name(), AppTheme::blend(t.surface, t.textButton, 0.12).name(),
                            t.surface.name());
}
} // namespace

// Amount 0 gives `base` and 1 gives `over`; values outside are clamped. Alpha is mixed like the
// colours, so two opaque colours stay opaque.
QColor AppTheme::blend(const QColor &base, const QColor &over, qreal amount)
{
    amount = std::clamp(amount, 0.0, 1.0);
    // Adding 0.5 before the cut to int rounds to the nearest step; channels are never negative, so
    // this holds in both directions.
    auto mix = [amount](int a, int b) { return int(a + (b - a) * amount + 0.5); };
    return QColor(mix(base.red(), over.red()), mix(base.green(), over.green()), mix(base.blue(), over.blue()),
                  mix(base.alpha(), over.alpha()));
}

// Built once at the first call and kept until the program ends, so the reference stays valid.
// Fields copied from others, such as appBarBackground, must follow their source, and derive()
// comes last.
const ThemeData &AppTheme::lightTheme1()
{
    static const ThemeData theme = [] {
        ThemeData t;
        t.name = QStringLiteral("lightTheme1");
        t.primary = argb(0xFFFAFAFA);
        t.primaryContainer = argb(0xFF689F38);
        t.secondary = argb(0xFFA3E635);
        t.secondaryContainer = argb(0xFFDCEDC8);
        t.tertiary = argb(0xFF0284C7);
        t.tertiaryContainer = argb(0xFFD3EFEF);
        t.error = argb(0xFFB00020);
        t.appBarBackground = t.primary;
        t.textButton = t.tertiary;
        t.surfaceTintLevel = 20;
        t.textTintLevel = 20;
        t.tokens = screenTokens();
        derive(t);
        return t;
    }();
    return theme;
}

const ThemeData &AppTheme::darkTheme1()
{
    static const ThemeData theme = [] {
        ThemeData t;
        t.name = QStringLiteral("darkTheme1");
        t.dark = true;
        t.primary = argb(0xFF0064D2);
        t.primaryContainer = argb(0xFF0D47A1);
        t.secondary = argb(0xFF81D4FA);
        t.secondaryContainer = argb(0xFF004B73);
        t.tertiary = argb(0xFFE1F5FE);
        t.tertiaryContainer = argb(0xFF1A567D);
        t.error = argb(0xFFCF6679);
        // Unlike the light theme, the bar takes the secondary container and the text buttons take
        // the primary.
        t.appBarBackground = t.secondaryContainer;
        t.textButton = t.primary;
        t.surfaceTintLevel = 15;
        t.textTintLevel = 30;
        t.tokens = screenTokens();
        derive(t);
        return t;
    }();
    return theme;
}

// Answers the light theme until apply() has run. The reference to s_current shows the new theme
// after a later apply().
const ThemeData &AppTheme::current()
{
    return s_current ? *s_current : lightTheme1();
}

bool AppTheme::systemPrefersDark()
{
    // Qt 6.4 has no colour-scheme query. Drop our own palette for a moment
    // and look at the platform theme's: a dark window with light text means
    // the desktop is set to dark.
    const QVariant current = QCoreApplication::instance() ? qApp->property("kelvoryTheme") : QVariant();
    // The property is set by apply(), so before the first theme there is nothing of ours to drop.
    // The platform palette stays in place afterwards; applyForSystem() installs a theme right
    // after asking.
    if (current.isValid())
        QGuiApplication::setPalette(QPalette());
    const QPalette platform = QGuiApplication::palette();
    // Both conditions must hold, so a palette with dark window and dark text counts as light.
    const bool dark = platform.color(QPalette::Window).lightnessF() < 0.5 &&
                      platform.color(QPalette::WindowText).lightnessF() > 0.5;
    return dark;
}

void AppTheme::applyForSystem()
{
    apply(systemPrefersDark() ? darkTheme1() : lightTheme1());
}

void AppTheme::apply(const ThemeData &theme)
{
    // Stored before the application is looked up, so current() answers the chosen theme even
    // without a QApplication.
    s_current = theme;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    QApplication::setPalette(theme.palette);
    // The sheet is for dialogs only (ScreenFrame::setDialogStyleSheet): an
    // application-wide sheet would send every widget through the style-sheet
    // style and slow the first frame down.
    app->setProperty("kelvoryDialogStyleSheet", theme.styleSheet);
    // Marks the palette as ours for systemPrefersDark().
    app->setProperty("kelvoryTheme", theme.name);
}
