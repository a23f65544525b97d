#pragma once

#include <cstddef>

namespace orvane::processmemory {

// How the allocator serves this process; for Linux with glibc, and nothing elsewhere (or under
// AddressSanitizer, which brings its own allocator). Call first thing in main(), before any
// thread starts.

// One malloc arena for every thread: the window's render, QML loader and database threads
// otherwise each keep an arena of their own, a few MiB more at start for nothing. Small blocks
// still come from each thread's own cache, without the arena's lock.
void useOneArena();

// Grows the heap by `bytes` in one step and backs that stretch with transparent huge pages where
// the system offers them, so what the program builds there is faulted in 2 MiB at a time instead
// of 4 KiB (the glibc tunable glibc.malloc.hugetlb=1 does it for every heap, but only from the
// environment). Size it to what the program fills anyway: a huge page is resident as a whole,
// so a stretch larger than the heap's use holds memory for nothing. Later the heap grows (in
// ordinary pages) and shrinks in steps of the same size, so it asks the system less often.
void backHeapWithHugePages(std::size_t bytes);

// Asks for transparent huge pages behind a large block that is about to be filled: a list of
// 200,000 results is 48 MiB, which glibc maps fresh for each read, and faulting it in 4 KiB at
// a time costs more than filling it. Only the block's whole 2 MiB stretches change; nothing
// happens for small blocks or where huge pages are not offered.
void adviseHugePages(void *data, std::size_t bytes);

} // namespace orvane::processmemory
