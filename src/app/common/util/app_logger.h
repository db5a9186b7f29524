#pragma once
// The text of diagnostic lines: "Error: <Class> <Class>(0x...) <message>"
// and "Info: ..." in the same form. Callers write them to their area's
// category (logging/log_categories.h): errors as warnings, information lines
// as info or debug messages, which are off unless QT_LOGGING_RULES enables them.
#include <QString>

class QObject;

class AppLogger {
public:
    static QString errorLine(const QObject *writer, const QString &message);
    // For a writer that may be gone when the line is written: its class name
    // and text form, taken while it lived.
    static QString errorLine(const QString &className, const QString &textForm, const QString &message);
    static QString infoLine(const QObject *writer, const QString &message);
    // "NewestImageController(0x55d0c0a1b2c0)"
    static QString textForm(const QObject *writer);
};
