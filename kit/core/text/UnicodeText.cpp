#include "kit/core/text/UnicodeText.hpp"

#include "kit/core/text/Utf8.hpp"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/utext.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace zoetra::unicode {
namespace {

const icu::Normalizer2& nfcNormalizer()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || normalizer == nullptr)
        throw std::runtime_error("ICU normalization data is missing");
    return *normalizer;
}

/// True when the text is certainly already in form C, so no copy is needed.
bool isKnownNfc(std::string_view text)
{
    if (isAscii(text))
        return true;
    if (!utf8::isValid(text))
        return false;
    const icu::UnicodeString wide = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    const bool normalized = nfcNormalizer().isNormalized(wide, status);
    return U_SUCCESS(status) && normalized;
}

} // namespace

bool isAscii(std::string_view text) noexcept
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

std::string nfc(std::string_view text)
{
    if (isAscii(text))
        return std::string(text);
    const std::string valid = utf8::repaired(text);
    std::string out;
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    nfcNormalizer().normalizeUTF8(0, icu::StringPiece(valid.data(), static_cast<int32_t>(valid.size())), sink, nullptr, status);
    return U_SUCCESS(status) ? out : valid;
}

bool canonicallyEqual(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    if (isAscii(a) && isAscii(b))
        return false;
    return nfc(a) == nfc(b);
}

std::size_t canonicalHash(std::string_view text)
{
    if (isKnownNfc(text))
        return std::hash<std::string_view>{}(text);
    return std::hash<std::string>{}(nfc(text));
}

std::size_t graphemeCount(std::string_view text)
{
    if (isAscii(text))
        return text.size();
    return GraphemeCounter().count(text);
}

GraphemeCounter::GraphemeCounter() = default;
GraphemeCounter::~GraphemeCounter() = default;

std::size_t GraphemeCounter::count(std::string_view text)
{
    if (isAscii(text))
        return text.size();
    UErrorCode status = U_ZERO_ERROR;
    if (!characters_) {
        characters_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            throw std::runtime_error("ICU segmentation data is missing");
    }
    const std::string valid = utf8::repaired(text);
    UText* utext = utext_openUTF8(nullptr, valid.data(), static_cast<int64_t>(valid.size()), &status);
    characters_->setText(utext, status);
    std::size_t count = 0;
    if (U_SUCCESS(status)) {
        characters_->first();
        while (characters_->next() != icu::BreakIterator::DONE)
            ++count;
    } else {
        count = valid.size();
    }
    characters_->setText(icu::UnicodeString());
    utext_close(utext);
    return count;
}

} // namespace zoetra::unicode
