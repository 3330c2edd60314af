#pragma once

#include "kit/agents/AgentChoice.hpp"

#include <QStringList>
#include <QWidget>

class QPushButton;

namespace zoetra {

class AgentSetup;

/// One kind of agent on the agent step: its glyph, name and status line (the
/// detected version, the install command with Copy, or the custom command)
/// and the selection mark. Only a card whose agent can be chosen takes
/// clicks; the Copy button of a missing agent's card always works. The card
/// lifts a little under the pointer.
class AgentCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardWidth = 300;
    static constexpr int cardHeight = 84;
    /// Room around the card for its glow and its lift; neighbours sit this much closer.
    static constexpr int glowRoom = 4;

    explicit AgentCard(AgentSetup& setup, QWidget* parent = nullptr);

    /// Shows `option` (with the custom set-up for the custom card), chosen or not.
    void showOption(const AgentChoice::Option& option, const CustomAgentConfig& custom, bool selected);
    bool isSelected() const { return selected_; }
    bool selectable() const;
    bool hovering() const { return hovering_; }
    /// The Copy button of a missing agent's card; hidden on the other cards.
    QPushButton& copyButton() const { return *copy_; }
    /// The lines the install command of a missing agent's card is shown in:
    /// one where it fits beside Copy, else broken at its spaces, never cut.
    QStringList installCommandLines() const;

signals:
    /// The card was clicked and can be chosen.
    void chosen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void copyInstallCommand();
    void placeCopyButton();
    double lift() const;
    /// The card's rectangle in the widget, unlifted.
    static QRectF cardRect();
    QRectF statusBox() const;
    /// The width the install command has, left of the Copy button.
    double commandRoom() const;

    AgentSetup& setup_;
    std::optional<AgentChoice::Option> option_;
    CustomAgentConfig custom_;
    bool selected_ = false;
    bool hovering_ = false;
    bool copied_ = false;
    QPushButton* copy_;
};

} // namespace zoetra
