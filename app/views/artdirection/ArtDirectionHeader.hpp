#pragma once

#include <QVariantAnimation>
#include <QWidget>

class QAbstractButton;
class QPushButton;

namespace zoetra {

class AnchoredPopover;
class AppModel;
class Button;

/// The sheet's fixed header: the palette tile and title, "From Website…"
/// with its import popover, "Update scenes to match" (after an edit, in a
/// project with scenes; disabled without an agent) and "Done" (Escape).
/// The sheet closes itself on `closeRequested`.
class ArtDirectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit ArtDirectionHeader(AppModel& model, QWidget* parent = nullptr);

    QPushButton& fromWebsiteButton() const { return *fromWebsite_; }
    Button& updateButton() const { return *update_; }
    QPushButton& doneButton() const { return *done_; }
    /// The website popover while it is open, else null.
    AnchoredPopover* websitePopover() const;
    /// Opens the website popover ("From Website…").
    void openWebsitePopover();

    /// Follows the model's edited flag, scenes and agent; "Update scenes to
    /// match" comes and goes on the header's spring.
    void refresh();

signals:
    void closeRequested();

private:
    AppModel& model_;
    QPushButton* fromWebsite_;
    Button* update_;
    QPushButton* done_;
    AnchoredPopover* popover_ = nullptr;
    bool offersUpdate_ = false;
    QVariantAnimation updatePresence_;
};

} // namespace zoetra
