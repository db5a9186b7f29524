#pragma once
// A picture rendered off the UI thread, as the UI needs it: decoded, to be
// shown, and its PNG file, to be saved. Both are null when nothing could be
// rendered.
#include <QByteArray>
#include <QImage>

struct RenderedPicture {
    QImage image;
    QByteArray png;

    bool isNull() const { return image.isNull() || png.isEmpty(); }
};
