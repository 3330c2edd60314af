#pragma once

#include <QAbstractButton>

namespace zoetra {

/// The music section's face without music: a dashed, rounded outline around
/// a pink waveform symbol, "Add music" and a line saying what music does.
/// The whole outline takes clicks.
class AddMusicButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit AddMusicButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zoetra
