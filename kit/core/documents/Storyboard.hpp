#pragma once

#include "kit/core/json/JSONValue.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// The planned video (storyboard.json): one card per scene and the status of the plan.
struct Storyboard {
    enum class Status { drafting, draft, generating, generated };

    struct Card {
        std::string id;
        std::string title;
        std::optional<std::string> purpose;
        std::optional<std::string> onScreenText;
        std::optional<std::string> visual;
        std::optional<std::string> motion;
        std::optional<std::string> transition;
        std::optional<bool> changed;
        friend bool operator==(const Card&, const Card&) = default;

        static Card decode(const JSONValue& json);
        JSONValue json() const;
    };

    static constexpr std::string_view fileName = "storyboard.json";

    Status status = Status::drafting;
    double targetSeconds = 0;
    std::vector<Card> cards;

    friend bool operator==(const Storyboard&, const Storyboard&) = default;

    static std::string_view rawValue(Status status);
    static std::optional<Status> statusNamed(std::string_view raw);

    /// Strict reading; throws DocumentError.
    static Storyboard decode(const JSONValue& json);
    /// The project's storyboard, or none when the file is missing, unreadable or invalid.
    static std::optional<Storyboard> load(const std::filesystem::path& root);
    JSONValue json() const;

    /// The first card with exactly this id.
    const Card* card(std::string_view id) const;
};

} // namespace zoetra
