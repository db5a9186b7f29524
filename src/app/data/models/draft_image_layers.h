#pragma once
// What a draft keeps besides its picture, so that it reopens editable and
// offline, and so that the drafts grid never has to read the full picture.
//
// The layers are stored in a table of their own keyed by the page id, next
// to the draft row, and always written in the same transaction as that row
// (see DraftImageProvider::saveDraft).
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

class DraftImageLayers {
public:
    // Everything drawn, on transparency, at document resolution: PNG file
    // bytes. Empty when the draft was saved without its layers.
    QByteArray colourLayer;
    // The page picture's file bytes as they were downloaded (PNG, JPEG...),
    // so that the draft reopens without the network. Empty when unknown.
    QByteArray pagePicture;
    // A small picture of the draft, at most thumbnailSide px on its long
    // side: PNG (or any picture file QImageReader reads).
    QByteArray thumbnail;

    // Whether the draft can reopen from its layers rather than its picture.
    bool hasLayers() const { return !colourLayer.isEmpty(); }

    static constexpr int thumbnailSide = 512;
    // The thumbnail of a picture: scaled to fit thumbnailSide (never up),
    // PNG. Empty when `picture` is null. Safe on any thread.
    static QByteArray makeThumbnail(const QImage &picture);
    // The same from a draft picture's file bytes (decoded at the reduced
    // size); empty when the bytes are no picture, or claim a picture larger
    // than a document (StoredPictureLimits).
    static QByteArray makeThumbnail(QByteArrayView pictureFile);

    bool operator==(const DraftImageLayers &other) const = default;
};

// One tile's worth of a draft for the drafts grid.
struct DraftThumbnail {
    qint64 id = 0;
    // The thumbnail's file bytes; empty when the draft has no readable picture.
    QByteArray picture;
};
