#pragma once

#include "app/model/WebsiteImport.hpp"

#include "app/views/kit/Card.hpp"

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace zoetra {

class AgentChoice;
class ProjectArtDirection;

/// The progress of the art direction's website import: a globe tile, the
/// title, then either the two steps (reading the site, the selected agent
/// writing) or the failure's message, on lime (orange once failed). Once the
/// import is done or failed a close button dismisses it, which removes the card.
class WebsiteImportCard : public Card {
    Q_OBJECT
public:
    WebsiteImportCard(ProjectArtDirection& art, const AgentChoice& agents, QWidget* parent = nullptr);

    /// Shows the import as it now stands.
    void setState(const WebsiteImport& state);
    const WebsiteImport& state() const { return state_; }

    QString title() const;
    QAbstractButton& closeButton() const { return *close_; }

protected:

private:
    void rebuildBody();

    ProjectArtDirection& art_;
    const AgentChoice& agents_;
    WebsiteImport state_;
    QLabel* title_;
    QVBoxLayout* body_;
    QAbstractButton* close_;
    std::vector<QWidget*> bodyWidgets_;
};

} // namespace zoetra
