#pragma once

#include "kit/agents/AgentChoice.hpp"

#include <QWidget>

namespace zoetra {

/// One agent in the agent settings: the choice mark, the agent's title with
/// "Detected" when it was found, and a monospaced line under it (its path
/// and version, "Not detected", or the custom program). The whole row is
/// clicked; rows of agents that were not found are dimmed and take no clicks.
class AgentSetupRow : public QWidget {
    Q_OBJECT
public:
    explicit AgentSetupRow(QWidget* parent = nullptr);

    void showOption(const AgentChoice::Option& option, const CustomAgentConfig& custom, bool current);
    QString title() const { return title_; }
    QString detail() const { return detail_; }
    bool isCurrent() const { return current_; }
    bool badged() const { return detected_; }
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString title_;
    QString detail_;
    bool detected_ = false;
    bool current_ = false;
};

} // namespace zoetra
