#pragma once

#include <QWidget>

#include <string>

class QLineEdit;

namespace zoetra {

class AgentChoice;
class ModelListView;
class SegmentedControl;

/// The model list of one agent: a "Default" row that leaves the model to the
/// agent's own set-up, the agent's models grouped by provider, a search field
/// from 13 models on, and the "Thinking" efforts of the chosen model. It shows
/// the agent choice's stored choice, changes it only through
/// `AgentChoice::setChoice`, follows every change of the agent choice, and
/// loads the agent's list whenever it comes on screen. Its colours follow its
/// palette: the text colour for the rows, the highlight as the tint.
class ModelPicker : public QWidget {
    Q_OBJECT
public:
    ModelPicker(AgentChoice& agents, std::string agentID, int listHeight, QWidget* parent = nullptr);

    const std::string& agentID() const { return agentID_; }
    /// Lists the models of another agent (and loads them when shown).
    void setAgentID(std::string agentID);

    QLineEdit& searchField() const { return *search_; }
    ModelListView& list() const { return *list_; }
    /// The rows as shown, top to bottom: "Default", provider headers in upper
    /// case, model titles; "Finding models…" while the list loads.
    QStringList rowTitles() const;
    /// Clicks the row titled `title`; false when there is none.
    bool clickRow(const QString& title);
    /// The "Thinking" control; hidden without a chosen model with efforts.
    SegmentedControl* thinking() const { return thinking_; }
    bool thinkingShown() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void showRows();
    void rebuildThinking();
    void load();
    void choose(std::optional<std::string> modelID);
    void chooseEffort(std::optional<std::string> effort);
    QColor ink(double opacity) const;

    AgentChoice& agents_;
    std::string agentID_;
    QLineEdit* search_;
    ModelListView* list_;
    QWidget* thinkingRow_;
    SegmentedControl* thinking_ = nullptr;
};

} // namespace zoetra
