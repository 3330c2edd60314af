#include "kit/core/text/TextCase.hpp"

#include "kit/core/text/UnicodeText.hpp"
#include "kit/core/text/Utf8.hpp"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace zoetra::textcase {
namespace {

icu::UnicodeString unicode(std::string_view text)
{
    const std::string valid = utf8::repaired(text);
    return icu::UnicodeString::fromUTF8(icu::StringPiece(valid.data(), static_cast<int32_t>(valid.size())));
}

std::string utf8Text(const icu::UnicodeString& text)
{
    std::string result;
    text.toUTF8String(result);
    return result;
}

using unicode::isAscii;

} // namespace

std::string lowercased(std::string_view text)
{
    if (isAscii(text)) {
        std::string result(text);
        for (char& c : result)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return result;
    }
    icu::UnicodeString value = unicode(text);
    value.toLower(icu::Locale::getRoot());
    return utf8Text(value);
}

std::string uppercased(std::string_view text)
{
    if (isAscii(text)) {
        std::string result(text);
        for (char& c : result)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return result;
    }
    icu::UnicodeString value = unicode(text);
    value.toUpper(icu::Locale::getRoot());
    return utf8Text(value);
}

bool isUppercase(std::string_view character)
{
    if (character.size() == 1 && isAscii(character))
        return character[0] >= 'A' && character[0] <= 'Z';
    const icu::UnicodeString value = unicode(character);
    if (value.isEmpty())
        return false;
    if (u_isUUppercase(value.char32At(0)) && value.countChar32() == 1)
        return true;
    icu::UnicodeString upper = value;
    icu::UnicodeString lower = value;
    upper.toUpper(icu::Locale::getRoot());
    lower.toLower(icu::Locale::getRoot());
    return upper == value && lower != value;
}

std::vector<std::string> characters(std::string_view text)
{
    if (isAscii(text)) {
        // In ASCII only a carriage return followed by a line feed joins into one character.
        std::vector<std::string> result;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
            result.emplace_back(text.substr(i, crlf ? 2 : 1));
            i += crlf ? 1 : 0;
        }
        return result;
    }
    const icu::UnicodeString value = unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::vector<std::string> result;
    if (U_FAILURE(status)) {
        // Without break data, fall back to one character per code point.
        for (int32_t i = 0; i < value.length(); i = value.moveIndex32(i, 1))
            result.push_back(utf8Text(icu::UnicodeString(value.char32At(i))));
        return result;
    }
    breaks->setText(value);
    for (int32_t start = breaks->first(), end = breaks->next(); end != icu::BreakIterator::DONE;
         start = end, end = breaks->next())
        result.push_back(utf8Text(value.tempSubStringBetween(start, end)));
    return result;
}

} // namespace zoetra::textcase
