#pragma once

#include "app/views/artdirection/WebsiteField.hpp"

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QPushButton;

namespace zoetra {

class AgentAvailability;
class AnchoredPopover;
class Button;
class ProjectArtDirection;
class OpenProject;

/// The sheet's fixed header: the palette tile and title, "From Website…"
/// with its import popover, "Update scenes to match" (after an edit, in a
/// project with scenes; disabled without an agent), which calls
/// `applyToScenes`, and "Done" (Escape).
/// The sheet closes itself on `closeRequested`.
class ArtDirectionHeader : public QWidget {
    Q_OBJECT
public:
    ArtDirectionHeader(const ProjectArtDirection& art, const OpenProject& openProject, const AgentAvailability& agent,
                       std::function<void()> applyToScenes, WebsiteField::Import importFrom, QWidget* parent = nullptr);

    Button& updateButton() const { return *update_; }
    /// The website popover while it is open, else null.
    AnchoredPopover* websitePopover() const;
    /// Opens the website popover ("From Website…").
    void openWebsitePopover();

    /// Follows the art direction's edited flag, the scenes and the agent; "Update scenes to
    /// match" comes and goes on the header's spring.
    void refresh();

signals:
    void closeRequested();

private:
    const ProjectArtDirection& art_;
    const OpenProject& openProject_;
    const AgentAvailability& agent_;
    WebsiteField::Import importFrom_;
    QPushButton* fromWebsite_;
    Button* update_;
    QPushButton* done_;
    AnchoredPopover* popover_ = nullptr;
    bool offersUpdate_ = false;
    QVariantAnimation updatePresence_;
};

} // namespace zoetra
