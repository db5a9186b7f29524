#pragma once
// The one stored preference, "language_code". Until init() has loaded the
// store (or when loading failed) reads yield "" and writes yield false.
#include <QString>

class PreferencesStore;

class SharedPreference {
public:
    static void init();
    static QString getString();
    static bool setString(const QString &value);

    static bool isLoaded();
    // Forgets the loaded store (the "not loaded" state).
    static void unload();

    static inline const QString key = QStringLiteral("language_code");

private:
    static PreferencesStore *instance();
};
