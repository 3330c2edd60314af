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
/// which conversation, the command (or address, or file) in fixed-width text
/// and the answers. The command shows four lines; a longer one scrolls, so
/// the whole of it can be read before it is allowed. The card only reports
/// the choice; what an answer does is the model's.
class ApprovalCard : public QWidget {
    Q_OBJECT
public:
    using Decide = std::function<void(bool allow, bool always)>;

    ApprovalCard(const PendingApproval& approval, std::optional<std::string> scopeName,
                 std::function<void()> approveAll, Decide decide, QWidget* parent = nullptr);

    void setScopeName(const std::optional<std::string>& scopeName);

    /// The most lines of the command shown at once.
    static constexpr int summaryLines = 4;

    /// The header as shown: "The agent wants to use <tool>", then "· <scope>" when named.
    QString header() const;
    QTextEdit* summary() const { return summary_; }
    QPushButton* denyButton() const { return deny_; }
    QToolButton* alwaysAllowButton() const { return alwaysAllow_; }
    QPushButton* allowOnceButton() const { return allowOnce_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitSummary(double documentHeight);

    std::string tool_;
    QLabel* header_;
    QTextEdit* summary_;
    QPushButton* deny_;
    QToolButton* alwaysAllow_;
    QPushButton* allowOnce_;
};

} // namespace zoetra
