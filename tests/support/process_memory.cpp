/*
 * Looks up this process's memory figures by name in Linux's /proc; a file or field that cannot be
 * read ends in -1.
 */
#include "process_memory.h"

#include <QFile>

namespace {
// "VmRSS:   123456 kB" -> bytes.
qint64 statusField(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith(name + ':'))
            continue;
        // Tabs and padding collapse first, so "2048 kB" gives 2048 and then 2097152 bytes.
        const QList<QByteArray> parts = line.mid(name.size() + 1).simplified().split(' ');
        bool ok = false;
        const qint64 kb = parts.value(0).toLongLong(&ok);
        return ok ? kb * 1024 : -1;
    }
    return -1;
}
} // namespace

namespace ProcessMemory {
qint64 resident()
{
    return statusField("VmRSS");
}

qint64 peakResident()
{
    return statusField("VmHWM");
}

bool resetPeak()
{
    // Linux: "5" resets the peak resident set size (VmHWM).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // QFile buffers the write, so only the flush shows whether the kernel accepted it.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1 && clear.flush();
}
} // namespace ProcessMemory
