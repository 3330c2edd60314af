#pragma once

#include <QWidget>

namespace zoetra {

/// The step count of a running turn on a lime capsule, in bold ink digits.
class StepBadge : public QWidget {
    Q_OBJECT
public:
    explicit StepBadge(QWidget* parent = nullptr);

    void setCount(const QString& count);
    QString count() const { return count_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString count_;
};

} // namespace zoetra
