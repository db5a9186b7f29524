/*
 * Both overloads size the result once and fill it by index, so a refused element throws and no
 * half-filled array gets out. Doubles pass through lowByte; integer variants are masked directly.
 */
#include "app/helper/image_helper.h"

#include "app/data/models/draft_image.h"

#include <cmath>

namespace {
// JSON numbers arrive as doubles; only whole numbers are integers.
char lowByte(double d, qsizetype index)
{
    double whole = 0;
    // The bound keeps the value well inside qint64, so the cast below is defined.
    if (!std::isfinite(d) || std::modf(d, &whole) != 0.0 || std::fabs(d) > 9.0e15)
        throw DraftTypeError("element " + std::to_string(index) + " is not an integer");
    // Going through qint64 lets negatives wrap: -1 gives 0xFF, and 300 gives 0x2C (44).
    return char(quint64(qint64(whole)) & 0xFFu);
}
} // namespace

QByteArray ImageHelper::getImageBinary(const QJsonArray &value)
{
    QByteArray out(value.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QJsonValue v = value.at(i);
        if (!v.isDouble())
            throw DraftTypeError("element " + std::to_string(i) + " is not an integer");
        out[i] = lowByte(v.toDouble(), i);
    }
    return out;
}

QByteArray ImageHelper::getImageBinary(const QVariantList &value)
{
    QByteArray out(value.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QVariant &v = value.at(i);
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            // Integers skip the double route, which would round large 64-bit values and lose their
            // exact low byte.
            out[i] = char(v.toULongLong() & 0xFFu);
            break;
        case QMetaType::Double:
            out[i] = lowByte(v.toDouble(), i);
            break;
        default:
            throw DraftTypeError("element " + std::to_string(i) + " is not an integer");
        }
    }
    return out;
}
