#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <string>

namespace zoetra {

/// An agent's small badge: a rounded square in the agent's colour with its
/// glyph centred in a fixed-width face ("✳" Claude Code, "◎" Codex, "▢"
/// OpenCode, ">_" any other agent).
class AgentGlyph : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor background;
        QString glyph;
        QColor ink;
        /// The glyph's size as a fraction of the side.
        double glyphScale = 0.5;
    };
    static Look lookFor(const std::string& harnessID);

    AgentGlyph(const std::string& harnessID, double size, QWidget* parent = nullptr);
    /// Draws the glyph of `look` into the square `box`.
    static void paint(QPainter& painter, const QRectF& box, const Look& look);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    double size_;
};

} // namespace zoetra
