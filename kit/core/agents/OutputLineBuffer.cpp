#include "kit/core/agents/OutputLineBuffer.hpp"

#include "kit/core/text/Utf8.hpp"

#include <utility>

namespace zoetra {

std::vector<std::string> OutputLineBuffer::append(std::string_view chunk)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t feed = chunk.find('\n'); feed != std::string_view::npos; feed = chunk.find('\n', start)) {
        extend(chunk.substr(start, feed - start));
        if (std::optional<std::string> line = endLine())
            lines.push_back(std::move(*line));
        start = feed + 1;
    }
    extend(chunk.substr(start));
    return lines;
}

std::string OutputLineBuffer::takeRest()
{
    if (pending_.empty() && !tooLong_)
        return {};
    return endLine().value_or(std::string());
}

std::size_t OutputLineBuffer::takeLinesTooLong() { return std::exchange(linesTooLong_, 0); }

void OutputLineBuffer::extend(std::string_view part)
{
    if (tooLong_)
        return;
    if (pending_.size() + part.size() > maxLineBytes_) {
        tooLong_ = true;
        std::string().swap(pending_);
        return;
    }
    pending_.append(part);
}

std::optional<std::string> OutputLineBuffer::endLine()
{
    if (std::exchange(tooLong_, false)) {
        ++linesTooLong_;
        return std::nullopt;
    }
    std::string line = utf8::repaired(pending_);
    pending_.clear();
    return line;
}

} // namespace zoetra
