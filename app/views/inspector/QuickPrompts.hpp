#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <vector>

namespace zoetra {

class AgentAvailability;
class AgentTurns;
class Conversation;
class EditorNavigation;
class Selection;

/// One-click requests to the coding agent about the selected scene's motion:
/// a two-column grid of tiles, each a symbol and the words it sends, or one
/// column where two would cut a prompt's words short. A click
/// turns the chat to the scene's conversation and sends the words there, as
/// if typed. While that conversation's turn runs the grid is dimmed to half
/// and inert; without an agent it is inert at full strength.
///
///   auto* prompts = new QuickPrompts(concerns, QuickPrompts::scenePrompts());
class QuickPrompts : public QWidget {
    Q_OBJECT
public:
    /// The model's concerns the prompts draw from and act through.
    struct Concerns {
        const Selection& selection;
        /// Turns the chat to the scene.
        EditorNavigation& navigation;
        /// Whether the selected scene's turn runs.
        const Conversation& conversation;
        const AgentAvailability& agentAvailability;
        AgentTurns& turns;
    };

    struct Prompt {
        QString icon;
        QString text;
    };
    /// "Tighten it to the beat", "Stagger the entrances", "Smoother handoff", "More energy".
    static const std::vector<Prompt>& scenePrompts();
    /// "Animate it in", "Add an exit", "Hit on the beat", "Make it calmer", "Make it snappier", "Surprise me".
    static const std::vector<Prompt>& layerPrompts();

    QuickPrompts(const Concerns& concerns, const std::vector<Prompt>& prompts, QWidget* parent = nullptr);

    /// True while the selected scene's turn runs.
    bool busy() const;
    /// The tile sending `text`, or null.
    QAbstractButton* tile(const QString& text) const;
    /// The grid's opacity: 0.5 while busy, else 1.
    double opacity() const;
    /// Two columns in `width` when two tiles of `widestTile` fit side by side
    /// with `gap` between them, else one.
    static int columnsFor(int width, int widestTile, int gap);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void send(const QString& text);
    /// Lays the tiles out in `columns` columns, row by row.
    void arrange(int columns);

    Concerns concerns_;
    std::vector<QAbstractButton*> tiles_;
    int columns_ = 0;
};

} // namespace zoetra
