#pragma once

#include <QAbstractButton>

#include <string>

namespace zoetra {

class AnchoredPopover;
class OpenProject;
class SceneEdits;
class TransitionPicker;

/// The round button on the cut between two scene cards: the symbol of the
/// transition after `after` ("scissors" for a plain cut), white on the accent
/// while there is a transition, grey on a faint circle while there is none.
/// A click opens the transition picker in a popover beside it; a click on the
/// button again or anywhere outside closes it, a choice inside does not.
class TransitionButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int diameter = 22;
    /// How far the strip lifts the button above the row's centre, level with the card pictures.
    static constexpr int lift = 9;

    TransitionButton(const OpenProject& openProject, SceneEdits& sceneEdits, std::string after, QWidget* parent = nullptr);

    const std::string& after() const { return after_; }
    void setAfter(std::string after);
    /// Shows the stored transition again: symbol, fill, tooltip.
    void refresh();

    bool isOpen() const;
    /// The popover's picker; null until the popover first opens.
    TransitionPicker* picker() const { return picker_; }
    AnchoredPopover* popover() const { return popover_; }

    QSize sizeHint() const override { return {diameter, diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggle();

    const OpenProject& openProject_;
    SceneEdits& sceneEdits_;
    std::string after_;
    AnchoredPopover* popover_ = nullptr;
    TransitionPicker* picker_ = nullptr;
};

} // namespace zoetra
