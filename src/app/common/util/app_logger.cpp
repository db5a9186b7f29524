#include "app/common/util/app_logger.h"

#include <QObject>

QString AppLogger::textForm(const QObject *writer)
{
    if (!writer)
        return QStringLiteral("null");
    return QStringLiteral("%1(0x%2)")
        .arg(QString::fromLatin1(writer->metaObject()->className()))
        .arg(quintptr(writer), 0, 16);
}

static QString line(const char *kind, const QObject *writer, const QString &message)
{
    const QString name = writer ? QString::fromLatin1(writer->metaObject()->className()) : QString();
    return (QString::fromLatin1(kind) + name + QLatin1Char(' ') + AppLogger::textForm(writer) +
            QLatin1Char(' ') + message)
        .trimmed();
}

QString AppLogger::errorLine(const QObject *writer, const QString &message)
{
    return line("Error: ", writer, message);
}

QString AppLogger::infoLine(const QObject *writer, const QString &message)
{
    return line("Info: ", writer, message);
}
