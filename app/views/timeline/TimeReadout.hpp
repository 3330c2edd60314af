#pragma once

#include <QString>
#include <QWidget>

namespace zoetra {

/// The transport's time: the current time (15-point semibold) and "/ " with
/// the total (12-point medium, tertiary) beside it on one baseline, 5 apart.
/// A new time repaints only this widget.
class TimeReadout : public QWidget {
    Q_OBJECT
public:
    explicit TimeReadout(QWidget* parent = nullptr);

    void setTimes(const QString& current, const QString& total);
    QString current() const { return current_; }
    QString total() const { return total_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString current_;
    QString total_;
};

} // namespace zoetra
