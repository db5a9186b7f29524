#pragma once
// How the process's heap hands memory back to the system, set once at start.
//
// glibc's allocator raises its threshold for giving a large block a mapping
// of its own to the largest block freed so far (up to 32 MB). After the
// first pictures are freed, later pictures, page buffers and encoded files
// are carved from the heaps of the threads that make them, and once freed
// they stay resident there as free heap: after ten coloring visits 476 MB
// were resident for 200 MB in use, and every worker thread's heap added
// more. A fixed threshold keeps every block from mappedBlockBytes up mapped
// on its own and returned to the system when it is freed.
//
// Elsewhere nothing is needed: the Windows heap already gives blocks of
// this size their own allocation and releases it on free.
#include <QtGlobal>

namespace HeapPolicy {
// Blocks this large and larger are mapped on their own.
inline constexpr qsizetype mappedBlockBytes = 128 * 1024;

// Sets the policy; right at the start of the process.
void apply();
} // namespace HeapPolicy
