// Preloaded (LD_PRELOAD) into the programs of a process tree whose writes are
// traced: reports each file a writing call names to the trace's pipe, then
// makes the call itself with the trace's cookie, which the tree's seccomp
// filter lets through without stopping it. A traced call costs the caller a
// write to a pipe instead of a round trip to the tracer and back.
//
// The environment names the pipe and the cookie:
//
//     ZOETRA_WRITE_REPORTS=<cookie, 16 hex digits>:<path of the pipe>
//
// Each report is the call's files as absolute paths, each ended by a NUL, in
// one write of at most PIPE_BUF bytes (so reports of several processes never
// mix). Whatever cannot be reported so (no pipe, a full pipe, a path too long,
// a folder descriptor that names no folder) makes the call without the cookie:
// the filter then hands it to the tracer, which notes it the slow way. Calls
// the library does not define (those libc makes inside itself, as in fopen,
// and those of static programs) go that way too.
//
// It links nothing but libc, and is never built with the sanitizers.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Setup {
    std::uint64_t cookie = 0;
    char pipe[PATH_MAX] = {};
};
Setup setup;

/// The write end this process reports through, and what it is, so that a
/// number the program closed and reused for a file of its own is never written.
std::atomic<int> reportEnd{-1};
std::atomic<dev_t> reportDevice{0};
std::atomic<ino_t> reportInode{0};
std::atomic<bool> opening{false};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

__attribute__((constructor)) void readSetup()
{
    const char* value = ::getenv("ZOETRA_WRITE_REPORTS");
    if (value == nullptr)
        return;
    std::uint64_t cookie = 0;
    for (int digit = 0; digit < 16; ++digit) {
        const int nibble = hexDigit(value[digit]);
        if (nibble < 0)
            return;
        cookie = cookie << 4 | static_cast<std::uint64_t>(nibble);
    }
    const char* pipe = value + 16;
    if (*pipe++ != ':' || *pipe != '/' || std::strlen(pipe) >= sizeof setup.pipe)
        return;
    std::strcpy(setup.pipe, pipe);
    setup.cookie = cookie;
}

/// Makes the system call with the cookie: the filter lets it through unstopped.
long passed(long number, long a, long b, long c = 0, long d = 0, long e = 0)
{
    return ::syscall(number, a, b, c, d, e, setup.cookie);
}

/// Makes the system call as libc would: the filter hands it to the tracer.
long handedOver(long number, long a, long b, long c = 0, long d = 0, long e = 0)
{
    return ::syscall(number, a, b, c, d, e);
}

bool isReportEnd(int end)
{
    struct stat status {};
    return end >= 0 && ::fstat(end, &status) == 0 && status.st_dev == reportDevice.load() &&
           status.st_ino == reportInode.load();
}

/// Opens the pipe: a read end kept open, so that a write never breaks the
/// program's pipe (SIGPIPE) should the tracer be gone, then the write end.
int openReportEnd()
{
    if (opening.exchange(true))
        return -1; // another thread is at it: this call goes the slow way
    int end = -1;
    const long keep = passed(SYS_openat, AT_FDCWD, reinterpret_cast<long>(setup.pipe), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (keep >= 0) {
        end = static_cast<int>(passed(SYS_openat, AT_FDCWD, reinterpret_cast<long>(setup.pipe), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (end >= 0 && ::fstat(end, &status) == 0 && S_ISFIFO(status.st_mode)) {
            reportDevice = status.st_dev;
            reportInode = status.st_ino;
            reportEnd = end;
        } else {
            if (end >= 0)
                ::close(end);
            ::close(static_cast<int>(keep));
            end = -1;
        }
    }
    opening = false;
    return end;
}

int reportPipe()
{
    if (setup.cookie == 0)
        return -1;
    const int end = reportEnd.load();
    return isReportEnd(end) ? end : openReportEnd();
}

/// A report under construction: paths, each ended by a NUL.
struct Report {
    char text[PIPE_BUF];
    std::size_t length = 0;

    bool add(const char* part, std::size_t size)
    {
        if (size > sizeof text - length)
            return false;
        std::memcpy(text + length, part, size);
        length += size;
        return true;
    }
};

/// "/proc/self/fd/<descriptor>", without printf: the library may be called from a signal handler.
void descriptorLink(int descriptor, char (&link)[32])
{
    char digits[12];
    int count = 0;
    unsigned value = static_cast<unsigned>(descriptor);
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char* at = std::strcpy(link, "/proc/self/fd/") + std::strlen("/proc/self/fd/");
    while (count > 0)
        *at++ = digits[--count];
    *at = '\0';
}

/// How often this process has changed its working folder; the library
/// defines chdir and fchdir, which count.
std::atomic<unsigned> folderChanges{0};

/// The working folder as a thread last asked the kernel, and when.
struct WorkingFolder {
    unsigned changes = ~0U;
    long length = 0; // without the NUL
    char path[PATH_MAX];
};
thread_local WorkingFolder workingFolder __attribute__((tls_model("initial-exec")));

/// The working folder, asked of the kernel again only once it has changed.
const WorkingFolder& currentFolder()
{
    WorkingFolder& known = workingFolder;
    const unsigned changes = folderChanges.load();
    if (known.changes != changes) {
        const long length = ::syscall(SYS_getcwd, known.path, sizeof known.path); // counts the NUL
        known.length = length > 0 ? length - 1 : 0;
        known.changes = length > 0 ? changes : ~0U;
    }
    return known;
}

/// Adds the folder a call names by `folder`, without its ending NUL.
bool addFolder(Report& report, int folder)
{
    char* at = report.text + report.length;
    const std::size_t room = sizeof report.text - report.length;
    long length = 0;
    if (folder == AT_FDCWD) {
        const WorkingFolder& working = currentFolder();
        if (working.length <= 0 || static_cast<std::size_t>(working.length) > room)
            return false;
        std::memcpy(at, working.path, static_cast<std::size_t>(working.length));
        length = working.length;
    } else {
        char link[32];
        descriptorLink(folder, link);
        length = ::syscall(SYS_readlinkat, AT_FDCWD, link, at, room);
        if (length >= static_cast<long>(room))
            return false;
    }
    // Not an absolute folder: unreachable, or a descriptor of no folder.
    if (length <= 0 || *at != '/')
        return false;
    report.length += static_cast<std::size_t>(length);
    return true;
}

/// Adds the file a call names by `folder` and `path`, absolute, with its NUL.
bool addFile(Report& report, int folder, const char* path)
{
    if (path == nullptr)
        return false;
    const std::size_t size = std::strlen(path) + 1;
    if (path[0] == '/')
        return report.add(path, size);
    if (!addFolder(report, folder))
        return false;
    // An empty path names the folder's own file.
    return size == 1 ? report.add("", 1) : report.add("/", 1) && report.add(path, size);
}

/// Whether the files a call names are in the pipe: then it may be passed.
bool reported(int folder, const char* path, int secondFolder = AT_FDCWD, const char* secondPath = nullptr)
{
    const int savedError = errno;
    Report report;
    bool done = addFile(report, folder, path) && (secondPath == nullptr || addFile(report, secondFolder, secondPath));
    if (done) {
        const int end = reportPipe();
        done = end >= 0 && ::write(end, report.text, report.length) == static_cast<ssize_t>(report.length);
    }
    errno = savedError;
    return done;
}

constexpr int writingFlags = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC;

bool takesMode(int flags)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
}

int openFile(int folder, const char* path, int flags, mode_t mode)
{
    const long call = (flags & writingFlags) && !reported(folder, path)
        ? handedOver(SYS_openat, folder, reinterpret_cast<long>(path), flags, mode)
        : passed(SYS_openat, folder, reinterpret_cast<long>(path), flags, mode);
    return static_cast<int>(call);
}

/// A call naming one file.
int oneFileCall(long number, int folder, const char* path, long a, long b = 0, long c = 0)
{
    const bool fast = reported(folder, path);
    return static_cast<int>(fast ? passed(number, a, b, c) : handedOver(number, a, b, c));
}

/// A call naming two files (a rename).
int twoFileCall(long number, int folder, const char* path, int secondFolder, const char* secondPath, long flags)
{
    const long a = folder, b = reinterpret_cast<long>(path), c = secondFolder, d = reinterpret_cast<long>(secondPath);
    return static_cast<int>(reported(folder, path, secondFolder, secondPath) ? passed(number, a, b, c, d, flags)
                                                                             : handedOver(number, a, b, c, d, flags));
}

mode_t modeArgument(int flags, va_list arguments)
{
    return takesMode(flags) ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

} // namespace

#pragma GCC visibility push(default)
extern "C" {

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openFile(AT_FDCWD, path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openFile(folder, path, flags, mode);
}

int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));

// The checked forms a program built with _FORTIFY_SOURCE calls, never with a mode.
int __open_2(const char* path, int flags) { return openFile(AT_FDCWD, path, flags, 0); }
int __open64_2(const char* path, int flags) __attribute__((alias("__open_2")));
int __openat_2(int folder, const char* path, int flags) { return openFile(folder, path, flags, 0); }
int __openat64_2(int folder, const char* path, int flags) __attribute__((alias("__openat_2")));

int creat(const char* path, mode_t mode) noexcept { return openFile(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode); }
int creat64(const char* path, mode_t mode) noexcept __attribute__((alias("creat")));

int truncate(const char* path, off_t length) noexcept
{
    return oneFileCall(SYS_truncate, AT_FDCWD, path, reinterpret_cast<long>(path), length);
}
int truncate64(const char* path, off_t length) noexcept __attribute__((alias("truncate")));

int unlinkat(int folder, const char* path, int flags) noexcept
{
    return oneFileCall(SYS_unlinkat, folder, path, folder, reinterpret_cast<long>(path), flags);
}
int unlink(const char* path) noexcept { return unlinkat(AT_FDCWD, path, 0); }

int renameat2(int folder, const char* path, int newFolder, const char* newPath, unsigned flags) noexcept
{
    return twoFileCall(SYS_renameat2, folder, path, newFolder, newPath, flags);
}
int renameat(int folder, const char* path, int newFolder, const char* newPath) noexcept
{
    return renameat2(folder, path, newFolder, newPath, 0);
}
int rename(const char* path, const char* newPath) noexcept { return renameat2(AT_FDCWD, path, AT_FDCWD, newPath, 0); }

int linkat(int folder, const char* path, int newFolder, const char* newPath, int flags) noexcept
{
    const long a = folder, b = reinterpret_cast<long>(path), c = newFolder, d = reinterpret_cast<long>(newPath);
    return static_cast<int>(reported(newFolder, newPath) ? passed(SYS_linkat, a, b, c, d, flags)
                                                         : handedOver(SYS_linkat, a, b, c, d, flags));
}
int link(const char* path, const char* newPath) noexcept { return linkat(AT_FDCWD, path, AT_FDCWD, newPath, 0); }

int chdir(const char* path) noexcept
{
    const int changed = static_cast<int>(::syscall(SYS_chdir, path));
    ++folderChanges; // after the change: a thread asking meanwhile saw the old folder, counted before
    return changed;
}

int fchdir(int folder) noexcept
{
    const int changed = static_cast<int>(::syscall(SYS_fchdir, folder));
    ++folderChanges;
    return changed;
}

int symlinkat(const char* target, int folder, const char* path) noexcept
{
    return oneFileCall(SYS_symlinkat, folder, path, reinterpret_cast<long>(target), folder, reinterpret_cast<long>(path));
}
int symlink(const char* target, const char* path) noexcept { return symlinkat(target, AT_FDCWD, path); }

} // extern "C"
#pragma GCC visibility pop
