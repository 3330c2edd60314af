#pragma once

#include <QWidget>

namespace zoetra {

/// A control with its caption above it: the caption in 10-point secondary
/// text on one line, 4 above the control. The caption names the control's
/// parts a screen reader reaches that have no name of their own.
///
///   grid->addWidget(new Captioned("Background", colorField));
class Captioned : public QWidget {
    Q_OBJECT
public:
    Captioned(const QString& caption, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    template <typename View> View* contentAs() const { return static_cast<View*>(content_); }

private:
    void nameControls(const QString& caption);

    QWidget* content_;
};

} // namespace zoetra
