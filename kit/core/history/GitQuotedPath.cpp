/*
 * Undoes git's C-style quoting in one pass over the text between the outer quotes, turning each
 * escape into the single byte it stands for. Bytes are copied without regard to encoding, so a
 * UTF-8 character comes back together from its separate octal escapes.
 */
#include "kit/core/history/GitQuotedPath.hpp"

namespace zoetra {
namespace {

bool isOctal(char c) { return c >= '0' && c <= '7'; }

char escaped(char c)
{
    switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    default: return c; // '"' and '\\' stand for themselves
    }
}

} // namespace

std::string unquotedGitPath(std::string_view printed)
{
    if (printed.size() < 2 || printed.front() != '"' || printed.back() != '"')
        return std::string(printed);
    const std::string_view body = printed.substr(1, printed.size() - 2);
    std::string path;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (body[i] != '\\' || i + 1 == body.size()) {
            path += body[i];
        } else if (i + 3 < body.size() && isOctal(body[i + 1]) && isOctal(body[i + 2]) && isOctal(body[i + 3])) {
            // Three octal digits carry 3 bits each: "\303" is 3 * 64 + 0 * 8 + 3 = 195, the byte
            // 0xC3.
            path += static_cast<char>(((body[i + 1] - '0') << 6) | ((body[i + 2] - '0') << 3) | (body[i + 3] - '0'));
            i += 3;
        } else {
            path += escaped(body[++i]);
        }
    }
    return path;
}

} // namespace zoetra
