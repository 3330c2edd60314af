#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zoetra {

/// One version of a project: a commit of its history repository.
struct Checkpoint {
    /// Who made a checkpoint.
    enum class Source { agent, user, restore };

    /// The commit's full hash.
    std::string id;
    /// The commit's subject line.
    std::string message;
    /// The commit time, whole seconds.
    std::chrono::sys_seconds date{};
    Source source = Source::user;
    /// The scope key the checkpoint was made for ("project", "scene:<id>").
    std::optional<std::string> scope{};

    friend bool operator==(const Checkpoint&, const Checkpoint&) = default;
};

/// "agent", "user" or "restore": the text stored in the commit's trailer.
std::string_view sourceText(Checkpoint::Source source);

/// The source a trailer value stands for: anything unknown (or nothing) is the user.
Checkpoint::Source sourceFromText(std::string_view text);

} // namespace zoetra

template<>
struct std::hash<zoetra::Checkpoint> {
    std::size_t operator()(const zoetra::Checkpoint& checkpoint) const noexcept;
};
