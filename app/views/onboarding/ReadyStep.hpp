#pragma once

#include "app/views/kit/ReferenceClock.hpp"

#include <QTimer>
#include <QWidget>

#include <optional>

class QLabel;

namespace zoetra {

class Button;
class FloatingMark;

/// The last screen of the welcome flow: the floating mark springing in over
/// three lime rings that pulse outwards one after another, "You're all set.",
/// the agent and model that were set up, and the two ways to start: "Explore
/// the sample" or "Make my first video" (also Return). The clock runs only
/// while the step is shown.
class ReadyStep : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* title = "You're all set.";

    ReadyStep(const std::string& agentName, const std::string& modelLabel,
              ReferenceClock clock = secondsSinceReferenceDate, QWidget* parent = nullptr);

    /// How ring `index` (0 to 2) looks `seconds` after the step appeared: each
    /// grows from 0.6 to 2.4 times its size and fades from 50 % to nothing
    /// over 2.2 s, again and again, starting 0.7 s after the one before.
    struct Ring {
        double opacity = 0.5;
        double scale = 0.6;
    };
    static Ring ringAt(int index, double seconds);

    QString line() const;
    Button& sampleButton() const { return *sample_; }
    Button& firstVideoButton() const { return *firstVideo_; }
    bool animating() const { return clock_.isActive(); }
    /// Where the rings are drawn, and their 190-point place in the column.
    QRect ringsArea() const;
    QRect ringsPlace() const;

signals:
    /// true: make a first video; false: explore the sample.
    void start(bool newVideo);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Rings;
    double elapsed() const;
    void advance();

    ReferenceClock now_;
    std::optional<double> shownAt_;
    QTimer clock_;
    /// The 190-point place of the rings in the column; the rings spread beyond it.
    QWidget* ringsPlace_;
    Rings* rings_;
    FloatingMark* mark_;
    QLabel* line_;
    Button* sample_;
    Button* firstVideo_;
};

} // namespace zoetra
