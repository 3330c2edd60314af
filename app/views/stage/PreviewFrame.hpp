#pragma once

#include <QPointer>
#include <QWidget>

namespace zoetra {

/// The rounded window onto the live preview: the page's view fills it, and its
/// corners outside a rounded rectangle of radius 8 show the stage behind. The
/// overlays are laid over the page as the frame's children.
class PreviewFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 8;

    PreviewFrame(QWidget* pageView, QWidget* parent = nullptr);

    QWidget* pageView() const { return pageView_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Corners;

    /// The page may take its view with it before the frame goes.
    QPointer<QWidget> pageView_;
    Corners* corners_;
};

} // namespace zoetra
