#include "kit/server/HTTPResponse.hpp"

namespace zoetra {

HTTPResponse HTTPResponse::text(const std::string& text, int status)
{
    return {status, {{"Content-Type", "text/plain; charset=utf-8"}}, QByteArray::fromStdString(text)};
}

HTTPResponse HTTPResponse::json(const JSONValue& value, int status)
{
    QByteArray body;
    try {
        body = QByteArray::fromStdString(value.encoded());
    } catch (const JSONValue::EncodeError&) {
        body = "{}";
    }
    return {status, {{"Content-Type", "application/json"}}, body};
}

} // namespace zoetra
