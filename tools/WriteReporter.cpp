// Preloaded (LD_PRELOAD) into the programs of a process tree whose writes are
// traced: reports each file a writing call names to the trace's pipe, then
// makes the call itself with the trace's cookie, which the tree's seccomp
// filter lets through without stopping it. A traced call costs the caller a
// write to a pipe instead of a round trip to the tracer and back.
//
// The environment names the cookie and the pipe (kit/core/io/WriteReportFormat.hpp),
// which every process of the tree inherits at a descriptor number above
// those programs count on. A program whose parent closed its descriptors
// before starting it (as the agents do for their tools' shells) finds nothing
// at that number: at its first report it asks the tracer for the pipe, once,
// with a call only its own tree's tracer receives, which places the pipe at
// that number; the processes it starts inherit it from there.
//
// The reporter opens nothing, so a program's own descriptors are never taken
// or met; before each report it checks that the descriptor is still that pipe
// (a program may have closed it, or put a file of its own at that number).
// Each report is the call's files as absolute paths, each ended by a NUL, in
// one write of at most PIPE_BUF bytes (so reports of several processes never
// mix), which never raises SIGPIPE once the pipe's reader has gone.
// Whatever cannot be reported so (no pipe, a full or closed pipe, a path too
// long, a folder descriptor that names no folder) makes the call without the
// cookie: the filter then hands it to the tracer, which notes it the slow way.
// Calls the library does not define (those libc makes inside itself, as in
// fopen, and those of static programs) go that way too.
//
// It links nothing but libc, and is never built with the sanitizers.
#include "kit/core/io/WriteReportFormat.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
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

namespace format = zoetra::writeReportFormat;

/// The channel the environment names; no cookie (0) where it names none.
format::Channel setup;

__attribute__((constructor)) void readSetup()
{
    format::Channel channel;
    if (format::parseValue(::getenv(format::environmentName), channel))
        setup = channel;
}

/// Makes the system call with the cookie: the filter lets it through unstopped
/// (the "at" calls this library makes alone, `reportedCalls` beside the filter).
long passed(long number, long a, long b, long c = 0, long d = 0, long e = 0)
{
    return ::syscall(number, a, b, c, d, e, static_cast<long>(setup.cookie));
}

/// Makes the system call as libc would: the filter hands it to the tracer.
long handedOver(long number, long a, long b, long c = 0, long d = 0, long e = 0)
{
    return ::syscall(number, a, b, c, d, e);
}

/// The process that last asked the tracer for the pipe: each process asks
/// once (a child forked after its parent asked may ask again, should it find
/// the pipe gone).
std::atomic<pid_t> askedBy{0};

/// Asks the tracer to place the pipe at its number, where this process has
/// no descriptor there.
void askForThePipe()
{
    const pid_t self = static_cast<pid_t>(::syscall(SYS_getpid));
    if (askedBy.exchange(self) == self)
        return;
    handedOver(SYS_openat, format::channelRequestFolder, reinterpret_cast<long>(""), format::channelRequestFlags);
}

/// The report pipe, while its descriptor still is that pipe; -1 otherwise.
int reportPipe()
{
    if (setup.cookie == 0)
        return -1;
    struct stat status {};
    bool present = ::fstat(setup.descriptor, &status) == 0;
    if (!present && errno == EBADF) {
        askForThePipe();
        present = ::fstat(setup.descriptor, &status) == 0;
    }
    const bool ours = present && S_ISFIFO(status.st_mode) && status.st_dev == setup.device && status.st_ino == setup.inode;
    return ours ? setup.descriptor : -1;
}

/// Writes `length` bytes into the pipe at once, or nothing. A pipe whose
/// reader has gone raises SIGPIPE at the writer: blocked here meanwhile, and
/// taken back when the write raised it, so that the program never sees it.
bool writeReport(int pipe, const char* text, std::size_t length)
{
    sigset_t brokenPipe, previous;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    if (::pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous) != 0)
        return false;
    // One the program had blocked may be waiting already: that one stays.
    sigset_t waiting;
    const bool wasWaiting = sigismember(&previous, SIGPIPE) && ::sigpending(&waiting) == 0 && sigismember(&waiting, SIGPIPE);
    const ssize_t written = ::write(pipe, text, length);
    if (written < 0 && errno == EPIPE && !wasWaiting) {
        const timespec now{};
        while (::sigtimedwait(&brokenPipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written == static_cast<ssize_t>(length);
}

/// A report under construction: paths, each ended by a NUL.
struct Report {
    char text[format::mostReportBytes];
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
        const int pipe = reportPipe();
        done = pipe >= 0 && writeReport(pipe, report.text, report.length);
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
