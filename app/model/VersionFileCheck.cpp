#include "app/model/VersionFileCheck.hpp"

#include "kit/core/history/HistoryPaths.hpp"
#include "kit/core/history/HistoryTexts.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

/// What each file is, told from the folder, with the folders on the way kept
/// once looked at.
class FolderLook {
public:
    explicit FolderLook(fs::path root) : root_(std::move(root)) {}

    /// Why `file` cannot be in a version, "" for a folder, none when it can.
    std::optional<std::string> refusal(const std::string& file)
    {
        if (!historyPaths::isWorkTreeFile(file))
            return VersionFileCheck::unusableName;
        for (std::size_t slash = file.find('/'); slash != std::string::npos; slash = file.find('/', slash + 1))
            if (isLink(file.substr(0, slash)))
                return VersionFileCheck::insideALink;
        std::error_code ignored;
        if (fs::symlink_status(root_ / file, ignored).type() == fs::file_type::directory)
            return std::string();
        return std::nullopt;
    }

private:
    bool isLink(const std::string& folder)
    {
        const auto known = links_.find(folder);
        if (known != links_.end())
            return known->second;
        std::error_code ignored;
        const bool link = fs::is_symlink(fs::symlink_status(root_ / folder, ignored));
        links_.emplace(folder, link);
        return link;
    }

    fs::path root_;
    std::map<std::string, bool> links_;
};

} // namespace

std::vector<VersionFileCheck::Refusal> VersionFileCheck::setAside(const fs::path& root, WorkInProgress& work)
{
    FolderLook look(root);
    std::vector<Refusal> refused;
    std::set<std::string> named;
    auto keeps = [&](const std::string& file) {
        std::optional<std::string> reason = look.refusal(file);
        if (reason && !reason->empty() && named.insert(file).second)
            refused.push_back({file, std::move(*reason)});
        return !reason;
    };
    std::erase_if(work.takenIn, [&](const std::string& file) { return !keeps(file); });
    std::erase_if(work.files, [&](const std::string& file) { return !keeps(file); });
    std::erase_if(work.contents, [&](const auto& entry) { return !keeps(entry.first); });
    return refused;
}

std::string VersionFileCheck::message(const std::vector<Refusal>& refused)
{
    std::string text = std::string(historytexts::errorPrefix) + leftOut;
    for (std::size_t at = 0; at < refused.size(); ++at) {
        text += at == 0 ? "" : ", ";
        for (const char c : refused[at].file) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '\n') {
                text += "\\n";
            } else if (c == '\t') {
                text += "\\t";
            } else if (byte < 0x20 || byte == 0x7f) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
                text += escaped;
            } else {
                text += c;
            }
        }
        text += " (" + refused[at].reason + ")";
    }
    return text;
}

} // namespace zoetra
