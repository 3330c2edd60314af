// The byte-level reader of OrderedJSON documents, with its fixed error reasons.

#include "kit/core/json/JSONText.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "kit/core/text/Utf8.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace zoetra {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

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

bool isNumberByte(char c)
{
    return isDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

/// True when the whole run is one strtod decimal numeral: an optional sign,
/// digits with an optional point (at least one digit), an optional exponent.
bool isDecimalNumeral(std::string_view run)
{
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < run.size() && isDigit(run[at]))
            ++at;
        return at - from;
    };
    if (at < run.size() && (run[at] == '+' || run[at] == '-'))
        ++at;
    std::size_t mantissaDigits = digits();
    if (at < run.size() && run[at] == '.') {
        ++at;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return false;
    if (at < run.size() && (run[at] == 'e' || run[at] == 'E')) {
        ++at;
        if (at < run.size() && (run[at] == '+' || run[at] == '-'))
            ++at;
        if (digits() == 0)
            return false;
    }
    return at == run.size();
}

/// The double a valid numeral spells; none when it lies beyond the double
/// range (a value the writer could not write back). Underflow reads as the
/// nearest representable value, as strtod does.
std::optional<double> numeralValue(std::string_view run)
{
    if (run.front() == '+')
        run.remove_prefix(1);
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
        if (position_ < input_.size())
            fail(position_, "unexpected trailing content");
        return value;
    }

private:
    [[noreturn]] void fail(std::size_t offset, std::string reason) const
    {
        throw OrderedJSON::ParseError(static_cast<std::int64_t>(offset), std::move(reason));
    }

    bool atEnd() const { return position_ >= input_.size(); }
    char peek() const { return input_[position_]; }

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
        if (atEnd() || peek() != byte)
            fail(position_, std::string("expected \"") + byte + "\"");
        ++position_;
    }

    OrderedJSON readValue(int depth)
    {
        if (atEnd())
            fail(input_.size(), "unexpected end");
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
            fail(position_, "nesting too deep");
    }

    OrderedJSON readLiteral(std::string_view word, OrderedJSON value)
    {
        if (input_.substr(position_, word.size()) != word)
            fail(position_, "expected " + std::string(word));
        position_ += word.size();
        return value;
    }

    OrderedJSON readObject(int depth)
    {
        checkDepth(depth);
        expect('{');
        skipWhitespace();
        OrderedJSON::Members members;
        if (!atEnd() && peek() == '}') {
            ++position_;
            return OrderedJSON(std::move(members));
        }
        while (true) {
            skipWhitespace();
            std::string key = readString();
            skipWhitespace();
            expect(':');
            skipWhitespace();
            members.push_back({std::move(key), readValue(depth)});
            skipWhitespace();
            if (atEnd())
                fail(input_.size(), "unterminated object");
            if (peek() == ',') {
                ++position_;
                continue;
            }
            expect('}');
            return OrderedJSON(std::move(members));
        }
    }

    OrderedJSON readArray(int depth)
    {
        checkDepth(depth);
        expect('[');
        skipWhitespace();
        OrderedJSON::Array elements;
        if (!atEnd() && peek() == ']') {
            ++position_;
            return OrderedJSON(std::move(elements));
        }
        while (true) {
            elements.push_back(readValue(depth));
            skipWhitespace();
            if (atEnd())
                fail(input_.size(), "unterminated array");
            if (peek() == ',') {
                ++position_;
                skipWhitespace();
                continue;
            }
            expect(']');
            return OrderedJSON(std::move(elements));
        }
    }

    OrderedJSON readNumber()
    {
        const std::size_t start = position_;
        while (!atEnd() && isNumberByte(peek()))
            ++position_;
        const std::string_view run = input_.substr(start, position_ - start);
        if (!isDecimalNumeral(run))
            fail(start, "unexpected character");
        const std::optional<double> value = numeralValue(run);
        if (!value)
            fail(start, "unexpected character");
        return OrderedJSON(*value);
    }

    std::string readString()
    {
        expect('"');
        std::string buffer;
        bool rawHighBytes = false;
        while (true) {
            const std::size_t runStart = position_;
            unsigned char highBits = 0;
            while (!atEnd() && peek() != '"' && peek() != '\\') {
                highBits |= static_cast<unsigned char>(peek());
                ++position_;
            }
            rawHighBytes = rawHighBytes || (highBits & 0x80) != 0;
            buffer.append(input_.substr(runStart, position_ - runStart));
            if (atEnd())
                fail(input_.size(), "unterminated string");
            if (peek() == '"')
                break;
            readEscape(buffer);
        }
        ++position_;
        if (rawHighBytes && !utf8::isValid(buffer))
            return utf8::repaired(buffer);
        return buffer;
    }

    void readEscape(std::string& buffer)
    {
        ++position_;
        if (atEnd())
            fail(input_.size(), "bad escape");
        const char c = peek();
        ++position_;
        switch (c) {
        case 'b': buffer += '\b'; break;
        case 'f': buffer += '\f'; break;
        case 'n': buffer += '\n'; break;
        case 'r': buffer += '\r'; break;
        case 't': buffer += '\t'; break;
        case 'u': appendUtf8(buffer, readUnicodeEscape()); break;
        default: buffer += c;
        }
    }

    /// Reads the four digits after "\u" and, for a high surrogate directly
    /// followed by another "\u" escape of a low surrogate, the pair.
    char32_t readUnicodeEscape()
    {
        const char32_t unit = readHex4();
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return replacementCharacter;
        if (unit < 0xD800 || unit > 0xDBFF)
            return unit;
        if (input_.substr(position_, 2) != "\\u")
            return replacementCharacter;
        const std::size_t secondEscape = position_;
        position_ += 2;
        const char32_t low = readHex4();
        if (low >= 0xDC00 && low <= 0xDFFF)
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        position_ = secondEscape; // decoded again by itself
        return replacementCharacter;
    }

    char32_t readHex4()
    {
        if (input_.size() - position_ < 4)
            fail(position_, "bad \\u escape");
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(input_[position_ + i]);
            if (digit < 0)
                fail(position_, "bad \\u escape");
            value = value * 16 + static_cast<char32_t>(digit);
        }
        position_ += 4;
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
