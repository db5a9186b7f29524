/*
 * Keeps one store for the whole process in s_store, and a null pointer there is the entire "not
 * loaded" state. Only init() loads, through instance(); the accessors just test the pointer and
 * never trigger a load.
 */
#include "app/helper/shared_preference_helper.h"

#include "platform/preferences_store.h"

#include <memory>

namespace {
std::unique_ptr<PreferencesStore> s_store;
}

PreferencesStore *SharedPreference::instance()
{
    // If load() yields null, the next init() tries again; after a success further calls change
    // nothing.
    if (!s_store)
        s_store = PreferencesStore::load();
    return s_store.get();
}

void SharedPreference::init()
{
    instance();
}

bool SharedPreference::isLoaded()
{
    return s_store != nullptr;
}

void SharedPreference::unload()
{
    s_store.reset();
}

QString SharedPreference::getString()
{
    if (!s_store)
        return QString();
    return s_store->value(key).toString();
}

bool SharedPreference::setString(const QString &value)
{
    if (!s_store)
        return false;
    return s_store->setValue(key, value);
}

QVariant SharedPreference::value(const QString &otherKey)
{
    if (!s_store)
        return QVariant();
    return s_store->value(otherKey);
}

bool SharedPreference::setValue(const QString &otherKey, const QVariant &value)
{
    if (!s_store)
        return false;
    return s_store->setValue(otherKey, value);
}
