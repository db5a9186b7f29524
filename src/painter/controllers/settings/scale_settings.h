#pragma once

// Zoom limits of the painter view.
struct ScaleSettings {
    bool enabled = true;
    double minScale = 1.0;
    double maxScale = 5.0;
    // When above 0 and the view has a document, the largest zoom instead:
    // device pixels per document pixel (8: 800 %), whatever the fit.
    double maxShownScale = 0.0;
};
