#pragma once
// The platform's key-value preferences store, over QSettings in the per-user
// location (organization and application "Kelvory"). Entries are read once at
// load and held in memory; a write updates memory first, then persists.
#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

class PreferencesStore {
public:
    // Loads the store; nullptr when the settings file cannot be read.
    static std::unique_ptr<PreferencesStore> load();
    ~PreferencesStore();

    QVariant value(const QString &key) const { return m_values.value(key); }
    // False when the persistent copy could not be written.
    bool setValue(const QString &key, const QVariant &value);

private:
    explicit PreferencesStore(std::unique_ptr<QSettings> settings);
    std::unique_ptr<QSettings> m_settings;
    QMap<QString, QVariant> m_values;
};
