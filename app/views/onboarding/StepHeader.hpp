#pragma once

#include <QWidget>

class QLabel;

namespace zoetra {

/// The numbered header of the welcome flow's steps: the eyebrow "Step N of 3"
/// with a lime bullet, the title, and the detail wrapped centred within 540.
class StepHeader : public QWidget {
    Q_OBJECT
public:
    StepHeader(int number, const QString& title, const QString& detail, QWidget* parent = nullptr);

    /// "Step 2 of 3".
    static QString eyebrowText(int number);
    QString title() const;
    QString detail() const;

private:
    QLabel* title_;
    QLabel* detail_;
};

} // namespace zoetra
