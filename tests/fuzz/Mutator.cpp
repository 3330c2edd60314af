/*
 * Each call to next copies a seed or a recent output, edits it, cuts it to length and remembers
 * the result for later calls. All random choices go through below and draw from one generator, so
 * adding, removing or reordering a draw changes every input that follows for the same seed number.
 */
#include "fuzz/Mutator.hpp"

#include <algorithm>
#include <string_view>

namespace zoetra::fuzz {
namespace {

/// Inputs grow no longer than this, so that every iteration stays quick.
constexpr std::size_t maximumLength = 4096;
constexpr std::size_t recentInputs = 64;
constexpr std::size_t longestRun = 16;

/// Bytes that matter to the formats under test: structure, escapes, digits,
/// signs, NUL, line ends, a byte-order mark's first byte and UTF-8 lead and
/// continuation bytes.
constexpr char interestingBytes[] = "{}[]\":,\\/u0123456789+-.eE \t\r\nabtnfr<>=&;'\0\x7F\x80\xBF\xC0\xC3\xE0\xED\xEF\xF0\xF4\xFF";
// The explicit length keeps the NUL inside the array, where a view built from the pointer alone
// would end, and drops the literal's own terminator.
constexpr std::string_view interesting(interestingBytes, sizeof interestingBytes - 1);

} // namespace

Mutator::Mutator(std::vector<std::string> seeds, std::uint64_t seed) : seeds_(std::move(seeds)), random_(seed)
{
    // One empty input stands in for a missing corpus, so that picking from seeds_ has an element
    // to return.
    if (seeds_.empty())
        seeds_.emplace_back();
}

std::string Mutator::next()
{
    // About three in four inputs start from a seed. While recent_ is empty the short circuit also
    // skips the draw.
    const bool fromSeed = recent_.empty() || below(4) != 0;
    std::string input = fromSeed ? seeds_[below(seeds_.size())] : recent_[below(recent_.size())];
    const std::size_t edits = 1 + below(3);
    for (std::size_t i = 0; i < edits; ++i)
        mutate(input);
    if (input.size() > maximumLength)
        input.resize(maximumLength);
    // Once 64 inputs are held the list works as a ring: input 65 replaces slot 0, the oldest, and
    // input 66 slot 1.
    if (recent_.size() < recentInputs)
        recent_.push_back(input);
    else
        recent_[nextRecent_++ % recentInputs] = input;
    return input;
}

void Mutator::mutate(std::string& input)
{
    switch (below(5)) {
    case 0: flipBit(input); break;
    case 1: insertBytes(input); break;
    case 2: deleteBytes(input); break;
    case 3: duplicateRun(input); break;
    default: spliceSeed(input); break;
    }
}

void Mutator::flipBit(std::string& input)
{
    // An empty input has no byte to change, so it gets new bytes instead.
    if (input.empty())
        return insertBytes(input);
    input[below(input.size())] ^= static_cast<char>(1u << below(8));
}

void Mutator::insertBytes(std::string& input)
{
    const std::size_t at = below(input.size() + 1);
    const std::size_t count = 1 + below(4);
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += below(2) == 0 ? interestingByte() : static_cast<char>(below(256));
    input.insert(at, bytes);
}

void Mutator::deleteBytes(std::string& input)
{
    if (input.empty())
        return;
    const std::size_t at = below(input.size());
    // The run stops at the end of the input: with 10 bytes and at 7, one to three bytes go.
    input.erase(at, 1 + below(std::min(longestRun, input.size() - at)));
}

void Mutator::duplicateRun(std::string& input)
{
    if (input.empty())
        return insertBytes(input);
    const std::size_t from = below(input.size());
    // substr cuts the run short at the end of the input, so it may be shorter than the drawn
    // length.
    const std::string run = input.substr(from, 1 + below(longestRun));
    input.insert(below(input.size() + 1), run);
}

void Mutator::spliceSeed(std::string& input)
{
    const std::string& other = seeds_[below(seeds_.size())];
    if (other.empty())
        return;
    const std::size_t from = below(other.size());
    const std::string run = other.substr(from, 1 + below(4 * longestRun));
    const std::size_t at = below(input.size() + 1);
    // The replaced length runs from zero, a pure insertion, up to the whole rest of the input.
    input.replace(at, below(input.size() - at + 1), run);
}

std::size_t Mutator::below(std::size_t bound)
{
    // A bound of 0 gives 0, since the remainder by zero is undefined; otherwise the result lies in
    // 0 to bound - 1.
    return bound == 0 ? 0 : static_cast<std::size_t>(random_() % bound);
}

char Mutator::interestingByte()
{
    return interesting[below(interesting.size())];
}

} // namespace zoetra::fuzz
