#pragma once

// Zoom limits of the painter view.
struct ScaleSettings {
    bool enabled = true;
    double minScale = 1.0;
    double maxScale = 5.0;
};
