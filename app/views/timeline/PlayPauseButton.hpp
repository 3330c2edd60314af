#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

namespace zoetra {

/// The transport's round play/pause button: a dark 30-point disc with a white
/// "play.fill" or, while playing, "pause.fill" symbol. Dimmed while disabled.
class PlayPauseButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlayPauseButton(QWidget* parent = nullptr);

    void setPlaying(bool playing);
    bool playing() const { return playing_; }
    /// How far the symbol has been replaced (0 the old one … 1 the new one):
    /// the old symbol shrinks and fades out, then the new one grows and fades in.
    double replacement() const { return replacement_; }
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSymbol(QPainter& painter, bool pause, double presence) const;

    bool playing_ = false;
    double replacement_ = 1;
    QVariantAnimation replace_;
};

} // namespace zoetra
