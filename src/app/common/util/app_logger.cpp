/*
 * Puts together diagnostic lines as text and writes nothing itself. The public functions all end
 * in the string overload of `line()`, which fixes the order of the parts.
 */
#include "app/common/util/app_logger.h"

#include <QObject>

QString AppLogger::textForm(const QObject *writer)
{
    if (!writer)
        return QStringLiteral("null");
    // The address is in hexadecimal without padding, and tells apart two objects of one class.
    return QStringLiteral("%1(0x%2)")
        .arg(QString::fromLatin1(writer->metaObject()->className()))
        .arg(quintptr(writer), 0, 16);
}

static QString line(const char *kind, const QString &className, const QString &textForm,
                    const QString &message)
{
    // An empty message would leave a trailing space, which `trimmed()` removes along with white
    // space around the whole line.
    return (QString::fromLatin1(kind) + className + QLatin1Char(' ') + textForm + QLatin1Char(' ') + message)
        .trimmed();
}

static QString line(const char *kind, const QObject *writer, const QString &message)
{
    // A null writer has no meta-object to ask: the class name stays empty and the text form reads
    // "null".
    const QString name = writer ? QString::fromLatin1(writer->metaObject()->className()) : QString();
    return line(kind, name, AppLogger::textForm(writer), message);
}

QString AppLogger::errorLine(const QString &className, const QString &textForm, const QString &message)
{
    return line("Error: ", className, textForm, message);
}

QString AppLogger::errorLine(const QObject *writer, const QString &message)
{
    return line("Error: ", writer, message);
}

QString AppLogger::infoLine(const QObject *writer, const QString &message)
{
    return line("Info: ", writer, message);
}
