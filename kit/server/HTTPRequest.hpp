#pragma once

// One HTTP request as the loopback server read it (HTTPServer::parse makes them):
//
//   request.method                  // "POST", exactly as sent
//   request.path                    // "/mcp?scope=project", the raw request target
//   request.header("Content-Type")  // std::optional<std::string>; any case of the name
//   request.body                    // exactly Content-Length bytes
//   request.caller->cancelled()     // the client hung up before the response

#include "kit/support/TaskSlot.hpp"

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
    /// Cancelled once the client that sent the request has hung up; none for
    /// a request that no connection delivered.
    std::optional<TaskGuard> caller;

    /// The value of the header `name` (matched without regard to case), or none.
    std::optional<std::string> header(std::string_view name) const;
};

} // namespace zoetra
