#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// The one way this program writes a picture as PNG file bytes: drafts, their
// layers and thumbnails, recovery journals and screen captures all go
// through it, so files written by any of them are alike and stay readable by
// every reader. Qt's default PNG options: lossless, every colour and the
// transparency as the picture has them.
class PngFile {
public:
    // The PNG bytes of `image`; empty for a null picture or when the writer
    // fails (then `error`, when given, says why).
    static QByteArray encode(const QImage &image, QString *error = nullptr);
};
