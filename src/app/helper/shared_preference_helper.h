#pragma once
// The stored preferences: the language under "language_code" (getString,
// setString) and other keys by name (value, setValue). Until init() has
// loaded the store (or when loading failed) reads yield nothing and writes
// yield false.
#include <QString>
#include <QVariant>

class PreferencesStore;

class SharedPreference {
public:
    static void init();
    static QString getString();
    static bool setString(const QString &value);

    static QVariant value(const QString &otherKey);
    static bool setValue(const QString &otherKey, const QVariant &value);

    static bool isLoaded();
    // Forgets the loaded store (the "not loaded" state).
    static void unload();

    static inline const QString key = QStringLiteral("language_code");

private:
    static PreferencesStore *instance();
};
