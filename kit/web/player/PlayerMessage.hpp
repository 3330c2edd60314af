#pragma once

#include "kit/web/player/PreviewEvent.hpp"

#include <QJsonValue>

#include <optional>
#include <string>
#include <variant>

namespace zoetra {

/// One message the player page posted to the "zoetra" handler, read the way both
/// web views read it. Bodies that are not objects with a text "type", unknown
/// types, and "edit" or "selection" without a layer text are no message at all.
/// A layer named with "global" (a boolean) is the one of that list: the whole
/// video's when true, the scene's own when false; without it, whichever the
/// scene lists first.
struct PlayerMessage {
    /// The page can take calls.
    struct Ready {
        friend bool operator==(const Ready&, const Ready&) = default;
    };
    /// A runtime error: "message" and "stack", those that are texts, joined by a line feed.
    struct Error {
        std::string text;
        friend bool operator==(const Error&, const Error&) = default;
    };

    std::variant<Ready, Error, PreviewEvent::Select, PreviewEvent::EditText, PreviewEvent::SelectionBounds,
                 PreviewEvent::LayerTypes>
        value;

    static std::optional<PlayerMessage> parse(const QJsonValue& body);

    friend bool operator==(const PlayerMessage&, const PlayerMessage&) = default;
};

} // namespace zoetra
