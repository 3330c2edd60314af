#pragma once

#include "app/conversation/PendingApproval.hpp"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QTextEdit;
class QPushButton;
class QToolButton;

namespace zoetra {

/// One tool call that waits for the user: what the agent wants to use, for
/// which conversation, its place among the waiting calls ("1 of 3"), the
/// command (or address, or file) in fixed-width text and the answers. The
/// command shows four lines; a longer one scrolls, with a note under it that
/// says so, so the whole of it can be read before it is allowed; a very long
/// one shows in part, and the note under it copies all of it. Characters
/// that would hide or reorder part of it, and long blank runs, show as
/// markers (`approvalSummary`). The tool's and the conversation's names show
/// their first line, cut to a bounded length. The card only reports the
/// choice; what an answer does is the model's.
class ApprovalCard : public QWidget {
    Q_OBJECT
public:
    using Decide = std::function<void(bool allow, bool always)>;

    ApprovalCard(const PendingApproval& approval, std::optional<std::string> scopeName,
                 std::function<void()> approveAll, Decide decide, QWidget* parent = nullptr);

    void setScopeName(const std::optional<std::string>& scopeName);
    /// The card is the `place`-th (from 1) of `count` waiting calls; shown when there are several.
    void setPlaceInQueue(int place, int count);

    /// The most lines of the command shown at once.
    static constexpr int summaryLines = 4;

    /// The header as shown: "The agent wants to use <tool>", then "· <scope>" when named.
    QString header() const;
    /// "2 of 3", or empty while the card is the only one.
    QString placeInQueue() const;
    QTextEdit* summary() const { return summary_; }
    /// The note under a summary longer than four lines, or shown in part; hidden otherwise.
    QLabel* scrollNote() const { return scrollNote_; }
    QPushButton* denyButton() const { return deny_; }
    QToolButton* alwaysAllowButton() const { return alwaysAllow_; }
    QPushButton* allowOnceButton() const { return allowOnce_; }

private:
    void fitSummary(double documentHeight);
    void showSummary(const std::string& summary);

    /// The tool's name as shown.
    QString tool_;
    bool shownInPart_ = false;
    QLabel* header_;
    QLabel* place_;
    QTextEdit* summary_;
    QLabel* scrollNote_;
    QPushButton* deny_;
    QToolButton* alwaysAllow_;
    QPushButton* allowOnce_;
};

} // namespace zoetra
