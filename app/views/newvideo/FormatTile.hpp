#pragma once

#include "app/views/newvideo/VideoFormat.hpp"

#include <QAbstractButton>

namespace zoetra {

/// One frame format of the new-video sheet: a 62 × 64 tile with the format's
/// ratio drawn as a rounded outline over its caption ("16:9"), tooltip
/// "1920×1080". The chosen tile is tinted and outlined in the accent colour.
class FormatTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit FormatTile(VideoFormat format, QWidget* parent = nullptr);

    VideoFormat format() const { return format_; }
    /// The ratio glyph's outline box inside a 34-point square at (0, 0):
    /// 30 wide on a wide format, 30 high on a tall one, centred.
    static QRectF glyphBox(VideoFormat format);
    QSize sizeHint() const override { return {62, 64}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VideoFormat format_;
};

} // namespace zoetra
