#pragma once

#include "kit/core/chat/ChatItem.hpp"

#include <QAbstractButton>
#include <QWidget>

#include <vector>

class QLabel;

namespace zoetra {

class DisclosureChevron;
class Spinner;

/// One run of the agent's work steps as a single line: a spinner while the
/// turn runs (a check mark once it is done), the count of actions, and a
/// chevron that lists the steps in plain words below it, each with its raw
/// text as tooltip. The row keeps its expanded state as steps join it. The
/// list it lies in takes the keyboard, so the title line takes no focus.
class ActivityRow : public QWidget {
    Q_OBJECT
public:
    ActivityRow(std::vector<ChatItem> items, bool running, QWidget* parent = nullptr);

    /// The group as it stands now; rebuilds only what changed.
    void present(const std::vector<ChatItem>& items, bool running);

    bool expanded() const { return expanded_; }
    /// Lists the steps or hides them, as pressing the title line does.
    void setExpanded(bool expanded);
    QAbstractButton* titleButton() const { return titleButton_; }
    QString title() const;
    /// The listed steps' labels, in order (shown only while expanded).
    QList<QLabel*> stepLabels() const;
    bool showsSpinner() const;

signals:
    void expandedChanged(bool expanded);

private:
    void toggle();
    void showTitle();
    void showSteps();

    std::vector<ChatItem> items_;
    bool running_;
    bool expanded_ = false;
    QAbstractButton* titleButton_;
    Spinner* spinner_;
    QLabel* checkMark_;
    QLabel* title_;
    DisclosureChevron* chevron_;
    QWidget* steps_;
};

} // namespace zoetra
