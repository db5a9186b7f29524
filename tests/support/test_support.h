#pragma once
// Small helpers shared by the test executables.
#include <QString>

namespace TestSupport {
// A folder under the test's own per-user home, emptied on each call.
QString freshDir(const QString &name);
} // namespace TestSupport
