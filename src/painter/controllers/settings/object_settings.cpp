/*
 * Decides at compile time whether object controls are enlarged.
 */
#include "painter/controllers/settings/object_settings.h"
#include <QtGlobal>

bool ObjectSettings::enlargeControls()
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}
