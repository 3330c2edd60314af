// The byte-level reader of OrderedJSON documents. It reads strict JSON (RFC
// 8259) and nothing else, exactly as JSONValue::decode does: no byte-order
// mark, no raw control characters or invalid UTF-8 in strings, only the escapes
// JSON defines, surrogate escapes only in pairs, numbers only in JSON's own
// grammar. A refusal names the byte where the text stops being JSON and one of
// a fixed set of reasons:
//   "unexpected end"               a value is due and the text has ended
//   "unexpected trailing content"  something follows the document's value
//   expected "<c>"                 a required { [ " : } or ] is missing
//   "expected true|false|null"     a literal is misspelt or cut short (at its first byte)
//   "unterminated object|array|string"   the text ends inside one
//   "bad escape"                   a backslash ends the text, or escapes what JSON does not
//   "bad \u escape"                the four digits are missing or not hexadecimal, or
//                                  a surrogate stands alone (at the first digit)
//   "unexpected character"         a number run that is not a JSON number (at its first
//                                  byte: any unexpected byte where a value starts), a raw
//                                  control character or invalid UTF-8 in a string
// and, beyond those, the nesting limit that keeps every recursive step on the stack.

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

    /// Takes `byte`, which must stand at the reading position.
    void expect(char byte)
    {
        if (!next(byte))
            fail(position_, std::string("expected \"") + byte + "\"");
        ++position_;
    }

    /// After a container's element: the text must go on.
    void requireMore(std::string_view container) const
    {
        if (atEnd())
            fail(input_.size(), "unterminated " + std::string(container));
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
            fail(position_, "it nests more than " + numbers::integer(jsontext::maximumDepth) + " levels deep");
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
            requireMore("object");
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
            requireMore("array");
            if (!next(',')) {
                expect(']');
                return OrderedJSON(std::move(elements));
            }
            ++position_;
            skipWhitespace();
        }
    }

    /// The longest run of bytes that may belong to a number, from the reading position.
    std::string_view numberRun() const
    {
        std::size_t end = position_;
        while (end < input_.size() && std::string_view("0123456789+-.eE").find(input_[end]) != std::string_view::npos)
            ++end;
        return input_.substr(position_, end - position_);
    }

    /// A number is the longest run of number bytes, which must be one JSON
    /// numeral as a whole, -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, of a
    /// value within the double range. Every byte that starts no other value
    /// lands here, so a stray one is refused here too.
    OrderedJSON readNumber()
    {
        const std::string_view run = numberRun();
        const std::optional<double> value = isJsonNumeral(run) ? numeralValue(run) : std::nullopt;
        if (!value)
            fail(position_, "unexpected character");
        position_ += run.size();
        return OrderedJSON(*value);
    }

    static bool isJsonNumeral(std::string_view run)
    {
        std::size_t i = 0;
        const auto digits = [&] {
            const std::size_t from = i;
            while (i < run.size() && isDigit(run[i]))
                ++i;
            return i > from;
        };
        if (i < run.size() && run[i] == '-')
            ++i;
        if (i < run.size() && run[i] == '0')
            ++i;
        else if (!digits())
            return false;
        if (i < run.size() && run[i] == '.' && (++i, !digits()))
            return false;
        if (i < run.size() && (run[i] == 'e' || run[i] == 'E')) {
            ++i;
            if (i < run.size() && (run[i] == '+' || run[i] == '-'))
                ++i;
            if (!digits())
                return false;
        }
        return i == run.size();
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
                fail(input_.size(), "unterminated string");
            const auto byte = static_cast<unsigned char>(peek());
            if (byte == '"')
                break;
            if (byte == '\\')
                readEscape(buffer);
            else if (byte >= 0x80)
                readEncodedCharacter(buffer);
            else
                fail(position_, "unexpected character");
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
            fail(input_.size(), "unterminated string");
        if (length < 0)
            fail(position_, "unexpected character");
        buffer.append(input_.substr(position_, static_cast<std::size_t>(length)));
        position_ += static_cast<std::size_t>(length);
    }

    void readEscape(std::string& buffer)
    {
        const std::size_t start = position_;
        ++position_;
        if (atEnd())
            fail(input_.size(), "bad escape");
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
        case 'u': appendUtf8(buffer, readUnicodeEscape()); break;
        default: fail(start, "bad escape");
        }
    }

    /// Reads the four digits after "\u" and, for a high surrogate, the "\u"
    /// escape of the low surrogate that must follow it. A surrogate alone is
    /// refused at its first digit.
    char32_t readUnicodeEscape()
    {
        const std::size_t digits = position_;
        const char32_t unit = readHex4();
        if (isLowSurrogate(unit))
            fail(digits, "bad \\u escape");
        if (!isHighSurrogate(unit))
            return unit;
        if (input_.substr(position_, 2) != "\\u")
            fail(digits, "bad \\u escape");
        position_ += 2;
        const char32_t low = readHex4();
        if (!isLowSurrogate(low))
            fail(digits, "bad \\u escape");
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }

    char32_t readHex4()
    {
        char32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const int digit = position_ + i < input_.size() ? hexDigit(input_[position_ + i]) : -1;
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
