#pragma once

#include "kit/core/documents/DocumentChange.hpp"
#include "kit/core/documents/Storyboard.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zoetra {

// Order-preserving edits of storyboard.json: each operation re-reads the file,
// changes only its own members and writes the file atomically, or writes nothing
// when the document comes out unchanged. Each returns what it wrote.
namespace StoryboardEditor {

inline constexpr std::array<std::string_view, 6> editableFields = {"title",  "purpose", "onScreenText",
                                                                   "visual", "motion",  "transition"};

/// Refused edits (clearing a member every card needs).
class EditError : public Error {
public:
    using Error::Error;
};

DocumentChanges setStatus(Storyboard::Status status, const std::filesystem::path& root);
/// Sets (trimmed) or removes one member of the card with `id`; `markChanged` also sets "changed".
DocumentChanges setCardField(std::string_view id, std::string_view field, const std::optional<std::string>& value,
                  bool markChanged, const std::filesystem::path& root);
DocumentChanges clearChanged(std::string_view id, const std::filesystem::path& root);
/// Appends `card`, replacing every card with its id.
DocumentChanges addCard(const Storyboard::Card& card, const std::filesystem::path& root);
DocumentChanges removeCard(std::string_view id, const std::filesystem::path& root);

} // namespace StoryboardEditor
} // namespace zoetra
