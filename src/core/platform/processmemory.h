#pragma once

namespace orvane::processmemory {

// How the allocator serves this process; both are for Linux with glibc and do nothing elsewhere
// (or under AddressSanitizer, which brings its own allocator). Call first thing in main(),
// before any thread starts.

// One malloc arena for every thread: the window's render, QML loader and database threads
// otherwise each keep an arena of their own, a few MiB more at start for nothing. Small blocks
// still come from each thread's own cache, without the arena's lock.
void useOneArena();

// For batch commands that build large parse trees: the heap grows in one large step and is
// backed by transparent huge pages where the system offers them, instead of being faulted in
// 4 KiB at a time (the glibc tunable glibc.malloc.hugetlb=1 does the same, but only from the
// environment). Not for the window: it would hold several MiB more.
void backHeapWithHugePages();

} // namespace orvane::processmemory
