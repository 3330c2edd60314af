#include "kit/support/WriteTrace.hpp"

namespace zoetra {

void WriteTrace::note(std::string path)
{
    const std::lock_guard lock(mutex_);
    // A file written again and again (a log, a loop) is noted once per run of writes.
    if (paths_.empty() || paths_.back() != path)
        paths_.push_back(std::move(path));
}

std::pair<std::vector<std::string>, std::size_t> WriteTrace::since(std::size_t from) const
{
    const std::lock_guard lock(mutex_);
    if (from >= paths_.size())
        return {{}, paths_.size()};
    return {std::vector<std::string>(paths_.begin() + static_cast<std::ptrdiff_t>(from), paths_.end()), paths_.size()};
}

} // namespace zoetra
