#pragma once

#include "app/views/kit/Card.hpp"
#include "app/views/storyboard/BoardContent.hpp"
#include "app/views/storyboard/StoryboardConcerns.hpp"

#include <QVariantAnimation>

#include <string>
#include <vector>

class QLabel;
class QMenu;

namespace zoetra {

class CardField;
class CardPicture;

/// One scene on the storyboard board: its picture, number, title, length,
/// purpose and the three card texts it describes it by. The title and the
/// texts are edited in place and stored through the storyboard requests; the
/// picture and the context menu open, duplicate or delete the scene.
class StoryboardCard : public Card {
    Q_OBJECT
public:
    StoryboardCard(const StoryboardConcerns& concerns, std::string sceneId, QWidget* parent = nullptr);

    /// Shows the entry from the model's current state.
    void present(const boardContent::Entry& entry);

    const std::string& sceneId() const { return sceneId_; }
    CardPicture* picture() const { return picture_; }
    CardField* title() const { return title_; }
    /// The field stored under `key` ("onScreenText", "visual", "motion"); null for another key.
    CardField* field(const std::string& key) const;
    QString numberText() const;
    QString lengthText() const;
    bool changed() const { return changed_; }
    /// The context menu's commands, as the card would show them now.
    QMenu* makeMenu();
    /// From 0 at rest to 1 hovered, eased; the grid draws the card's shadow by it.
    double hoverProgress() const { return hoverProgress_; }

signals:
    void hoverProgressChanged();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QWidget* makeTextArea();
    QWidget* makeHeaderRow();
    void setHovering(bool hovering);
    void followHover(double progress);

    StoryboardConcerns concerns_;
    std::string sceneId_;
    CardPicture* picture_;
    /// The border, over the picture.
    QWidget* outline_ = nullptr;
    QLabel* number_ = nullptr;
    CardField* title_ = nullptr;
    QLabel* length_ = nullptr;
    QLabel* purpose_ = nullptr;
    std::vector<std::pair<std::string, CardField*>> fields_;
    bool changed_ = false;
    bool hovering_ = false;
    double hoverProgress_ = 0;
    QVariantAnimation hover_;
};

} // namespace zoetra
