#pragma once
// Scheme, host and port of every catalog address and of the background
// picture. https on the configured catalog host unless --catalog-origin
// replaced them (plain http only for loopback hosts).
#include <QString>
#include <QUrl>

class CatalogOrigin {
public:
    // "https://<catalog host>" or the replacement.
    static QUrl origin();
    // Validates and installs a replacement; on refusal returns false and
    // fills `error` with a message for the user.
    static bool setOrigin(const QString &text, QString *error);
    static void reset();

    // origin + "/api/v1/"
    static QString fixedBaseUrl();
    // origin + "/" + segment + "/api/v1/"
    static QString localisedBaseUrl(const QString &segment);
    // The fixed background picture on the catalog host.
    static QUrl backgroundUrl();
};
