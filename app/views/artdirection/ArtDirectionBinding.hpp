#pragma once

#include "app/model/AppModel.hpp"
#include "app/views/artdirection/ArtDirectionEdits.hpp"

#include <functional>

// The board's two-way bindings to the model's art direction. A binding reads
// the model afresh every time and writes through the art direction's `update`, so the
// board keeps no copy of its own.
//
//   auto mood = artDirectionBinding::bind(model, &ArtDirection::mood);
//   field->setText(mood.get());  mood.set("Calm");
namespace zoetra::artDirectionBinding {

template <class Value>
struct Binding {
    std::function<Value()> get;
    std::function<void(Value)> set;
};

/// What the board shows: the model's art direction, or an empty one.
inline ArtDirection shown(const AppModel& model) { return model.artDirection().current().value_or(ArtDirection{}); }

inline Binding<std::string> bind(AppModel& model, artDirectionEdits::TextField field)
{
    return {[&model, field] { return shown(model).*field; },
            [&model, field](std::string text) { model.artDirection().update(artDirectionEdits::setText(field, std::move(text))); }};
}

/// The entry at `index` (blank past the list's end); a write past the end changes nothing.
template <class Element>
Binding<Element> bindElement(AppModel& model, artDirectionEdits::ListField<Element> list, std::size_t index)
{
    return {[&model, list, index] { return artDirectionEdits::elementAt(shown(model).*list, index); },
            [&model, list, index](Element element) {
                model.artDirection().update(artDirectionEdits::replaceAt(list, index, std::move(element)));
            }};
}

} // namespace zoetra::artDirectionBinding
