#pragma once
// Small helpers shared by the test executables.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace TestSupport {
// A folder under the test's own per-user home, emptied on each call.
QString freshDir(const QString &name);
// The PNG file bytes of `image`.
QByteArray pngOf(const QImage &image);
} // namespace TestSupport
