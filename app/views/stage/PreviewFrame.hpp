#pragma once

#include <QWidget>

namespace zoetra {

/// The rounded window onto the live preview: the page's view fills it, and it
/// clips everything laid over the page (overlays, shimmer, status) to a
/// rectangle with corners of radius 8.
class PreviewFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 8;

    PreviewFrame(QWidget* pageView, QWidget* parent = nullptr);

    QWidget* pageView() const { return pageView_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* pageView_;
};

} // namespace zoetra
