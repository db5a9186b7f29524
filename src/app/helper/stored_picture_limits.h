#pragma once
// The largest pictures this app writes into its stores, and decoders that
// keep to them. A size read back from stored bytes (a picture file's header)
// can claim anything: each reader checks the header against what the app
// itself writes before anything of that size is allocated or decoded, and
// refuses what is larger, without decoding it even scaled (a scaled decode
// still reads every pixel the header claims).
//
// For every reader of stored pictures: drafts (picture, colour layer, page
// picture, thumbnail) and the recovery journals alike.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class StoredPictureLimits {
public:
    // A document picture (a draft picture, a colour layer): no side longer
    // than a document's working size.
    static bool fitsDocument(const QSize &size);
    // A stored thumbnail: within DraftImageLayers::thumbnailSide.
    static bool fitsThumbnail(const QSize &size);

    struct Decoded {
        // Premultiplied ARGB32; null when refused or unreadable.
        QImage image;
        QString error;
    };
    // A document picture's file, scaled down to fit `box` when one is given.
    static Decoded decodeDocument(const QByteArray &file, const QSize &box = QSize());
    // A stored thumbnail's file, scaled down to fit `box`.
    static Decoded decodeThumbnail(const QByteArray &file, const QSize &box);
    // A page picture's file, within the page limits (PageLimits) every
    // page is read under, as the file reader reads it: any page this app
    // took reads back, at the size it was taken; one whose header claims
    // more than a page is refused. SVG without outside references.
    static Decoded decodePage(const QByteArray &file);
};
