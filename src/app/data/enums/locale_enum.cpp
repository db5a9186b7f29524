/*
 * Maps the two catalog locales to their `QLocale`, path segment, text form and base address.
 * English has an empty segment and so shares the fixed address with locales that match neither
 * value.
 */
#include "app/data/enums/locale_enum.h"

#include "config/catalog_origin.h"

QLocale LocaleEnum::locale(Value v)
{
    return v == vi ? QLocale(QLocale::Vietnamese, QLocale::Vietnam) : QLocale(QLocale::English, QLocale::UnitedStates);
}

QString LocaleEnum::pathSegment(Value v) { return v == vi ? QStringLiteral("vi") : QString(); }

QString LocaleEnum::enumToString(Value v)
{
    return v == vi ? QStringLiteral("LocaleEnum.vi") : QStringLiteral("LocaleEnum.en");
}

QString LocaleEnum::getBaseUrlLocalization(const QLocale &locale)
{
    for (Value v : values()) {
        const QLocale l = LocaleEnum::locale(v);
        // Language, script and territory must all agree: Vietnamese in Vietnam matches, while
        // English in Britain falls through to the fixed address.
        if (l.language() == locale.language() && l.script() == locale.script() && l.territory() == locale.territory()) {
            const QString segment = pathSegment(v);
            return segment.isEmpty() ? CatalogOrigin::fixedBaseUrl() : CatalogOrigin::localisedBaseUrl(segment);
        }
    }
    return CatalogOrigin::fixedBaseUrl();
}
