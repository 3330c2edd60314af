#include "kit/core/json/PrettyJSON.hpp"

#include "kit/core/json/JSONText.hpp"

#include <cmath>

namespace zoetra {
namespace {

void newline(std::string& out, int level)
{
    out.push_back('\n');
    out.append(static_cast<size_t>(level) * 2, ' ');
}

void write(std::string& out, const JSONValue& value, int level)
{
    switch (value.kind()) {
    case JSONValue::Kind::Null:
        out.append("null");
        break;
    case JSONValue::Kind::Bool:
        out.append(value.asBool() ? "true" : "false");
        break;
    case JSONValue::Kind::Number:
        if (!std::isfinite(value.asNumber()))
            throw JSONValue::EncodeError("A number that is not finite can't be written as JSON");
        jsontext::appendNumber(out, value.asNumber());
        break;
    case JSONValue::Kind::String:
        jsontext::appendQuoted(out, value.asString());
        break;
    case JSONValue::Kind::Array: {
        const auto& elements = value.asArray();
        if (elements.empty()) {
            out.append("[]");
            break;
        }
        out.push_back('[');
        for (size_t i = 0; i < elements.size(); ++i) {
            newline(out, level + 1);
            write(out, elements[i], level + 1);
            if (i + 1 < elements.size())
                out.push_back(',');
        }
        newline(out, level);
        out.push_back(']');
        break;
    }
    case JSONValue::Kind::Object: {
        const auto& members = value.asObject();
        if (members.empty()) {
            out.append("{}");
            break;
        }
        out.push_back('{');
        size_t index = 0;
        for (const auto& [key, member] : members) { // std::map: keys already sorted
            newline(out, level + 1);
            jsontext::appendQuoted(out, key);
            out.append(": ");
            write(out, member, level + 1);
            if (++index < members.size())
                out.push_back(',');
        }
        newline(out, level);
        out.push_back('}');
        break;
    }
    }
}

} // namespace

std::string prettySortedJSON(const JSONValue& value)
{
    std::string out;
    write(out, value, 0);
    return out;
}

} // namespace zoetra
