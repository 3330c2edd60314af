/*
 * Makes the changes that can be applied to an art direction, each a function that alters the one
 * it is given in place. An edit carries its own copy of the new value, so it outlives the call
 * that made it and can be applied more than once. Starting entries and blank entries for the lists
 * come from here too.
 */
#include "app/views/artdirection/ArtDirectionEdits.hpp"

namespace zoetra::artDirectionEdits {
namespace {

/// One entry of each list, each read from "{}".
const ArtDirection& blankEntries()
{
    // Parsed once, on first use. Each list needs its one entry, since the blank functions below
    // call front().
    static const ArtDirection blanks =
        ArtDirection::parse(R"({"palette": [{}], "typography": [{}], "notes": [{}]})");
    return blanks;
}

} // namespace

Edit replaceWhole(ArtDirection art)
{
    return [art = std::move(art)](ArtDirection& edited) { edited = art; };
}

Edit setText(TextField field, std::string text)
{
    return [field, text = std::move(text)](ArtDirection& art) { art.*field = text; };
}

Edit setLogoFile(std::string file)
{
    return [file = std::move(file)](ArtDirection& art) {
        // Keeps existing notes when the file is replaced; without a logo they start empty.
        art.logo = ArtDirection::Logo{file, art.logo ? art.logo->notes : std::string()};
    };
}

Edit clearLogoFile()
{
    return [](ArtDirection& art) {
        if (art.logo)
            art.logo->file.reset();
    };
}

Edit setLogoNotes(std::string notes)
{
    return [notes = std::move(notes)](ArtDirection& art) {
        // Keeps the file, or creates a logo without one.
        art.logo = ArtDirection::Logo{art.logo ? art.logo->file : std::nullopt, notes};
    };
}

ArtDirection::Swatch newSwatch() { return {"New colour", "#C7FF3D", ""}; }

ArtDirection::TextStyle newTextStyle() { return {"Body", "SF Pro Text", 400, "", "", ""}; }

ArtDirection::Note newNote() { return {}; }

template <>
ArtDirection::Swatch blank<ArtDirection::Swatch>()
{
    return blankEntries().palette.front();
}

template <>
ArtDirection::TextStyle blank<ArtDirection::TextStyle>()
{
    return blankEntries().typography.front();
}

template <>
ArtDirection::Note blank<ArtDirection::Note>()
{
    return blankEntries().notes.front();
}

} // namespace zoetra::artDirectionEdits
