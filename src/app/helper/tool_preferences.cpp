/*
 * Carries the free style settings between the painter controller and the preferences. stored()
 * starts from default settings and replaces the fields whose stored value passes its check;
 * store() writes them back key by key through write(). follow() ties the two together by calling
 * store() when a controller's settings change.
 */
#include "app/helper/tool_preferences.h"

#include "app/helper/shared_preference_helper.h"
#include "painter/controllers/painter_controller.h"

#include <cmath>

namespace {
QString modeName(FreeStyleMode mode)
{
    switch (mode) {
    case FreeStyleMode::fill:
        return QStringLiteral("fill");
    case FreeStyleMode::erase:
        return QStringLiteral("erase");
    case FreeStyleMode::draw:
    case FreeStyleMode::none:
        break;
    }
    return QStringLiteral("draw");
}

// The position is the FreeStyleBrush value: stored() casts the index to the enum and store()
// indexes with the enum. A new or moved brush needs the same change here and in the loop's count
// of 4.
const char *const brushNames[] = {"pen", "marker", "crayon", "pencil"};

// Writes only what changed: the store writes its file on every call.
void write(const QString &key, const QVariant &value)
{
    // A key not stored yet reads as an invalid variant, which differs from the new value and so
    // gets written.
    if (SharedPreference::value(key) != value)
        SharedPreference::setValue(key, value);
}
// Compares as text, so a real bool and a text from the settings file read alike. Anything else, a
// missing key included, gives false.
bool readInsideLines()
{
    const QVariant value = SharedPreference::value(ToolPreferences::insideLinesKey);
    const QString text = value.toString();
    return text == QLatin1String("true") || text == QLatin1String("1");
}
} // namespace

FreeStyleSettings ToolPreferences::stored()
{
    FreeStyleSettings tools;
    if (!SharedPreference::isLoaded())
        return tools;
    const QString mode = SharedPreference::value(modeKey).toString();
    // Other texts, "draw" included, leave the default mode in place.
    if (mode == QLatin1String("fill"))
        tools.mode = FreeStyleMode::fill;
    else if (mode == QLatin1String("erase"))
        tools.mode = FreeStyleMode::erase;

    const QString colour = SharedPreference::value(colorKey).toString();
    // The length test admits only "#" plus eight digits; QColor would also read colour names and
    // forms without alpha, such as "#FF0000".
    if (colour.size() == 9 && colour.startsWith(QLatin1Char('#'))) {
        const QColor c = QColor::fromString(colour);
        if (c.isValid())
            tools.color = c;
    }
    bool ok = false;
    const double width = SharedPreference::value(strokeWidthKey).toDouble(&ok);
    // Both ends count: 40.0 is taken, while 40.5 leaves the default width.
    if (ok && std::isfinite(width) && width >= minStrokeWidth && width <= maxStrokeWidth)
        tools.strokeWidth = width;
    const int gap = SharedPreference::value(gapClosingKey).toInt(&ok);
    if (ok && gap >= 0 && gap <= FreeStyleSettings::kMaxGapClosing)
        tools.gapClosing = gap;
    const QString brush = SharedPreference::value(brushKey).toString();
    for (int i = 0; i < 4; ++i) {
        if (brush == QLatin1String(brushNames[i]))
            tools.brush = FreeStyleBrush(i);
    }
    tools.insideLines = readInsideLines();
    return tools;
}

void ToolPreferences::store(const FreeStyleSettings &settings)
{
    if (!SharedPreference::isLoaded())
        return;
    write(modeKey, modeName(settings.mode));
    write(colorKey, settings.color.name(QColor::HexArgb).toUpper());
    write(strokeWidthKey, settings.strokeWidth);
    write(gapClosingKey, settings.gapClosing);
    write(brushKey, QString::fromLatin1(brushNames[int(settings.brush)]));
    write(insideLinesKey, settings.insideLines);
}

void ToolPreferences::follow(PainterController *controller)
{
    // Every stroke point changes the value; only new settings are looked at.
    QObject::connect(controller, &PainterController::valueChanged, controller,
                     [controller, seen = controller->settings()]() mutable {
                         // seen starts as the settings at connection time, so the starting tools
                         // are not written back. It lives in the lambda between calls, hence
                         // mutable.
                         if (controller->settings() == seen)
                             return;
                         seen = controller->settings();
                         // Changes to other painter settings, such as the scale, arrive here too;
                         // write() then skips tool values already stored.
                         store(seen->freeStyle());
                     });
}
