#include "kit/core/documents/TimeRef.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/json/HashCombine.hpp"
#include "kit/core/json/JSONValue.hpp"


namespace zoetra {
namespace {

constexpr std::string_view cuePrefix = "cue:";
constexpr std::string_view markerPrefix = "marker:";
constexpr std::string_view endSuffix = ".end";

TimeRef fromText(const std::string& text, const DocumentReader& reader)
{
    if (text == "start")
        return TimeRef::start();
    if (text == "end")
        return TimeRef::end();
    const std::string_view view = text;
    if (view.starts_with(cuePrefix)) {
        std::string_view name = view.substr(cuePrefix.size());
        if (name.ends_with(endSuffix)) {
            name.remove_suffix(endSuffix.size());
            return TimeRef::cue(std::string(name), TimeRef::Edge::end);
        }
        return TimeRef::cue(std::string(name), TimeRef::Edge::start);
    }
    if (view.starts_with(markerPrefix))
        return TimeRef::marker(std::string(view.substr(markerPrefix.size())));
    reader.fail("Unknown time reference \"" + text + "\"");
}

TimeRef fromObject(const DocumentReader& reader)
{
    const std::pair<std::string_view, TimeRef (*)(double)> forms[] = {
        {"ms", &TimeRef::ms}, {"beat", &TimeRef::beat}, {"bar", &TimeRef::bar}};
    for (const auto& [key, make] : forms)
        if (const JSONValue* member = reader.value().find(key); member && member->isNumber())
            return make(*member->doubleValue());
    reader.fail("Expected {ms|beat|bar: number}");
}

} // namespace

TimeRef TimeRef::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    if (value.isNumber())
        return ms(reader.number());
    if (value.isString())
        return fromText(reader.string(), reader);
    if (value.isObject())
        return fromObject(reader);
    reader.fail(DocumentReader::kindMismatch("an object", value));
}

JSONValue TimeRef::toJSON() const
{
    switch (kind_) {
    case Kind::ms:
        return JSONValue::object({{"ms", number_}});
    case Kind::beat:
        return JSONValue::object({{"beat", number_}});
    case Kind::bar:
        return JSONValue::object({{"bar", number_}});
    case Kind::start:
        return JSONValue("start");
    case Kind::end:
        return JSONValue("end");
    case Kind::cue:
        return JSONValue(std::string(cuePrefix) + name_ + (edge_ == Edge::end ? std::string(endSuffix) : ""));
    case Kind::marker:
        return JSONValue(std::string(markerPrefix) + name_);
    }
    return JSONValue();
}

} // namespace zoetra

std::size_t std::hash<zoetra::TimeRef>::operator()(const zoetra::TimeRef& ref) const noexcept
{
    std::size_t seed = 0;
    zoetra::hashCombine(seed, static_cast<int>(ref.kind()));
    zoetra::hashCombine(seed, ref.number());
    zoetra::hashCombine(seed, ref.name());
    zoetra::hashCombine(seed, static_cast<int>(ref.edge()));
    return seed;
}
