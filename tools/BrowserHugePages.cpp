// Preloaded (LD_PRELOAD) into the headless browsers the web layer starts: asks
// for transparent huge pages on every large private anonymous mapping the
// browser makes.
//
// A capturing browser fills fresh memory for every frame (the rendered frame,
// its encoded screenshot, the script heap), and on a system whose transparent
// huge pages are "madvise" each 4 KiB of it costs a page fault. Chromium's
// allocators map their memory with mmap directly, past glibc's malloc and its
// huge-page tunable, and no switch of the browser asks for huge pages: marking
// the mappings here lets the kernel back them with 2 MiB pages instead.
//
// The library defines mmap and mmap64 (one function on 64-bit glibc) and makes
// the system call itself, so it needs nothing from the dynamic linker while
// the browser's libraries are still being loaded. It links nothing but libc.
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>

namespace {

/// Smaller mappings could not hold a whole huge page after alignment anyway.
constexpr std::size_t hugePageBytes = std::size_t(2) << 20;

bool wantsHugePages(std::size_t length, int flags)
{
    return length >= hugePageBytes && (flags & MAP_ANONYMOUS) && (flags & MAP_PRIVATE);
}

} // namespace

extern "C" {

void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset) noexcept
{
    const long mapped = ::syscall(SYS_mmap, address, length, protection, flags, fd, offset);
    if (mapped == -1)
        return MAP_FAILED;
    void* const mapping = reinterpret_cast<void*>(mapped);
    // A refusal (a kernel without transparent huge pages) leaves the mapping as it is.
    if (wantsHugePages(length, flags))
        ::madvise(mapping, length, MADV_HUGEPAGE);
    return mapping;
}

void* mmap64(void* address, std::size_t length, int protection, int flags, int fd, off_t offset) noexcept
    __attribute__((alias("mmap")));

} // extern "C"
