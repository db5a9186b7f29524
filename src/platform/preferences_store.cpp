/*
 * load() opens the INI file and returns nothing when that reports an error; otherwise the
 * constructor fills m_values from it, and setValue() changes that map and the file together.
 */
#include "platform/preferences_store.h"

#include <QSettings>

std::unique_ptr<PreferencesStore> PreferencesStore::load()
{
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                QStringLiteral("Kelvory"), QStringLiteral("Kelvory"));
    if (settings->status() != QSettings::NoError)
        return nullptr;
    return std::unique_ptr<PreferencesStore>(new PreferencesStore(std::move(settings)));
}

PreferencesStore::PreferencesStore(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings))
{
    const QStringList keys = m_settings->allKeys();
    for (const QString &k : keys)
        m_values.insert(k, m_settings->value(k));
}

PreferencesStore::~PreferencesStore() = default;

bool PreferencesStore::setValue(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
    m_settings->setValue(key, value);
    // Without sync() the write could wait for the event loop, and status() would not yet show its
    // failure.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
