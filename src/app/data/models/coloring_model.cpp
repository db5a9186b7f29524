/*
 * Converts one catalog entry between JSON and `ColoringImage`. Reading is strict: each field goes
 * through a helper that checks its type and throws `CatalogError` naming the key, so a caller gets
 * a complete image or an exception. Writing comes in two forms, a `QJsonObject` and text with a
 * fixed key order.
 */
#include "app/data/models/coloring_model.h"

#include "app/data/models/catalog_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QVariant>

namespace {
QString typeName(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("bool");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::String:
        return QStringLiteral("string");
    case QJsonValue::Array:
        return QStringLiteral("array");
    case QJsonValue::Object:
        return QStringLiteral("object");
    case QJsonValue::Undefined:
        break;
    }
    // An absent key yields an undefined value, so the error says "missing" rather than "null".
    return QStringLiteral("missing");
}

// Never returns, which lets the helpers below read the value straight after their check.
[[noreturn]] void typeError(const QString &key, const QString &expected, const QJsonValue &v)
{
    throw CatalogError(
        QStringLiteral("type error: \"%1\" is %2, expected %3").arg(key, typeName(v), expected));
}

QString requiredString(const QJsonObject &map, const QString &key)
{
    const QJsonValue v = map.value(key);
    if (!v.isString())
        typeError(key, QStringLiteral("string"), v);
    return v.toString();
}

// An absent key and an explicit null both give a null string; any other type than string is still
// an error.
QString optionalString(const QJsonObject &map, const QString &key)
{
    const QJsonValue v = map.value(key);
    if (v.isUndefined() || v.isNull())
        return QString();
    if (!v.isString())
        typeError(key, QStringLiteral("string or null"), v);
    return v.toString();
}

qint64 requiredInteger(const QJsonObject &map, const QString &key)
{
    const QJsonValue v = map.value(key);
    if (!v.isDouble())
        typeError(key, QStringLiteral("integer"), v);
    // The JSON reader keeps a number written as an integer that fits 64 bits
    // as an exact integer, also above 2^53; only such values are ids (1.5,
    // 1e300 and integers beyond 64 bits are not).
    const QVariant exact = v.toVariant();
    // `typeError()` would just say "number" here, so the message carries the value instead: 1.5
    // gives "is 1.5, expected integer".
    if (exact.typeId() != QMetaType::LongLong)
        throw CatalogError(
            QStringLiteral("type error: \"%1\" is %2, expected integer").arg(key).arg(v.toDouble()));
    return exact.toLongLong();
}
} // namespace

// Fields are checked in this order and the first bad one ends the reading. Keys not listed here
// are ignored.
ColoringImage ColoringImage::fromJson(const QJsonObject &map)
{
    ColoringImage image;
    image.m_id = requiredInteger(map, QStringLiteral("id"));
    image.m_name = requiredString(map, QStringLiteral("name"));
    image.m_imageUrl = optionalString(map, QStringLiteral("image_url"));
    image.m_coloringUrl = optionalString(map, QStringLiteral("coloring_url"));
    image.m_createdAt = requiredString(map, QStringLiteral("created_at"));
    image.m_updatedAt = requiredString(map, QStringLiteral("updated_at"));
    return image;
}

// A URL that was absent or null on reading is written as an empty string, so that difference is
// lost on the way back.
QJsonObject ColoringImage::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), m_id},
                       {QStringLiteral("name"), m_name},
                       {QStringLiteral("image_url"), m_imageUrl},
                       {QStringLiteral("coloring_url"), m_coloringUrl},
                       {QStringLiteral("created_at"), m_createdAt},
                       {QStringLiteral("updated_at"), m_updatedAt}};
}

QByteArray ColoringImage::toJsonText() const
{
    // QJsonObject sorts its keys; write them in declaration order by hand.
    auto str = [](const QString &s) {
        // Qt does the escaping: the string is serialised as a one-element array and the brackets
        // are cut off. The name a"b becomes ["a\"b"], then "a\"b" with its quotes kept.
        QByteArray quoted = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
        return quoted.mid(1, quoted.size() - 2);
    };
    // The id is printed from the 64-bit integer, so digits above 2^53 stay exact.
    QByteArray out = "{\"id\":" + QByteArray::number(m_id);
    out += ",\"name\":" + str(m_name);
    out += ",\"image_url\":" + str(m_imageUrl);
    out += ",\"coloring_url\":" + str(m_coloringUrl);
    out += ",\"created_at\":" + str(m_createdAt);
    out += ",\"updated_at\":" + str(m_updatedAt);
    out += '}';
    return out;
}
