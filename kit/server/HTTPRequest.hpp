#pragma once

// One HTTP request as the loopback server read it (HTTPServer::parse makes them):
//
//   request.method                  // "POST", exactly as sent
//   request.path                    // "/mcp?scope=project", the raw request target
//   request.header("Content-Type")  // std::optional<std::string>; any case of the name
//   request.body                    // exactly Content-Length bytes

#include <QByteArray>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zoetra {

struct HTTPRequest {
    std::string method;
    std::string path;
    /// Header names lower-cased; values with surrounding blanks trimmed; a later line wins.
    std::map<std::string, std::string> headers;
    QByteArray body;

    /// The value of the header `name` (matched without regard to case), or none.
    std::optional<std::string> header(std::string_view name) const;
};

} // namespace zoetra
