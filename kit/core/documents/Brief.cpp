#include "kit/core/documents/Brief.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/json/PrettyJSON.hpp"

namespace zoetra {
namespace {

Brief::Brand readBrand(const DocumentReader& r)
{
    Brief::Brand brand;
    if (const auto logo = r.optional("logo"))
        brand.logo = logo->string();
    brand.colors = r.required("colors").list([](const DocumentReader& c) { return c.string(); });
    if (const auto font = r.optional("font"))
        brand.font = font->string();
    return brand;
}

} // namespace

Brief Brief::parse(std::string_view jsonText) { return decode(JSONValue::decode(jsonText)); }

Brief Brief::decode(const JSONValue& json)
{
    const DocumentReader r(json, "");
    return Brief{r.required("name").string(),   r.required("prompt").string(),
                 r.required("seconds").number(), r.required("width").integer(),
                 r.required("height").integer(), r.required("fps").number(),
                 r.required("style").string(),   r.required("styleNotes").string(),
                 r.required("bpm").number(),     readBrand(r.required("brand"))};
}

JSONValue Brief::json() const
{
    JSONValue::Array colors(brand.colors.begin(), brand.colors.end());
    JSONValue::Object brandObject{{"colors", JSONValue(std::move(colors))}};
    if (brand.logo)
        brandObject.emplace("logo", *brand.logo);
    if (brand.font)
        brandObject.emplace("font", *brand.font);
    return JSONValue(JSONValue::Object{
        {"name", name},   {"prompt", prompt},         {"seconds", seconds}, {"width", width},
        {"height", height}, {"fps", fps},             {"style", style},     {"styleNotes", styleNotes},
        {"bpm", bpm},     {"brand", JSONValue(std::move(brandObject))},
    });
}

std::string Brief::encoded() const { return prettySortedJSON(json()); }

} // namespace zoetra
