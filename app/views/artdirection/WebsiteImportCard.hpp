#pragma once

#include "app/model/WebsiteImport.hpp"

#include "app/views/kit/Card.hpp"

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace zoetra {

class AppModel;

/// The progress of the model's website import: a globe tile, the title, then
/// either the two steps (reading the site, the agent writing) or the failure's
/// message, on lime (orange once failed). Once the import is done or failed a
/// close button sets the model's import to none, which removes the card.
class WebsiteImportCard : public Card {
    Q_OBJECT
public:
    explicit WebsiteImportCard(AppModel& model, QWidget* parent = nullptr);

    /// Shows the import as it now stands.
    void setState(const WebsiteImport& state);
    const WebsiteImport& state() const { return state_; }

    QString title() const;
    QAbstractButton& closeButton() const { return *close_; }
    /// The step rows' widgets, for tests: icon, label and detail of each.
    QWidget* stepRow(int index) const;

protected:

private:
    void rebuildBody();

    AppModel& model_;
    WebsiteImport state_;
    QLabel* title_;
    QVBoxLayout* body_;
    QAbstractButton* close_;
    std::vector<QWidget*> bodyWidgets_;
};

} // namespace zoetra
