#pragma once

#include "app/views/artdirection/BoardCard.hpp"

namespace zoetra {

class GrowingTextField;

/// One of the art direction's three rules (layout, motion, cuts): an ink
/// glyph tile and the title above a text of 4 to 14 lines, at least 180 high,
/// in the board's card look. Every keystroke is reported as the whole text;
/// a rule has no remove button.
///
///   auto* layout = new RuleCard("Layout", "square.grid.3x3", "Grid, positions and composition.");
///   connect(layout, &RuleCard::textEdited, [&](const QString& text) { ... });
///   layout->setText(art.layout);   // on every change of the art direction
class RuleCard : public BoardCard {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 180;

    RuleCard(const QString& title, const QString& symbol, const QString& placeholder, QWidget* parent = nullptr);

    void setText(const QString& text);
    GrowingTextField& field() const { return *field_; }

signals:
    void textEdited(const QString& text);

private:
    GrowingTextField* field_;
};

} // namespace zoetra
