#pragma once
// How much memory this process holds, for tests that bound it. Both are -1
// where the system does not tell (the figures come from /proc on Linux).
#include <QtGlobal>

namespace ProcessMemory {
// Resident set size now, in bytes.
qint64 resident();
// The largest resident set size so far, in bytes.
qint64 peakResident();
// Starts the largest resident set size over from what is resident now, so
// that one case of a test is measured alone; false where the system does
// not allow it.
bool resetPeak();
} // namespace ProcessMemory
