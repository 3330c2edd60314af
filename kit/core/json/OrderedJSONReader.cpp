// The byte-level reader of OrderedJSON documents. It reads strict JSON (RFC
// 8259) and nothing else, exactly as JSONValue::decode does: no byte-order
// mark, no raw control characters or invalid UTF-8 in strings, only the escapes
// JSON defines, surrogate escapes only in pairs, numbers only in JSON's own
// grammar. A refusal names the byte where the text stops being JSON.

#include "kit/core/json/JSONText.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/Utf8.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace zoetra {
namespace {

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

/// The double a JSON numeral spells; none when it lies beyond the double range
/// (a value the writer could not write back). Underflow reads as the nearest
/// representable value, as strtod does.
std::optional<double> numeralValue(std::string_view run)
{
    double value = 0;
    const auto result = std::from_chars(run.data(), run.data() + run.size(), value);
    if (result.ec == std::errc() && result.ptr == run.data() + run.size())
        return value;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string text(run);
    value = strtod_l(text.c_str(), nullptr, cLocale);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

class Reader {
public:
    explicit Reader(std::string_view input) : input_(input) {}

    OrderedJSON document()
    {
        skipWhitespace();
        OrderedJSON value = readValue(0);
        skipWhitespace();
        if (!atEnd())
            unexpected();
        return value;
    }

private:
    [[noreturn]] void fail(std::size_t offset, std::string reason) const
    {
        throw OrderedJSON::ParseError(static_cast<std::int64_t>(offset), std::move(reason));
    }

    /// Fails for the byte at the reading position: the text ends early there, or the byte does not belong.
    [[noreturn]] void unexpected() const
    {
        if (atEnd())
            fail(input_.size(), "the text ends early");
        fail(position_, "unexpected text");
    }

    bool atEnd() const { return position_ >= input_.size(); }
    char peek() const { return input_[position_]; }
    bool next(char byte) const { return !atEnd() && peek() == byte; }

    void skipWhitespace()
    {
        while (!atEnd()) {
            const char c = peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++position_;
        }
    }

    void expect(char byte)
    {
        if (!next(byte))
            unexpected();
        ++position_;
    }

    OrderedJSON readValue(int depth)
    {
        if (atEnd())
            unexpected();
        switch (peek()) {
        case '"': return OrderedJSON(readString());
        case '{': return readObject(depth + 1);
        case '[': return readArray(depth + 1);
        case 't': return readLiteral("true", OrderedJSON(true));
        case 'f': return readLiteral("false", OrderedJSON(false));
        case 'n': return readLiteral("null", OrderedJSON());
        default: return readNumber();
        }
    }

    void checkDepth(int depth) const
    {
        if (depth > jsontext::maximumDepth)
            fail(position_, "it nests more than " + numbers::integer(jsontext::maximumDepth) + " levels deep");
    }

    OrderedJSON readLiteral(std::string_view word, OrderedJSON value)
    {
        for (const char expected : word) {
            if (!next(expected))
                unexpected();
            ++position_;
        }
        return value;
    }

    OrderedJSON readObject(int depth)
    {
        checkDepth(depth);
        expect('{');
        skipWhitespace();
        OrderedJSON::Members members;
        if (next('}')) {
            ++position_;
            return OrderedJSON(std::move(members));
        }
        while (true) {
            std::string key = readString();
            skipWhitespace();
            expect(':');
            skipWhitespace();
            members.push_back({std::move(key), readValue(depth)});
            skipWhitespace();
            if (!next(',')) {
                expect('}');
                return OrderedJSON(std::move(members));
            }
            ++position_;
            skipWhitespace();
        }
    }

    OrderedJSON readArray(int depth)
    {
        checkDepth(depth);
        expect('[');
        skipWhitespace();
        OrderedJSON::Array elements;
        if (next(']')) {
            ++position_;
            return OrderedJSON(std::move(elements));
        }
        while (true) {
            elements.push_back(readValue(depth));
            skipWhitespace();
            if (!next(',')) {
                expect(']');
                return OrderedJSON(std::move(elements));
            }
            ++position_;
            skipWhitespace();
        }
    }

    /// One or more digits.
    void readDigits()
    {
        if (atEnd() || !isDigit(peek()))
            unexpected();
        while (!atEnd() && isDigit(peek()))
            ++position_;
    }

    /// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    OrderedJSON readNumber()
    {
        const std::size_t start = position_;
        if (next('-'))
            ++position_;
        if (next('0'))
            ++position_;
        else
            readDigits();
        if (next('.')) {
            ++position_;
            readDigits();
        }
        if (next('e') || next('E')) {
            ++position_;
            if (next('+') || next('-'))
                ++position_;
            readDigits();
        }
        const std::optional<double> value = numeralValue(input_.substr(start, position_ - start));
        if (!value)
            fail(start, "a number is too large");
        return OrderedJSON(*value);
    }

    std::string readString()
    {
        expect('"');
        std::string buffer;
        while (true) {
            const std::size_t runStart = position_;
            while (!atEnd() && isPlainAscii(peek()))
                ++position_;
            buffer.append(input_.substr(runStart, position_ - runStart));
            if (atEnd())
                unexpected();
            const auto byte = static_cast<unsigned char>(peek());
            if (byte == '"')
                break;
            if (byte == '\\')
                readEscape(buffer);
            else if (byte >= 0x80)
                readEncodedCharacter(buffer);
            else
                fail(position_, "a control character that is not escaped");
        }
        ++position_;
        return buffer;
    }

    static bool isPlainAscii(char c)
    {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
    }

    void readEncodedCharacter(std::string& buffer)
    {
        const int length = utf8::sequenceLength(input_, position_);
        if (length < 0 && position_ + static_cast<std::size_t>(-length) >= input_.size())
            fail(input_.size(), "the text ends early");
        if (length < 0)
            fail(position_, "invalid UTF-8");
        buffer.append(input_.substr(position_, static_cast<std::size_t>(length)));
        position_ += static_cast<std::size_t>(length);
    }

    void readEscape(std::string& buffer)
    {
        const std::size_t start = position_;
        ++position_;
        if (atEnd())
            unexpected();
        const char c = peek();
        ++position_;
        switch (c) {
        case '"': buffer += '"'; break;
        case '\\': buffer += '\\'; break;
        case '/': buffer += '/'; break;
        case 'b': buffer += '\b'; break;
        case 'f': buffer += '\f'; break;
        case 'n': buffer += '\n'; break;
        case 'r': buffer += '\r'; break;
        case 't': buffer += '\t'; break;
        case 'u': appendUtf8(buffer, readUnicodeEscape(start)); break;
        default: fail(start, "an unknown escape");
        }
    }

    /// Reads the four digits after "\u" and, for a high surrogate, the "\u"
    /// escape of the low surrogate that must follow it.
    char32_t readUnicodeEscape(std::size_t start)
    {
        const char32_t unit = readHex4();
        if (isLowSurrogate(unit))
            fail(start, "a lone surrogate");
        if (!isHighSurrogate(unit))
            return unit;
        const std::string_view following = input_.substr(position_, 2);
        if (following != "\\u" && std::string_view("\\u").starts_with(following))
            fail(input_.size(), "the text ends early");
        if (following != "\\u")
            fail(start, "a lone surrogate");
        position_ += 2;
        const char32_t low = readHex4();
        if (!isLowSurrogate(low))
            fail(start, "a lone surrogate");
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }

    char32_t readHex4()
    {
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = atEnd() ? -1 : hexDigit(peek());
            if (digit < 0)
                unexpected();
            value = value * 16 + static_cast<char32_t>(digit);
            ++position_;
        }
        return value;
    }

    std::string_view input_;
    std::size_t position_ = 0;
};

} // namespace

OrderedJSON OrderedJSON::parse(std::string_view bytes)
{
    return Reader(bytes).document();
}

} // namespace zoetra
