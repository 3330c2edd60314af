#include "kit/core/agents/OutputLineBuffer.hpp"

#include "kit/core/text/Utf8.hpp"

namespace zoetra {

std::vector<std::string> OutputLineBuffer::append(std::string_view chunk)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t feed = chunk.find('\n'); feed != std::string_view::npos; feed = chunk.find('\n', start)) {
        pending_.append(chunk.substr(start, feed - start));
        lines.push_back(utf8::repaired(pending_));
        pending_.clear();
        start = feed + 1;
    }
    pending_.append(chunk.substr(start));
    return lines;
}

std::string OutputLineBuffer::takeRest()
{
    std::string rest = utf8::repaired(pending_);
    pending_.clear();
    return rest;
}

} // namespace zoetra
