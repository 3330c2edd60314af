// The in-project command, installed into every project as .zoetra/bin/zoetra:
//
//     .zoetra/bin/zoetra render_frame scene=02-product t=1.5
//
// It reads the running editor's address and token from ../server.json (beside
// its own bin folder), turns the key=value arguments into one JSON object (a
// value that reads as JSON is taken as JSON, any other as text; "scene" and
// "next" are always text), posts it to /cli/<command> on 127.0.0.1 with the
// token in its Authorization header, prints the answer and exits 0 only when
// the editor answered 200. The token never leaves this process but for that
// one loopback request. Needs nothing but the C and C++ standard libraries and
// POSIX sockets.

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Exit code for a missing reply as well as for an answer other than 200, so a script cannot tell
// the two apart by the code, just by what stderr says.
constexpr int toolFailed = 1;
// Exit code for an argument without "=", found before anything is sent. A command or value the
// editor turns down ends with toolFailed instead.
constexpr int usageError = 2;

constexpr const char* notRunning = "zoetra: Reelcraft is not answering. Reelcraft must be running with the project open.";

// ---- JSON: just enough to read server.json and to tell whether a value is JSON ----

/// A strict reader of one JSON text (RFC 8259), reading string members of the top-level object.
class JSONReader {
public:
    // Keeps a view, not a copy, so the text must outlive the reader. Reading moves position_ and
    // nothing rewinds it to the start, so use a fresh reader for each question asked of a text.
    explicit JSONReader(std::string_view text) : text_(text) {}

    /// Whether the whole text is one JSON value, with blanks around it allowed.
    bool isOneValue()
    {
        // The end check is what makes "1.5" JSON but "02" text: number() stops after the leading
        // 0, and the 2 left over fails the comparison.
        return value(0) && (skipBlanks(), position_ == text_.size());
    }

    /// The string members of a top-level object; none when the text is not such an object.
    std::optional<std::vector<std::pair<std::string, std::string>>> stringMembers()
    {
        std::vector<std::pair<std::string, std::string>> members;
        skipBlanks();
        if (!take('{'))
            return std::nullopt;
        skipBlanks();
        if (!take('}')) {
            // A comma commits the loop to another key, so a trailing comma as in {"a":"b",} fails
            // at string(). Repeated keys are all kept, in the order of the text.
            do {
                skipBlanks();
                std::string key;
                if (!string(&key) || (skipBlanks(), !take(':')))
                    return std::nullopt;
                skipBlanks();
                std::string text;
                // Remembers where the value starts, because a failed string() may already have
                // moved on. A number, object or other non-string value is then read by value()
                // from here and left out of the result, while a malformed string fails a second
                // time there and rejects the whole text.
                const std::size_t start = position_;
                if (string(&text)) {
                    members.emplace_back(std::move(key), std::move(text));
                } else {
                    position_ = start;
                    // Depth 1, since the enclosing object, read here and not by object(), counts
                    // as level 0.
                    if (!value(1))
                        return std::nullopt;
                }
                skipBlanks();
            } while (take(','));
            if (!take('}'))
                return std::nullopt;
        }
        skipBlanks();
        if (position_ != text_.size())
            return std::nullopt;
        return members;
    }

private:
    // Bounds the recursion of value(), object() and array(), so that deeply nested input is
    // refused instead of exhausting the stack. The outermost value has depth 0 and a value at
    // depth 513 fails.
    static constexpr int maximumDepth = 512;

    bool atEnd() const { return position_ >= text_.size(); }
    // The '\0' given at the end can also be a real byte of the text, so callers that must tell
    // them apart ask atEnd() too, as take() does.
    char peek() const { return atEnd() ? '\0' : text_[position_]; }
    bool take(char c)
    {
        if (peek() != c || atEnd())
            return false;
        ++position_;
        return true;
    }
    // Consumes the word whole or not at all. Near the end substr() gives a shorter piece, which
    // then differs from the word, so there is no reading past the text.
    bool takeWord(std::string_view word)
    {
        if (text_.substr(position_, word.size()) != word)
            return false;
        position_ += word.size();
        return true;
    }
    void skipBlanks()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++position_;
    }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    // Reads a run of digits and fails on an empty one, which is how number() refuses "1." and
    // "1e".
    bool digits()
    {
        const std::size_t start = position_;
        while (isDigit(peek()) && !atEnd())
            ++position_;
        return position_ > start;
    }

    // Chooses the reader by the first character that is not blank. Anything unknown, the end of
    // the text included, goes to number(), which fails without a digit, so an empty text is not a
    // value.
    bool value(int depth)
    {
        if (depth > maximumDepth)
            return false;
        skipBlanks();
        switch (peek()) {
        case '{': return object(depth);
        case '[': return array(depth);
        case '"': return string(nullptr);
        case 't': return takeWord("true");
        case 'f': return takeWord("false");
        case 'n': return takeWord("null");
        default: return number();
        }
    }

    bool object(int depth)
    {
        // value() has already seen the brace, so this take cannot fail. The same holds for the
        // bracket in array().
        take('{');
        skipBlanks();
        if (take('}'))
            return true;
        do {
            skipBlanks();
            // The comma operator skips blanks between key and colon before the colon is tested.
            // The member's value goes one level deeper, which is what makes the depth limit work.
            if (!string(nullptr) || (skipBlanks(), !take(':')) || !value(depth + 1))
                return false;
            skipBlanks();
        } while (take(','));
        return take('}');
    }

    bool array(int depth)
    {
        take('[');
        skipBlanks();
        if (take(']'))
            return true;
        do {
            if (!value(depth + 1))
                return false;
            skipBlanks();
        } while (take(','));
        return take(']');
    }

    bool number()
    {
        take('-');
        // A leading 0 stands alone and digits() is not tried after it, so "0.5" passes in full but
        // "05" leaves its 5 unread for the caller to trip over.
        if (!take('0') && !digits())
            return false;
        if (take('.') && !digits())
            return false;
        if (take('e') || take('E')) {
            // At most one sign is taken: the minus is tried just when there was no plus, so
            // "1e+-5" fails at digits().
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
        }
        return true;
    }

    /// Reads a string; its decoded text goes to `text` when one is given.
    bool string(std::string* text)
    {
        if (!take('"'))
            return false;
        while (!atEnd()) {
            const char c = text_[position_++];
            if (c == '"')
                return true;
            // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
            // negative there and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                if (text)
                    text->push_back(c);
                continue;
            }
            if (!escape(text))
                return false;
        }
        return false;
    }

    // Decodes what follows a backslash that string() has already consumed.
    bool escape(std::string* text)
    {
        const char c = atEnd() ? '\0' : text_[position_++];
        // The two lists run in parallel: the character at an index in the first stands for the
        // byte at that index in the second. For example, n is at index 6, where the second holds a
        // line feed. Add to both or to neither.
        const std::string_view simple = "\"\\/bfnrt";
        const std::string_view meaning = "\"\\/\b\f\n\r\t";
        if (const std::size_t index = simple.find(c); c != '\0' && index != std::string_view::npos) {
            if (text)
                text->push_back(meaning[index]);
            return true;
        }
        if (c != 'u')
            return false;
        unsigned unit = 0;
        if (!hexUnit(&unit))
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            unsigned low = 0;
            if (!takeWord("\\u") || !hexUnit(&low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
        if (text)
            appendUtf8(*text, unit);
        return true;
    }

    // Adds four hex digits to `unit`, which the caller must have set to 0.
    bool hexUnit(unsigned* unit)
    {
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            // Both cases share one table of two rows of 16, so the index modulo 16 is the digit's
            // value: 'a' is found at 10 and 'A' at 26, and both give 10.
            const std::string_view hex = "0123456789abcdef0123456789ABCDEF";
            const std::size_t index = hex.find(c);
            if (atEnd() || index == std::string_view::npos)
                return false;
            *unit = *unit * 16 + static_cast<unsigned>(index % 16);
            ++position_;
        }
        return true;
    }

    // Writes one to four bytes: the first carries the length mark and the top bits, the others six
    // bits each behind 0x80. For instance 0xE9 becomes C3 A9. Surrogates must be sorted out
    // before, as escape() does.
    static void appendUtf8(std::string& text, unsigned point)
    {
        if (point < 0x80) {
            text.push_back(static_cast<char>(point));
        } else if (point < 0x800) {
            text.push_back(static_cast<char>(0xC0 | (point >> 6)));
            text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        } else if (point < 0x10000) {
            text.push_back(static_cast<char>(0xE0 | (point >> 12)));
            text.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        } else {
            text.push_back(static_cast<char>(0xF0 | (point >> 18)));
            text.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        }
    }

    std::string_view text_;
    // Index of the next unread byte; it never passes text_.size(), which keeps the substr() in
    // takeWord() from throwing.
    std::size_t position_ = 0;
};

/// The text as a JSON string literal.
std::string quoted(std::string_view text)
{
    std::string literal = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': literal += "\\\""; break;
        case '\\': literal += "\\\\"; break;
        case '\n': literal += "\\n"; break;
        case '\r': literal += "\\r"; break;
        case '\t': literal += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                literal += escaped;
            } else {
                literal.push_back(c);
            }
        }
    }
    return literal + "\"";
}

// ---- Arguments ----

/// The JSON object the key=value arguments make; a later key replaces an earlier one.
std::optional<std::string> argumentsObject(const std::vector<std::string>& arguments)
{
    std::vector<std::pair<std::string, std::string>> members;
    for (const std::string& argument : arguments) {
        // Splits at the first "=", so a=b=c gives the key a and the value b=c.
        const std::size_t equals = argument.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "zoetra: \"%s\" is not a key=value argument\n", argument.c_str());
            return std::nullopt;
        }
        const std::string key = argument.substr(0, equals);
        const std::string value = argument.substr(equals + 1);
        // A scene named 12 or true would otherwise reach the editor as a number or a boolean.
        const bool alwaysText = key == "scene" || key == "next";
        // JSON goes in verbatim: t=1.5 gives 1.5, while title=hello and the empty value of title=
        // are quoted. To send digits as text under another key, the value itself must carry the
        // JSON quotes.
        std::string json = !alwaysText && JSONReader(value).isOneValue() ? value : quoted(value);
        // Dropping the earlier entry keeps keys unique in the object; the replacement takes its
        // place at the end, not where the old one stood.
        std::erase_if(members, [&key](const auto& member) { return member.first == key; });
        members.emplace_back(key, std::move(json));
    }
    std::string object = "{";
    for (const auto& [key, json] : members)
        object += (object.size() == 1 ? "" : ",") + quoted(key) + ":" + json;
    return object + "}";
}

/// The command's name as a path segment: bytes other than letters, digits and "-._~" percent-encoded.
std::string pathSegment(std::string_view name)
{
    std::string segment;
    for (const char c : name) {
        // std::isalnum is undefined for negative values other than EOF, which a plain char above
        // 0x7F can be.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            segment.push_back(c);
        } else {
            char escaped[4];
            // A slash becomes %2F and a space %20, so the name cannot add path segments or break
            // the request line.
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            segment += escaped;
        }
    }
    return segment;
}

// ---- The editor's server ----

struct Server {
    int port = 0;
    std::string token;
};

/// The folder this program lies in.
std::string ownFolder(const char* invokedAs)
{
    std::string path(PATH_MAX, '\0');
    // The link names the real executable even when the program was started through PATH or a
    // symbolic link, which argv[0] would not show. readlink() adds no final zero, so the returned
    // length sets the end. Without the link, the name it was invoked by has to do.
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    path = length > 0 ? path.substr(0, static_cast<std::size_t>(length)) : std::string(invokedAs);
    const std::size_t slash = path.rfind('/');
    // For a program directly under the root this gives an empty string, which still works, because
    // main() appends a path that begins with a slash.
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

/// The port of "http://127.0.0.1:<port>" (a final "/" allowed); none for any other address.
std::optional<int> loopbackPort(std::string_view url)
{
    constexpr std::string_view prefix = "http://127.0.0.1:";
    if (url.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    std::string_view digits = url.substr(prefix.size());
    if (!digits.empty() && digits.back() == '/')
        digits.remove_suffix(1);
    // Five digits at most keep std::atoi far from overflow; a value such as 70000 gets past this
    // test and is refused by the range check below.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int port = std::atoi(std::string(digits).c_str());
    return port > 0 && port <= 65535 ? std::optional(port) : std::nullopt;
}

/// The address and token in `server.json`; none when it is missing or not the editor's.
std::optional<Server> readServer(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    // A named string, because JSONReader holds a view into it.
    const std::string json = text.str();
    const auto members = JSONReader(json).stringMembers();
    if (!members)
        return std::nullopt;
    std::optional<int> port;
    std::optional<std::string> token;
    // With a repeated key the last one counts, even when it is a bad url that clears a good port.
    for (const auto& [key, value] : *members) {
        if (key == "url")
            port = loopbackPort(value);
        else if (key == "token")
            token = value;
    }
    // The token goes into a header line in post(), where a line break would end that header and
    // start another. A JSON escape such as \n can put one here.
    if (!port || !token || token->find_first_of("\r\n") != std::string::npos)
        return std::nullopt;
    return Server{*port, *token};
}

// ---- HTTP over the loopback interface ----

struct Reply {
    int status = 0;
    std::string body;
};

// send() may accept just part of the bytes, so the loop drops what was taken and goes on with the
// rest.
bool sendAll(int socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return; otherwise
        // SIGPIPE would end the program before it could print a message.
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

/// Everything the peer sends until it closes the connection.
std::optional<std::string> receiveAll(int socket)
{
    std::string received;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::recv(socket, buffer, sizeof buffer, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            return received;
        received.append(buffer, static_cast<std::size_t>(count));
    }
}

/// The status and body of an HTTP/1.1 response; none when it is not one.
std::optional<Reply> parseReply(const std::string& bytes)
{
    const std::size_t headEnd = bytes.find("\r\n\r\n");
    // In "HTTP/1.1 200 OK" the minor version is at index 7, the space at 8 and the code at 9 to
    // 11. The size test must come before bytes[8] is read.
    if (bytes.compare(0, 7, "HTTP/1.") != 0 || bytes.size() < 12 || bytes[8] != ' ' || headEnd == std::string::npos)
        return std::nullopt;
    const std::string code = bytes.substr(9, 3);
    if (code.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return Reply{std::atoi(code.c_str()), bytes.substr(headEnd + 4)};
}

/// Connects to 127.0.0.1:`port`; -1 when nothing listens there.
int connectToLoopback(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port and address go into the structure in network byte order. The cast loses nothing, since
    // loopbackPort() lets through 1 to 65535.
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int result;
    do
        result = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

/// Posts `body` to `path`; none when the server cannot be reached or gives no HTTP answer.
std::optional<Reply> post(const Server& server, const std::string& path, const std::string& body)
{
    const int socket = connectToLoopback(server.port);
    if (socket < 0)
        return std::nullopt;
    // The blank line after the last header separates the head from the body, and Content-Length
    // counts bytes, not characters. Path and token are inserted as they are, so they must already
    // be free of spaces and line breaks that would upset the head; pathSegment() and readServer()
    // see to the line breaks.
    const std::string request = "POST " + path + " HTTP/1.1\r\n" +
                                "Host: 127.0.0.1:" + std::to_string(server.port) + "\r\n" +
                                "Authorization: Bearer " + server.token + "\r\n" +
                                "Content-Type: application/json\r\n" +
                                "Content-Length: " + std::to_string(body.size()) + "\r\n" +
                                "Connection: close\r\n\r\n" + body;
    // Stays empty when sending or receiving fails, and the socket is closed on either outcome
    // before the reply is parsed.
    std::optional<std::string> received;
    if (sendAll(socket, request))
        received = receiveAll(socket);
    ::close(socket);
    return received ? parseReply(*received) : std::nullopt;
}

// Ends the output with a newline unless it has one; an empty text prints nothing at all.
void print(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    if (!text.empty() && text.back() != '\n')
        std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "help";
    // The std::min keeps the start of the range from passing its end when no command is given; the
    // list is then empty and "help" is posted with {}.
    const std::optional<std::string> body = argumentsObject(std::vector<std::string>(argv + std::min(argc, 2), argv + argc));
    if (!body)
        return usageError;
    // The arguments are checked before this point, so a malformed one is reported whether or not
    // the editor runs.
    const std::optional<Server> server = readServer(ownFolder(argv[0]) + "/../server.json");
    const std::optional<Reply> reply = server ? post(*server, "/cli/" + pathSegment(command), *body) : std::nullopt;
    // A missing or unusable server.json, a refused connection and an answer that is not HTTP all
    // end here with the same message.
    if (!reply) {
        print(stderr, notRunning);
        return toolFailed;
    }
    if (reply->status != 200) {
        // The editor's error text goes to stderr, so a caller reading stdout gets results of
        // successful commands and nothing else.
        print(stderr, reply->body);
        return toolFailed;
    }
    print(stdout, reply->body);
    return 0;
}
