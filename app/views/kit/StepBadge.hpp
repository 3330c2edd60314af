#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace zoetra {

/// The step count of a running turn on a lime capsule, in bold ink digits.
/// A new count rolls in from below as the old one rolls out upwards (0.5 s).
class StepBadge : public QWidget {
    Q_OBJECT
public:
    explicit StepBadge(QWidget* parent = nullptr);

    void setCount(const QString& count);
    QString count() const { return count_; }
    /// 0 showing the old count … 1 showing the new one.
    double rollProgress() const { return progress_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString count_;
    QString previous_;
    double progress_ = 1;
    QVariantAnimation roll_;
};

} // namespace zoetra
