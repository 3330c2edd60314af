#pragma once

#include <QAbstractButton>

namespace zoetra {

/// The transport's round play/pause button: a dark 30-point disc with a white
/// "play.fill" or, while playing, "pause.fill" symbol. Dimmed while disabled.
class PlayPauseButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlayPauseButton(QWidget* parent = nullptr);

    void setPlaying(bool playing);
    bool playing() const { return playing_; }
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool playing_ = false;
};

} // namespace zoetra
