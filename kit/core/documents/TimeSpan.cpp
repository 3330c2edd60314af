#include "kit/core/documents/TimeSpan.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/json/HashCombine.hpp"
#include "kit/core/json/JSONValue.hpp"

namespace zoetra {

TimeSpan TimeSpan::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    if (value.isNumber())
        return ms(reader.number());
    if (!value.isObject())
        reader.fail(DocumentReader::kindMismatch("an object", value));
    // Every member must hold a number, even those of other names.
    for (const auto& [key, member] : reader.members())
        member.number();
    const std::pair<std::string_view, TimeSpan (*)(double)> forms[] = {
        {"ms", &TimeSpan::ms}, {"beats", &TimeSpan::beats}, {"bars", &TimeSpan::bars}};
    for (const auto& [key, make] : forms)
        if (const JSONValue* member = value.find(key))
            return make(*member->doubleValue());
    reader.fail("Expected {ms|beats|bars: number}");
}

JSONValue TimeSpan::toJSON() const
{
    const char* key = kind_ == Kind::ms ? "ms" : kind_ == Kind::beats ? "beats" : "bars";
    return JSONValue::object({{key, number_}});
}

} // namespace zoetra

std::size_t std::hash<zoetra::TimeSpan>::operator()(const zoetra::TimeSpan& span) const noexcept
{
    std::size_t seed = 0;
    zoetra::hashCombine(seed, static_cast<int>(span.kind()));
    zoetra::hashCombine(seed, span.number());
    return seed;
}
