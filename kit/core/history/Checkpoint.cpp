/*
 * Converts a checkpoint's source to and from its stored text, and hashes a checkpoint over the
 * same fields that its equality compares.
 */
#include "kit/core/history/Checkpoint.hpp"

#include "kit/core/json/HashCombine.hpp"

namespace zoetra {

std::string_view sourceText(Checkpoint::Source source)
{
    switch (source) {
    case Checkpoint::Source::agent:
        return "agent";
    case Checkpoint::Source::restore:
        return "restore";
    case Checkpoint::Source::user:
        break;
    }
    // The user case shares this return with values outside the enumeration.
    return "user";
}

Checkpoint::Source sourceFromText(std::string_view text)
{
    // The match is exact, so "Agent" is read as the user.
    if (text == "agent")
        return Checkpoint::Source::agent;
    if (text == "restore")
        return Checkpoint::Source::restore;
    return Checkpoint::Source::user;
}

} // namespace zoetra

std::size_t std::hash<zoetra::Checkpoint>::operator()(const zoetra::Checkpoint& checkpoint) const noexcept
{
    std::size_t seed = 0;
    zoetra::hashCombine(seed, checkpoint.id);
    zoetra::hashCombine(seed, checkpoint.message);
    zoetra::hashCombine(seed, checkpoint.date.time_since_epoch().count());
    zoetra::hashCombine(seed, static_cast<int>(checkpoint.source));
    // An absent scope and an empty one hash the same string here; the flag on the next line tells
    // them apart, as equality does.
    zoetra::hashCombine(seed, checkpoint.scope.value_or(std::string()));
    zoetra::hashCombine(seed, checkpoint.scope.has_value());
    return seed;
}
