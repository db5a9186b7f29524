#pragma once
#include <QLocale>

class DeviceHelper {
public:
    // The stored language ("vi" or "en", exact) as a locale, else the
    // operating system's preferred locale.
    static QLocale getCurrentLocale();

    // The operating system's preferred locale. Tests may replace it, since
    // the real one cannot be changed from inside the process.
    static QLocale systemLocale();
    static void overrideSystemLocale(const QLocale &locale);
    static void clearSystemLocaleOverride();

    // True for a narrow window (phone-like): fewer grid columns.
    static bool isMobile(int windowWidth);
};
