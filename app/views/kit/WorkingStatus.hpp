#pragma once

#include "app/views/kit/WorkingStatusText.hpp"

#include <QWidget>

namespace zoetra {
class ElidedLabel;
class FadingText;
class Spinner;
class StepBadge;

/// The one-line status of a running turn: a spinner, the title (what is being
/// worked on), the latest step in plain words, and a lime badge counting the
/// steps. It has no background; its container supplies one.
///
///   status->present(workingStatusText::shown(facts));   // whenever the facts change
class WorkingStatus : public QWidget {
    Q_OBJECT
public:
    /// `compact` sets the title at 11.5 instead of 12, for tight places.
    explicit WorkingStatus(bool compact = false, QWidget* parent = nullptr);

    void present(const workingStatusText::Shown& shown);
    const workingStatusText::Shown& shown() const { return shown_; }
    /// The title on one line, ending in "…" where the width runs out.
    const ElidedLabel& titleLabel() const { return *title_; }

private:
    workingStatusText::Shown shown_;
    Spinner* spinner_;
    ElidedLabel* title_;
    FadingText* detail_;
    StepBadge* badge_;
};

} // namespace zoetra
