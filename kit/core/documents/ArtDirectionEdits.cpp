#include "kit/core/documents/ArtDirectionEdits.hpp"

namespace zoetra::ArtDirectionEdits {

void removeLogoFile(ArtDirection& art)
{
    if (art.logo)
        art.logo->file.reset();
}

void setLogoNotes(ArtDirection& art, std::string notes)
{
    art.logo = ArtDirection::Logo{art.logo ? art.logo->file : std::nullopt, std::move(notes)};
}

void setLogoFile(ArtDirection& art, std::string file)
{
    art.logo = ArtDirection::Logo{std::move(file), art.logo ? art.logo->notes : std::string()};
}

} // namespace zoetra::ArtDirectionEdits
