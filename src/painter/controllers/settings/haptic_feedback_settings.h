/*
 * Lists the strengths of haptic feedback that settings can choose from.
 */
#pragma once
#include <QString>

enum class HapticFeedbackSettings { none, light, medium, heavy };

// "HapticFeedbackSettings.<name>"
QString toString(HapticFeedbackSettings settings);
