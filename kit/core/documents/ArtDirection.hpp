#pragma once

#include "kit/core/json/JSONValue.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// The project's look, kept in art-direction.json: mood, palette, text styles,
/// layout, motion and cut rules, the logo and free notes. Read tolerantly (agents
/// write the file by hand), always written whole with sorted keys.
struct ArtDirection {
    struct Swatch {
        std::string name;
        std::string hex = "#000000";
        std::string usage;
        friend bool operator==(const Swatch&, const Swatch&) = default;
    };

    struct TextStyle {
        std::string role;
        std::string font;
        double weight = 400;
        std::string size;
        std::string tracking;
        std::string notes;
        friend bool operator==(const TextStyle&, const TextStyle&) = default;

        /// Weight names and their values, looked up lower-cased with spaces removed.
        static const std::vector<std::pair<std::string_view, double>>& weights();
        /// The weight a JSON member stands for: a finite number, a weight name or
        /// a numeric string; 400 for anything else.
        static double weightFrom(const JSONValue* member);
    };

    struct Logo {
        std::optional<std::string> file;
        std::string notes;
        friend bool operator==(const Logo&, const Logo&) = default;
    };

    struct Note {
        std::string title;
        std::string body;
        friend bool operator==(const Note&, const Note&) = default;
    };

    /// A member present with the wrong JSON kind.
    class DecodeError : public Error {
    public:
        using Error::Error;
    };

    static constexpr std::string_view fileName = "art-direction.json";

    std::string mood;
    std::vector<Swatch> palette;
    std::vector<TextStyle> typography;
    std::string layout;
    std::string motion;
    std::string cuts;
    std::optional<Logo> logo;
    std::vector<Note> notes;

    friend bool operator==(const ArtDirection&, const ArtDirection&) = default;

    static std::filesystem::path url(const std::filesystem::path& root);
    /// Absent when the project has no art-direction.json; throws on an unreadable
    /// file, malformed JSON or a member of the wrong kind.
    static std::optional<ArtDirection> load(const std::filesystem::path& root);
    static ArtDirection decode(const JSONValue& json);
    /// Decodes JSON text (throws JSONValue::DecodeError or DecodeError).
    static ArtDirection parse(std::string_view jsonText);

    JSONValue json() const;
    /// The bytes every writer puts into art-direction.json: pretty printed, keys
    /// sorted, slashes unescaped, one final line feed. The same value always
    /// gives the same bytes.
    std::string encoded() const;
    void save(const std::filesystem::path& root) const;
};

} // namespace zoetra

template <>
struct std::hash<zoetra::ArtDirection> {
    std::size_t operator()(const zoetra::ArtDirection& value) const;
};
