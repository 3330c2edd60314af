#include "kit/support/WriteTrace.hpp"

#include "kit/support/ProjectChangeFilter.hpp"
#include "kit/support/WriteReportPipe.hpp"

#include <QtGlobal>

#include <algorithm>

namespace zoetra {

WriteTrace::WriteTrace(const std::filesystem::path& folder)
{
    std::error_code failed;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, failed);
    for (const std::filesystem::path& form : {folder.lexically_normal(), failed ? folder : resolved}) {
        std::string text = form.string();
        if (!text.ends_with('/'))
            text += '/';
        if (std::find(folders_.begin(), folders_.end(), text) == folders_.end())
            folders_.push_back(std::move(text));
    }
}

WriteTrace::~WriteTrace() = default;

void WriteTrace::readReportsFrom(std::unique_ptr<WriteReportPipe> pipe)
{
    reports_ = std::move(pipe);
}

bool WriteTrace::isKept(const std::string& path) const
{
    for (const std::string& folder : folders_)
        if (path.size() > folder.size() && path.starts_with(folder))
            return !projectchanges::isIgnored(std::string_view(path).substr(folder.size()));
    return false;
}

void WriteTrace::note(std::string path)
{
    if (!isNoting() || !isKept(path))
        return;
    const std::lock_guard lock(mutex_);
    if (ended_)
        return;
    const std::size_t position = firstKept_ + order_.size();
    if (const auto noted = files_.find(path); noted != files_.end()) {
        // Noted since the reader last read: that note tells of this write too.
        if (noted->second >= handedOut_)
            return;
        noted->second = position;
        order_.push_back(&noted->first);
        return;
    }
    if (files_.size() == mostFiles) {
        ended_ = true;
        qWarning("A turn's programs wrote more than %zu files; those written after them are told by the folder alone.",
                 mostFiles);
        return;
    }
    order_.push_back(&files_.emplace(std::move(path), position).first->first);
}

void WriteTrace::end()
{
    const std::lock_guard lock(mutex_);
    ended_ = true;
}

std::pair<std::vector<std::string>, std::size_t> WriteTrace::since(std::size_t from)
{
    if (reports_)
        reports_->drainInto(*this);
    const std::lock_guard lock(mutex_);
    const std::size_t end = firstKept_ + order_.size();
    const std::size_t drop = std::min(std::max(from, firstKept_), end) - firstKept_;
    order_.erase(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(drop));
    firstKept_ += drop;
    std::vector<std::string> files;
    files.reserve(order_.size());
    for (const std::string* file : order_)
        files.push_back(*file);
    handedOut_ = end;
    return {std::move(files), end};
}

} // namespace zoetra
