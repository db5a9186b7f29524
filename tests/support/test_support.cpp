#include "test_support.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace TestSupport {
QString freshDir(const QString &name)
{
    // One folder per test process: two builds' suites may run side by side.
    QDir dir(QDir::tempPath() + QStringLiteral("/kelvory-tests-%1/").arg(QCoreApplication::applicationPid()) + name);
    dir.removeRecursively();
    dir.mkpath(QStringLiteral("."));
    return dir.absolutePath();
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool waitForLine(QProcess &child, const QByteArray &word, QByteArray &output, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Only finished lines count: the last piece may still be arriving.
        const QList<QByteArray> lines = output.split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            if (lines.at(i).startsWith(word))
                return true;
        }
        if (deadline.hasExpired() || child.state() == QProcess::NotRunning)
            return false;
        if (child.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            output += child.readAllStandardOutput();
    }
}
} // namespace TestSupport
