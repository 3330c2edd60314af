#pragma once

#include <QToolButton>

class QAction;

namespace zoetra {
class AppModel;

/// The chat header's pull-down menu: its label names the conversation on
/// screen (the video's or the scene's name) with a "Scene" or "Project"
/// badge; its items choose what to talk about ("This scene", "Whole
/// project") and clear the chat on screen.
class ScopeMenu : public QToolButton {
    Q_OBJECT
public:
    explicit ScopeMenu(AppModel& model, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const QString& badge() const { return badge_; }
    QAction* thisSceneAction() const { return thisScene_; }
    QAction* wholeProjectAction() const { return wholeProject_; }
    QAction* clearChatAction() const { return clearChat_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QRectF badgeBox() const;

    AppModel& model_;
    QString title_;
    QString badge_;
    QAction* thisScene_;
    QAction* wholeProject_;
    QAction* clearChat_;
};

} // namespace zoetra
