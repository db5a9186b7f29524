/*
 * Picks the locale in a fixed order: the stored language, then a replacement set by a test, then
 * the operating system's. A replacement therefore has no effect while "vi" or "en" is stored.
 */
#include "app/helper/device_helper.h"

#include "app/helper/shared_preference_helper.h"

#include <optional>

namespace {
std::optional<QLocale> s_systemOverride;
}

QLocale DeviceHelper::getCurrentLocale()
{
    const QString stored = SharedPreference::getString();
    if (stored == QLatin1String("vi"))
        return QLocale(QLocale::Vietnamese, QLocale::Vietnam);
    if (stored == QLatin1String("en"))
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return systemLocale();
}

QLocale DeviceHelper::systemLocale() { return s_systemOverride ? *s_systemOverride : QLocale::system(); }

void DeviceHelper::overrideSystemLocale(const QLocale &locale) { s_systemOverride = locale; }

void DeviceHelper::clearSystemLocaleOverride() { s_systemOverride.reset(); }

// 599 counts as mobile, 600 does not.
bool DeviceHelper::isMobile(int windowWidth) { return windowWidth < 600; }
