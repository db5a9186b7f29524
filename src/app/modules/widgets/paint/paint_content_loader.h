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
#include <QSize>
#include <optional>

// What a draft reopens from: its layers (a colour layer and the page
// picture), or for a draft saved without them, its picture.
struct DraftOpening {
    // How much of the stored draft could not be read, and is not shown.
    enum class Loss { None, Some, All };

    qint64 id = 0;
    std::optional<DraftImageLayers> layers;
    QByteArray pictureText;
    // Set by readDraft, which decodes off the UI thread: the colour layer
    // (with layers) and the picture laid over the strokes (the page picture
    // with layers, else the draft picture); null where it could not be read.
    // Without `decoded` the screen decodes the files itself.
    bool decoded = false;
    QImage colourLayer;
    QImage picture;
    Loss loss = Loss::None;

    bool hasLayers() const { return layers && layers->hasLayers(); }
};

class PaintContentLoader : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Reads draft `id` from the store and decodes it, off the UI thread:
    // nothing when it has no row. Its layers when both decode; else (saved
    // without them, or they cannot be read) its picture; else what of the
    // layers decodes. Every stored picture's size is checked against what
    // the app writes (StoredPictureLimits) before it is decoded.
    static QFuture<std::optional<DraftOpening>> readDraft(qint64 id);

    // The background picture from its configured address. When it cannot be
    // had (the host unreachable and nothing kept), a plain white one (plainBackgroundReady) of the
    // page picture's proportions takes its place, once the page's size is
    // known: the page can be colored and saved offline. backgroundFailed
    // tells the failure while that size is not known yet.
    void loadBackground();
    // The page picture's size, as soon as it shows.
    void setPageSize(const QSize &size);
    // The background used when there is none: white, `page`'s proportions,
    // its longer side at most maxPlainSide.
    static QImage plainBackground(const QSize &page);
    static constexpr int maxPlainSide = 4096;
    // Decodes a colour layer's PNG bytes; colourLayerDecoded follows (with a
    // null picture when the bytes are unreadable, or claim a picture larger
    // than a document).
    void decodeColourLayer(const QByteArray &png);

signals:
    void backgroundLoaded(const QImage &image);
    void backgroundFailed(const QString &error);
    // The plain background standing in for one that cannot be had.
    void plainBackgroundReady(const QImage &image);
    void colourLayerDecoded(const QImage &layer);

private:
    void usePlainBackground();
    QSize m_pageSize;
    // The background could not be had; the plain one waits for the page.
    bool m_wantsPlain = false;
};
