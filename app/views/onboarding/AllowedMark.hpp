#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace zoetra {

/// "Allowed" with a lime check, shown once a permission is granted. It enters
/// by growing from half its size while it fades in, on a lively spring
/// (response 0.4 s, damping 0.6); shown while hidden, it is simply there.
class AllowedMark : public QWidget {
    Q_OBJECT
public:
    explicit AllowedMark(QWidget* parent = nullptr);

    /// Shows the mark, entering when the row is on screen.
    void enter();
    /// 0 before the entrance … 1 in place (a spring may pass 1 on the way).
    double presence() const { return presence_; }
    bool entering() const { return entrance_.state() == QAbstractAnimation::Running; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double presence_ = 1;
    QVariantAnimation entrance_;
};

} // namespace zoetra
