#pragma once
// Loads what a coloring screen shows besides the strokes: the fixed
// background picture (which gives the painting area its proportions) and,
// for a reopened draft, what it reopens from.
//
// Pictures are decoded off the UI thread; results arrive on the loader's
// thread, never after the loader (the screen) is gone.
#include "app/data/models/draft_image_layers.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <optional>

// What a draft reopens from: its layers (a colour layer and the page
// picture), or for a draft saved without them, its picture.
struct DraftOpening {
    qint64 id = 0;
    std::optional<DraftImageLayers> layers;
    QByteArray pictureText;

    bool hasLayers() const { return layers && layers->hasLayers(); }
};

class PaintContentLoader : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Reads draft `id` from the store: nothing when it has no row.
    static QFuture<std::optional<DraftOpening>> readDraft(qint64 id);

    // The background picture from its configured address.
    void loadBackground();
    // Decodes a colour layer's PNG bytes; colourLayerDecoded follows (with a
    // null picture when the bytes are unreadable).
    void decodeColourLayer(const QByteArray &png);

signals:
    void backgroundLoaded(const QImage &image);
    void backgroundFailed(const QString &error);
    void colourLayerDecoded(const QImage &layer);
};
