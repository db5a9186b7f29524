/*
 * Keeps the chosen palette's id, picking the store or the session variable anew on each call.
 */
#include "app/helper/chosen_palette.h"

#include "app/helper/shared_preference_helper.h"

namespace {
// The choice while the store is not loaded.
QString s_session;
} // namespace

QString ChosenPalette::id()
{
    return SharedPreference::isLoaded() ? SharedPreference::value(key).toString() : s_session;
}

void ChosenPalette::store(const QString &id)
{
    // The parameter hides the method id(), hence the qualified call.
    if (id == ChosenPalette::id())
        return;
    if (!SharedPreference::isLoaded()) {
        s_session = id;
        return;
    }
    SharedPreference::setValue(key, id);
}
