/*
 * Turns a haptic feedback strength into its qualified name, using static string literals.
 */
#include "painter/controllers/settings/haptic_feedback_settings.h"

QString toString(HapticFeedbackSettings settings)
{
    switch (settings) {
    case HapticFeedbackSettings::none:
        return QStringLiteral("HapticFeedbackSettings.none");
    case HapticFeedbackSettings::light:
        return QStringLiteral("HapticFeedbackSettings.light");
    case HapticFeedbackSettings::medium:
        return QStringLiteral("HapticFeedbackSettings.medium");
    case HapticFeedbackSettings::heavy:
        return QStringLiteral("HapticFeedbackSettings.heavy");
    }
    // Reached only by a value outside the enumerators; gives a null string.
    return {};
}
