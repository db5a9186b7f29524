/*
 * Turns drafts into variant maps and back, PNG bytes into picture text and back, and clock
 * readings into time texts. Reading is strict: fromMap() throws DraftTypeError on a value of the
 * wrong type, while decodePicture() and fromTimeText() report bad text through an empty optional
 * or an invalid date. The map functions carry the picture text as it is; encoding and decoding it
 * are separate calls. encodePicture() reads a shared table built on first use, and the rest keeps
 * no state between calls.
 */
#include "app/data/models/draft_image.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>

DraftImage::DraftImage(qint64 id, std::optional<QByteArray> image, std::optional<QString> createTime,
                       std::optional<QString> updateTime)
    : id(id), image(std::move(image)), createTime(std::move(createTime)), updateTime(std::move(updateTime))
{
}

namespace {
// A missing key comes back from the map as an invalid variant, so missing and null both read as no
// value. Other types throw instead of being converted: a number 5 is an error, not "5".
std::optional<QString> optionalText(const QVariantMap &map, const QString &key)
{
    const QVariant v = map.value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.metaType().id() != QMetaType::QString)
        throw DraftTypeError(QStringLiteral("\"%1\" is a %2, not a text")
                                 .arg(key, QString::fromLatin1(v.typeName()))
                                 .toStdString());
    return v.toString();
}
} // namespace

DraftImage DraftImage::fromMap(const QVariantMap &map)
{
    const QVariant id = map.value(QStringLiteral("id"));
    // Switching on the stored type refuses texts and doubles that toLongLong() would otherwise
    // convert. A null variant of an integer type falls through to the error.
    switch (id.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (!id.isNull())
            break;
        [[fallthrough]];
    default:
        throw DraftTypeError(QStringLiteral("\"id\" is a %1, not an integer")
                                 .arg(id.isValid() && !id.isNull() ? QString::fromLatin1(id.typeName())
                                                                   : QStringLiteral("null"))
                                 .toStdString());
    }
    DraftImage draft(id.toLongLong());
    const QVariant image = map.value(QStringLiteral("image"));
    if (image.isValid() && !image.isNull()) {
        if (image.metaType().id() == QMetaType::QByteArray)
            draft.image = image.toByteArray();
        else if (image.metaType().id() == QMetaType::QString)
            draft.image = image.toString().toUtf8();
        else
            throw DraftTypeError(QStringLiteral("\"image\" is a %1, not a text")
                                     .arg(QString::fromLatin1(image.typeName()))
                                     .toStdString());
    }
    draft.createTime = optionalText(map, QStringLiteral("createTime"));
    draft.updateTime = optionalText(map, QStringLiteral("updateTime"));
    draft.name = optionalText(map, QStringLiteral("name"));
    return draft;
}

QDateTime DraftImage::lastChanged() const
{
    // An empty update time counts as absent, so the creation time is used.
    const std::optional<QString> &when = updateTime && !updateTime->isEmpty() ? updateTime : createTime;
    return when ? fromTimeText(*when) : QDateTime();
}

QVariantMap DraftImage::toMap() const
{
    QVariantMap map;
    // The first four keys are present even without a value, as invalid variants that fromMap()
    // reads back as nothing; "name" is left out instead.
    map.insert(QStringLiteral("id"), id);
    map.insert(QStringLiteral("image"), image ? QVariant(*image) : QVariant());
    map.insert(QStringLiteral("createTime"), createTime ? QVariant(*createTime) : QVariant());
    map.insert(QStringLiteral("updateTime"), updateTime ? QVariant(*updateTime) : QVariant());
    if (name)
        map.insert(QStringLiteral("name"), *name);
    return map;
}

namespace {
// "0,", "1,", ... "255,": each byte's digits with the separator, copied in one go.
struct EncodeTable {
    std::array<std::array<char, 4>, 256> text{};
    std::array<quint8, 256> length{};
    EncodeTable()
    {
        for (int b = 0; b < 256; ++b) {
            char buf[8];
            // "255," needs five bytes with its terminator, one more than a table row, hence the
            // larger buffer; only the n characters before the terminator are copied.
            const int n = std::snprintf(buf, sizeof buf, "%d,", b);
            std::memcpy(text[b].data(), buf, size_t(n));
            length[b] = quint8(n);
        }
    }
};
const EncodeTable &encodeTable()
{
    static const EncodeTable table;
    return table;
}

inline bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}
} // namespace

QByteArray DraftImage::encodePicture(QByteArrayView png)
{
    const EncodeTable &t = encodeTable();
    QByteArray out;
    // Four characters per byte plus two brackets is the longest possible text, which also leaves
    // room for the fixed four-character copies.
    out.resize(qsizetype(png.size()) * 4 + 2);
    char *w = out.data();
    *w++ = '[';
    const auto *p = reinterpret_cast<const unsigned char *>(png.data());
    const auto *end = p + png.size();
    for (; p != end; ++p) {
        // Always copy four characters; only `length` of them count.
        std::memcpy(w, t.text[*p].data(), 4);
        w += t.length[*p];
    }
    // With no bytes there is no comma, and stepping back would overwrite the opening bracket.
    if (!png.isEmpty())
        --w; // the last comma
    *w++ = ']';
    // Bytes 137 and 80 reserve 10 characters, but "[137,80]" fills 8.
    out.truncate(w - out.constData());
    return out;
}

std::optional<QByteArray> DraftImage::decodePicture(QByteArrayView text)
{
    const char *p = text.data();
    const char *end = p + text.size();
    auto skipBlanks = [&] {
        while (p != end && isBlank(*p))
            ++p;
    };
    skipBlanks();
    if (p == end || *p != '[')
        return std::nullopt;
    ++p;
    // Compact text has at least two characters per element.
    QByteArray out;
    // After the bracket, n elements take at least 2n characters (n digits, n - 1 commas, the
    // closing bracket), so the loop can write without bounds checks.
    out.resize((end - p) / 2 + 1);
    char *w = out.data();
    skipBlanks();
    // "[]" is valid and gives an empty array, distinct from the nothing returned for bad text.
    // Handled here because the loop demands a number, which also rejects "[1,]".
    if (p != end && *p == ']') {
        ++p;
    } else {
        for (;;) {
            bool negative = false;
            if (p != end && *p == '-') {
                negative = true;
                ++p;
            }
            // The unsigned cast turns characters below '0' into huge values, so one comparison
            // rejects both sides of the digit range.
            if (p == end || unsigned(*p - '0') > 9)
                return std::nullopt;
            // A JSON number has no leading zero.
            if (*p == '0' && p + 1 != end && unsigned(p[1] - '0') <= 9)
                return std::nullopt;
            unsigned value = 0;
            int digits = 0;
            while (p != end && unsigned(*p - '0') <= 9) {
                // Masking keeps long numbers from overflowing without changing the low 8 bits: 300
                // ends as 44, and -1 as 255.
                value = (value * 10 + unsigned(*p - '0')) & 0xFFFFu; // low bits are all that stay
                ++p;
                ++digits;
            }
            // Past 64-bit range the element would not be an integer any more.
            if (digits > 18)
                return std::nullopt;
            // A fraction or an exponent makes a non-integer element.
            if (p != end && (*p == '.' || *p == 'e' || *p == 'E'))
                return std::nullopt;
            *w++ = char(negative ? (0u - value) & 0xFFu : value & 0xFFu);
            skipBlanks();
            if (p == end)
                return std::nullopt;
            if (*p == ',') {
                ++p;
                skipBlanks();
                continue;
            }
            if (*p == ']') {
                ++p;
                break;
            }
            return std::nullopt;
        }
    }
    skipBlanks();
    // Anything but blanks after the closing bracket makes the whole text invalid.
    if (p != end)
        return std::nullopt;
    out.truncate(w - out.constData());
    out.squeeze(); // the guess above is about twice the size
    return out;
}

QString DraftImage::timeText(const QDateTime &localTime, int microsecondPart)
{
    QString s = localTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Padded to three digits so that the fraction stays six long: 5 after ".123" gives ".123005".
    if (microsecondPart > 0)
        s += QStringLiteral("%1").arg(microsecondPart % 1000, 3, 10, QLatin1Char('0'));
    return s;
}

QDateTime DraftImage::fromTimeText(const QString &text)
{
    // The microseconds, when written, add nothing a person would see.
    return QDateTime::fromString(text.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString DraftImage::currentTimeText()
{
    const auto now = std::chrono::system_clock::now();
    // Both parts come from one clock reading, so they belong to the same instant: a count ending
    // in 123456 gives milliseconds ending in 123 and a remainder of 456.
    const qint64 us = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(us / 1000, Qt::LocalTime);
    return timeText(local, int(us % 1000));
}
