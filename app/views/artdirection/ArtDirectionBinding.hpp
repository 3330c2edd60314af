#pragma once

#include "app/model/ProjectArtDirection.hpp"
#include "app/views/artdirection/ArtDirectionEdits.hpp"

#include <functional>

// The board's two-way bindings to the project's art direction. A binding reads
// it afresh every time and writes through its `update`, so the board keeps no
// copy of its own.
//
//   auto mood = artDirectionBinding::bind(model.artDirection(), &ArtDirection::mood);
//   field->setText(mood.get());  mood.set("Calm");
namespace zoetra::artDirectionBinding {

template <class Value>
struct Binding {
    std::function<Value()> get;
    std::function<void(Value)> set;
};

/// What the board shows: the project's art direction, or an empty one.
inline ArtDirection shown(const ProjectArtDirection& art) { return art.current().value_or(ArtDirection{}); }

inline Binding<std::string> bind(ProjectArtDirection& art, artDirectionEdits::TextField field)
{
    return {[&art, field] { return shown(art).*field; },
            [&art, field](std::string text) { art.update(artDirectionEdits::setText(field, std::move(text))); }};
}

/// The entry at `index` (blank past the list's end); a write past the end changes nothing.
template <class Element>
Binding<Element> bindElement(ProjectArtDirection& art, artDirectionEdits::ListField<Element> list, std::size_t index)
{
    return {[&art, list, index] { return artDirectionEdits::elementAt(shown(art).*list, index); },
            [&art, list, index](Element element) {
                art.update(artDirectionEdits::replaceAt(list, index, std::move(element)));
            }};
}

} // namespace zoetra::artDirectionBinding
