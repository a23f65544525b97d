/*
 * Tunes glibc's malloc with mallopt and asks the kernel for huge pages with madvise; in other
 * builds the same functions do nothing. backHeapWithHugePages makes the heap grow, then hands the
 * stretch from its probe block to the heap's end to adviseHugePages, which trims it to whole 2 MiB
 * pages.
 */
#include "processmemory.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define ORVANE_TUNE_GLIBC_MALLOC 1
#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace orvane::processmemory {

void useOneArena()
{
#ifdef ORVANE_TUNE_GLIBC_MALLOC
    mallopt(M_ARENA_MAX, 1);
#endif
}

void backHeapWithHugePages(std::size_t bytes)
{
#ifdef ORVANE_TUNE_GLIBC_MALLOC
    if (mallopt(M_TOP_PAD, int(bytes)) != 1) return;
    // Below the mmap threshold and above any room left in the heap: the heap grows now.
    void *probe = std::malloc(120 * 1024);
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (probe) adviseHugePages(probe, top - reinterpret_cast<std::uintptr_t>(probe));
    std::free(probe);
#else
    (void)bytes;
#endif
}

void adviseHugePages(void *data, std::size_t bytes)
{
#ifdef ORVANE_TUNE_GLIBC_MALLOC
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Rounds the start up and the end down: a block from 3 to 9 MiB is advised from 4 to 8 MiB.
    const std::uintptr_t from = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t to = (start + bytes) & ~(hugePage - 1);
    if (data && to > from) madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace orvane::processmemory
