#include "app/conversation/PathComponent.hpp"

namespace zoetra {

std::string lastPathComponent(std::string_view path)
{
    const auto lastKept = path.find_last_not_of('/');
    if (lastKept == std::string_view::npos)
        return path.empty() ? "" : "/";
    const std::string_view trimmed = path.substr(0, lastKept + 1);
    const auto slash = trimmed.rfind('/');
    return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

} // namespace zoetra
