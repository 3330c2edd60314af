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
///
/// Steps are listed only while the row is open, a page at a time: an agent
/// that takes ten thousand steps costs the window one page of lines, and
/// "Show more" below them lists the next page. Steps joining the row add
/// their own lines; the lines already there stay.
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
    /// The most steps one press lists.
    static constexpr int stepPage = 100;

    /// The listed steps' labels, in order (made only while expanded).
    QList<QLabel*> stepLabels() const;
    /// The button under the listed steps while more are there, which lists the next page.
    QAbstractButton* showMoreButton() const { return showMore_; }
    bool showsSpinner() const;

signals:
    void expandedChanged(bool expanded);

private:
    void toggle();
    void showTitle();
    /// Makes the labels of the steps listed and not made yet; forgets them
    /// all first when `changedFrom` (the first step that changed) lies before
    /// the last one made.
    void showSteps(std::size_t changedFrom = 0);
    void showMore();

    std::vector<ChatItem> items_;
    bool running_;
    bool expanded_ = false;
    QAbstractButton* titleButton_;
    Spinner* spinner_;
    QLabel* checkMark_;
    QLabel* title_;
    DisclosureChevron* chevron_;
    QWidget* steps_;
    QAbstractButton* showMore_;
    /// How many steps are listed at most, a page more per "Show more".
    std::size_t listed_ = stepPage;
    /// How many step labels are made (the first of `items_`).
    std::size_t made_ = 0;
};

} // namespace zoetra
