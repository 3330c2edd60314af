#pragma once

#include <QWidget>

namespace zoetra {

/// One titled block of the art direction board: an eyebrow title with an ink
/// bullet and a one-line hint beside it, 12 above the section's content.
///
///   auto* palette = new BoardSection("Palette", "Name each colour by what it's for.", grid);
class BoardSection : public QWidget {
    Q_OBJECT
public:
    BoardSection(const QString& title, const QString& hint, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

} // namespace zoetra
