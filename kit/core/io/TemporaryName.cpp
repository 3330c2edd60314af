#include "kit/core/io/TemporaryName.hpp"

#include <charconv>
#include <random>
#include <unistd.h>

namespace zoetra::temporaryName {
namespace {

std::string ownedPrefix()
{
    return std::string(prefix) + std::to_string(::getpid()) + "-";
}

} // namespace

std::string make(std::string_view suffix)
{
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device entropy; // the kernel's random source on Linux
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string name = ownedPrefix();
    for (int i = 0; i < 8; ++i)
        name += letters[pick(entropy)];
    name += suffix;
    return name;
}

std::string pattern()
{
    return ownedPrefix() + "XXXXXX";
}

std::optional<int> owner(std::string_view name)
{
    if (!name.starts_with(prefix))
        return std::nullopt;
    name.remove_prefix(prefix.size());
    int pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    const bool digitsThenDash = error == std::errc{} && end != name.data() && end < name.data() + name.size() && *end == '-';
    if (!digitsThenDash || pid <= 0 || name.front() == '0')
        return std::nullopt;
    return pid;
}

} // namespace zoetra::temporaryName
