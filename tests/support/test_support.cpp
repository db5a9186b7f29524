#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QStandardPaths>

namespace TestSupport {
QString freshDir(const QString &name)
{
    QDir dir(QDir::tempPath() + QStringLiteral("/kelvory-tests/") + name);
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
} // namespace TestSupport
