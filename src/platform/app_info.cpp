/*
 * Copies the name and version QCoreApplication holds at the call.
 */
#include "platform/app_info.h"

#include <QCoreApplication>

AppInfo AppInfo::current()
{
    return {QCoreApplication::applicationName(), QCoreApplication::applicationVersion()};
}
