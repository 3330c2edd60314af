#include "kit/support/ProcessLaunchError.hpp"

#include "kit/core/text/Numbers.hpp"

#include <cerrno>
#include <system_error>

namespace zoetra {
namespace {

std::string prefix(const std::filesystem::path& executable)
{
    return "Couldn't start " + executable.string() + ": ";
}

} // namespace

ProcessLaunchError ProcessLaunchError::fromSystem(const std::filesystem::path& executable, int errorNumber)
{
    return {prefix(executable) + std::generic_category().message(errorNumber), errorNumber};
}

ProcessLaunchError ProcessLaunchError::argumentTooLong(const std::filesystem::path& executable, std::size_t length)
{
    return {prefix(executable) + "an argument of " + numbers::integer(static_cast<long long>(length))
                + " bytes is too long (at most " + numbers::integer(static_cast<long long>(maximumArgumentBytes))
                + " bytes per argument)",
            E2BIG};
}

ProcessLaunchError ProcessLaunchError::keeperEnded(const std::filesystem::path& executable)
{
    return {prefix(executable) + "its process keeper ended before starting it", EPIPE};
}

ProcessLaunchError ProcessLaunchError::keeperSilent(const std::filesystem::path& executable,
                                                    std::chrono::milliseconds limit)
{
    return {prefix(executable) + "its process keeper did not start it within "
                + numbers::integer(static_cast<long long>(limit.count() / 1000)) + " seconds",
            ETIMEDOUT};
}

} // namespace zoetra
