/*
 * Builds the catalog addresses from one origin: the replacement in s_origin if setOrigin accepted
 * one, otherwise https on the configured host. Addresses are put together at each call, so a
 * replacement affects only those asked for afterwards.
 */
#include "config/catalog_origin.h"

#include "config/build_settings.h"

#include <QHostAddress>
#include <optional>

namespace {
std::optional<QUrl> s_origin;

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}
} // namespace

QUrl CatalogOrigin::origin()
{
    if (s_origin)
        return *s_origin;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromUtf8(BuildSettings::catalogHost));
    return url;
}

// A refusal leaves the origin in force unchanged. `error` may be null.
bool CatalogOrigin::setOrigin(const QString &text, QString *error)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        || !url.userInfo().isEmpty() || (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        || url.hasQuery() || url.hasFragment()) {
        if (error)
            *error = QStringLiteral("--catalog-origin needs scheme://host[:port], for example http://127.0.0.1:8080; got \"%1\"")
                         .arg(text);
        return false;
    }
    if (scheme == QLatin1String("http") && !isLoopback(url.host())) {
        if (error)
            *error = QStringLiteral("--catalog-origin: plain http is accepted only for loopback hosts (127.0.0.1, ::1, "
                                    "localhost); use https for \"%1\"")
                         .arg(url.host());
        return false;
    }
    QUrl clean;
    clean.setScheme(scheme);
    clean.setHost(url.host());
    clean.setPort(url.port());
    s_origin = clean;
    return true;
}

void CatalogOrigin::reset() { s_origin.reset(); }

QString CatalogOrigin::fixedBaseUrl() { return origin().toString() + QStringLiteral("/api/v1/"); }

QString CatalogOrigin::localisedBaseUrl(const QString &segment)
{
    return origin().toString() + QLatin1Char('/') + segment + QStringLiteral("/api/v1/");
}

QUrl CatalogOrigin::backgroundUrl()
{
    QUrl url = origin();
    url.setPath(QString::fromUtf8(BuildSettings::backgroundPath));
    return url;
}
