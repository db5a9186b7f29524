#pragma once
// The two catalog locales and the base address of the catalog for a locale.
#include <QList>
#include <QLocale>
#include <QString>

class LocaleEnum {
public:
    enum Value { en = 0, vi = 1 };

    static QList<Value> values() { return {en, vi}; }
    static QLocale locale(Value v);
    static QString pathSegment(Value v);
    // "LocaleEnum.vi"
    static QString enumToString(Value v);

    // The localised base address when a value's locale equals `locale` and
    // its path segment is not empty, else the fixed base address.
    static QString getBaseUrlLocalization(const QLocale &locale);
};
