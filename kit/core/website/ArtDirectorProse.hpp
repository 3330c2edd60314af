#pragma once

#include "kit/core/documents/ArtDirection.hpp"
#include "kit/core/website/WebsiteFindings.hpp"

#include <optional>
#include <string>
#include <string_view>

// The coding agent, asked once as an art director, turns a website's findings
// into rules for a video; these are the prompt, the reading of its reply and the
// merge of findings, prose and the existing art direction.
namespace zoetra::ArtDirectorProse {

/// The findings as the JSON message the agent reads.
std::string findingsMessage(const WebsiteFindings& findings);

/// The whole prompt for one art-director run.
std::string prompt(const WebsiteFindings& findings);

/// The art direction in the agent's reply (from its first "{" to its last "}"),
/// or none when there is no readable object. A text "logo" becomes the logo's notes.
std::optional<ArtDirection> parseProse(std::string_view reply);

/// What the art director's reply gives.
struct ProseReading {
    /// The art direction the reply holds, as `parseProse` reads it.
    std::optional<ArtDirection> prose;
    /// Why the reply gives no prose (none of mood, layout, motion and cuts), as
    /// the user reads it: no reply, an unreadable one, or one without rules.
    /// None when it gives some.
    std::optional<std::string> missing;
};

/// Why an empty reply, or none at all, gives no prose.
inline constexpr std::string_view noReply = "the agent sent no reply";

/// Reads the art director's whole reply and says why it gives no prose, when it gives none.
ProseReading readReply(std::string_view reply);

/// The art direction after an import: the site's palette (named by the prose
/// when it names every colour), the site's type, the prose's rules, the logo and
/// the notes, over `base`.
ArtDirection merge(const WebsiteFindings& findings, const std::optional<ArtDirection>& prose, const ArtDirection& base);

/// The note the merge puts first, describing the site.
ArtDirection::Note websiteNote(const WebsiteFindings& findings);

} // namespace zoetra::ArtDirectorProse
