#pragma once

#include <optional>
#include <string>
#include <variant>

namespace zoetra {

/// How far a website import has come, for its progress card.
struct WebsiteImport {
    struct Reading {
        friend bool operator==(const Reading&, const Reading&) = default;
    };
    struct Writing {
        friend bool operator==(const Writing&, const Writing&) = default;
    };
    struct Done {
        /// Why the agent's reply gave no prose, as the user reads it, when an
        /// agent was asked and gave none: the mood and rules stay as they were.
        std::optional<std::string> noProse;
        friend bool operator==(const Done&, const Done&) = default;
    };
    struct Failed {
        std::string message; ///< the text to show
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    using Phase = std::variant<Reading, Writing, Done, Failed>;

    std::string host; ///< the site's host without "www.", or the typed text when the address was refused
    Phase phase = Reading{};
    std::optional<std::string> summary; ///< what was found, once the page has been read
    /// Why the site's logo was not saved, once the page has been read and when it was not.
    std::optional<std::string> logoNotSaved{};

    friend bool operator==(const WebsiteImport&, const WebsiteImport&) = default;
};

} // namespace zoetra
