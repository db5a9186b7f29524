#pragma once
#include "painter/controllers/settings/haptic_feedback_settings.h"
#include <functional>

// Snapping of objects to the guides: distances in pixels, angles in radians.
struct ObjectLayoutAssistSettings {
    bool enabled = true;
    HapticFeedbackSettings hapticFeedback = HapticFeedbackSettings::medium;
    double positionalEnterDistance = 1.0;
    double positionalExitDistance = 10.0;
    double rotationalEnterAngle = 0.039269908169872414; // pi / 80
    double rotationalExitAngle = 0.19634954084936207;   // pi / 16
};

// Settings of object drawables (kept for completeness: the app creates none).
struct ObjectSettings {
    ObjectLayoutAssistSettings layoutAssist;
    std::function<bool()> enlargeControlsResolver = &ObjectSettings::enlargeControls;
    std::function<bool()> showScaleRotationControlsResolver = &ObjectSettings::showScaleRotationControls;

    // Larger handles on touch-first platforms.
    static bool enlargeControls();
    static bool showScaleRotationControls() { return !enlargeControls(); }
};
