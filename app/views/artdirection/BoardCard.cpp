/*
 * Hands Card one fixed look, which code that paints for itself can also request.
 */
#include "app/views/artdirection/BoardCard.hpp"

#include "app/views/kit/BrandColors.hpp"

namespace zoetra {

BoardCard::BoardCard(QWidget* parent) : Card(look(), parent) {}

CardLook BoardCard::look() { return {.fill = Qt::white, .radius = 12, .border = brand::withOpacity(Qt::black, 0.08)}; }

} // namespace zoetra
