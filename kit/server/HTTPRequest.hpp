#pragma once

// One HTTP request as the loopback server read it (HTTPServer::parse makes them):
//
//   request.method                  // "POST", exactly as sent
//   request.path                    // "/mcp?scope=project", the raw request target
//   request.header("Content-Type")  // std::optional<std::string>; any case of the name
//   request.body                    // exactly Content-Length bytes
//   request.caller->cancelled()     // the client hung up before the response
//   request.port                    // the port it came in on (for checking "Host")

#include "kit/support/TaskSlot.hpp"

#include <QByteArray>

#include <cstdint>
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
    /// Cancelled once the client that sent the request has hung up; none for
    /// a request that no connection delivered.
    std::optional<TaskGuard> caller;
    /// The server's port the request came in on; 0 for a request that no
    /// connection delivered.
    std::uint16_t port = 0;

    /// The value of the header `name` (matched without regard to case), or none.
    std::optional<std::string> header(std::string_view name) const;
};

} // namespace zoetra
