// The tool server's request parser under fuzzing: any bytes give a verdict,
// and bytes after a complete request never change it.

#include "fuzz/FuzzTarget.hpp"
#include "kit/server/HTTPServer.hpp"

namespace zoetra::fuzz {
namespace {

constexpr std::size_t maximumRequestBytes = 64 * 1024;

void parseRequest(std::string_view input)
{
    const QByteArrayView bytes(input.data(), static_cast<qsizetype>(input.size()));
    const HTTPServer::Parsed parsed = HTTPServer::parse(bytes, maximumRequestBytes);
    if (parsed.status != HTTPServer::ParseStatus::Complete)
        return;
    check(static_cast<std::size_t>(parsed.request.body.size()) <= input.size(), "the body is longer than the input");
    const QByteArray longer = bytes.toByteArray() + "GET / HTTP/1.1\r\n\r\n";
    const HTTPServer::Parsed again = HTTPServer::parse(longer, maximumRequestBytes);
    check(again.status == HTTPServer::ParseStatus::Complete && again.request.method == parsed.request.method
              && again.request.path == parsed.request.path && again.request.headers == parsed.request.headers
              && again.request.body == parsed.request.body,
          "bytes after a complete request changed it");
}

const Registration request{{"http-request", "http-request", parseRequest}};

} // namespace
} // namespace zoetra::fuzz
