#pragma once
// Small helpers shared by the test executables.
#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>

namespace TestSupport {
// A folder under the test's own per-user home, emptied on each call.
QString freshDir(const QString &name);
// The PNG file bytes of `image`.
QByteArray pngOf(const QImage &image);
// The result of `future`, waited for (blocking; the work runs elsewhere).
template <class T> T await(QFuture<T> future)
{
    future.waitForFinished();
    return future.result();
}
} // namespace TestSupport
