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
    if (ended_ || files_.contains(path))
        return;
    if (files_.size() == mostFiles) {
        ended_ = true;
        qWarning("A turn's programs wrote more than %zu files; those written after them are told by the folder alone.",
                 mostFiles);
        return;
    }
    order_.push_back(&*files_.insert(std::move(path)).first);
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
    std::vector<std::string> files;
    for (std::size_t at = from; at < order_.size(); ++at)
        files.push_back(*order_[at]);
    return {std::move(files), order_.size()};
}

} // namespace zoetra
