#pragma once

#include "kit/core/documents/ArtDirection.hpp"

#include <cstddef>
#include <string>
#include <vector>

// The edits the art direction board makes, for `AppModel::updateArtDirection`.
// The board names list entries by the index it shows; the art direction can
// change under it (the file is reloaded when the agent writes it), so an index
// that no longer names an entry changes nothing.
namespace zoetra::ArtDirectionEdits {

/// Replaces the entry at `index` of a palette, typography or notes list.
template <class Entry>
void replace(std::vector<Entry>& list, std::size_t index, Entry entry)
{
    if (index < list.size())
        list[index] = std::move(entry);
}

/// Removes the entry at `index`.
template <class Entry>
void remove(std::vector<Entry>& list, std::size_t index)
{
    if (index < list.size())
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

/// Clears the logo's file and keeps its notes; nothing without a logo.
void removeLogoFile(ArtDirection& art);
/// Sets the logo's notes, keeping its file (none when there was no logo).
void setLogoNotes(ArtDirection& art, std::string notes);
/// Sets the logo's file (a path inside the project), keeping its notes.
void setLogoFile(ArtDirection& art, std::string file);

} // namespace zoetra::ArtDirectionEdits
