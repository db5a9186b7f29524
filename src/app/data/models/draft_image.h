#pragma once
// One saved draft: the picture of an unfinished coloring, one per page id.
//
// The picture is kept in the draft picture text: the PNG file bytes as a
// JSON array of decimal integers ("[137,80,78,71,...]"). The text is ASCII,
// so it is held as bytes, never as a UTF-16 string.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <stdexcept>

// Raised when a value does not have the type a draft field needs.
class DraftTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DraftImage {
public:
    explicit DraftImage(qint64 id = 0, std::optional<QByteArray> image = std::nullopt,
                        std::optional<QString> createTime = std::nullopt,
                        std::optional<QString> updateTime = std::nullopt);

    // Reads the keys "id" (integer), "image", "createTime", "updateTime" and
    // "name" (text or nothing; the image also as bytes). Throws
    // DraftTypeError.
    static DraftImage fromMap(const QVariantMap &map);
    QVariantMap toMap() const;

    qint64 id;
    std::optional<QByteArray> image;
    std::optional<QString> createTime;
    std::optional<QString> updateTime;
    // The title of the page the drawing was made on ("name"), as far as it
    // is known: drafts saved by earlier builds, and pages without a title,
    // have none.
    std::optional<QString> name;

    // When the draft last changed: its update time, or its creation time
    // while it has only been inserted; invalid when neither reads.
    QDateTime lastChanged() const;

    // The draft picture text of `png`: no blanks, no line breaks.
    static QByteArray encodePicture(QByteArrayView png);
    // The bytes of a draft picture text, or nothing when the text is not a
    // JSON array of integers. Blanks between the tokens are accepted, and
    // every element keeps its low 8 bits, as older writers may have left them.
    static std::optional<QByteArray> decodePicture(QByteArrayView text);

    // "2024-05-01 14:03:09.123456"; the microseconds are left out when 0
    // ("2024-05-01 14:03:09.120"). Local time, no zone mark.
    static QString timeText(const QDateTime &localTime, int microsecondPart = 0);
    static QString currentTimeText();
    // The local time of a time text (to the millisecond); invalid for any
    // other text.
    static QDateTime fromTimeText(const QString &text);

    bool operator==(const DraftImage &other) const = default;
};
