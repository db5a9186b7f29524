#pragma once
// The application's own information (name and version), as the platform
// reports it for the running executable.
#include <QString>

struct AppInfo {
    QString name;
    QString version;
    // Empty version when the application has none set: the query failed.
    static AppInfo current();
};
