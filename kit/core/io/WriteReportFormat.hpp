#pragma once

// What a traced tree's write reporter (tools/WriteReporter.cpp, preloaded into
// its programs) and this application's side of the trace (`WriteReportPipe`,
// `writeTracing`) say to each other: the environment entry that names the
// tree's report pipe, the form of a report in it, and the call by which a
// program that has lost the pipe asks its tracer for it again. Both sides
// include this header. The reporter links nothing but libc and is built
// without exceptions: nothing here allocates or needs the C++ library.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>

namespace zoetra::writeReportFormat {

/// The environment entry the tree's programs inherit:
///
///     ZOETRA_WRITE_REPORTS=<cookie>:<descriptor>:<device>:<inode>
///
/// the cookie as `cookieDigits` lowercase hex digits, the rest in decimal:
/// the number the pipe's write end has in the tree's programs, and the pipe's
/// identity there (`st_dev`, `st_ino`), which tells it from a file a program
/// put at that number.
inline constexpr char environmentName[] = "ZOETRA_WRITE_REPORTS";
inline constexpr int cookieDigits = 16;
inline constexpr char separator = ':';
/// The longest value the entry has (without its name and the `=`).
inline constexpr std::size_t mostValueBytes = cookieDigits + 3 * (1 + 20);

/// What the entry names.
struct Channel {
    std::uint64_t cookie = 0;
    int descriptor = -1;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

/// Writes the entry's value for `channel` into `into` (at least
/// `mostValueBytes + 1` bytes), ended by a NUL; returns its length.
inline std::size_t formatValue(const Channel& channel, char* into, std::size_t room)
{
    const int length = std::snprintf(into, room, "%016llx:%d:%llu:%llu", static_cast<unsigned long long>(channel.cookie),
                                     channel.descriptor, static_cast<unsigned long long>(channel.device),
                                     static_cast<unsigned long long>(channel.inode));
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

namespace detail {

constexpr int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

/// Reads ":<decimal>" at `at`, moving past it; false when there is none, or it does not fit.
constexpr bool readNumber(const char*& at, std::uint64_t& number)
{
    if (*at++ != separator || *at < '0' || *at > '9')
        return false;
    number = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        const auto digit = static_cast<std::uint64_t>(*at - '0');
        if (number > (UINT64_MAX - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    return true;
}

} // namespace detail

/// The channel an entry's value names; false (and `channel` untouched) when
/// the value is not of that form, its cookie is 0 or its number no descriptor's.
constexpr bool parseValue(const char* value, Channel& channel)
{
    if (value == nullptr)
        return false;
    std::uint64_t cookie = 0;
    for (int digit = 0; digit < cookieDigits; ++digit) {
        const int nibble = detail::hexDigit(value[digit]);
        if (nibble < 0)
            return false;
        cookie = cookie << 4 | static_cast<std::uint64_t>(nibble);
    }
    const char* at = value + cookieDigits;
    std::uint64_t descriptor = 0, device = 0, inode = 0;
    if (!detail::readNumber(at, descriptor) || !detail::readNumber(at, device) || !detail::readNumber(at, inode) ||
        *at != '\0' || descriptor > INT_MAX || cookie == 0)
        return false;
    channel = {cookie, static_cast<int>(descriptor), device, inode};
    return true;
}

/// A report in the pipe: the absolute paths of the files one call names, each
/// ended by a NUL, in one write of at most this many bytes, so that the
/// reports of several processes never mix. A record longer than a path
/// (`PATH_MAX`) is none: the reader drops it.
inline constexpr std::size_t mostReportBytes = PIPE_BUF;

/// The call by which a process of the tree that finds no descriptor at the
/// channel's number (its parent closed its descriptors before starting it, as
/// most agents do for their tools' shells) asks its tracer for the pipe:
///
///     openat(channelRequestFolder, "", channelRequestFlags)
///
/// made without the cookie, so that the tree's filter hands it to the tracer
/// of this tree alone, which places the pipe at the channel's number in the
/// caller and answers with that number. Anywhere else it fails, as an open in
/// a folder no descriptor names does.
inline constexpr int channelRequestFolder = -0x5752;
inline constexpr int channelRequestFlags = O_WRONLY;

} // namespace zoetra::writeReportFormat
