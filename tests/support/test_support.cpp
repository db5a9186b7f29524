#include "test_support.h"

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
} // namespace TestSupport
