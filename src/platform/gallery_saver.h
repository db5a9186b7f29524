#pragma once
// Saves pictures into the user's pictures folder, in the subfolder "Kelvory".
//
// saveImage() writes off the UI thread and answers a map on completion:
//   "isSuccess"    bool, true only when every byte reached the file
//   "filePath"     the file written (empty on failure)
//   "errorMessage" why it failed (empty on success)
// An existing file is never replaced: the next free name is taken
// ("IMG_1.png", then "IMG_1_1.png", "IMG_1_2.png"...).
#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QVariantMap>

class GallerySaver {
public:
    // The saver of the user's pictures folder.
    GallerySaver();
    // A saver that writes into `directory` (created when missing).
    explicit GallerySaver(const QString &directory);

    static QString defaultDirectory();
    // "IMG_" followed by the microseconds since 1970-01-01 UTC.
    static QString timestampName();

    QString directory() const { return m_directory; }

    // `png` are PNG file bytes, written as they are (they are already
    // compressed; `quality` is accepted for callers that pass one). `name`
    // has no extension: ".png" is added.
    QFuture<QVariantMap> saveImage(const QByteArray &png, int quality, const QString &name) const;

    // The same work, done on the calling thread.
    static QVariantMap saveImageNow(const QString &directory, const QByteArray &png, const QString &name);

private:
    QString m_directory;
};
