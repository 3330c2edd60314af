#pragma once

#include "app/views/artdirection/WebsiteField.hpp"

#include <QWidget>

#include <vector>

class QAbstractButton;

namespace zoetra {

class LookPreview;
class ProjectArtDirection;
class OpenProject;

/// What the sheet offers while the project has no art direction: reading it
/// from a website (hidden while an import is present), or one tile per
/// built-in style, each a preview of its look with its name and summary;
/// choosing a tile makes that style's art direction the project's.
class StartingPoint : public QWidget {
    Q_OBJECT
public:
    StartingPoint(ProjectArtDirection& art, const OpenProject& openProject, WebsiteField::Import importFrom,
                  QWidget* parent = nullptr);

    void setWebsiteSectionShown(bool shown);
    QWidget& websiteSection() const { return *websiteSection_; }
    /// The style tiles, in the order of the built-in styles.
    const std::vector<QAbstractButton*>& styleTiles() const { return tiles_; }

private:
    QWidget* websiteSection_;
    std::vector<QAbstractButton*> tiles_;
};

} // namespace zoetra
