#pragma once

#include "kit/core/documents/ArtDirection.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Every change the art direction board makes, as one edit of an
// `ArtDirection` for `ProjectArtDirection::update`. An edit addressed to an
// index past the end of its list changes nothing, so a card left over from a
// list that has since shrunk can never write into the wrong entry.
//
//   model.artDirection().update(artDirectionEdits::setText(&ArtDirection::mood, "Calm"));
//   model.artDirection().update(artDirectionEdits::removeAt(&ArtDirection::palette, 2));
namespace zoetra::artDirectionEdits {

using Edit = std::function<void(ArtDirection&)>;
/// One text of the art direction (mood, layout, motion, cuts).
using TextField = std::string ArtDirection::*;
/// One list of the art direction (palette, typography, notes).
template <class Element>
using ListField = std::vector<Element> ArtDirection::*;

/// Replaces the whole art direction, as choosing a style does.
Edit replaceWhole(ArtDirection art);
Edit setText(TextField field, std::string text);

template <class Element>
Edit append(ListField<Element> list, Element element)
{
    return [list, element = std::move(element)](ArtDirection& art) { (art.*list).push_back(element); };
}

template <class Element>
Edit replaceAt(ListField<Element> list, std::size_t index, Element element)
{
    return [list, index, element = std::move(element)](ArtDirection& art) {
        if (index < (art.*list).size())
            (art.*list)[index] = element;
    };
}

template <class Element>
Edit removeAt(ListField<Element> list, std::size_t index)
{
    return [list, index](ArtDirection& art) {
        auto& entries = art.*list;
        if (index < entries.size())
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    };
}

/// Sets the logo's file ("assets/logo.svg"), keeping its notes.
Edit setLogoFile(std::string file);
/// Clears the logo's file and keeps its notes; without a logo, nothing.
Edit clearLogoFile();
/// Sets the logo's notes, keeping its file; without a logo, makes one without a file.
Edit setLogoNotes(std::string notes);

/// What the add tiles append: "New colour" #C7FF3D; "Body" in "SF Pro Text" at 400; an empty note.
ArtDirection::Swatch newSwatch();
ArtDirection::TextStyle newTextStyle();
ArtDirection::Note newNote();

/// The entry a list shows past its end: what the art direction's own reader
/// makes of an empty JSON object (empty texts, a text style of weight 400).
template <class Element>
Element blank();
template <>
ArtDirection::Swatch blank<ArtDirection::Swatch>();
template <>
ArtDirection::TextStyle blank<ArtDirection::TextStyle>();
template <>
ArtDirection::Note blank<ArtDirection::Note>();

/// The entry at `index`, or the blank entry past the list's end.
template <class Element>
Element elementAt(const std::vector<Element>& list, std::size_t index)
{
    return index < list.size() ? list[index] : blank<Element>();
}

} // namespace zoetra::artDirectionEdits
