#pragma once

#include <QWidget>

class QLabel;

namespace zoetra {

/// A symbol of the icon registry before a text, both in one colour: the titles
/// and warning lines of the stage. The text is plain (never markup) and wraps
/// over at most `maxLines` lines (the whole text in its tooltip
/// when it may wrap).
class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(const QString& symbol, const QFont& font, const QColor& color, int maxLines = 1,
                QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

private:
    QLabel* icon_;
    QLabel* text_;
    int maxLines_;
};

} // namespace zoetra
