#pragma once

#include <QWidget>

namespace zoetra {

/// "Listening to the music…" with the waveform symbol on a capsule of the
/// regular material with a soft shadow: shown over the top of the window
/// while music is analysed.
class MusicNotice : public QWidget {
    Q_OBJECT
public:
    /// The notice's text.
    static QString text();
    /// How far below the top edge of the content it floats.
    static constexpr int topOffset = 10;

    explicit MusicNotice(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zoetra
