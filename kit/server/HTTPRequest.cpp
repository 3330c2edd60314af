#include "kit/server/HTTPRequest.hpp"

#include <QString>

namespace zoetra {

std::optional<std::string> HTTPRequest::header(std::string_view name) const
{
    const std::string key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower().toStdString();
    const auto found = headers.find(key);
    if (found == headers.end())
        return std::nullopt;
    return found->second;
}

} // namespace zoetra
