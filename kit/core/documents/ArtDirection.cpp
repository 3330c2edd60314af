#include "kit/core/documents/ArtDirection.hpp"

#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/json/PrettyJSON.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zoetra {
namespace {

// Reads members leniently: absent or null takes the default, the wrong kind fails
// the whole document with the path of the member.
class TolerantReader {
public:
    TolerantReader(const JSONValue& object, std::string path) : object_(object), path_(std::move(path)) {}

    static void requireObject(const JSONValue& value, const std::string& path)
    {
        if (!value.isObject())
            throw ArtDirection::DecodeError(mismatch("an object", value, path));
    }

    const JSONValue* member(std::string_view key) const
    {
        const JSONValue* value = object_.find(key);
        return value && !value->isNull() ? value : nullptr;
    }

    std::string text(std::string_view key, std::string fallback = {}) const
    {
        const JSONValue* value = member(key);
        if (!value)
            return fallback;
        if (!value->isString())
            throw ArtDirection::DecodeError(mismatch("a string", *value, pathOf(key)));
        return value->asString();
    }

    template <typename Element>
    std::vector<Element> list(std::string_view key, Element (*read)(const JSONValue&, const std::string&)) const
    {
        const JSONValue* value = member(key);
        if (!value)
            return {};
        if (!value->isArray())
            throw ArtDirection::DecodeError(mismatch("an array", *value, pathOf(key)));
        std::vector<Element> elements;
        const auto& array = value->asArray();
        for (size_t i = 0; i < array.size(); ++i)
            elements.push_back(read(array[i], pathOf(key) + "[" + std::to_string(i) + "]"));
        return elements;
    }

    std::string pathOf(std::string_view key) const { return path_.empty() ? std::string(key) : path_ + "." + std::string(key); }

private:
    static std::string mismatch(std::string_view expected, const JSONValue& found, const std::string& path)
    {
        return "Expected " + std::string(expected) + " at \"" + (path.empty() ? std::string("(root)") : path) +
               "\" in " + std::string(ArtDirection::fileName) + ", found " + std::string(describe(found.kind()));
    }

    const JSONValue& object_;
    std::string path_;
};

ArtDirection::Swatch readSwatch(const JSONValue& value, const std::string& path)
{
    TolerantReader::requireObject(value, path);
    const TolerantReader r(value, path);
    return {r.text("name"), r.text("hex", "#000000"), r.text("usage")};
}

ArtDirection::TextStyle readTextStyle(const JSONValue& value, const std::string& path)
{
    TolerantReader::requireObject(value, path);
    const TolerantReader r(value, path);
    return {r.text("role"), r.text("font"), ArtDirection::TextStyle::weightFrom(value.find("weight")),
            r.text("size"), r.text("tracking"), r.text("notes")};
}

ArtDirection::Note readNote(const JSONValue& value, const std::string& path)
{
    TolerantReader::requireObject(value, path);
    const TolerantReader r(value, path);
    return {r.text("title"), r.text("body")};
}

std::optional<ArtDirection::Logo> readLogo(const TolerantReader& root)
{
    const JSONValue* value = root.member("logo");
    if (!value)
        return std::nullopt;
    TolerantReader::requireObject(*value, "logo");
    const TolerantReader r(*value, "logo");
    ArtDirection::Logo logo;
    if (r.member("file"))
        logo.file = r.text("file");
    logo.notes = r.text("notes");
    return logo;
}

std::string withoutSpacesLowerCased(std::string_view text)
{
    std::string key;
    for (char c : text)
        if (c != ' ')
            key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return key;
}

JSONValue::Array jsonList(const auto& elements, auto toJSON)
{
    JSONValue::Array array;
    for (const auto& element : elements)
        array.push_back(toJSON(element));
    return array;
}

} // namespace

const std::vector<std::pair<std::string_view, double>>& ArtDirection::TextStyle::weights()
{
    static const std::vector<std::pair<std::string_view, double>> table = {
        {"thin", 100},     {"extralight", 200}, {"light", 300}, {"regular", 400},
        {"normal", 400},   {"medium", 500},     {"semibold", 600}, {"bold", 700},
        {"extrabold", 800}, {"heavy", 800},     {"black", 900},
    };
    return table;
}

double ArtDirection::TextStyle::weightFrom(const JSONValue* member)
{
    constexpr double regular = 400;
    if (!member)
        return regular;
    if (member->isNumber())
        return std::isfinite(member->asNumber()) ? member->asNumber() : regular;
    if (!member->isString())
        return regular;
    const std::string key = withoutSpacesLowerCased(member->asString());
    for (const auto& [name, weight] : weights())
        if (name == key)
            return weight;
    const auto number = member->doubleValue();
    return number && std::isfinite(*number) ? *number : regular; // "inf" or "1e999" would make the file unwritable
}

std::filesystem::path ArtDirection::url(const std::filesystem::path& root) { return root / fileName; }

std::optional<ArtDirection> ArtDirection::load(const std::filesystem::path& root)
{
    const auto path = url(root);
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return std::nullopt;
    return readDocument(root, std::string(fileName), [](const std::string& bytes) { return parse(bytes); });
}

ArtDirection ArtDirection::parse(std::string_view jsonText) { return decode(JSONValue::decode(jsonText)); }

ArtDirection ArtDirection::decode(const JSONValue& json)
{
    TolerantReader::requireObject(json, "");
    const TolerantReader r(json, "");
    ArtDirection direction;
    direction.mood = r.text("mood");
    direction.palette = r.list<Swatch>("palette", readSwatch);
    direction.typography = r.list<TextStyle>("typography", readTextStyle);
    direction.layout = r.text("layout");
    direction.motion = r.text("motion");
    direction.cuts = r.text("cuts");
    direction.logo = readLogo(r);
    direction.notes = r.list<Note>("notes", readNote);
    return direction;
}

JSONValue ArtDirection::json() const
{
    JSONValue::Object object{
        {"mood", mood},
        {"palette", jsonList(palette, [](const Swatch& s) {
             return JSONValue::object({{"name", s.name}, {"hex", s.hex}, {"usage", s.usage}});
         })},
        {"typography", jsonList(typography, [](const TextStyle& t) {
             return JSONValue::object({{"role", t.role}, {"font", t.font}, {"weight", t.weight},
                                       {"size", t.size}, {"tracking", t.tracking}, {"notes", t.notes}});
         })},
        {"layout", layout},
        {"motion", motion},
        {"cuts", cuts},
        {"notes", jsonList(notes, [](const Note& n) { return JSONValue::object({{"title", n.title}, {"body", n.body}}); })},
    };
    if (logo) {
        JSONValue::Object logoObject{{"notes", logo->notes}};
        if (logo->file)
            logoObject.emplace("file", *logo->file);
        object.emplace("logo", JSONValue(std::move(logoObject)));
    }
    return JSONValue(std::move(object));
}

std::string ArtDirection::encoded() const { return prettySortedJSON(json()) + "\n"; }

void ArtDirection::save(const std::filesystem::path& root) const
{
    writeProjectDocument(root, std::string(fileName), encoded());
}

} // namespace zoetra

std::size_t std::hash<zoetra::ArtDirection>::operator()(const zoetra::ArtDirection& value) const
{
    return value.json().hash();
}
