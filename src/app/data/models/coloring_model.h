#pragma once
// One catalog entry: a coloring page or a coloring book. Built only from the
// catalog's JSON; its fields never change afterwards.
#include <QByteArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

class ColoringImage {
public:
    ColoringImage() = default;

    // Throws CatalogError when "id", "name", "created_at" or "updated_at" is
    // missing, null or of another JSON type, or when "image_url" or
    // "coloring_url" is present with a type other than string.
    static ColoringImage fromJson(const QJsonObject &map);
    // The six keys with the field values.
    QJsonObject toJson() const;
    // The same as compact JSON text, keys in declaration order.
    QByteArray toJsonText() const;

    qint64 id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &imageUrl() const { return m_imageUrl; }
    const QString &coloringUrl() const { return m_coloringUrl; }
    const QString &createdAt() const { return m_createdAt; }
    const QString &updatedAt() const { return m_updatedAt; }

    bool operator==(const ColoringImage &other) const = default;

private:
    qint64 m_id = 0;
    QString m_name;
    QString m_imageUrl;
    QString m_coloringUrl;
    QString m_createdAt;
    QString m_updatedAt;
};

Q_DECLARE_METATYPE(ColoringImage)
