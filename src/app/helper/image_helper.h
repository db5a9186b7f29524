#pragma once
// Turns a decoded draft picture back into its bytes.
#include <QByteArray>
#include <QJsonArray>
#include <QVariantList>

class ImageHelper {
public:
    // The elements of a JSON-decoded draft picture as bytes, in order, each
    // keeping its low 8 bits. Throws DraftTypeError on a non-integer element.
    static QByteArray getImageBinary(const QJsonArray &value);
    static QByteArray getImageBinary(const QVariantList &value);
};
