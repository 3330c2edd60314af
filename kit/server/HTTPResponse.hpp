#pragma once

// One HTTP response for the loopback server to send:
//
//   HTTPResponse::text("ok")                        // 200, text/plain; charset=utf-8
//   HTTPResponse::text("unauthorized", 401)
//   HTTPResponse::json(JSONValue::object({{"a", 1}})) // compact JSON, keys sorted
//   HTTPResponse{202, {}, {}}                        // status, headers, body
//
// The server adds "Content-Length" and "Connection: close" itself.

#include "kit/core/json/JSONValue.hpp"

#include <QByteArray>

#include <map>
#include <string>

namespace zoetra {

struct HTTPResponse {
    int status = 200;
    /// Header names as written; compared exactly.
    std::map<std::string, std::string> headers;
    QByteArray body;

    static HTTPResponse text(const std::string& text, int status = 200);
    /// The value's compact JSON with sorted keys; "{}" when it cannot be written (a NaN, say).
    static HTTPResponse json(const JSONValue& value, int status = 200);
};

} // namespace zoetra
